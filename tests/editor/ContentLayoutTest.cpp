// The two views' rectangles at base size, which components each view shows,
// and the same picture at every scale.

#include "EditorFixture.h"
#include "EditorLayout.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
using R = juce::Rectangle<int>;

// Holds a reference into the content, so a list is valid only as long as the editor it was built
// from. The rectangles read x, y, width, height in the parent's coordinates.
struct Placement
{
    const char* name;
    juce::Component& component;
    R bounds;
};

// Controls shared with the expanded view appear in both lists with different places. A knob unit
// adds up downwards: the hpf caption starts at 192, 14 px and the 2 px gap lead to 208, and the 84
// px knob ends at 292, the line where the shape buttons begin.
std::vector<Placement> compactPlacements (TorvelContent& c)
{
    return {
        { "title", c.titleButton, { 10, 10, 104, 28 } },
        { "bypass", c.bypassButton, { 192, 13, 58, 22 } },
        { "polarity", c.polarityButton, { 159, 13, 28, 22 } },
        { "expand arrow", c.expandArrowButton, { 114, 13, 40, 22 } },
        { "console", c.consoleButton, { 18, 53, 78, 22 } },
        { "drive label", c.driveKnob.label, { 104, 49, 46, 30 } },
        { "drive knob", c.driveKnob.slider, { 154, 49, 88, 30 } },
        { "eq curve", c.eqCurve, { 18, 112, 224, 74 } },
        // Knob units: the caption on the top 14 px, 2 px apart, the knob below.
        { "hpf label", c.hpfKnob.label, { 16, 192, 76, 14 } },
        { "hpf knob", c.hpfKnob.slider, { 16, 208, 76, 84 } },
        { "low label", c.lowKnob.label, { 92, 192, 76, 14 } },
        { "low knob", c.lowKnob.slider, { 92, 208, 76, 84 } },
        { "high label", c.highKnob.label, { 168, 192, 76, 14 } },
        { "high knob", c.highKnob.slider, { 168, 208, 76, 84 } },
        { "low shape", c.lowShapeButton, { 100, 292, 60, 20 } },
        { "high shape", c.highShapeButton, { 176, 292, 60, 20 } },
        { "attack label", c.attackKnob.label, { 16, 354, 60, 14 } },
        { "attack knob", c.attackKnob.slider, { 16, 370, 60, 70 } },
        { "sustain label", c.sustainKnob.label, { 76, 354, 60, 14 } },
        { "sustain knob", c.sustainKnob.slider, { 76, 370, 60, 70 } },
        { "comp label", c.compKnob.label, { 154, 346, 90, 14 } },
        { "comp knob", c.compKnob.slider, { 154, 362, 90, 72 } },
        { "output label", c.outputKnob.label, { 170, 486, 72, 14 } },
        { "output knob", c.outputKnob.slider, { 170, 502, 72, 72 } },
        { "meters", c.meters, { 18, 484, 146, 92 } },
        { "level match", c.levelMatchButton, { 10, 590, 144, 26 } },
        { "delta", c.deltaButton, { 160, 590, 90, 26 } },
        { "presets", c.presetsButton, { 10, 622, 240, 24 } },
        { "expand bar", c.expandBarButton, { 10, 652, 240, 26 } },
        { "undo", c.undoButton, { 10, 686, 48, 22 } },
        { "redo", c.redoButton, { 62, 686, 48, 22 } },
        { "slot A", c.slotAButton, { 136, 686, 28, 22 } },
        { "slot B", c.slotBButton, { 168, 686, 28, 22 } },
        { "copy", c.copySlotButton, { 200, 686, 50, 22 } },
        { "safety", c.safetyButton, { 10, 714, 92, 22 } },
        { "language", c.langButton, { 182, 714, 36, 22 } },
        { "tips", c.tipsButton, { 222, 714, 28, 22 } },
    };
}

