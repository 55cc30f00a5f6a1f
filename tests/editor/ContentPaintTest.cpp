// What the content paints itself: the background, the compact view's
// panels and compressor readouts, the title plate's hover, and the
// compressor summary text.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
// The switch is a float, as parameter values are, so a value between off and on can be tested too:
// 0.49 must still read as off.
struct SummaryCase
{
    float on, ratio, threshold;
    const char* expected; // UTF-8
};

TEST (CompSummary, ReadsOffOrRatioAndThreshold)
{
    // The pairs sit on either side of a change: a ratio of 99.4 is still written as a number, 99.5
    // no longer is. Thresholds lose their decimals, so -7.2 reads -7. A hex escape takes in every
    // hex digit that follows it, so the next character in these strings must not be one.
    const SummaryCase cases[] = {
        { 0.0f, 4.0f, -20.0f, "OFF" },
        { 0.49f, 4.0f, -20.0f, "OFF" },
        { 1.0f, 4.0f, -20.0f, "4.0:1  \xc2\xb7  -20 dB" },
        { 1.0f, 1.5f, 0.0f, "1.5:1  \xc2\xb7  0 dB" },
        { 1.0f, 12.0f, -7.2f, "12.0:1  \xc2\xb7  -7 dB" },
        { 1.0f, 99.4f, -10.0f, "99.4:1  \xc2\xb7  -10 dB" },
        { 1.0f, 99.5f, -10.0f, "\xe2\x88\x9e:1  \xc2\xb7  -10 dB" },
        { 1.0f, 100.0f, -50.0f, "\xe2\x88\x9e:1  \xc2\xb7  -50 dB" },
        // Halves go to the even neighbour.
        { 1.0f, 2.0f, -20.5f, "2.0:1  \xc2\xb7  -20 dB" },
        { 1.0f, 2.0f, -21.5f, "2.0:1  \xc2\xb7  -22 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatCompSummary (c.on, c.ratio, c.threshold), juce::String::fromUTF8 (c.expected))
            << c.on << " " << c.ratio << " " << c.threshold;
}

TEST (CompSummary, TheContentReadsTheCompressorParameters)
{
    TorvelAudioProcessor processor;
    OpenEditor editor (processor);
    EXPECT_EQ (editor.content().getCompSummaryText(), "OFF");

    // Takes plain values such as a ratio of 4, while the host-facing setter expects 0..1, hence
    // the conversion. The id must exist: `getParameter` returns null for an unknown one.
    auto set = [&] (const char* id, float plainValue) {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    };
    set ("comp_on", 1.0f);
    set ("comp_ratio", 4.0f);
    set ("comp_thresh", -20.0f);
    // Read straight after the changes with no message loop run in between, so the text has to come
    // from the parameters' present values.
    EXPECT_EQ (editor.content().getCompSummaryText(), juce::String::fromUTF8 ("4.0:1  \xc2\xb7  -20 dB"));
}

class ContentPaint : public ::testing::Test
{
protected:
    // Declaration order matters: the editor is built on the processor and `content` refers into
    // the editor, so each needs the one before it, and destruction runs the other way.
    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    TorvelContent& content = editor.content();

    // Pixels of the accent colour in the right half of the COMP header.
    int accentInCompHeader()
    {
        // Paints afresh on each call, so a field changed by the test is seen at once. With the
        // compressor area at { 148, 326, 102, 126 } the strip counted is x 199 to 250, y 326 to
        // 346.
        const auto image = paintComponent (content);
        const auto header = content.compArea.withTrimmedLeft (content.compArea.getWidth() / 2).withHeight (20);
        return countPixelsNear (image, header, ThemePalette::acento, 40);
    }
};

TEST_F (ContentPaint, BackgroundAndCompactPanels)
{
    const auto image = paintComponent (content);

    // The points keep to the edges of the panels, clear of the controls. The first is outside them
    // all, as panels start at x 10, and the last, x 145, falls in the gap between 142 and 148.
    EXPECT_TRUE (pixelNear (image, { 4, 400 }, ThemePalette::fondo));     // left margin
    EXPECT_TRUE (pixelNear (image, { 13, 315 }, ThemePalette::panel));    // EQ panel, beside the knobs
    EXPECT_TRUE (pixelNear (image, { 12, 80 }, ThemePalette::panel));     // console row
    EXPECT_TRUE (pixelNear (image, { 12, 445 }, ThemePalette::panel));    // transient panel
    EXPECT_TRUE (pixelNear (image, { 246, 330 + 110 }, ThemePalette::panel)); // compressor panel
    EXPECT_TRUE (pixelNear (image, { 12, 578 }, ThemePalette::panel));    // meters panel
    EXPECT_TRUE (pixelNear (image, { 145, 400 }, ThemePalette::fondo));   // between the two middle panels
}

TEST_F (ContentPaint, TheExpandedViewPaintsNoCompactPanel)
{
    content.setExpanded (true);
    // Without the wide strip's own panels on top, the content's background
    // shows where the compact panels would be (away from the scope panel
    // and the LEDs).
    content.wideStrip.setVisible (false);
    // The three points below lie in the compact EQ, console and meters panels, so painting any of
    // these by mistake would change the colour found.
    const auto image = paintComponent (content);

    EXPECT_TRUE (pixelNear (image, { 13, 315 }, ThemePalette::fondo));
    EXPECT_TRUE (pixelNear (image, { 12, 80 }, ThemePalette::fondo));
    EXPECT_TRUE (pixelNear (image, { 12, 470 }, ThemePalette::fondo));
}

TEST_F (ContentPaint, TheCompressorFigureShowsOnlyBeyondFiveHundredthsOfADecibel)
{
    // The tests write the stored reading directly instead of playing audio. A count of zero here
    // shows that nothing else in the header uses the accent colour, so the pixels found at -0.06
    // belong to the figure.
    content.lastCompGr = 0.0f;
    const int none = accentInCompHeader();
    EXPECT_EQ (none, 0);

    content.lastCompGr = -0.04f;
    EXPECT_EQ (accentInCompHeader(), 0);

    content.lastCompGr = -0.06f;
    EXPECT_GT (accentInCompHeader(), 0);
}

TEST_F (ContentPaint, TheSummaryLineIsPaintedInTheLabelColour)
{
    const auto area = content.compSummaryArea;
    // Counted before any text is stored: zero shows that the area holds no other pixels near the
    // label colour, and what appears afterwards is the summary.
    const auto before = countPixelsNear (paintComponent (content), area, ThemePalette::rotulos, 40);
    content.lastCompSummary = "OFF";
    const auto after = countPixelsNear (paintComponent (content), area, ThemePalette::rotulos, 40);
    EXPECT_EQ (before, 0);
    EXPECT_GT (after, 0);
}

TEST_F (ContentPaint, SectionTitlesFollowTheLanguage)
{
    auto transientTitle = [&] (bool english) {
        // Has to live until the painting is done: the same content is painted in both languages,
        // so the titles are chosen while painting and not when the editor is built.
        const ScopedInterfaceLanguage language (english);
        const auto image = paintComponent (content);
        return countPixelsNear (image, content.transientArea.withHeight (20), ThemePalette::rotulos, 60);
    };
    // "TRANSITORIOS" is longer than "TRANSIENTS"; the text itself is not pinned.
    EXPECT_GT (transientTitle (false), transientTitle (true));
    EXPECT_GT (transientTitle (true), 0);
}

TEST (TitleButtonPaint, LightensOnlyWhileHoveredOrPressed)
{
    TitleButton button;
    button.setSize (104, 28);
    const auto background = ThemePalette::fondo;

    // Calls the paint method with the states passed in, so no mouse is needed. The pixel compared
    // is the centre of the 104 by 28 button.
    auto paintState = [&] (bool highlighted, bool down) {
        return paintImage (104, 28, [&] (juce::Graphics& g) { button.paintButton (g, highlighted, down); }, background);
    };

    // Tolerance 0: an idle button must leave the background exactly as it was.
    EXPECT_TRUE (pixelNear (paintState (false, false), { 52, 14 }, background, 0));
    EXPECT_TRUE (pixelNear (paintState (true, false), { 52, 14 }, over (background, juce::Colours::white.withAlpha (0.04f)), 1));
    EXPECT_TRUE (pixelNear (paintState (false, true), { 52, 14 }, over (background, juce::Colours::white.withAlpha (0.08f)), 1));
    // Pressed wins over hovered: the veil stays at 0.08 and the two do not add up to 0.12.
    EXPECT_TRUE (pixelNear (paintState (true, true), { 52, 14 }, over (background, juce::Colours::white.withAlpha (0.08f)), 1));

    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (button.getTooltip().isEmpty());
}
} // namespace
} // namespace torvel::test
