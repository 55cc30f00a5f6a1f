/*
 * Shows the response of an EQ as a curve and lets the user edit bands by dragging handles on it.
 * updateCurve turns a settings snapshot into stored dB values, and painting uses those values plus
 * the parameters' current ones. Mouse input runs the other way: a hit test picks a band, pixel
 * positions become plain values, and the parameters are written. A drag moves its handle at once,
 * but the curve follows only when updateCurve is called again. dragBand stands for an open pair of
 * change gestures, so the two must start and end together.
 */
#include "EqCurveView.h"

#include "EditorFonts.h"
#include "EqBand.h"
#include "ParameterValues.h"
#include "ThemePalette.h"
#include "ValueTexts.h"

#include <cmath>

namespace torvel
{
namespace
{
constexpr double lowestHz = 20.0;
// The ratio between the two ends of the axis, not a number of decades: 20 Hz times 1000 gives 20
// kHz. Every conversion between position and frequency uses its logarithm or a power of it.
constexpr double decades = 1000.0; // 20 Hz .. 20 kHz
constexpr float labelRowHeight = 12.0f;
constexpr float plotInset = 4.0f;  // ±18 dB lie this far inside the plot

// A point must move by more than this before the view repaints.
constexpr float visibleChangeDb = 0.01f;

constexpr double sampleRateWhenUnknown = 48000.0;

struct GridLine
{
    float frequencyHz;
    const char* label;
};

constexpr GridLine eqGridFrequencies[] { { 50.0f, "50" },    { 100.0f, "100" }, { 200.0f, "200" },
                                         { 500.0f, "500" },  { 1000.0f, "1k" }, { 2000.0f, "2k" },
                                         { 5000.0f, "5k" },  { 10000.0f, "10k" } };

// The decades' lines stand out a little.
bool isDecade (float frequencyHz) noexcept
{
    // Exact float comparison works here because the values come straight from the literals in
    // eqGridFrequencies, with no arithmetic in between.
    return frequencyHz == 100.0f || frequencyHz == 1000.0f || frequencyHz == 10000.0f;
}

juce::String readoutFrequencyText (float frequencyHz)
{
    if (frequencyHz >= 1000.0f)
        return formatFixed ((double) frequencyHz / 1000.0, 2) + " kHz";
    return juce::String (juce::roundToInt (frequencyHz)) + " Hz";
}
} // namespace

EqCurveView::EqCurveView() = default;

EqCurveView::~EqCurveView()
{
    endDragGestures();
}

// Spaces the points evenly in log frequency: point 0 is 20 Hz, point 95 is 20 kHz, and each point
// lies about 7.5 % above the one before. drawCurve relies on this to place points at equal
// horizontal steps.
double EqCurveView::curveFrequency (int point) noexcept
{
    return lowestHz * std::pow (decades, (double) point / (double) (numPoints - 1));
}

void EqCurveView::updateCurve (const EqSettings& eq, double sampleRate)
{
    // Written as a negation so that a rate that is NaN also falls back, which a test for "0 or
    // less" would let through.
    if (! (sampleRate > 0.0))
        sampleRate = sampleRateWhenUnknown;

    const auto bandList = buildEqBands (eq, sampleRate);
    const bool switchedOn = eq.eqOn != 0;
    // needsRefresh starts out true, so the first update repaints even if the computed curve equals
    // the zeros the array was filled with.
    bool changed = needsRefresh || switchedOn != eqOn;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto point = (float) eqCurveResponseDb (bandList, curveFrequency (i));
        if (std::abs (point - response[(size_t) i]) > visibleChangeDb)
            changed = true;
        // Stored even when the change is too small to repaint, so getResponse always matches the
        // latest settings passed in.
        response[(size_t) i] = point;
    }

    eqOn = switchedOn;
    needsRefresh = false;

    if (changed)
        repaint();
}

float EqCurveView::getPlotHeight() const noexcept
{
    return std::max ((float) getHeight() - labelRowHeight, 0.0f);
}

// Inverse of xToFrequency within the axis. At a width of 400 px, 1 kHz gives ln 50 / ln 1000 =
// 0.566, so x is about 226. The frequency must be above 0 for the logarithm to be finite.
float EqCurveView::frequencyToX (float frequencyHz) const noexcept
{
    return std::log (frequencyHz / (float) lowestHz) / std::log ((float) decades) * (float) getWidth();
}

float EqCurveView::xToFrequency (float x) const noexcept
{
    // A view with no width has no frequency axis; its one position is the
    // lowest frequency rather than a division by zero.
    const auto width = (float) getWidth();
    const auto proportion = width > 0.0f ? juce::jlimit (0.0f, 1.0f, x / width) : 0.0f;
    // Equal distances multiply the frequency by equal factors, so the middle of the view is 20 ·
    // √1000, about 632 Hz, and not 10 kHz.
    return (float) lowestHz * std::pow ((float) decades, proportion);
}

