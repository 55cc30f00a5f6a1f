#include "StripEmbed.h"

#include "EmbedPainting.h"
#include "MessageThreadLoan.h"
#include "MeterBallistics.h"
#include "PointerModifiers.h"
#include "StripConsole.h"
#include "StripRenderer.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"
#include "XRequestErrorTraps.h"

#include <atomic>

namespace torvel
{
namespace
{
    // Size hints for REAPER's mixer panel: a strip four times as tall as wide
    // (125 / 400) preferred, twice as tall as that at the narrowest.
    void writeSizeHints (reaper::EmbedSizeHints& hints)
    {
        hints.preferredAspect = 20480; // 0.3125 in 16.16
        hints.minimumAspect = 10240;   // 0.15625
        hints.minWidth = 40;
        hints.minHeight = 40;
        hints.maxWidth = 500;
        hints.maxHeight = 2000;
    }

    bool isOptionalPaint (const reaper::EmbedDrawInfo& info)
    {
        return (info.flags & reaper::EmbedDrawInfo::optionalPaintFlag) != 0;
    }

    bool isMouseMessage (Steinberg::int32 message)
    {
        switch (message)
        {
            case reaper::embedMouseMove:
            case reaper::embedLeftButtonDown:
            case reaper::embedLeftButtonUp:
            case reaper::embedLeftDoubleClick:
            case reaper::embedMouseWheel:
                return true;
            default:
                return false;
        }
    }

    // The strip reads the modifier keys for what they change: a press (Alt
    // resets), a drag and the wheel (Shift is fine). A hover ignores them,
    // and asking the X server costs a round trip.
    bool usesModifiers (Steinberg::int32 message, bool dragging)
    {
        return message == reaper::embedLeftButtonDown || message == reaper::embedMouseWheel
               || (message == reaper::embedMouseMove && dragging);
    }
} // namespace

//==============================================================================
class StripEmbed::Impl : public juce::VST3ClientExtensions
{
public:
    Impl (StripEmbed& facade, TorvelAudioProcessor& owner)
        : processor (owner), ui (facade), strip (owner, &meters, StripRenderer::compact), console (StripConsole::getShared())
    {
        console->addInstance (processor);
        strip.onOpenConsole = [this] { openConsole(); };
    }

    ~Impl() override
    {
        // The console's columns of this instance draw with `meters`: they go
        // first.
        console->removeInstance (processor);
        releaseHostApi();
    }

