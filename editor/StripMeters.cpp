#include "StripMeters.h"

#include "EditorFonts.h"
#include "LevelText.h"
#include "ThemePalette.h"

#include <algorithm>

namespace torvel
{
namespace
{
// The bars' scale: -60 dB at the bottom, +6 dB at the top, so a little
// overload still shows.
constexpr float bottomDb = -60.0f;
constexpr float topDb = 6.0f;

// Red from 0 dB up, fading into the normal bar colour down to -6 dB.
constexpr float warningDb = -6.0f;

constexpr float barWidth = 6.0f;
constexpr float barGap = 4.0f;
constexpr float reductionBarWidth = 8.0f;
constexpr float barCorner = 1.5f;

struct Rows
{
    float values, labels, bars;
};

// From the bottom: the peak-hold values, the labels, and the bars filling
// the rest from the top.
Rows rowsFor (float height) noexcept
{
    const auto values = std::min (height, 16.0f);
    const auto labels = std::min (height - values, 14.0f);
    return { values, labels, height - values - labels };
}

float nonNegative (float value) noexcept
{
    return std::max (value, 0.0f);
}
} // namespace

void StripMeters::update (const MeterReading& reading)
{
    peaks.take (reading);
    // The reduction bar falls back towards 0 dB at the same pace.
    compReductionDb = std::min (PeakLevels::decayPerBlock * compReductionDb, reading.compReductionDb);
    repaint();
}

void StripMeters::mouseDown (const juce::MouseEvent&)
{
    peaks.clearHolds();
    repaint();
}

float StripMeters::getBarHeight() const noexcept
{
    return rowsFor ((float) getHeight()).bars;
}

float StripMeters::dbToY (float db) const noexcept
{
    const auto limited = juce::jlimit (bottomDb, topDb, db);
    return getBarHeight() * (1.0f - (limited - bottomDb) / (topDb - bottomDb));
}

void StripMeters::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    {
        juce::Graphics::ScopedSaveState state (g);
        drawStereoBar (g, 0.2f * w, peaks.in);
        drawStereoBar (g, 0.8f * w, peaks.out);
    }
    drawGainReductionBar (g);
    drawZeroTicks (g);
    drawLabels (g);
    drawPeakHolds (g);
}

void StripMeters::drawStereoBar (juce::Graphics& g, float centreX, const float (&levels)[2]) const
{
    const auto barHeight = getBarHeight();

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto x = centreX - (barWidth + barGap / 2.0f) + (barWidth + barGap) * (float) channel;
        g.setColour (ThemePalette::placa2);
        g.fillRoundedRectangle (x, 0.0f, barWidth, barHeight, barCorner);

        // The gradient is fixed to the scale, and only the lit part of the
        // bar is uncovered: a bar's colour at a height never depends on the
        // level.
        const auto litTop = dbToY (linearToDb (levels[channel]));
        g.setGradientFill (juce::ColourGradient (ThemePalette::alertRed, 0.0f, dbToY (0.0f),
                                                 ThemePalette::secundario, 0.0f, dbToY (warningDb), false));
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (juce::roundToInt (x), juce::roundToInt (litTop), (int) barWidth,
                            juce::roundToInt (nonNegative (barHeight - litTop)));
        g.fillRoundedRectangle (x, 0.0f, barWidth, barHeight, barCorner);
    }
}

void StripMeters::drawGainReductionBar (juce::Graphics& g) const
{
    const auto barHeight = getBarHeight();
    const auto x = 0.5f * (float) getWidth() - reductionBarWidth / 2.0f;
    g.setColour (ThemePalette::placa2);
    g.fillRoundedRectangle (x, 0.0f, reductionBarWidth, barHeight, barCorner);

    // Grows down from the top.
    const auto share = juce::jlimit (0.0f, 1.0f, -compReductionDb / fullReductionDb);
    g.setColour (ThemePalette::acento);
    g.fillRoundedRectangle (x, 0.0f, reductionBarWidth, nonNegative (barHeight * share), barCorner);
}

void StripMeters::drawZeroTicks (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto y = (float) (int) dbToY (0.0f);
    g.setColour (ThemePalette::rotulos.withAlpha ((juce::uint8) 0x80));
    if (0.32f * w > 0.0f)
        g.fillRect (0.0f, y, 0.32f * w, 1.0f);
    if (w > 0.68f * w)
        g.fillRect (0.68f * w, y, w - 0.68f * w, 1.0f);
}

void StripMeters::drawLabels (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto rows = rowsFor ((float) getHeight());
    g.setFont (boldFont (9.0f));
    g.setColour (ThemePalette::rotulos);
    const auto label = [&] (const char* text, float x, float width) {
        g.drawText (text, juce::Rectangle<float> (x, rows.bars, nonNegative (width), rows.labels),
                    juce::Justification::centred, true);
    };
    label ("IN", 0.0f, 0.4f * w);
    label ("GR", 0.4f * w, 0.2f * w);
    label ("OUT", 0.6f * w, 0.4f * w);
}

void StripMeters::drawPeakHolds (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto rows = rowsFor (h);
    g.setFont (plainFont (10.5f));
    const auto value = [&] (float hold, float x) {
        // Above 0 dBFS the reading turns red: the signal clipped somewhere.
        g.setColour (hold > 1.0f ? ThemePalette::alertRed : ThemePalette::texto);
        g.drawText (gainToDbText (hold), juce::Rectangle<float> (x, h - rows.values, nonNegative (0.4f * w), rows.values),
                    juce::Justification::centred, false);
    };
    value (peaks.inHold, 0.0f);
    value (peaks.outHold, 0.6f * w);
}
} // namespace torvel
