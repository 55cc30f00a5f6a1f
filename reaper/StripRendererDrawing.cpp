// The strip's pictures: a background redrawn only on a size, page or theme
// change, the controls over it redrawn only when something they show
// changed, and the meters drawn over a copy of the controls.

#include "StripRendererImpl.h"

#include "CurrentTheme.h"
#include "EditorFonts.h"
#include "EmblemDrawable.h"
#include "EqBand.h"
#include "KnobPainter.h"
#include "MeterBallistics.h"
#include "ParameterValues.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <cmath>
#include <cstring>

namespace torvel
{
namespace
{
constexpr float knobStartAngle = -2.4f;
constexpr float knobEndAngle = 2.4f;

// paintEqCurve uses this while the processor reports no positive sample rate, so the curve can be
// drawn before playback is prepared.
constexpr double fallbackSampleRate = 48000.0;
// The points are evenly spaced in log frequency: 63 segments over three decades make 21 per
// decade, so point 21 falls on 200 Hz.
constexpr int curvePoints = 64;
constexpr float curveRangeDb = 20.0f;

const char* const tabNames[] { "MIX", "DYN", "EQ" };

// A toggle, page tab or the STRIPS button: lit in its colour when on.
void paintPill (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, juce::Colour colour,
                bool on)
{
    g.setColour (on ? colour : ThemePalette::placa2);
    g.fillRoundedRectangle (bounds, 2.5f);
    g.setColour (on ? ThemePalette::fondo : ThemePalette::rotulos);
    g.setFont (boldFont (7.5f, 0.05f));
    g.drawText (text, bounds, juce::Justification::centred, true);
}

// The 64-bit hash step: mixes one value in.
struct ControlsHasher
{
    static constexpr std::uint64_t prime = 0x100000001B3ull;
    std::uint64_t h = 0xCBF29CE484222325ull;