// The scope panel and the LED column lie inside the wide strip's rectangle, which runs from y 44
// to 712, so they can be seen only if they are stacked above it. The remaining controls sit in the
// rows above and below the strip.
std::vector<Placement> expandedPlacements (TorvelContent& c)
{
    return {
        { "title", c.titleButton, { 10, 10, 120, 28 } },
        { "wide strip", c.wideStrip, { 0, 44, 560, 668 } },
        { "visor", c.visor, { 12, 488, 262, 222 } },
        { "led column", c.ledColumn, { 148, 318, 116, 40 } },
        { "expand arrow", c.expandArrowButton, { 520, 13, 30, 22 } },
        { "tips", c.tipsButton, { 486, 13, 28, 22 } },
        { "language", c.langButton, { 448, 13, 34, 22 } },
        { "bypass", c.bypassButton, { 380, 13, 62, 22 } },
        { "delta", c.deltaButton, { 320, 13, 54, 22 } },
        { "level match", c.levelMatchButton, { 224, 13, 92, 22 } },
        { "presets", c.presetsButton, { 138, 13, 86, 22 } },
        { "undo", c.undoButton, { 10, 720, 48, 22 } },
        { "redo", c.redoButton, { 62, 720, 48, 22 } },
        { "slot A", c.slotAButton, { 122, 720, 28, 22 } },
        { "slot B", c.slotBButton, { 154, 720, 28, 22 } },
        { "copy", c.copySlotButton, { 186, 720, 50, 22 } },
        { "expand bar", c.expandBarButton, { 244, 720, 150, 22 } },
        { "safety", c.safetyButton, { 400, 720, 92, 22 } },
    };
}

// The defaulted comparison goes member by member, which lets one `EXPECT_EQ` check a whole view; a
// value-initialised record stands for areas that were not laid out.
struct SectionAreas
{
    R title, console, eq, transient, comp, compSummary, meters;
    bool operator== (const SectionAreas&) const = default;
};

// The order must follow the members of `SectionAreas`: all are rectangles filled by position, so
// two swapped areas would still compile.
SectionAreas sectionsOf (const TorvelContent& c)
{
    return { c.titleArea, c.consoleArea, c.eqArea, c.transientArea, c.compArea, c.compSummaryArea, c.metersArea };
}

// Panels stack 8 px apart: the console row ends at 82 and the EQ starts at 90, the EQ ends at 318
// and the middle pair starts at 326. The pair is split by a 6 px gap, from x 142 to 148. The
// summary line lies inside the compressor panel.
const SectionAreas compactSections { { 10, 10, 104, 28 },  { 10, 46, 240, 36 },   { 10, 90, 240, 228 },
                                     { 10, 326, 132, 126 }, { 148, 326, 102, 126 }, { 154, 434, 90, 12 },
                                     { 10, 460, 240, 122 } };

std::vector<juce::Component*> expandedOnly (TorvelContent& c) { return { &c.wideStrip, &c.visor, &c.ledColumn }; }

TEST (ContentLayout, CompactViewAtBaseSize)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& content = editor.content();

    // An assertion, so a wrong overall size ends the test here instead of being buried under a
    // mismatch for each control.
    ASSERT_EQ (content.getLocalBounds(), R (0, 0, 260, 764));
    for (const auto& p : compactPlacements (content))
        EXPECT_EQ (p.component.getBounds(), p.bounds) << p.name;
    EXPECT_EQ (sectionsOf (content), compactSections);
}

TEST (ContentLayout, ExpandedViewAtBaseSize)
{
    TorvelAudioProcessor processor;
    // Stored before the editor is built, because the test needs an editor that opens expanded and
    // has not been compact first; switching afterwards would leave the compact areas filled in.
    setStoredExpanded (processor, true);
    OpenEditor editor (processor);
    auto& content = editor.content();

    ASSERT_EQ (content.getLocalBounds(), R (0, 0, 560, 752));
    for (const auto& p : expandedPlacements (content))
        EXPECT_EQ (p.component.getBounds(), p.bounds) << p.name;

    // Opened expanded: the compact panels have never been laid out.
    auto sections = sectionsOf (content);
    EXPECT_EQ (sections.title, R (10, 10, 120, 28));
    // Cleared once it has been checked, since the title is the one area this view lays out; a
    // single comparison with an empty record then covers the other six.
    sections.title = {};
    EXPECT_EQ (sections, SectionAreas {});
}

