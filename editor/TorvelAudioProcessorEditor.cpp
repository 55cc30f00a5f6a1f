#include "TorvelAudioProcessorEditor.h"

#include "EditorLayout.h"

#include <cmath>

namespace torvel
{
namespace
{
const juce::Identifier uiScaleProperty { "uiScale" };
}

TorvelAudioProcessorEditor::TorvelAudioProcessorEditor (TorvelAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      content (owner)
{
    addAndMakeVisible (content);
    setResizable (true, true);
    content.onScaleChange = [this] { applyScale(); };
    applyScale();
}

TorvelAudioProcessorEditor::~TorvelAudioProcessorEditor() = default;

double TorvelAudioProcessorEditor::sanitiseScale (double stored) noexcept
{
    if (std::isnan (stored))
        return 1.0;
    return juce::jlimit (minimumScale, maximumScale, stored);
}

void TorvelAudioProcessorEditor::storeScale (double scale)
{
    // Interface state, not an edit: it must never enter the undo history.
    processor.apvts.state.setProperty (uiScaleProperty, scale, nullptr);
}

void TorvelAudioProcessorEditor::applyScale()
{
    const double scale = sanitiseScale (processor.apvts.state.getProperty (uiScaleProperty, 1.0));
    const auto base = baseSizeFor (content.expanded);

    // The limits go on the constrainer itself: setResizeLimits would also
    // resize the editor on the way, sending the host sizes it never needs.
    auto* constrainer = getConstrainer();
    constrainer->setFixedAspectRatio ((double) base.width / (double) base.height);
    constrainer->setSizeLimits (juce::roundToInt (base.width * minimumScale), juce::roundToInt (base.height * minimumScale),
                                juce::roundToInt (base.width * maximumScale), juce::roundToInt (base.height * maximumScale));

    {
        const juce::ScopedValueSetter<bool> applying (applyingScale, true);
        setSize (juce::roundToInt (base.width * scale), juce::roundToInt (base.height * scale));
        storeScale (scale);
        resized();
    }
}

void TorvelAudioProcessorEditor::resized()
{
    const auto base = baseSizeFor (content.expanded);
    const float scale = std::min ((float) getHeight() / (float) base.height, (float) getWidth() / (float) base.width);

    // A host may impose an empty or absurd size; a zero scale would make a
    // transform that cannot be inverted (and mouse positions with it).
    if (! (scale > 0.0f && std::isfinite (scale)))
        return;

    content.setTransform (juce::AffineTransform::scale (scale, scale));
    content.setBounds (0, 0, base.width, base.height);

    // Only a size that follows the aspect ratio tells the scale the user
    // chose; when the editor is wider than that, the height decided it.
    if (! applyingScale && std::abs ((float) getWidth() - (float) base.width * scale) < 2.0f)
        storeScale ((double) scale);
}
} // namespace torvel