    //==============================================================================
    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override
    {
        if (iidEquals (iid, reaper::IReaperUIEmbedInterface::iid))
        {
            ui.addRef();
            *obj = static_cast<reaper::IReaperUIEmbedInterface*> (&ui);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    void setIHostApplication (Steinberg::FUnknown* host) override
    {
        releaseHostApi();
        if (host == nullptr)
            return;

        void* reaperHost = nullptr;
        if (host->queryInterface (ReaperHostInterface::iid, &reaperHost) == Steinberg::kResultOk && reaperHost != nullptr)
            hostApi = static_cast<ReaperHostInterface*> (reaperHost);
    }

    //==============================================================================
    reaper::EmbedValue handleMessage (Steinberg::int32 message, reaper::EmbedValue parm2, reaper::EmbedValue parm3)
    {
        auto* info = reinterpret_cast<reaper::EmbedDrawInfo*> (parm3);
        switch (message)
        {
            case reaper::embedSupported:
                return 1;
            case reaper::embedPaint:
                return paint (reinterpret_cast<reaper::EmbedBitmap*> (parm2), info) ? 1 : 0;
            case reaper::embedSizeHints:
                if (parm3 == 0)
                    return 0;
                writeSizeHints (*reinterpret_cast<reaper::EmbedSizeHints*> (parm3));
                return 1;
            case reaper::embedMouseMove:
            case reaper::embedLeftButtonDown:
            case reaper::embedLeftButtonUp:
            case reaper::embedLeftDoubleClick:
            case reaper::embedMouseWheel:
                return mouse (message, info);
            default:
                return 0;
        }
    }

    // REAPER's API belongs to REAPER's user-interface thread: it is asked
    // there only, and the console reads the answers on JUCE's thread, which
    // may run beside it.
    TrackInfo getTrackInfo() const
    {
        if (console->isHostThread())
        {
            auto read = ReaperTrack::readTrackInfo (hostApi.load());
            const juce::SpinLock::ScopedLockType hold (knownLock);
            knownTrack = read;
            return read;
        }
        const juce::SpinLock::ScopedLockType hold (knownLock);
        return knownTrack;
    }

    bool isInCurrentProject() const
    {
        if (console->isHostThread())
            knownInCurrentProject = ReaperTrack::isInCurrentProject (hostApi.load());
        return knownInCurrentProject.load();
    }

    // The console does first what waited for the host's thread, then the
    // message is handled.
    reaper::EmbedValue handleOnHostThread (Steinberg::int32 message, reaper::EmbedValue parm2, reaper::EmbedValue parm3)
    {
        console->serveHost();
        return handleMessage (message, parm2, parm3);
    }

    // Whether a message must be handled where JUCE's message thread is held
    // still. A mouse message that may edit, because JUCE's VST3 client tells
    // the host of an edit only on the message thread; any message while the
    // console has left work for the host's thread; a paint when the strip
    // has to load the theme or make its emblem
    // (StripRenderer::needsMessageThread). Everything else a message does is
    // safe beside JUCE's thread (see handleEmbedMessage). Ask holding the
    // palette's lock, and handle the message without letting it go.
    bool needsMessageThread (Steinberg::int32 message, reaper::EmbedValue parm3) const
    {
        const auto* info = reinterpret_cast<const reaper::EmbedDrawInfo*> (parm3);
        if (console->hasWorkForHost() || (isMouseMessage (message) && mouseMayEdit (message, info)))
            return true;

        return message == reaper::embedPaint && info != nullptr
               && info->context != reaper::EmbedDrawInfo::trackPanelContext && strip.needsMessageThread();
    }

    // Only a press, a drag, a release, a double click and the wheel can
    // change a parameter (or, on the track panel, the mixer's view). A move
    // with no knob held only changes which knob is lit, and REAPER sends one
    // whenever the pointer crosses a strip.
    bool mouseMayEdit (Steinberg::int32 message, const reaper::EmbedDrawInfo* info) const
    {
        if (info == nullptr)
            return false;
        if (info->context == reaper::EmbedDrawInfo::trackPanelContext)
            return message == reaper::embedLeftButtonDown;
        return message != reaper::embedMouseMove || strip.getDragKnob() >= 0;
    }

    //==============================================================================
    class Ui : public reaper::IReaperUIEmbedInterface
    {
    public:
        explicit Ui (StripEmbed& facade) : owner (&facade) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
        {
            if (iidEquals (iid, reaper::IReaperUIEmbedInterface::iid))
            {
                addRef();
                *obj = static_cast<reaper::IReaperUIEmbedInterface*> (this);
                return Steinberg::kResultOk;
            }
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        // The count only records references: the Ui lives exactly as long as
        // its embedding.
        Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++refCount; }
        Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --refCount; }

        reaper::EmbedValue PLUGIN_API dispatch (Steinberg::int32 message, reaper::EmbedValue parm2, reaper::EmbedValue parm3) override
        {
            return owner->handleEmbedMessage (message, parm2, parm3);
        }

        StripEmbed* owner;
        std::atomic<Steinberg::int32> refCount { 1 };
    };

    TorvelAudioProcessor& processor;
    Ui ui;
    std::atomic<ReaperHostInterface*> hostApi { nullptr };
    MeterBallistics meters;
    StripRenderer strip;
    std::shared_ptr<StripConsole> console;
    int lastPaintHeight = 0;
    juce::String trackPanelKey;

    // What REAPER last told about the holding track, on its thread. The
    // host's thread writes it while JUCE's thread may read it for the
    // console.
    mutable juce::SpinLock knownLock;
    mutable TrackInfo knownTrack;
    mutable std::atomic<bool> knownInCurrentProject { true };

    // The process's X connection for the modifier keys, from the first
    // mouse message that needs them until this embedding goes.
    std::shared_ptr<PointerModifiers> pointerModifiers;

private:
    // The reference the host's queryInterface added is given back when the
    // interface is replaced or the embedding ends.
    void releaseHostApi()
    {
        if (auto* previous = hostApi.exchange (nullptr))
            previous->release();
    }

    void openConsole()
    {
        // Before the console has a window of its own.
        installXRequestErrorTraps();
        console->showWindow();
    }

    bool paint (reaper::EmbedBitmap* bitmap, const reaper::EmbedDrawInfo* info)
    {
        if (bitmap == nullptr || info == nullptr || ! EmbedPainting::isDrawable (*bitmap))
            return false;

        // The pictures and the fill read the palette and draw text: see
        // StripRenderer::render for what the lock guards.
        const juce::ScopedLock lock (ThemePalette::getLock());

        if (info->context == reaper::EmbedDrawInfo::trackPanelContext)
            return paintTrackPanel (*bitmap, *info);

        trackPanelKey.clear(); // the next track-panel paint draws again

        const int height = bitmap->height();
        const bool changed = strip.render (bitmap->width());
        if (isOptionalPaint (*info) && ! changed && height == lastPaintHeight)
            return false;

        lastPaintHeight = height;
        return EmbedPainting::copyToBitmap (strip.getImage(), *bitmap, ThemePalette::fondo);
    }

    bool paintTrackPanel (reaper::EmbedBitmap& bitmap, const reaper::EmbedDrawInfo& info)
    {
        const int width = bitmap.width(), height = bitmap.height();
        const float scale = EmbedPainting::scaleForDpi (info.dpi);
        auto key = EmbedPainting::trackPanelKey (width, height, scale);
        if (isOptionalPaint (info) && key == trackPanelKey)
            return false;

        trackPanelKey = std::move (key);
        lastPaintHeight = 0; // the next mixer paint draws again
        return EmbedPainting::copyToBitmap (EmbedPainting::drawTrackPanelBar (width, height, scale), bitmap,
                                            ThemePalette::fondo);
    }

    reaper::EmbedValue mouse (Steinberg::int32 message, const reaper::EmbedDrawInfo* info)
    {
        if (info == nullptr)
            return 0;

        if (info->context == reaper::EmbedDrawInfo::trackPanelContext)
        {
            if (message != reaper::embedLeftButtonDown)
                return 0;
            ReaperTrack::showOnlyInstanceOnTrack (hostApi.load());
            return 1;
        }

        const juce::Point<float> position ((float) info->mouseX, (float) info->mouseY);
        const int width = info->width;
        const auto modifiers = usesModifiers (message, strip.getDragKnob() >= 0)
                                   ? PointerModifiers::current (pointerModifiers)
                                   : juce::ModifierKeys();

        bool changed = false;
        switch (message)
        {
            case reaper::embedMouseMove: changed = strip.mouseMove (position, width, modifiers); break;
            case reaper::embedLeftButtonDown: changed = strip.mouseDown (position, width, modifiers); break;
            case reaper::embedLeftButtonUp: changed = strip.mouseUp(); break;
            case reaper::embedLeftDoubleClick: changed = strip.mouseDoubleClick (position, width); break;
            case reaper::embedMouseWheel:
                changed = strip.mouseWheelMove (position, width, (float) info->wheelAmount / 120.0f, modifiers);
                break;
            default: break;
        }
        return changed ? reaper::embedHandledRedraw : 0;
    }
};

//==============================================================================
StripEmbed::StripEmbed (TorvelAudioProcessor& processor) : impl (std::make_unique<Impl> (*this, processor)) {}

StripEmbed::~StripEmbed() = default;

juce::VST3ClientExtensions* StripEmbed::getClientExtensions() noexcept { return impl.get(); }
TrackInfo StripEmbed::getTrackInfo() const { return impl->getTrackInfo(); }
bool StripEmbed::isInCurrentProject() const { return impl->isInCurrentProject(); }
MeterBallistics* StripEmbed::getMeterBallistics() noexcept { return &impl->meters; }

reaper::EmbedValue StripEmbed::handleEmbedMessage (Steinberg::int32 message, reaper::EmbedValue parm2, reaper::EmbedValue parm3)
{
    // The host sends these on its user-interface thread: the one where it
    // accepts parameter edits and where REAPER's API may be called.
    impl->console->setHostThread (juce::Thread::getCurrentThreadId());

    // What the console asked to be read from REAPER, read here without
    // waiting for JUCE's thread.
    impl->console->readTracksIfAsked();

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return impl->handleOnHostThread (message, parm2, parm3);

    // A caller that holds the message manager's lock has the message thread
    // parked inside it, so the role cannot be lent: the strip still runs
    // safely under that lock, but its edits reach the host only through
    // process().
    if (messageManager->currentThreadHasLockedMessageManager())
        return impl->handleMessage (message, parm2, parm3);

    // Most messages are paints and hover moves, sent for every visible strip
    // many times a second, and edit nothing: they run here and now, beside
    // JUCE's thread, rather than wait for it to hand over its role (on Linux
    // it looks at its queue only every millisecond while it has nothing to
    // do, and it may be busy drawing the console). What such a message reads
    // is guarded so:
    //  - the strip's own state (pages, hover, drag), lastPaintHeight and
    //    trackPanelKey: only the host's thread touches them (all of REAPER's
    //    messages come on it);
    //  - the palette, the meter record shared with the console's column and
    //    JUCE's typefaces: the palette's lock, held from the question below
    //    to the end of the message (StripRenderer::render says more);
    //  - parameter values and the engine's meter slots: atomics; whether
    //    the editor is open: an atomic of the processor's;
    //  - the console's work for the host: an atomic flag, and a message that
    //    finds it set takes the path below.
    {
        const juce::ScopedLock lock (ThemePalette::getLock());
        if (! impl->needsMessageThread (message, parm3))
            return impl->handleMessage (message, parm2, parm3);
    }

    // JUCE runs its own message thread (on Linux, until a host's run loop
    // comes with an open plug-in view). JUCE's VST3 client reports an edit
    // to the host only on the message thread, and the host takes it only on
    // this one: this thread is the message thread for the whole message.
    const MessageThreadLoan loan;
    return loan.isHeld() ? impl->handleOnHostThread (message, parm2, parm3) : 0;
}
} // namespace torvel
