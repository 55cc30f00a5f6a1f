/*
 * Keeps a ring of recent gate readings and draws them as a scrolling scope. Each push overwrites
 * one slot and asks for a repaint; painting then walks the ring from oldest to newest. levelToY
 * gives the grid, both traces and the threshold one common scale.
 */
#include "GateView.h"

#include "EditorFonts.h"
#include "ThemePalette.h"

#include <algorithm>

namespace torvel
{
void GateView::push (float level, float gain, float threshold)
{
    // writeIndex names the slot that is overwritten next, which is also the oldest one. That is
    // why slotOf can count ages from it: after a write to slot 119 it wraps to 0, and age 0 is
    // slot 0.
    levelDb[(size_t) writeIndex] = std::max (level, floorDb);
    gateGainDb[(size_t) writeIndex] = gain;
    thresholdDb = threshold;
    writeIndex = (writeIndex + 1) % historyLength;
    repaint();
}

float GateView::levelToY (float db) const noexcept
{
    const auto h = (float) getHeight();
    // At a height of 120 px, -12 dB gives 120 - 48 · 120 / 60 = 24 px from the top.
    return h - (juce::jlimit (floorDb, 0.0f, db) - floorDb) * h / -floorDb;
}

juce::Rectangle<float> GateView::getThresholdTextArea() const noexcept
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto lineY = levelToY (thresholdDb);
    // Normally the text's top is 13 px above the line. With the line at y = 10 it stops at 0, and
    // the text then overlaps the line.
    const auto top = lineY - 13.0f < 0.0f ? 0.0f : std::min (lineY - 13.0f, h - 12.0f);
    return { 4.0f, top, std::max (w - 8.0f, 0.0f), 12.0f };
}

void GateView::paint (juce::Graphics& g)
{
    drawGrid (g);
    drawHistory (g);
    drawThreshold (g);
}

void GateView::drawGrid (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    if (w <= 0.0f)
        return;

    g.setColour (ThemePalette::placa2);
    for (float db : { -48.0f, -36.0f, -24.0f, -12.0f })
        g.fillRect (0.0f, (float) (int) levelToY (db), w, 1.0f);
}

// Oldest point at the left edge, newest at the right.
void GateView::drawHistory (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Path levelArea, passLine;
    levelArea.startNewSubPath (0.0f, h);
    for (int age = 0; age < historyLength; ++age)
    {
        const auto x = (float) age * w / (float) (historyLength - 1);
        const auto level = getLevelDb (age);
        levelArea.lineTo (x, levelToY (level));

        // Gains in dB add: a level of -20 with a gate gain of -30 is drawn at -50, and sums below
        // the floor lie on the bottom edge.
        const auto passY = levelToY (level + getGateGainDb (age));
        if (age == 0)
            passLine.startNewSubPath (x, passY);
        else
            passLine.lineTo (x, passY);
    }
    levelArea.lineTo (w, h);
    levelArea.closeSubPath();

    g.setColour (ThemePalette::rotulos.withAlpha ((juce::uint8) 0x40));
    g.fillPath (levelArea);

    g.setColour (ThemePalette::gateColour);
    g.strokePath (passLine, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void GateView::drawThreshold (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto lineY = levelToY (thresholdDb);

    juce::Path line, dashed;
    line.startNewSubPath (0.0f, lineY);
    line.lineTo (w, lineY);
    const float dashLengths[] { 4.0f, 3.0f };
    // The dashes come back as outlines, 4 px long with 3 px gaps, so they are filled below and not
    // stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashLengths, 2);

    g.setColour (ThemePalette::gateColour);
    g.fillPath (dashed);

    g.setFont (plainFont (8.5f));
    g.drawText ("THRESHOLD " + juce::String (juce::roundToInt (thresholdDb)) + " dBFS", getThresholdTextArea(),
                juce::Justification::centredRight, true);
}
} // namespace torvel
