// What stands where on each page of the strip.

#include "StripRendererImpl.h"

#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

namespace torvel
{
namespace
{
using Builder = StripRenderer::PageBuilder;

// Like the other add functions, it needs init() to have run, and it leaves the cursor at the
// panel's bottom edge. The gap to the next panel is the caller's, so the last panel of a page can
// go without one.
void addGate (Builder& b)
{
    b.section ("GATE", ThemePalette::gateColour, "gate_on", b.rowHeight);
    b.knob (25.0f, "gate_thresh", "THRESH", ThemePalette::gateColour);
    b.knob (62.5f, "gate_range", "RANGE", ThemePalette::gateColour);
    b.knob (100.0f, "gate_release", "RELEASE", ThemePalette::gateColour);
    b.endRow();
}

void addCompressor (Builder& b)
{
    // Two row heights for the two endRow() calls below; a third row of knobs would need both this
    // factor and the page's row count in init() raised.
    b.section ("COMPRESSOR", ThemePalette::acento, "comp_on", 2.0f * b.rowHeight);
    b.knob (25.0f, "comp_ratio", "RATIO", ThemePalette::acento);
    b.knob (62.5f, "comp_thresh", "THRESH", ThemePalette::acento);
    b.knob (100.0f, "comp_release", "RELEASE", ThemePalette::acento);
    b.endRow();
    b.knob (25.0f, "comp_hpsc", "HPSC", ThemePalette::acento);
    b.knob (62.5f, "comp_link", "LINK", ThemePalette::acento);
    b.knob (100.0f, "comp_mix", "MIX", ThemePalette::acento);
    b.endRow();
}

void addTransients (Builder& b)
{
    // A null switch ID leaves the title row without an "ON" switch.
    b.section ("TRANSIENTS", ThemePalette::acento, nullptr, b.rowHeight);
    b.knob (40.0f, "tr_attack", "ATTACK", ThemePalette::acento, true);
    b.knob (85.0f, "tr_sustain", "SUSTAIN", ThemePalette::acento, true);
    b.endRow();
}

void addFilters (Builder& b)
{
    // With two knobs, 40 and 85 lie evenly about 62.5, the middle column of the three-knob rows.
    b.section ("FILTERS", ThemePalette::secundario, nullptr, b.rowHeight);
    b.knob (40.0f, "hpf", "HPF", ThemePalette::secundario);
    b.knob (85.0f, "lpf", "LPF", ThemePalette::secundario);
    b.endRow();
}

// One EQ band row: its colour bar, gain and frequency, then a Q knob for
// the mids or the shelf/bell switch for the outer bands.
void addBand (Builder& b, const char* name, juce::Colour colour, const char* gain, const char* frequency,
              const char* third, bool thirdIsSwitch)
{
    // The label does not move the cursor, so the bar and the controls share one row until
    // endRow().
    b.bandLabel (name, colour);
    b.knob (34.0f, gain, "GAIN", colour, true);
    b.knob (67.5f, frequency, "FREQ", colour);

    if (thirdIsSwitch)
        b.rowToggle (102.0f, third, "BELL", colour);
    else
        b.knob (102.0f, third, "Q", colour);

    b.endRow();
}

void addEqualizer (Builder& b, float curveHeight)
{
    // On the EQ page this is 4 * 57 + 62 = 290, and with the title 305: the panel runs from 92 to
    // 397, just 3 above the bottom of the canvas.
    b.section ("EQUALIZER", ThemePalette::secundario, "eq_on", 4.0f * b.rowHeight + curveHeight);
    b.curve (curveHeight);
    addBand (b, "HF", ThemePalette::highBandColour, "hf_gain", "hf_freq", "hf_bell", true);
    addBand (b, "HMF", ThemePalette::secundario, "hmf_gain", "hmf_freq", "hmf_q", false);
    addBand (b, "LMF", ThemePalette::lowMidBandColour, "lmf_gain", "lmf_freq", "lmf_q", false);
    addBand (b, "LF", ThemePalette::lowBandColour, "lf_gain", "lf_freq", "lf_bell", true);
}

void addConsole (Builder& b)
{
    b.section ("CONSOLE", ThemePalette::consoleColour, "console", b.rowHeight);
    b.knob (40.0f, "drive", "DRIVE", ThemePalette::consoleColour);
    // A row toggle takes a knob's place in the row and is centred on the same kind of x.
    b.rowToggle (85.0f, "mono", "MONO", ThemePalette::texto);
    b.endRow();
}

void addMaster (Builder& b)
{
    b.section ("MASTER", ThemePalette::texto, nullptr, b.rowHeight);
    b.knob (25.0f, "input", "INPUT", ThemePalette::texto, true);
    // The label is written as UTF-8 bytes, so it goes through fromUTF8; JUCE's plain char
    // constructor expects ASCII.
    b.rowToggle (62.5f, "polarity", juce::String::fromUTF8 ("\xc3\x98"), ThemePalette::texto);
    b.knob (100.0f, "output", "OUTPUT", ThemePalette::texto, true);
    b.endRow();
}

// The first page: a summary of the strip. The EQ shows only its curve and
// leads to the EQ page; the dynamics show their main knobs, with their two
// switches in the title row, which leads to the dynamics page.
void buildMixPage (Builder& b)
{
    constexpr float eqContent = 57.0f;
    // Five panels but four knob rows: the equalizer has no knobs here, and its height goes in as
    // the extra units instead.
    b.init (5, 4, eqContent, 12.0f);

    // Kept before section() and curve() move the cursor, so that the link can cover the whole
    // panel, 15 + 57 = 72 units high.
    const auto eqTop = b.y;
    b.section ("EQUALIZER", ThemePalette::secundario, "eq_on", eqContent);
    b.curve (eqContent);
    b.link ({ 3.0f, eqTop, 119.0f, b.y - eqTop }, StripRenderer::eqPage);
    b.endSection();

    const auto dynamicsTop = b.y;
    b.section ("DYNAMICS", ThemePalette::acento, nullptr, b.rowHeight);
    // Placed from dynamicsTop because section() has already moved the cursor below the title. The
    // two hit areas meet at x = 93 without overlapping.
    b.toggle ("gate_on", "GATE", ThemePalette::gateColour, { 67.0f, dynamicsTop + 3.0f, 25.0f, 10.0f },
              { 66.0f, dynamicsTop, 27.0f, 15.0f });
    b.toggle ("comp_on", "COMP", ThemePalette::acento, { 94.0f, dynamicsTop + 3.0f, 25.0f, 10.0f },
              { 93.0f, dynamicsTop, 27.0f, 15.0f });
    // This area also covers the two switches, so a click on one of them lies in both; the switches
    // have to be tested before the links to be of use.
    b.link ({ 3.0f, dynamicsTop, 119.0f, Builder::titleHeight }, StripRenderer::dynamicsPage);
    b.knob (25.0f, "gate_thresh", "GATE", ThemePalette::gateColour);
    b.knob (62.5f, "comp_thresh", "THRESH", ThemePalette::acento);
    b.knob (100.0f, "comp_ratio", "RATIO", ThemePalette::acento);
    b.endRow();
    b.endSection();

    addFilters (b);
    b.endSection();
    addConsole (b);
    b.endSection();
    addMaster (b);
}

void buildDynamicsPage (Builder& b)
{
    // Rows come to (305 - 45 - 6) / 4 = 63.5 units. That would allow a radius of 24.25, so the cap
    // of 15.5 decides.
    b.init (3, 4, 0.0f, 15.5f);
    addGate (b);
    b.endSection();
    addCompressor (b);
    b.endSection();
    addTransients (b);
}

void buildEqPage (Builder& b)
{
    constexpr float curveHeight = 62.0f;
    b.init (1, 4, curveHeight, 14.5f);
    addEqualizer (b, curveHeight);
}
} // namespace

// Rebuilds the pages from nothing. The items hold copies of the palette's colours, so a theme
// change shows in them only after another call.
void StripRenderer::Impl::buildLayout()
{
    // Noted before any colour is read: if the theme changes during the build, the older serial
    // stays on record.
    themeSerialSeen = ThemePalette::serial.load();

    // The builders only append, so without this a rebuild would double each item.
    for (auto& p : pages)
        p = {};

    if (mode == wide)
        buildWidePage();
    else
        buildCompactPages();

    // No page has index -1, so the background drawn for the old layout cannot be taken for the
    // current one.
    backgroundPage = -1;
    controlsHash = 0;
}

// Fills all three pages at once, each with its own builder and cursor, so none depends on which
// page is showing. The wide page stays empty.
void StripRenderer::Impl::buildCompactPages()
{
    auto& parameters = processor.apvts;

    Builder mix (pages[mixPage], parameters, mode);
    buildMixPage (mix);

    Builder dynamics (pages[dynamicsPage], parameters, mode);
    buildDynamicsPage (dynamics);

    Builder eq (pages[eqPage], parameters, mode);
    buildEqPage (eq);
}

void StripRenderer::Impl::buildWidePage()
{
    constexpr float curveHeight = 46.0f;

    Builder b (pages[widePage], processor.apvts, mode);
    // The rows are 1 + 2 + 1 + 1 + 4 + 1 + 1 = 11 over seven panels. They share 680 - 3 - 75 - 46
    // - 105 - 18 = 433 units, about 39.4 each, and the radius of 12.18 is capped at 12.
    b.init (7, 11, curveHeight, 12.0f);

    addGate (b);
    b.endSection();
    addCompressor (b);
    b.endSection();
    addTransients (b);
    b.endSection();
    addFilters (b);
    b.endSection();
    addEqualizer (b, curveHeight);
    b.endSection();
    addConsole (b);
    b.endSection();
    addMaster (b);
}
} // namespace torvel
