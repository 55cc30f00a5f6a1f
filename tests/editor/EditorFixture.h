/*
 * Gives editor tests one way to open and close an editor, and direct access to the two state
 * properties they set up. A test writes those properties on the processor first, then builds
 * OpenEditor, and reads the scale back afterwards. The processor is shared by reference and must
 * outlive the OpenEditor, whose destructor still calls it.
 */
#pragma once

// An editor opened on a processor the way a host opens it, and closed the
// way a host closes it.

#include "TorvelAudioProcessor.h"
#include "TorvelAudioProcessorEditor.h"

#include <memory>

namespace torvel::test
{
class OpenEditor
{
public:
    explicit OpenEditor (TorvelAudioProcessor& owner)
        : processor (owner),
          editor (dynamic_cast<TorvelAudioProcessorEditor*> (owner.createEditorIfNeeded()))
    {
    }

    ~OpenEditor() { close(); }

    void close()
    {
        if (editor != nullptr)
        {
            // The processor must forget its active editor before the editor is deleted, or it
            // would keep a dangling pointer.
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    TorvelAudioProcessorEditor* operator->() const noexcept { return editor.get(); }
    TorvelAudioProcessorEditor& operator*() const noexcept { return *editor; }
    TorvelContent& content() const noexcept { return editor->getContent(); }

private:
    TorvelAudioProcessor& processor;
    std::unique_ptr<TorvelAudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (OpenEditor)
};

inline juce::var storedScale (TorvelAudioProcessor& processor)
{
    return processor.apvts.state.getProperty ("uiScale");
}

inline void setStoredScale (TorvelAudioProcessor& processor, const juce::var& scale)
{
    // The null undo manager keeps this write out of the undo history.
    processor.apvts.state.setProperty ("uiScale", scale, nullptr);
}

inline void setStoredExpanded (TorvelAudioProcessor& processor, bool expanded)
{
    processor.apvts.state.setProperty ("expanded", expanded, nullptr);
}
} // namespace torvel::test