float EqCurveView::gainToY (float gainDb) const noexcept
{
    const auto mid = getPlotHeight() / 2.0f;
    // With a view 120 px high the plot is 108 px and mid is 54, which leaves 50 px for 18 dB. A
    // gain of +9 dB then lands at 54 - 25 = 29. Larger gains stay at the ±18 dB position, so the
    // curve flattens there instead of leaving the plot.
    return mid - (mid - plotInset) * juce::jlimit (-1.0f, 1.0f, gainDb / rangeDb);
}

float EqCurveView::yToGain (float y) const noexcept
{
    const auto mid = getPlotHeight() / 2.0f;
    // In the same 108 px plot, y = 29 gives 25 / 50 · 18 = +9 dB, while y = 0 gives 19.4 dB,
    // beyond the axis. The caller must rule out a plot 8 px high, where the divisor is 0, and
    // limit the result; mouseDrag does both, the latter through setPlainValue.
    return (mid - y) / (mid - plotInset) * rangeDb;
}

juce::Point<float> EqCurveView::getBandPosition (int band) const
{
    // The origin returned here is also a real position in the view, so callers have to check
    // takesPart themselves before they trust it.
    if (! juce::isPositiveAndBelow (band, numBands) || ! bands[(size_t) band].takesPart())
        return {};

    const auto& b = bands[(size_t) band];
    return { frequencyToX (plainValueOf (*b.frequencyParameter)), gainToY (plainValueOf (*b.gainParameter)) };
}

int EqCurveView::hitTestBand (juce::Point<float> point) const
{
    // takesPart is tested first; otherwise a band without parameters would sit at the origin and
    // catch clicks in the top left corner.
    for (int band = 0; band < numBands; ++band)
        if (bands[(size_t) band].takesPart() && getBandPosition (band).getDistanceFrom (point) <= handleHitRadius)
            return band;
    return -1;
}

void EqCurveView::setPlainValue (juce::RangedAudioParameter& parameter, float plainValue)
{
    // Snapping happens in plain units, before the conversion to 0..1, because that is where the
    // range's limits and step are defined. A drag to 19.4 dB on a parameter that ends at 18 is
    // therefore written as 18.
    const auto legal = parameter.getNormalisableRange().snapToLegalValue (plainValue);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (legal));
}

juce::String EqCurveView::readoutText (const char* name, float frequencyHz, float gainDb)
{
    return juce::String (name != nullptr ? name : "") + "  " + readoutFrequencyText (frequencyHz) + "  "
         + decibelText (gainDb, 0);
}

