#include "EditorCheck.h"

#include "HostLoop.h"
#include "WindowPicture.h"

#include <memory>

namespace torvel
{
namespace
{
juce::String sizeText (const juce::Component& component)
{
    return juce::String (component.getWidth()) + "x" + juce::String (component.getHeight());
}

// Gives the plug-in time to answer a size change: the editor's size must
// stay the same over twenty rounds of the message loop.
void waitForSteadySize (juce::Component& editor)
{
    auto last = editor.getBounds();
    int steadyRounds = 0;
    runMessageLoopUntil ([&] {
        steadyRounds = editor.getBounds() == last ? steadyRounds + 1 : 0;
        last = editor.getBounds();
        return steadyRounds >= 20;
    }, 5000);
}

struct OpenedEditor
{
    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    ~OpenedEditor() { close(); }

    bool open (juce::String& error)
    {
        editor.reset (instance.createEditorIfNeeded());
        if (editor == nullptr)
        {
            error = "the plug-in offers no editor";
            return false;
        }

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        if (! runMessageLoopUntil ([this] { return editor->isShowing(); }, 10000))
        {
            error = "the editor window was never shown";
            return false;
        }
        waitForSteadySize (*editor);
        return true;
    }

    void close()
    {
        // The hosted view tells the plug-in it goes, and leaves the
        // processor's active-editor slot, in its destructor.
        editor.reset();
        runMessageLoopUntil ([] { return false; }, 50);
    }
};
} // namespace

bool runEditorCheck (juce::AudioPluginInstance& instance, const HostOptions& options, juce::String& error)
{
    OpenedEditor opened { instance, {} };
    if (! opened.open (error))
        return false;
    report ("editor.size", sizeText (*opened.editor));

    int index = 0;
    for (auto size : options.editorResizes)
    {
        // Through the host side: the view is asked to constrain the size,
        // then told the size it answered.
        opened.editor->setSize (size.x, size.y);
        waitForSteadySize (*opened.editor);
        report ("editor.resize." + juce::String (++index), sizeText (*opened.editor));
    }

    if (options.editorPicture != juce::File())
    {
        // Time for the plug-in to paint what the last size asked for.
        runMessageLoopUntil ([] { return false; }, 500);
        if (! writeWindowPicture (*opened.editor, options.editorPicture))
        {
            error = "cannot write the picture " + options.editorPicture.getFullPathName();
            return false;
        }
        report ("editor.picture", options.editorPicture.getFullPathName());
    }

    if (options.reopenEditor)
    {
        opened.close();
        if (! opened.open (error))
            return false;
        report ("editor.reopened", sizeText (*opened.editor));
    }

    opened.close();
    report ("editor.closed", "yes");
    return true;
}
} // namespace torvel
