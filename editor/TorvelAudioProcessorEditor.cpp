#include "TorvelAudioProcessorEditor.h"

#include "EditorLayout.h"
#include "ThemePalette.h"
#include "XRequestErrorTraps.h"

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
    // Before the editor, or anything it opens, has a window of its own.
    installXRequestErrorTraps();

    addAndMakeVisible (content);
    setResizable (true, true);
    setConstrainer (&sizeConstrainer);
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
    const float fit = std::min ((float) getHeight() / (float) base.height, (float) getWidth() / (float) base.width);

    // A host may impose an empty or absurd size; a zero scale would make a
    // transform that cannot be inverted (and mouse positions with it).
    if (! (fit > 0.0f && std::isfinite (fit)))
        return;

    // Hosts pass sizes outside the limits on their way to a real one (one
    // pixel high for a moment after opening the view, say): the content is
    // still drawn at a scale the editor allows.
    const float scale = juce::jlimit ((float) minimumScale, (float) maximumScale, fit);
    content.setTransform (juce::AffineTransform::scale (scale, scale));
    content.setBounds (0, 0, base.width, base.height);

    // Only a size the user can choose tells the scale: one within the limits
    // whose width follows the aspect ratio. When the editor is wider than
    // that, the height decided the scale; a size outside the limits is
    // the host's, not the user's.
    if (! applyingScale && sizeConstrainer.isWithinLimits (getLocalBounds())
        && std::abs ((float) getWidth() - (float) base.width * scale) < 2.0f)
        storeScale (sanitiseScale ((double) scale));
}

void TorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A host may hold the editor larger than the content in one direction
    // (at least as wide as its own toolbar): that margin shows the theme's
    // background, not whatever the host paints behind the editor. Only the
    // whole pixels the content covers are left to it.
    const auto covered = getLocalArea (&content, content.getLocalBounds().toFloat());
    g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (covered.getX()),
                                                                   (int) std::ceil (covered.getY()),
                                                                   (int) std::floor (covered.getRight()),
                                                                   (int) std::floor (covered.getBottom())));
    g.fillAll (ThemePalette::fondo);
}
} // namespace torvel
