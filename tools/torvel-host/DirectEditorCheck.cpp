/*
 * Takes a second instance of the plug-in through a series of view sizes and prints what its view
 * and its state hold after each one. State flows from the loaded component into a DirectViewHost,
 * is read there after each resize, and goes back to the loaded component as the last step. Every
 * size change is followed by a wait on the message loop, since the plug-in may answer late. A step
 * that fails fills error and returns early, so the loaded instance then keeps the state it had.
 */
#include "DirectEditorCheck.h"

#include "DirectViewHost.h"
#include "HostLoop.h"
#include "WindowPicture.h"

#include <public.sdk/source/common/memorystream.h>

namespace torvel
{
namespace
{
juce::String sizeText (juce::Point<int> size)
{
    return juce::String (size.x) + "x" + juce::String (size.y);
}

// The plug-in's state is JUCE's binary form of its "STATE" tree: a magic
// number, the length of the XML text, then the text.
juce::String storedScaleIn (const juce::MemoryBlock& state)
{
    const auto* bytes = static_cast<const char*> (state.getData());
    // The size is tested first, because the magic number and the length need eight bytes to be
    // readable.
    if (state.getSize() < 8 || juce::ByteOrder::littleEndianInt (bytes) != 0x21324356u)
        return "none";

    // The stored length is capped by what really follows the header: a block of 108 bytes that
    // claims 500 gives 100, so the read stays inside the block.
    const auto length = juce::jmin ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), state.getSize() - 8);
    const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) length));
    if (xml == nullptr || ! xml->hasAttribute ("uiScale"))
        return "none";
    return xml->getStringAttribute ("uiScale");
}

// The loaded instance's own VST3 component, whose state the check starts
// from and hands back to.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    // getExtensions() calls the visit function that fits the plug-in's format, so component stays
    // null for anything but VST3, and the caller tests for that.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

// Gives an empty block when the component refuses. The bytes are copied out before release() drops
// the stream's only reference held here.
juce::MemoryBlock stateOf (Steinberg::Vst::IComponent& component)
{
    juce::MemoryBlock state;
    auto* stream = new Steinberg::MemoryStream();
    if (component.getState (stream) == Steinberg::kResultOk)
        state.append (stream->getData(), (size_t) stream->getSize());
    stream->release();
    return state;
}

void restoreState (Steinberg::Vst::IComponent& component, const juce::MemoryBlock& state)
{
    // The stream wraps the block's own memory instead of copying it, hence the const_cast, so the
    // block has to live until release().
    auto* stream = new Steinberg::MemoryStream (const_cast<void*> (state.getData()), (Steinberg::TSize) state.getSize());
    component.setState (stream);
    stream->release();
}

// Gives the plug-in time to answer: the view's size must stay the same
// over twenty rounds of the message loop.
void waitForSteadySize (const DirectViewHost& host)
{
    auto last = host.getViewSize();
    int steadyRounds = 0;
    runMessageLoopUntil ([&] {
        // A new size sets the count back to 0, so the twenty rounds must be consecutive. After
        // 5000 ms the wait gives up without an error and the caller goes on with the size of that
        // moment.
        steadyRounds = host.getViewSize() == last ? steadyRounds + 1 : 0;
        last = host.getViewSize();
        return steadyRounds >= 20;
    }, 5000);
}

bool open (DirectViewHost& host, juce::String& error)
{
    if (! host.openView (error))
        return false;
    if (! runMessageLoopUntil ([&host] { return host.getWindow()->isShowing(); }, 10000))
    {
        error = "the editor window was never shown";
        return false;
    }
    waitForSteadySize (host);
    return true;
}

// The condition that is always false makes the loop run for the full 500 ms.
bool takePicture (DirectViewHost& host, const juce::File& file, juce::String& error)
{
    // Time for the plug-in to paint what the last size asked for.
    runMessageLoopUntil ([] { return false; }, 500);
    if (! writeWindowPicture (*host.getWindow(), file))
    {
        error = "cannot write the picture " + file.getFullPathName();
        return false;
    }
    report ("editor.picture", file.getFullPathName());
    return true;
}
} // namespace

bool runDirectEditorCheck (juce::AudioPluginInstance& instance, const HostOptions& options, juce::String& error)
{
    auto* loaded = componentOf (instance);
    if (loaded == nullptr)
    {
        error = "the plug-in is not a VST3 plug-in";
        return false;
    }

    DirectViewHost host;
    if (! host.load (options.plugin, error))
        return false;
    // Set before the view exists, so that the editor opens on the loaded instance's state.
    host.setState (stateOf (*loaded));

    if (! open (host, error))
        return false;
    report ("editor.size", sizeText (host.getViewSize()));

    for (size_t i = 0; i < options.editorResizes.size(); ++i)
    {
        // imposedResizes holds positions counted from 0, while the report counts from 1: position
        // 0 is printed as "editor.resize.1".
        if (options.imposedResizes.count (i) != 0)
            host.imposeSize (options.editorResizes[i]);
        else
            host.requestSize (options.editorResizes[i]);
        waitForSteadySize (host);

        const auto index = juce::String ((int) i + 1);
        report ("editor.resize." + index, sizeText (host.getViewSize()));
        report ("editor.uiScale." + index, storedScaleIn (host.getState()));
    }

    if (options.editorPicture != juce::File() && ! takePicture (host, options.editorPicture, error))
        return false;

    if (options.reopenEditor)
    {
        host.closeView();
        // The new view comes from the same component and controller, so its size shows what they
        // kept from the closed one.
        if (! open (host, error))
            return false;
        report ("editor.reopened", sizeText (host.getViewSize()));
    }

    host.closeView();
    runMessageLoopUntil ([] { return false; }, 50);
    report ("editor.closed", "yes");

    // Read only after the view has gone, so that anything stored while closing is included.
    restoreState (*loaded, host.getState());
    return true;
}
} // namespace torvel
