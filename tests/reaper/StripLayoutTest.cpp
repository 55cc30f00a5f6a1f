// The strip pages against their tables: every knob, switch, section, band
// label, link and curve area.

#include "StripTestHelpers.h"

#include "CurrentTheme.h"
#include "MeterBallistics.h"
#include "StripRenderer.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvel::test
{
namespace
{
using TP = ThemePalette;
using Rect = juce::Rectangle<float>;

// The tables give fractions to four decimals, so 103.1818 stands for 103.181818 and is off by
// about 0.00002. This limit absorbs that and float rounding.
constexpr float tolerance = 1.0e-3f;

// The colour is a pointer to the palette entry, not a copy. expectPage reads it at the moment of
// comparison, so a row follows a theme change.
struct KnobRow
{
    juce::String id;
    const char* label;
    const juce::Colour* colour;
    float x, y;
    bool bipolar = false;
};

// The drawn box and the area that takes clicks are separate, because a title switch answers across
// its whole row while its box covers just the right end.
struct ToggleRow
{
    juce::String id;
    juce::String text;
    const juce::Colour* colour;
    Rect drawn, hit;
};

struct SectionRow
{
    const char* title;
    const juce::Colour* colour;
    Rect bounds;
};

struct BandRow
{
    const char* name;
    const juce::Colour* colour;
    Rect bar;
};

// One page as StripRenderer should lay it out. Order matters: expectPage compares entry i with
// entry i, and a knob's index is also what getDragKnob and getHoverKnob return.
struct PageTable
{
    int page;
    float radius;
    std::vector<KnobRow> knobs;
    std::vector<ToggleRow> toggles;
    std::vector<SectionRow> sections;
    std::vector<BandRow> bands;
    std::vector<StripRenderer::PageLink> links;
    // Left empty for a page without an EQ curve; the strip must then report an empty rectangle
    // too.
    Rect curve;
};

const juce::String ON ("ON");
const juce::String BELL ("BELL");
// The two bytes are UTF-8 for U+00D8, an O with a stroke. fromUTF8 is needed since juce::String's
// plain char constructor expects ASCII.
const auto polaritySign = juce::String::fromUTF8 ("\xc3\x98");

// A switch hit 2 units larger than drawn on every side.
ToggleRow rowSwitch (const juce::String& id, const juce::String& text, const juce::Colour* colour, float x, float y)
{
    // MONO at 70, 312.625 is drawn as far as 100, 324.625 and takes clicks from 68, 310.625 to
    // 102, 326.625.
    return { id, text, colour, { x, y, 30.0f, 12.0f }, { x - 2.0f, y - 2.0f, 34.0f, 16.0f } };
}

// A section's "ON" switch, hit on the whole title row.
ToggleRow titleSwitch (const char* id, const juce::Colour* colour, float sectionY)
{
    // With the section at y = 92 the box spans 97 to 118 across and 95 to 105 down, while clicks
    // count from 3 to 122 and from 92 to 107.
    return { id, ON, colour, { 97.0f, sectionY + 3.0f, 21.0f, 10.0f }, { 3.0f, sectionY, 119.0f, 15.0f } };
}

// The width of 119 leaves 3 units free on both sides of a strip 125 units wide.
Rect panel (float y, float h) { return { 3.0f, y, 119.0f, h }; }

// Sections are stacked with 3-unit gaps: EQUALIZER ends at 92 + 72 = 164 and DYNAMICS starts at
// 167. Knob centres lie 28.625 below the top of their section, so a changed height moves the rows
// of the sections below it.
PageTable mixTable()
{
    // Links and switches overlap here. The EQUALIZER link covers its whole panel, eq_on's row
    // included, and the DYNAMICS link covers the title row that holds GATE and COMP. The click
    // table in StripMouseTest expects the switch to win.
    return { StripRenderer::mixPage, 12.0f,
             { { "gate_thresh", "GATE", &TP::gateColour, 25.0f, 195.625f },
               { "comp_thresh", "THRESH", &TP::acento, 62.5f, 195.625f },
               { "comp_ratio", "RATIO", &TP::acento, 100.0f, 195.625f },
               { "hpf", "HPF", &TP::secundario, 40.0f, 253.875f },
               { "lpf", "LPF", &TP::secundario, 85.0f, 253.875f },
               { "drive", "DRIVE", &TP::consoleColour, 40.0f, 312.125f },
               { "input", "INPUT", &TP::texto, 25.0f, 370.375f, true },
               { "output", "OUTPUT", &TP::texto, 100.0f, 370.375f, true } },
             { titleSwitch ("eq_on", &TP::secundario, 92.0f),
               { "gate_on", "GATE", &TP::gateColour, { 67.0f, 170.0f, 25.0f, 10.0f }, { 66.0f, 167.0f, 27.0f, 15.0f } },
               { "comp_on", "COMP", &TP::acento, { 94.0f, 170.0f, 25.0f, 10.0f }, { 93.0f, 167.0f, 27.0f, 15.0f } },
               titleSwitch ("console", &TP::consoleColour, 283.5f),
               rowSwitch ("mono", "MONO", &TP::texto, 70.0f, 312.625f),
               rowSwitch ("polarity", polaritySign, &TP::texto, 47.5f, 370.875f) },
             { { "EQUALIZER", &TP::secundario, panel (92.0f, 72.0f) },
               { "DYNAMICS", &TP::acento, panel (167.0f, 55.25f) },
               { "FILTERS", &TP::secundario, panel (225.25f, 55.25f) },
               { "CONSOLE", &TP::consoleColour, panel (283.5f, 55.25f) },
               { "MASTER", &TP::texto, panel (341.75f, 55.25f) } },
             {},
             { { panel (92.0f, 72.0f), StripRenderer::eqPage }, { panel (167.0f, 15.0f), StripRenderer::dynamicsPage } },
             { 6.0f, 107.0f, 113.0f, 54.0f } };
}

// COMPRESSOR holds two knob rows 63.5 apart, which makes it 78.5 + 63.5 = 142 high; the other two
// sections hold one. RATIO comes before THRESH here, unlike on the MIX page.
PageTable dynamicsTable()
{
    return { StripRenderer::dynamicsPage, 15.5f,
             { { "gate_thresh", "THRESH", &TP::gateColour, 25.0f, 132.25f },
               { "gate_range", "RANGE", &TP::gateColour, 62.5f, 132.25f },
               { "gate_release", "RELEASE", &TP::gateColour, 100.0f, 132.25f },
               { "comp_ratio", "RATIO", &TP::acento, 25.0f, 213.75f },
               { "comp_thresh", "THRESH", &TP::acento, 62.5f, 213.75f },
               { "comp_release", "RELEASE", &TP::acento, 100.0f, 213.75f },
               { "comp_hpsc", "HPSC", &TP::acento, 25.0f, 277.25f },
               { "comp_link", "LINK", &TP::acento, 62.5f, 277.25f },
               { "comp_mix", "MIX", &TP::acento, 100.0f, 277.25f },
               { "tr_attack", "ATTACK", &TP::acento, 40.0f, 358.75f, true },
               { "tr_sustain", "SUSTAIN", &TP::acento, 85.0f, 358.75f, true } },
             { titleSwitch ("gate_on", &TP::gateColour, 92.0f), titleSwitch ("comp_on", &TP::acento, 173.5f) },
             { { "GATE", &TP::gateColour, panel (92.0f, 78.5f) },
               { "COMPRESSOR", &TP::acento, panel (173.5f, 142.0f) },
               { "TRANSIENTS", &TP::acento, panel (318.5f, 78.5f) } },
             {},
             {},
             {} };
}

// The four EQ band rows at their knob centres, bar tops and bar height.
void addBandRows (PageTable& t, const std::array<float, 4>& knobY, const std::array<float, 4>& barY,
                  float barHeight, float switchOffset)
{
    // These arrays run in parallel from the highest band to the lowest, and knobY and barY must
    // use the same order.
    const std::array<const char*, 4> names { "HF", "HMF", "LMF", "LF" };
    const std::array<const char*, 4> prefixes { "hf", "hmf", "lmf", "lf" };
    const std::array<const juce::Colour*, 4> colours { &TP::highBandColour, &TP::secundario,
                                                       &TP::lowMidBandColour, &TP::lowBandColour };
    // Entries are appended, so what the caller put in the table beforehand keeps its lower
    // indices. The four bands add ten knobs and two switches.
    for (size_t band = 0; band < 4; ++band)
    {
        const auto id = [&] (const char* suffix) { return juce::String (prefixes[band]) + suffix; };

        t.bands.push_back ({ names[band], colours[band], { 5.0f, barY[band], 2.0f, barHeight } });
        t.knobs.push_back ({ id ("_gain"), "GAIN", colours[band], 34.0f, knobY[band], true });
        t.knobs.push_back ({ id ("_freq"), "FREQ", colours[band], 67.5f, knobY[band] });

        // The two middle bands have a Q knob as their third control; HF and LF have a BELL switch
        // there.
        if (band == 1 || band == 2)
            t.knobs.push_back ({ id ("_q"), "Q", colours[band], 102.0f, knobY[band] });
        else
            t.toggles.push_back (rowSwitch (id ("_bell"), BELL, colours[band], 87.0f, knobY[band] + switchOffset));
    }
}

PageTable eqTable()
{
    PageTable t { StripRenderer::eqPage, 14.5f, {}, { titleSwitch ("eq_on", &TP::secundario, 92.0f) },
                  { { "EQUALIZER", &TP::secundario, panel (92.0f, 305.0f) } }, {}, {}, { 6.0f, 107.0f, 113.0f, 59.0f } };
    // Rows are 57 units apart: a bar of 51 and a gap of 6. The last bar ends at 343 + 51 = 394, 3
    // units above the panel's end at 397.
    addBandRows (t, { 191.0f, 248.0f, 305.0f, 362.0f }, { 172.0f, 229.0f, 286.0f, 343.0f }, 51.0f, 0.5f);
    return t;
}

// The sections of the compact pages in one tall column. The fractions are elevenths: 54.3636 is 54
// 4/11, and 75 + 54.3636 + 3 puts the second section at 132.3636.
PageTable wideTable()
{
    PageTable t { StripRenderer::widePage, 12.0f,
                  { { "gate_thresh", "THRESH", &TP::gateColour, 25.0f, 103.1818f },
                    { "gate_range", "RANGE", &TP::gateColour, 62.5f, 103.1818f },
                    { "gate_release", "RELEASE", &TP::gateColour, 100.0f, 103.1818f },
                    { "comp_ratio", "RATIO", &TP::acento, 25.0f, 160.5455f },
                    { "comp_thresh", "THRESH", &TP::acento, 62.5f, 160.5455f },
                    { "comp_release", "RELEASE", &TP::acento, 100.0f, 160.5455f },
                    { "comp_hpsc", "HPSC", &TP::acento, 25.0f, 199.9091f },
                    { "comp_link", "LINK", &TP::acento, 62.5f, 199.9091f },
                    { "comp_mix", "MIX", &TP::acento, 100.0f, 199.9091f },
                    { "tr_attack", "ATTACK", &TP::acento, 40.0f, 257.2727f, true },
                    { "tr_sustain", "SUSTAIN", &TP::acento, 85.0f, 257.2727f, true },
                    { "hpf", "HPF", &TP::secundario, 40.0f, 314.6364f },
                    { "lpf", "LPF", &TP::secundario, 85.0f, 314.6364f } },
                  { titleSwitch ("gate_on", &TP::gateColour, 75.0f),
                    titleSwitch ("comp_on", &TP::acento, 132.3636f),
                    titleSwitch ("eq_on", &TP::secundario, 343.8182f) },
                  { { "GATE", &TP::gateColour, panel (75.0f, 54.3636f) },
                    { "COMPRESSOR", &TP::acento, panel (132.3636f, 93.7273f) },
                    { "TRANSIENTS", &TP::acento, panel (229.0909f, 54.3636f) },
                    { "FILTERS", &TP::secundario, panel (286.4545f, 54.3636f) },
                    { "EQUALIZER", &TP::secundario, panel (343.8182f, 218.4545f) },
                    { "CONSOLE", &TP::consoleColour, panel (565.2728f, 54.3636f) },
                    { "MASTER", &TP::texto, panel (622.6364f, 54.3636f) } },
                  {},
                  {},
                  { 6.0f, 358.8182f, 113.0f, 43.0f } };

    // This must come before the DRIVE, INPUT and OUTPUT rows. The knobs above take indices 0 to
    // 12, the bands 13 to 22, and DRIVE follows as 23.
    addBandRows (t, { 418.0f, 457.3636f, 496.7273f, 536.0909f }, { 407.8182f, 447.1818f, 486.5455f, 525.9091f },
                 33.3636f, 0.5f);

    t.knobs.push_back ({ "drive", "DRIVE", &TP::consoleColour, 40.0f, 593.4546f });
    t.knobs.push_back ({ "input", "INPUT", &TP::texto, 25.0f, 650.8182f, true });
    t.knobs.push_back ({ "output", "OUTPUT", &TP::texto, 100.0f, 650.8182f, true });
    // CONSOLE comes after the BELL switches that addBandRows appended, which makes it switch 5,
    // not 3.
    t.toggles.push_back (titleSwitch ("console", &TP::consoleColour, 565.2728f));
    t.toggles.push_back (rowSwitch ("mono", "MONO", &TP::texto, 70.0f, 593.9546f));
    t.toggles.push_back (rowSwitch ("polarity", polaritySign, &TP::texto, 47.5f, 651.3182f));
    return t;
}

::testing::AssertionResult rectNear (Rect actual, Rect expected)
{
    // Position and size are compared one by one. A NaN on either side fails, as this comparison is
    // false for NaN.
    const auto near = [] (float a, float b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getX(), expected.getX()) && near (actual.getY(), expected.getY())
        && near (actual.getWidth(), expected.getWidth()) && near (actual.getHeight(), expected.getHeight()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
}

// Everything of one page against its table, position by position.
void expectPage (const StripRenderer::Page& page, const PageTable& t, bool checkColours = true)
{
    // The loops below index the page by the table's sizes, so a mismatch has to stop here.
    // ASSERT_EQ returns from this function alone; the calling test goes on.
    ASSERT_EQ (page.knobs.size(), t.knobs.size());
    ASSERT_EQ (page.toggles.size(), t.toggles.size());
    ASSERT_EQ (page.sections.size(), t.sections.size());
    ASSERT_EQ (page.bandLabels.size(), t.bands.size());
    ASSERT_EQ (page.links.size(), t.links.size());

    for (size_t i = 0; i < t.knobs.size(); ++i)
    {
        SCOPED_TRACE ("knob " + std::to_string (i));
        const auto& k = page.knobs[i];
        const auto& e = t.knobs[i];
        ASSERT_NE (k.parameter, nullptr);
        EXPECT_EQ (k.parameter->paramID, e.id);
        EXPECT_EQ (k.label, e.label);
        EXPECT_NEAR (k.x, e.x, tolerance);
        EXPECT_NEAR (k.y, e.y, tolerance);
        EXPECT_NEAR (k.radius, t.radius, tolerance);
        EXPECT_EQ (k.bipolar, e.bipolar);
        if (checkColours)
        {
            // The pointer is followed now, so the expected value is the palette's present colour,
            // not the one from when the table was built.
            EXPECT_EQ (juce::Colour (k.colour), *e.colour);
        }
    }

    for (size_t i = 0; i < t.toggles.size(); ++i)
    {
        SCOPED_TRACE ("switch " + std::to_string (i));
        const auto& s = page.toggles[i];
        const auto& e = t.toggles[i];
        ASSERT_NE (s.parameter, nullptr);
        EXPECT_EQ (s.parameter->paramID, e.id);
        EXPECT_EQ (s.text, e.text);
        EXPECT_TRUE (rectNear (s.bounds, e.drawn));
        EXPECT_TRUE (rectNear (s.hitBounds, e.hit));
        if (checkColours)
        {
            EXPECT_EQ (juce::Colour (s.colour), *e.colour);
        }
    }

    for (size_t i = 0; i < t.sections.size(); ++i)
    {
        SCOPED_TRACE ("section " + std::to_string (i));
        EXPECT_EQ (page.sections[i].title, t.sections[i].title);
        EXPECT_TRUE (rectNear (page.sections[i].bounds, t.sections[i].bounds));
        if (checkColours)
        {
            EXPECT_EQ (juce::Colour (page.sections[i].colour), *t.sections[i].colour);
        }
    }

    for (size_t i = 0; i < t.bands.size(); ++i)
    {
        SCOPED_TRACE ("band " + std::to_string (i));
        EXPECT_EQ (page.bandLabels[i].name, t.bands[i].name);
        EXPECT_TRUE (rectNear (page.bandLabels[i].bounds, t.bands[i].bar));
        if (checkColours)
        {
            EXPECT_EQ (juce::Colour (page.bandLabels[i].colour), *t.bands[i].colour);
        }
    }

    for (size_t i = 0; i < t.links.size(); ++i)
    {
        EXPECT_TRUE (rectNear (page.links[i].bounds, t.links[i].bounds));
        EXPECT_EQ (page.links[i].targetPage, t.links[i].targetPage);
    }

    EXPECT_TRUE (rectNear (page.eqCurveBounds, t.curve));
}

// The strips are locals of the tests, so they are destroyed before the processor and the meters
// they were given.
class StripLayoutTest : public ::testing::Test
{
protected:
    TorvelAudioProcessor processor;
    MeterBallistics meters;
};

// The pages are read without a render or a page change, so their layout must not depend on being
// drawn or shown.
TEST_F (StripLayoutTest, CompactPagesMatchTheirTables)
{
    StripRenderer strip (processor, &meters, StripRenderer::compact);

    for (const auto& table : { mixTable(), dynamicsTable(), eqTable() })
    {
        SCOPED_TRACE ("page " + std::to_string (table.page));
        expectPage (strip.getPage (table.page), table);
    }

    EXPECT_TRUE (strip.getPage (StripRenderer::widePage).knobs.empty());
    EXPECT_EQ (strip.getCurrentPage(), StripRenderer::mixPage);
}

TEST_F (StripLayoutTest, WidePageMatchesItsTable)
{
    StripRenderer strip (processor, &meters, StripRenderer::wide);
    expectPage (strip.getPage (StripRenderer::widePage), wideTable());

    for (int compactPage = 0; compactPage < 3; ++compactPage)
        EXPECT_TRUE (strip.getPage (compactPage).sections.empty());

    EXPECT_EQ (strip.getCurrentPage(), StripRenderer::widePage);
}

// At 125 wide the compact strip is 400 units high and the wide one 680, which gives ends of 397
// and 677. MIX ends with MASTER at 341.75 + 55.25 = 397.
TEST_F (StripLayoutTest, EveryPageEndsThreeUnitsAboveTheBottom)
{
    StripRenderer compact (processor, &meters, StripRenderer::compact);
    StripRenderer wide (processor, &meters, StripRenderer::wide);

    // Takes the last section as the lowest one, so sections must be listed from top to bottom and
    // the list must not be empty.
    const auto end = [] (const StripRenderer::Page& page) { return page.sections.back().bounds.getBottom(); };

    for (int page = 0; page < 3; ++page)
        EXPECT_NEAR (end (compact.getPage (page)), 397.0f, tolerance) << "page " << page;

    EXPECT_NEAR (end (wide.getPage (StripRenderer::widePage)), 677.0f, tolerance);
}

TEST_F (StripLayoutTest, ThemeChangeChangesOnlyTheColours)
{
    StripRenderer strip (processor, &meters, StripRenderer::compact);
    // A copy, not a reference: the old colours are needed after the render has replaced those in
    // the strip.
    const auto before = strip.getPage (StripRenderer::eqPage);

    applyFamilyTheme (1);
    strip.render (125); // notices the theme

    // The table's positions are constants and its colours come from the palette, so this passes
    // when the layout stayed and the colours moved to the new theme.
    expectPage (strip.getPage (StripRenderer::eqPage), eqTable());
    // Without this check the test would also pass if the theme call had changed nothing.
    EXPECT_NE (juce::Colour (strip.getPage (StripRenderer::eqPage).knobs[0].colour),
               juce::Colour (before.knobs[0].colour));

    // The palette is shared by the whole test program, so the factory theme is put back for the
    // tests that follow.
    applyFactoryTheme();
}
} // namespace
} // namespace torvel::test
