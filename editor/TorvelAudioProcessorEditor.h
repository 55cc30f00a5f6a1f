#pragma once

#include "EditorSizeConstrainer.h"
#include "TorvelAudioProcessor.h"
#include "TorvelContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvel
{
// The plug-in's editor. It holds the whole interface in one content
// component that is always laid out at the base size of its view and drawn
// under a uniform scale: resizing the editor scales the interface like a
// picture. The scale is kept per instance as "uiScale" on the root of the
// processor's state tree, so the host's project remembers it.
class TorvelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr double minimumScale = 0.75;
    static constexpr double maximumScale = 2.0;

    explicit TorvelAudioProcessorEditor (TorvelAudioProcessor& owner);
    ~TorvelAudioProcessorEditor() override;

    // Sizes the editor from "uiScale" and the current view, with the view's
    // aspect ratio and limits, and writes the scale it used back.
    void applyScale();

    // Rescales the content to the editor's size and remembers the scale
    // when the size lies within the view's limits and follows its aspect
    // ratio.
    void resized() override;

    // The theme's background where the content does not reach.
    void paint (juce::Graphics& g) override;

    // The scale a stored value asks for: limited to 0.75..2, and 1 for a
    // value that is not a number (a host chunk can carry "nan").
    static double sanitiseScale (double stored) noexcept;

    TorvelContent& getContent() noexcept { return content; }

private:
    TorvelAudioProcessor& processor;
    TorvelAudioProcessor::EditorPresence presence { processor }; // before the content, whose timer takes the meters
    TorvelContent content;
    EditorSizeConstrainer sizeConstrainer { *this, content };

    // While applyScale sizes the editor, resized() must not store the scale
    // it works back from whole pixels: that value differs from the stored
    // one by the rounding, and storing it would move the size a pixel at
    // every reopening.
    bool applyingScale = false;

    void storeScale (double scale);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelAudioProcessorEditor)
};
} // namespace torvel
