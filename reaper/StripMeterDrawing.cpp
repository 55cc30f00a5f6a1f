// The strip's meters: input and output level bars and the gate and
// compressor reduction LEDs, drawn over the controls on every changed render.

#include "StripRendererImpl.h"

#include "MeterBallistics.h"
#include "ThemePalette.h"

#include <cmath>

namespace torvel
{
namespace
{
constexpr float barX = 23.0f;
constexpr float barWidth = 94.0f;
constexpr float barHeight = 3.0f;

// The bars span -60 .. +6 dB; the gradient turns to the alert colour over
// the 8 units below 0 dB.
constexpr float barFloorDb = -60.0f;
constexpr float barCeilingDb = 6.0f;
constexpr float warningWidth = 8.0f;

constexpr float ledX = 23.5f;
constexpr float ledPitch = 21.5f;
constexpr float ledSize = 7.0f;

enum MeterRow
{
    inputRow,
    outputRow,
    gateRow,
    compressorRow
};
} // namespace

void StripRenderer::Impl::paintMeterBar (juce::Graphics& g, juce::Rectangle<float> bar, float levelDb)
{
    g.setColour (ThemePalette::placa2);
    g.fillRoundedRectangle (bar, 1.0f);

    const auto shown = std::isnan (levelDb) ? barFloorDb : juce::jlimit (barFloorDb, barCeilingDb, levelDb);
    const auto fraction = (shown - barFloorDb) / (barCeilingDb - barFloorDb);

    if (fraction <= 0.0f)
        return;

    const auto zeroDbX = bar.getX() + bar.getWidth() * -barFloorDb / (barCeilingDb - barFloorDb);
    g.setGradientFill (juce::ColourGradient (ThemePalette::secundario, zeroDbX - warningWidth, bar.getY(),
                                             ThemePalette::alertRed, zeroDbX, bar.getY(), false));
    g.fillRoundedRectangle (bar.withWidth (std::max (bar.getWidth() * fraction, 0.0f)), 1.0f);
}

void StripRenderer::Impl::paintMeters (juce::Graphics& g) const
{
    static const MeterBallistics silent;
    const auto& m = meters != nullptr ? *meters : silent;

    // Two bars per level row, left above right.
    for (const auto row : { inputRow, outputRow })
    {
        const auto centre = meterRowY (row);
        const auto first = (size_t) (row == inputRow ? 0 : 2);
        paintMeterBar (g, { barX, centre - 3.5f, barWidth, barHeight }, m.levelDb[first]);
        paintMeterBar (g, { barX, centre + 0.5f, barWidth, barHeight }, m.levelDb[first + 1]);
    }

    const std::pair<float, juce::Colour> ledRows[] { { m.gateReductionDb, ThemePalette::gateColour },
                                                     { m.compReductionDb, ThemePalette::acento } };

    for (int i = 0; i < 2; ++i)
    {
        const auto centre = meterRowY (gateRow + i);
        const auto [reduction, lit] = ledRows[i];

        for (int led = 0; led < (int) ledThresholdsDb.size(); ++led)
        {
            g.setColour (m.isLedLit (reduction, led) ? lit : ThemePalette::placa2);
            g.fillEllipse (ledX + ledPitch * (float) led, centre - 3.5f, ledSize, ledSize);
        }
    }
}
} // namespace torvel