//==============================================================================
void EqCurveView::mouseMove (const juce::MouseEvent& event)
{
    const auto band = hitTestBand (event.position);
    // Cursor and readout depend only on which band is hovered, so moves within one handle cost no
    // repaint.
    if (band != hoverBand)
    {
        hoverBand = band;
        setMouseCursor (band >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void EqCurveView::mouseExit (const juce::MouseEvent&)
{
    // A handle being dragged keeps its highlight and readout after this, since isActive also
    // accepts dragBand.
    hoverBand = -1;
    repaint();
}

void EqCurveView::mouseDown (const juce::MouseEvent& event)
{
    // A drag whose mouse-up never arrived is over: its gestures end before
    // any new one begins, or the host would keep its parameters touched.
    if (dragBand >= 0)
    {
        endDragGestures();
        repaint();
    }

    // Replaces dragBand, so any earlier drag must have been ended above; its band would otherwise
    // be forgotten with its gestures still open. Pressing alone writes no value.
    dragBand = hitTestBand (event.position);
    if (dragBand >= 0)
    {
        // Both gestures open even if the drag turns out to move along one axis only, because each
        // drag step writes both parameters.
        bands[(size_t) dragBand].frequencyParameter->beginChangeGesture();
        bands[(size_t) dragBand].gainParameter->beginChangeGesture();
    }
}

void EqCurveView::mouseDrag (const juce::MouseEvent& event)
{
    if (dragBand < 0)
        return;

    // With the plot exactly 8 px high the gain axis has no extent (0 dB and
    // ±18 dB fall on one line) and the position says nothing about a gain.
    if (getPlotHeight() / 2.0f - plotInset == 0.0f)
        return;

    // The handle jumps to the pointer; the parameters' ranges limit drags
    // beyond the plot.
    const auto& band = bands[(size_t) dragBand];
    if (! band.takesPart())
        return;
    setPlainValue (*band.frequencyParameter, xToFrequency (event.position.x));
    setPlainValue (*band.gainParameter, yToGain (event.position.y));
    // Moves the handle and its readout right away, without waiting for the next curve update.
    repaint();
}

void EqCurveView::mouseUp (const juce::MouseEvent&)
{
    if (dragBand >= 0)
    {
        endDragGestures();
        repaint();
    }
}

void EqCurveView::endDragGestures()
{
    if (dragBand < 0)
        return;

    const auto& band = bands[(size_t) dragBand];
    // Cleared before the host is told, so a nested call made during the notifications returns at
    // once and no gesture is ended twice. The band was looked up first because the index is gone
    // from here on.
    dragBand = -1;
    if (band.takesPart())
    {
        band.frequencyParameter->endChangeGesture();
        band.gainParameter->endChangeGesture();
    }
}

void EqCurveView::mouseDoubleClick (const juce::MouseEvent& event)
{
    // No repaint: the next curve update sees the new gain.
    const auto band = hitTestBand (event.position);
    if (band >= 0)
    {
        auto& gain = *bands[(size_t) band].gainParameter;
        // The reset has a gesture of its own, which lets the host treat it as one complete edit.
        // Only the gain is touched; the frequency stays.
        gain.beginChangeGesture();
        setPlainValue (gain, 0.0f);
        gain.endChangeGesture();
    }
}

//==============================================================================
void EqCurveView::paint (juce::Graphics& g)
{
    // Layers go from back to front: plate, 0 dB line, grid, curve, then handles, so the curve
    // never hides a handle.
    const auto w = (float) getWidth();
    const auto plotHeight = getPlotHeight();
    const auto mid = plotHeight / 2.0f;

    g.setColour (ThemePalette::placa);
    g.fillRoundedRectangle (0.0f, 0.0f, w, plotHeight, 3.0f);

    g.setColour (ThemePalette::placa2);
    if (w > 0.0f)
        g.fillRect (0.0f, (float) (int) mid, w, 1.0f);

    drawGrid (g);
    drawCurve (g);

    for (int band = 0; band < numBands; ++band)
    {
        if (! bands[(size_t) band].takesPart())
            continue;
        drawHandle (g, band);
        // drawReadout reads both parameters without checking them, which is allowed only because
        // bands that do not take part were skipped above.
        if (isActive (band))
            drawReadout (g, band);
    }
}

void EqCurveView::drawGrid (juce::Graphics& g) const
{
    const auto plotHeight = getPlotHeight();
    g.setFont (plainFont (8.5f));

    for (const auto& line : eqGridFrequencies)
    {
        const auto x = frequencyToX (line.frequencyHz);
        g.setColour (isDecade (line.frequencyHz) ? ThemePalette::placa2.brighter (0.25f) : ThemePalette::placa2);
        if (plotHeight > 0.0f)
            g.fillRect ((float) (int) x, 0.0f, 1.0f, plotHeight);

        g.setColour (ThemePalette::rotulos);
        g.drawText (line.label, juce::Rectangle<float> (x - 14.0f, plotHeight + 1.0f, 28.0f, 11.0f),
                    juce::Justification::centred, false);
    }
}

void EqCurveView::drawCurve (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    const auto mid = getPlotHeight() / 2.0f;

    // With the EQ switched off the (flat) curve stays, faded.
    const auto strength = eqOn ? 1.0f : 0.35f;

    juce::Path fill, line;
    // The filled shape starts and ends on the 0 dB line, so boosts are shaded down to it and cuts
    // up to it. The stroked line is a separate path without those two end pieces.
    fill.startNewSubPath (0.0f, mid);
    for (int i = 0; i < numPoints; ++i)
    {
        // Equal steps in x match frequencyToX because the curve frequencies are spaced
        // logarithmically; changing one spacing without the other would shift the curve against
        // the grid.
        const juce::Point<float> point ((float) i * w / (float) (numPoints - 1), gainToY (response[(size_t) i]));
        fill.lineTo (point);
        if (i == 0)
            line.startNewSubPath (point);
        else
            line.lineTo (point);
    }
    fill.lineTo (w, mid);
    fill.closeSubPath();

    g.setColour (ThemePalette::secundario.withAlpha (strength * 0.18f));
    g.fillPath (fill);
    g.setColour (ThemePalette::texto.withAlpha (strength));
    g.strokePath (line, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void EqCurveView::drawHandle (juce::Graphics& g, int band) const
{
    const auto centre = getBandPosition (band);
    const auto colour = bands[(size_t) band].colour;
    const auto active = isActive (band);
    // The active halo's 18 px equals twice handleHitRadius, so it shows the area that reacts to
    // the mouse.
    const auto haloDiameter = active ? 18.0f : 14.0f;

    g.setColour (colour.withAlpha (active ? 0.35f : 0.2f));
    g.fillEllipse (juce::Rectangle<float> (haloDiameter, haloDiameter).withCentre (centre));
    g.setColour (colour);
    g.fillEllipse (centre.x - 4.0f, centre.y - 4.0f, 8.0f, 8.0f);
}

void EqCurveView::drawReadout (juce::Graphics& g, int band) const
{
    const auto& b = bands[(size_t) band];
    const auto w = (float) getWidth();
    const auto handleX = getBandPosition (band).x;

    // On the half of the plot away from the handle, so it never covers it.
    g.setFont (boldFont (9.0f));
    g.setColour (ThemePalette::texto);
    g.drawText (readoutText (b.name, plainValueOf (*b.frequencyParameter), plainValueOf (*b.gainParameter)),
                juce::Rectangle<float> (4.0f, 3.0f, w - 8.0f, 11.0f),
                handleX < w / 2.0f ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
}
} // namespace torvel
