#include "StripConsole.h"

#include "StripConsoleWindow.h"
#include "StripEmbed.h"
#include "TorvelAudioProcessor.h"

#include <algorithm>

namespace torvel
{
namespace
{
    // One per process. It never owns the console, so the console dies with
    // its last instance.
    struct ConsoleRegistry
    {
        juce::SpinLock lock;
        std::weak_ptr<StripConsole> console;
    };

    ConsoleRegistry& consoleRegistry()
    {
        static ConsoleRegistry registry;
        return registry;
    }

    // Runs the function on the message thread and waits for it. Components
    // must be deleted there; a host may destroy an instance elsewhere. A
    // thread that holds the message manager's lock (JUCE's VST3 client on
    // Linux destroys the processor so) has the message thread stopped and
    // may delete them itself: waiting for the message thread would never end.
    void runOnMessageThread (const std::function<void()>& function)
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        if (messageManager == nullptr || messageManager->isThisTheMessageThread()
            || messageManager->currentThreadHasLockedMessageManager())
        {
            function();
            return;
        }

        messageManager->callFunctionOnMessageThread (
            [] (void* f) -> void* {
                (*static_cast<const std::function<void()>*> (f))();
                return nullptr;
            },
            const_cast<std::function<void()>*> (&function));
    }
} // namespace

std::shared_ptr<StripConsole> StripConsole::getShared()
{
    auto& registry = consoleRegistry();
    const juce::SpinLock::ScopedLockType lock (registry.lock);
    if (auto console = registry.console.lock())
        return console;

    std::shared_ptr<StripConsole> console (new StripConsole());
    registry.console = console;
    return console;
}

StripConsole::~StripConsole()
{
    if (window != nullptr)
        runOnMessageThread ([this] { window.reset(); });
}

void StripConsole::addInstance (TorvelAudioProcessor& instance)
{
    const juce::SpinLock::ScopedLockType lock (consoleRegistry().lock);
    instances.push_back (&instance);
}

void StripConsole::removeInstance (TorvelAudioProcessor& instance)
{
    bool noneLeft = false;
    {
        const juce::SpinLock::ScopedLockType lock (consoleRegistry().lock);
        instances.erase (std::remove (instances.begin(), instances.end(), &instance), instances.end());
        noneLeft = instances.empty();
    }

    runOnMessageThread ([this, &instance, noneLeft] {
        if (window == nullptr)
            return;
        window->removeColumnsOf (instance);
        if (noneLeft)
            window.reset();
    });
}

std::vector<TorvelAudioProcessor*> StripConsole::getInstances() const
{
    const juce::SpinLock::ScopedLockType lock (consoleRegistry().lock);
    return instances;
}

std::vector<TorvelAudioProcessor*> StripConsole::findInstances() const
{
    struct Found
    {
        TorvelAudioProcessor* instance;
        int trackNumber;
        size_t registered; // instances on one track keep the order they came in
    };

    std::vector<Found> found;
    for (auto* instance : getInstances())
    {
        // Not yet or no longer in place while the instance is being built or
        // destroyed.
        auto* embed = instance->getStripEmbed();
        if (embed != nullptr && embed->isInCurrentProject())
            found.push_back ({ instance, embed->getTrackInfo().trackNumber, found.size() });
    }

    // Ordered by track, then by registration: the same order a stable sort
    // by track gives, without the temporary buffer that one asks for.
    std::sort (found.begin(), found.end(), [] (const Found& a, const Found& b) {
        return a.trackNumber != b.trackNumber ? a.trackNumber < b.trackNumber : a.registered < b.registered;
    });

    std::vector<TorvelAudioProcessor*> result;
    result.reserve (found.size());
    for (const auto& f : found)
        result.push_back (f.instance);
    return result;
}

bool StripConsole::isHostThread() const noexcept
{
    const auto host = hostThread.load();
    return host == nullptr || host == juce::Thread::getCurrentThreadId();
}

void StripConsole::readTracksIfAsked()
{
    if (! isHostThread() || ! tracksAsked.exchange (false))
        return;

    // Held throughout: an instance that another thread destroys takes
    // itself off the list first, so every instance on it is whole until the
    // reading ends. REAPER's reads do not call back into the plug-in.
    const juce::SpinLock::ScopedLockType lock (consoleRegistry().lock);
    for (auto* instance : instances)
    {
        if (auto* embed = instance->getStripEmbed())
        {
            embed->isInCurrentProject();
            embed->getTrackInfo();
        }
    }
}

void StripConsole::serveHost()
{
    workForHost = false;
    if (window != nullptr)
        window->serveHost();
}

void StripConsole::showWindow()
{
    // Reached from REAPER's mouse messages, which make their thread the
    // message thread for the message when it is not.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (window == nullptr)
        window = std::make_unique<Window> (*this);
    window->rebuildColumns();

    const bool wasHidden = ! window->isVisible();
    if (wasHidden)
        window->prepareToShow();
    window->setVisible (true);
    window->toFront (true);

    // JUCE sends a window's bounds to the X server again at its first paint
    // after it is shown (and after a hidden spell that dropped its picture).
    // Left to the repaint timer, that paint can follow a moment when JUCE read
    // the window's place while the window manager was still framing it (the
    // screen's corner), and the console would stay there. Painted now, before
    // any event about the window is read, it sends the place it was given.
    if (auto* peer = window->getPeer(); peer != nullptr && wasHidden)
        peer->performAnyPendingRepaintsNow();
}
} // namespace torvel
