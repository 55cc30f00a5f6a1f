#include "VentanaTema.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvel::fam
{
VentanaTema::VentanaTema (juce::Component& content, juce::Component& anchor, std::function<void()> onClose,
                          int width, int height)
    : juce::DocumentWindow (titleFor (anchor), juce::Colours::black, juce::DocumentWindow::closeButton, true),
      onCloseButton (std::move (onClose))
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);

    // The content may have been scaled where it was shown before.
    content.setTransform ({});
    content.setSize (width, height);
    setContentNonOwned (&content, true);

    setAlwaysOnTop (true);
    placeBeside (anchor);

    // Right before it shows: the window never flashes black.
    timerCallback();
    setVisible (true);
    startTimer (250);
}

VentanaTema::~VentanaTema()
{
    // The content belongs to whoever made this window.
    clearContentComponent();
    onCloseButton = nullptr;
    stopTimer();
}

void VentanaTema::closeButtonPressed()
{
    // Through a copy: the call may delete this window and the function with it.
    if (auto callback = onCloseButton)
        callback();
}

juce::String VentanaTema::titleFor (juce::Component& anchor)
{
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (anchor.getTopLevelComponent()))
        return editor->processor.getName();

    return "Pelvandrisco";
}

juce::Rectangle<int> VentanaTema::placementFor (juce::Rectangle<int> editor, juce::Rectangle<int> screenArea,
                                                int width, int height)
{
    juce::Rectangle<int> bounds (editor.getRight() + 8, editor.getBottom() - height, width, height);

    if (! screenArea.contains (bounds))
        bounds.setX (editor.getX() - width - 8);

    if (! screenArea.contains (bounds))
        bounds.setPosition (editor.getRight() - width - 10, editor.getBottom() - height - 10);

    return bounds.constrainedWithin (screenArea);
}

void VentanaTema::placeBeside (juce::Component& anchor)
{
    const auto editor = anchor.getTopLevelComponent()->getScreenBounds();

    // Off every screen: the editor's own bounds stand in for the screen.
    auto area = editor;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor))
        area = display->userArea;

    setBounds (placementFor (editor, area, getWidth(), getHeight()));
}

void VentanaTema::timerCallback()
{
    auto* content = getContentComponent();
    if (content == nullptr || content->getWidth() <= 8)
        return;

    const auto pixel = content->createComponentSnapshot ({ 14, content->getHeight() / 2, 1, 1 }, false, 1.0f);
    if (! pixel.isValid())
        return;

    // Only a fully opaque colour: a half-painted point would tint the margins.
    const auto colour = pixel.getPixelAt (0, 0);
    if (colour.getAlpha() != 0xff || colour == findColour (juce::ResizableWindow::backgroundColourId))
        return;

    setColour (juce::ResizableWindow::backgroundColourId, colour);
    setOpaque (true);
    repaint();
}
} // namespace torvel::fam