TEST (ContentLayout, EachViewShowsItsOwnComponents)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& content = editor.content();

    const auto compactOnly = content.getCompactComponents();
    // The number agrees with the placement lists: eight knobs with a label and a slider each make
    // 16, and polarity, console, EQ curve, the two shape buttons and the meters bring it to 22. A
    // control added to the compact view alone has to raise it.
    ASSERT_EQ (compactOnly.size(), 22u);

    // `isVisible` reads the component's own flag, not whether it is on screen, so the check works
    // without a window on the desktop.
    auto check = [&] (bool expanded) {
        for (auto* c : compactOnly)
            EXPECT_EQ (c->isVisible(), ! expanded) << c->getName();
        for (auto* c : expandedOnly (content))
            EXPECT_EQ (c->isVisible(), expanded);
        for (auto* c : std::initializer_list<juce::Component*> { &content.titleButton, &content.bypassButton,
                                                                  &content.presetsButton, &content.undoButton,
                                                                  &content.tipsButton, &content.expandBarButton })
            EXPECT_TRUE (c->isVisible());
    };

    // The round trip matters: compact, expanded, compact again. Both switches happen in the same
    // editor, so anything left over from the previous view shows up.
    check (false);
    content.setExpanded (true);
    check (true);
    for (const auto& p : expandedPlacements (content))
        EXPECT_EQ (p.component.getBounds(), p.bounds) << p.name;

    // Hidden, the compact controls kept their compact places.
    EXPECT_EQ (content.hpfKnob.slider.getBounds(), R (16, 208, 76, 84));
    EXPECT_EQ (sectionsOf (content).eq, compactSections.eq);

    // Going back has to lay out the shared controls again, as the expanded view moved them; the
    // title, for one, must shrink from 120 to 104 px.
    content.setExpanded (false);
    check (false);
    for (const auto& p : compactPlacements (content))
        EXPECT_EQ (p.component.getBounds(), p.bounds) << p.name;
}

TEST (ContentLayout, TheScopePanelAndLedsLieAboveTheWideStrip)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& content = editor.content();

    // JUCE paints children in index order, so a higher index lies in front. The strip must be
    // behind the scope panel and the LEDs, yet in front of the compact controls, whose places it
    // overlaps.
    const int strip = content.getIndexOfChildComponent (&content.wideStrip);
    EXPECT_GT (content.getIndexOfChildComponent (&content.visor), strip);
    EXPECT_GT (content.getIndexOfChildComponent (&content.ledColumn), strip);
    for (auto* c : content.getCompactComponents())
        EXPECT_LT (content.getIndexOfChildComponent (c), strip);
}

TEST (ContentLayout, EveryScaleShowsTheSameLayout)
{
    for (bool expanded : { false, true })
        for (double scale : { 0.75, 1.5, 2.0 })
        {
            TorvelAudioProcessor processor;
            // Scale and view are stored before the editor is built, so each combination is tested
            // as an editor opens with it, not as it changes to it.
            setStoredScale (processor, scale);
            setStoredExpanded (processor, expanded);
            OpenEditor editor (processor);
            auto& content = editor.content();

            // The layout itself never sees the scale.
            const auto base = baseSizeFor (expanded);
            EXPECT_EQ (content.getLocalBounds(), R (0, 0, base.width, base.height));

            for (const auto& p : expanded ? expandedPlacements (content) : compactPlacements (content))
            {
                // Maps the component's own rectangle through its parents, including any transform
                // between content and editor, and so gives the place after scaling.
                const auto onEditor = editor->getLocalArea (&p.component, p.component.getLocalBounds());
                // At 1.5 the hpf knob { 16, 208, 76, 84 } must span x 24 to 138 and y 312 to 438.
                // Edges can fall between pixels, as the compact title's right edge does at 0.75
                // (114 * 0.75 = 85.5), hence the tolerance of one pixel.
                const auto expected = p.bounds.toDouble() * scale;
                EXPECT_NEAR (onEditor.getX(), expected.getX(), 1.0) << p.name << " at " << scale;
                EXPECT_NEAR (onEditor.getY(), expected.getY(), 1.0) << p.name << " at " << scale;
                EXPECT_NEAR (onEditor.getRight(), expected.getRight(), 1.0) << p.name << " at " << scale;
                EXPECT_NEAR (onEditor.getBottom(), expected.getBottom(), 1.0) << p.name << " at " << scale;
            }
        }
}
} // namespace
} // namespace torvel::test
