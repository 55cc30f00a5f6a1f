/*
 * Draws two rows of LEDs above their threshold numbers. Readings enter through setReadings, which
 * stores them and asks for a repaint; paint then turns each stored value into a count of lit LEDs.
 * Painting and getLedCentre take their geometry from the same grid, computed from the current
 * size, so a resize needs no stored layout.
 */
#include "LedColumn.h"

#include "EditorFonts.h"
#include "ThemePalette.h"

#include <algorithm>
#include <cmath>

namespace torvel
{
namespace
{
constexpr float marginX = 4.0f;
constexpr float marginY = 3.0f;
constexpr float labelWidth = 12.0f;
constexpr float ledsLeft = marginX + labelWidth;
constexpr float ledDiameter = 8.0f;
constexpr float numberRowHeight = 10.0f;

struct Grid
{
    float innerHeight, columnWidth, rowHeight;
};

// Two LED rows over a row of threshold numbers, five columns right of the
// row labels.
Grid gridFor (float width, float height) noexcept
{
    // The clamps keep a component smaller than its margins from getting negative cell sizes.
    const auto innerWidth = std::max (width - 2.0f * marginX, 0.0f);
    const auto innerHeight = std::max (height - 2.0f * marginY, 0.0f);
    return { innerHeight,
             std::max ((innerWidth - labelWidth) / (float) ledThresholdsDb.size(), 0.0f),
             std::max ((innerHeight - numberRowHeight) / 2.0f, 0.0f) };
}
} // namespace

void LedColumn::setReadings (float gate, float comp)
{
    // The comparison is with the values last taken, not the last offered, so slow drift still gets
    // through: from 0, readings of -0.1 and then -0.3 repaint at the second.
    if (std::abs (gate - gateReductionDb) > hysteresisDb || std::abs (comp - compReductionDb) > hysteresisDb)
    {
        gateReductionDb = gate;
        compReductionDb = comp;
        repaint();
    }
}

int LedColumn::litLedCount (float reductionDb) noexcept
{
    int lit = 0;
    // The bound is tested first, so the index stays inside the array. Stopping at the first unlit
    // LED relies on rising thresholds: -12 dB passes 3, 6 and 10, giving 3.
    while (lit < (int) ledThresholdsDb.size() && isReductionLedLit (reductionDb, lit))
        ++lit;
    return lit;
}

juce::Point<float> LedColumn::getLedCentre (int row, int led) const noexcept
{
    const auto grid = gridFor ((float) getWidth(), (float) getHeight());
    return { ledsLeft + ((float) led + 0.5f) * grid.columnWidth,
             ((float) row + 0.5f) * grid.rowHeight + marginY };
}

void LedColumn::paint (juce::Graphics& g)
{
    const auto grid = gridFor ((float) getWidth(), (float) getHeight());
    g.setFont (plainFont (8.0f));

    struct Row
    {
        const char* label;
        float reductionDb;
        juce::Colour litColour;
    };
    const Row rows[] { { "G", gateReductionDb, ThemePalette::gateColour },
                       { "C", compReductionDb, ThemePalette::acento } };

    for (int row = 0; row < 2; ++row)
    {
        const auto centreY = getLedCentre (row, 0).y;
        g.setColour (ThemePalette::rotulos);
        g.drawText (rows[row].label, juce::Rectangle<float> (marginX, centreY - 6.0f, labelWidth, 12.0f),
                    juce::Justification::centredLeft, false);

        const auto lit = litLedCount (rows[row].reductionDb);
        for (int led = 0; led < (int) ledThresholdsDb.size(); ++led)
        {
            g.setColour (led < lit ? rows[row].litColour : ThemePalette::placa2);
            g.fillEllipse (juce::Rectangle<float> (ledDiameter, ledDiameter).withCentre (getLedCentre (row, led)));
        }
    }

    g.setColour (ThemePalette::rotulos);
    // The top, innerHeight - 7, is marginY plus both LED rows: at height 46, innerHeight is 40 and
    // rows are 15 high, so the numbers start at 33. The cast to int would drop the fraction of a
    // threshold such as 2.5.
    for (int led = 0; led < (int) ledThresholdsDb.size(); ++led)
        g.drawText (juce::String ((int) ledThresholdsDb[(size_t) led]),
                    juce::Rectangle<float> (ledsLeft + (float) led * grid.columnWidth, grid.innerHeight - 7.0f,
                                            grid.columnWidth, numberRowHeight),
                    juce::Justification::centred, false);
}
} // namespace torvel