    // The multiplication wraps modulo 2^64. Because the factor is odd, each step is reversible:
    // two states that differ in just one added value cannot end in the same hash. The order of the
    // calls matters too.
    void add (std::uint64_t value) noexcept { h = (h ^ value) * prime; }
    void addSigned (std::int64_t value) noexcept { add (static_cast<std::uint64_t> (value)); }
};

// A parameter's normalised value to 1/10000, so that a change too small to
// see leaves the picture alone.
std::int32_t quantised (float normalisedValue) noexcept
{
    // A NaN would pass through the limit and make the integer cast undefined, so non-finite values
    // count as 0.
    const auto v = std::isfinite (normalisedValue) ? juce::jlimit (0.0f, 1.0f, normalisedValue) : 0.0f;
    // For example, 0.50004 gives 5000, the same as 0.5, while 0.50006 gives 5001 and so a new
    // picture.
    return static_cast<std::int32_t> (std::nearbyint (v * 10000.0f));
}
} // namespace

bool StripRenderer::render (int width)
{
    // Held for the whole render, because layout, background, controls and meters must all see the
    // same palette.
    const juce::ScopedLock lock (ThemePalette::getLock());
    return impl->render (width);
}

// Ask before render(): true means that the next call may load the theme or build a drawable.
// emblemSerial starts at -1, so a compact strip answers true until its first background is
// painted.
bool StripRenderer::needsMessageThread() const noexcept
{
    const auto serial = ThemePalette::serial.load();
    if (serial == 0)
        return true; // the saved theme is still to be loaded

    // The compact strip's next background makes its emblem for this theme.
    return impl->mode == compact && impl->emblemSerial != serial;
}

// Returns true when output holds a new picture, false when the last one still stands or the width
// is not positive. Each layer starts from a copy of the one beneath, so a stale background forces
// new controls, and new controls force the meters to be drawn again.
bool StripRenderer::Impl::render (int width)
{
    if (width <= 0)
        return false;

    // The first strip drawn in a process that has no editor open yet brings
    // in the user's theme itself. Here, not when the strip is made: hosts
    // make instances on any thread, and the theme is message-thread state.
    if (ThemePalette::serial.load() == 0)
        loadSavedTheme();

    // The serial is read again here, so a theme loaded just above is taken up in the same call,
    // before the pages are used.
    if (ThemePalette::serial.load() != themeSerialSeen)
        buildLayout();

    // The ballistics advance on every call, even one that draws nothing. Without meters the state
    // stays 0, which equals the initial meterHash, so it causes no redraw.
    const auto meterState = meters != nullptr ? meters->update (processor) : 0;
    // Must come before the staleness test and the hash, so that a change of page shows in this
    // call. The result can be ignored because backgroundPage then differs from page.
    returnToMixWhenIdle();

    const auto scale = scaleForWidth (width);
    const auto height = (int) std::ceil (logicalHeight() * scale);

    const auto backgroundStale = ! background.isValid() || background.getWidth() != width
                                 || background.getHeight() != height || backgroundPage != page;

    if (backgroundStale)
    {
        paintBackground (width, height, scale);
        backgroundPage = page;
    }

    const auto hash = computeControlsHash();

    // The hash does not cover the image size, so a stale background has to force the redraw by
    // itself.
    if (backgroundStale || hash != controlsHash)
    {
        paintControls (scale);
        controlsHash = hash;
    }
    else if (meterState == meterHash)
    {
        return false;
    }

    meterHash = meterState;

    // The image is kept between frames of equal size. It is created uncleared because the next
    // step clears it in either case.
    if (! output.isValid() || output.getWidth() != width || output.getHeight() != height)
        output = juce::Image (juce::Image::ARGB, width, height, false);

    // The image still holds the last frame, and drawing an ARGB image blends: old pixels would
    // show through wherever the controls are not opaque.
    output.clear (output.getBounds());
    juce::Graphics g (output);
    // The controls are already at pixel size, so they go in before the transform, which would
    // scale them a second time. The meters after it use strip units.
    g.drawImageAt (controls, 0, 0);
    g.addTransform (juce::AffineTransform::scale (scale));
    paintMeters (g);
    return true;
}

void StripRenderer::Impl::paintBackground (int width, int height, float scale)
{
    background = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (background);
    g.fillAll (ThemePalette::fondo);
    g.addTransform (juce::AffineTransform::scale (scale));

    if (mode == compact)
    {
        // The emblem is a drawable, made of components, so it is made here
        // rather than with the strip, and anew for each theme; never off
        // the message thread (see needsMessageThread).
        if (emblemSerial != themeSerialSeen)
        {
            emblem = createEmblemDrawable();
            emblemSerial = themeSerialSeen;
        }

        // Without an emblem the rest of the background is still painted.
        if (emblem != nullptr)
            emblem->drawWithin (g, { 6.0f, 3.0f, 13.0f, 13.0f }, juce::RectanglePlacement::centred, 1.0f);

        g.setColour (ThemePalette::texto);
        g.setFont (boldFont (9.0f, 0.2f));
        g.drawText ("TORVEL", juce::Rectangle<float> (23.0f, 2.0f, 60.0f, 15.0f), juce::Justification::centredLeft, true);
    }

    g.setColour (ThemePalette::panel);
    g.fillRoundedRectangle ({ 3.0f, 19.0f, 119.0f, 53.0f }, 4.0f);

    const char* const meterCaptions[] { "IN", "OUT", "G", "C" };
    g.setColour (ThemePalette::rotulos);
    g.setFont (boldFont (7.0f));

    // The rows are 12 units apart, at 22, 34, 46 and 58; the last ends at 68, inside the panel
    // that ends at 72. Only the captions belong here, since the levels change from frame to frame.
    for (int row = 0; row < 4; ++row)
        g.drawText (meterCaptions[row], juce::Rectangle<float> (7.0f, 22.0f + 12.0f * (float) row, 18.0f, 10.0f),
                    juce::Justification::centredLeft, false);

    for (const auto& section : currentPage().sections)
    {
        const auto& b = section.bounds;
        g.setColour (ThemePalette::panel);
        g.fillRoundedRectangle (b, 4.0f);
        g.setColour (juce::Colour (section.colour));
        g.setFont (boldFont (8.5f, 0.12f));
        // The limit keeps the width from going negative in a section narrower than the 6 unit
        // indent.
        g.drawText (section.title, juce::Rectangle<float> (b.getX() + 6.0f, b.getY(), std::max (b.getWidth() - 6.0f, 0.0f), 15.0f),
                    juce::Justification::centredLeft, true);
    }

    for (const auto& label : currentPage().bandLabels)
    {
        g.setColour (juce::Colour (label.colour));
        g.fillRoundedRectangle (label.bounds, 1.0f);
    }
}

void StripRenderer::Impl::paintControls (float scale)
{
    // Copies of a juce::Image share their pixels. A plain assignment would let the controls be
    // painted into the background, where old knob positions would remain.
    controls = background.createCopy();
    juce::Graphics g (controls);
    g.addTransform (juce::AffineTransform::scale (scale));

    if (mode == wide)
    {
        // The title and its colour are part of the controls hash, not of the background test, so
        // they have to be drawn in this layer.
        g.setColour (juce::Colour (titleColour));
        g.fillRoundedRectangle ({ 3.0f, 3.0f, 2.0f, 13.0f }, 1.0f);
        g.setColour (ThemePalette::texto);
        g.setFont (boldFont (9.0f, 0.04f));
        g.drawFittedText (title, { 9, 2, 113, 15 }, juce::Justification::centredLeft, 1, 0.7f);
    }
    else
    {
        // There are four pages but three tabs, so page index 3 lights none of them.
        for (int tab = 0; tab < 3; ++tab)
            paintPill (g, tabBounds (tab), tabNames[tab], ThemePalette::texto, tab == page);

        paintPill (g, stripsButtonBounds(), "STRIPS", ThemePalette::texto, false);
    }

    const auto& p = currentPage();

    // A page without a curve leaves these bounds empty.
    if (p.eqCurveBounds.getWidth() > 0.0f && p.eqCurveBounds.getHeight() > 0.0f)
        paintEqCurve (g, p.eqCurveBounds);

    for (size_t i = 0; i < p.knobs.size(); ++i)
        paintKnob (g, (int) i, p.knobs[i]);

    // The same 0.5 threshold decides in mouseDown which way a click flips the switch.
    for (const auto& toggle : p.toggles)
        paintPill (g, toggle.bounds, toggle.text, juce::Colour (toggle.colour), normalisedValueOf (*toggle.parameter) >= 0.5f);

    for (const auto& label : p.bandLabels)
    {
        const auto& b = label.bounds;
        g.setColour (juce::Colour (label.colour));
        g.setFont (boldFont (6.5f));
        g.drawText (label.name, juce::Rectangle<float> (b.getRight() + 1.5f, b.getY() - 2.0f, 16.0f, 7.0f),
                    juce::Justification::centredLeft, true);
    }
}

void StripRenderer::Impl::paintKnob (juce::Graphics& g, int index, const Knob& knob) const
{
    const auto hovered = index == hoverKnob;
    const auto r = knob.radius;
    const auto colour = juce::Colour (knob.colour);

    const auto value = normalisedValueOf (*knob.parameter);

    // A bipolar knob passes 0.5, the middle of the normalised range; the others pass -1, which
    // lies outside it.
    drawKnob (g, { knob.x - r, knob.y - r, 2.0f * r, 2.0f * r }, value, knob.bipolar ? 0.5f : -1.0f,
              knobStartAngle, knobEndAngle, colour, KnobColours::fromPalette(), false, true, hovered);

    // Hovering shows the value where the caption was.
    const juce::Rectangle<int> caption (juce::roundToInt (knob.x - 21.0f), juce::roundToInt (knob.y + r + 3.0f), 42, 9);

    if (hovered)
    {
        g.setColour (colour);
        g.setFont (boldFont (8.0f));
        g.drawFittedText (knob.parameter->getText (value, 1024), caption, juce::Justification::centred, 1, 0.7f);
    }
    else
    {
        g.setColour (ThemePalette::texto);
        g.setFont (plainFont (8.0f));
        g.drawFittedText (knob.label, caption, juce::Justification::centred, 1, 0.7f);
    }
}

void StripRenderer::Impl::paintEqCurve (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto params = processor.makeStripParams();
    const auto sampleRate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : fallbackSampleRate;
    const auto bands = buildEqBands (eqSettingsOf (params), sampleRate);

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto middle = y + h / 2.0f;

    g.setColour (ThemePalette::placa);
    g.fillRoundedRectangle (area, 3.0f);

    g.setColour (ThemePalette::placa2);
    g.fillRect (juce::Rectangle<float> (x, middle, w, 0.6f));

    // The axis runs over three decades from 20 Hz, hence log (1000): 100 Hz lies at 0.233 of the
    // width, 1 kHz at 0.566 and 10 kHz at 0.9.
    for (const auto frequency : { 100.0f, 1000.0f, 10000.0f })
        g.fillRect (juce::Rectangle<float> (x + w * std::log (frequency / 20.0f) / std::log (1000.0f), y, 0.6f, h));

    juce::Path outline, fill;
    // The fill starts and ends on the 0 dB line, so it covers the area between that line and the
    // curve.
    fill.startNewSubPath (x, middle);

    for (int i = 0; i < curvePoints; ++i)
    {
        const auto t = (float) i / (float) (curvePoints - 1);
        // t runs from 0 to 1 inclusive, so the first point is at 20 Hz and the last at 20 kHz.
        const auto sumDb = eqCurveResponseDb (bands, 20.0 * std::pow (1000.0, (double) t));

        const auto v = juce::jlimit (-1.0f, 1.0f, (float) sumDb / curveRangeDb);
        // Two units are kept free at top and bottom for the stroke's width. In an area 40 high,
        // +10 dB gives v = 0.5 and lies 9 units above the middle; anything beyond 20 dB stays at
        // the limit.
        const juce::Point<float> point (x + w * t, middle - (h / 2.0f - 2.0f) * v);

        if (i == 0)
            outline.startNewSubPath (point);
        else
            outline.lineTo (point);

        fill.lineTo (point);
    }

    fill.lineTo (x + w, middle);
    fill.closeSubPath();

    // An EQ that is switched off still shows its curve, faintly.
    const auto strength = params.eqOn ? 1.0f : 0.35f;
    g.setColour (ThemePalette::secundario.withAlpha (strength * 0.18f));
    g.fillPath (fill);
    g.setColour (ThemePalette::texto.withAlpha (strength));
    g.strokePath (outline, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Whatever paintControls shows must be added here, or a change to it stays invisible until
// something else forces a redraw. All parameters count, including those not on the current page.
std::uint64_t StripRenderer::Impl::computeControlsHash() const
{
    ControlsHasher hasher;

    for (auto* parameter : processor.getParameters())
        hasher.addSigned (quantised (normalisedValueOf (*parameter)));

    hasher.addSigned (page);
    hasher.addSigned (hoverKnob);
    hasher.addSigned (title.hashCode64());
    hasher.add (titleColour);

    // The mini curve depends on the sample rate too.
    const auto sampleRate = processor.getSampleRate();
    std::uint64_t rateBits = 0;
    static_assert (sizeof (rateBits) == sizeof (sampleRate));
    // Copies the bit pattern, so any change of rate counts, even one that a cast to an integer
    // would drop.
    std::memcpy (&rateBits, &sampleRate, sizeof (rateBits));
    hasher.add (rateBits);

    return hasher.h;
}
} // namespace torvel
