/*
 * Draws a compressor's input/output curve and the signal's current point from one stored snapshot.
 * setState() replaces the snapshot and asks for a repaint; paint() then draws grid, curve, point
 * and caption in that order, so later layers cover earlier ones. Every position goes through
 * inputToX() and outputToY(), which share the square from getPlotArea(), so the layers stay
 * aligned at any component size.
 */
#include "CompView.h"

#include "CompressorParams.h"
#include "EditorFonts.h"
#include "ThemePalette.h"

#include <algorithm>

namespace torvel
{
namespace
{
// 0..1 along the plot for a level limited to -60..0 dB.
float plotFraction (float db) noexcept
{
    // Levels outside the range land on the plot's edges. For example, -15 dB gives (-15 + 60) / 60
    // = 0.75.
    return (juce::jlimit (CompView::floorDb, 0.0f, db) - CompView::floorDb) / -CompView::floorDb;
}
} // namespace

void CompView::setState (const CompressorSettings& newSettings, float newInputDb, float newReductionDb)
{
    settings = newSettings;
    inputDb = newInputDb;
    reductionDb = newReductionDb;
    repaint();
}

double CompView::curveOutputDb (double input) const noexcept
{
    if (! isOn())
        return input;

    const auto params = makeCompressorParams (settings);
    return input + params.staticGainDb (input) + params.makeupDb;
}

juce::Rectangle<float> CompView::getPlotArea() const noexcept
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The shorter side sets the square and the longer one is split into equal margins: 200 x 100
    // gives a square of 100 starting at x = 50.
    const auto side = std::min (w, h);
    return { (w - side) / 2.0f, (h - side) / 2.0f, side, side };
}

float CompView::inputToX (float db) const noexcept
{
    const auto plot = getPlotArea();
    return plot.getX() + plotFraction (db) * plot.getWidth();
}

float CompView::outputToY (float db) const noexcept
{
    const auto plot = getPlotArea();
    // Screen y grows downwards, so the level's height is taken off the bottom edge.
    return plot.getBottom() - plotFraction (db) * plot.getHeight();
}

bool CompView::showsLivePoint() const noexcept
{
    // The comparison is strict: an input at exactly -60 dB, or the initial -100 dB, shows no
    // point.
    return isOn() && inputDb > floorDb;
}

// The measured reduction, without makeup: the point shows what the detector
// does to the signal right now, the curve what the settings ask for.
juce::Point<float> CompView::getLivePoint() const noexcept
{
    // The reduction is added, so it must come in as a negative number: input -12 with reduction -6
    // puts the point at -18 dB.
    return { inputToX (inputDb), outputToY (inputDb + reductionDb) };
}

void CompView::paint (juce::Graphics& g)
{
    drawGrid (g);
    drawCurve (g);
    drawLivePoint (g);
    drawCaption (g);
}

void CompView::drawGrid (juce::Graphics& g) const
{
    const auto plot = getPlotArea();
    g.setColour (ThemePalette::placa2);
    if (plot.getWidth() > 0.0f)
        for (float db : { -48.0f, -36.0f, -24.0f, -12.0f })
        {
            g.fillRect (plot.getX(), (float) (int) outputToY (db), plot.getWidth(), 1.0f);
            g.fillRect ((float) (int) inputToX (db), plot.getY(), 1.0f, plot.getHeight());
        }
    // The diagonal marks output equal to input.
    g.drawLine (plot.getX(), plot.getBottom(), plot.getRight(), plot.getY(), 1.0f);
}

void CompView::drawCurve (juce::Graphics& g) const
{
    juce::Path curve;
    // One point per dB, both ends included, makes 61 points. Makeup that lifts the output above 0
    // dB flattens the curve along the top edge, because outputToY() limits it.
    for (int input = (int) floorDb; input <= 0; ++input)
    {
        const juce::Point<float> point (inputToX ((float) input), outputToY ((float) curveOutputDb (input)));
        if (input == (int) floorDb)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    g.setColour (isOn() ? ThemePalette::acento : ThemePalette::rotulos);
    g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void CompView::drawLivePoint (juce::Graphics& g) const
{
    if (! showsLivePoint())
        return;

    const auto centre = getLivePoint();
    g.setColour (ThemePalette::acento.withAlpha ((juce::uint8) 0x4C));
    // The translucent halo goes first so that the smaller solid dot stays on top.
    g.fillEllipse (centre.x - 7.0f, centre.y - 7.0f, 14.0f, 14.0f);
    g.setColour (ThemePalette::texto);
    g.fillEllipse (centre.x - 3.0f, centre.y - 3.0f, 6.0f, 6.0f);
}

juce::String CompView::getCaption() const
{
    if (! isOn())
        return "OFF";
    return "THRESHOLD " + juce::String (juce::roundToInt (settings.thresholdDb)) + " dBFS";
}

void CompView::drawCaption (juce::Graphics& g) const
{
    const auto plot = getPlotArea();
    g.setColour (ThemePalette::rotulos);
    g.setFont (plainFont (8.5f));
    // The 4-pixel inset on both sides would make the width negative in a plot narrower than 8
    // pixels, hence the floor at 0.
    g.drawText (getCaption(), juce::Rectangle<float> (plot.getX() + 4.0f, plot.getY() + 4.0f,
                                              std::max (plot.getWidth() - 8.0f, 0.0f), 12.0f),
                juce::Justification::centredLeft, true);
}
} // namespace torvel
