// The README's pictures come from the snapshot tool's editor views. A view
// must show what the editor shows in the same state once the editor's own
// timers have run, not a state that only the tool's set-up produces.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "SnapshotView.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                ++differing;
    return differing;
}

TEST (SnapshotEditorView, TheExpandedViewShowsWhatTheEditorShowsOnceItsTimersRan)
{
    const auto* view = snapshot::SnapshotView::find ("editor-expanded");
    ASSERT_NE (view, nullptr);
    const auto picture = view->render (1.0f).convertedToFormat (juce::Image::ARGB);

    TorvelAudioProcessor processor;
    setStoredScale (processor, 1.0);
    setStoredExpanded (processor, true);
    OpenEditor editor { processor };
    auto& strip = editor.content().wideStrip;
    ASSERT_TRUE (strip.isVisible());

    // The editor's own timers run: the wide strip's lights the default hit
    // shape and focus rows. The content's started first with the shorter
    // period, so it has ticked by then.
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        return strip.hitShapeButtons[1].getToggleState() && strip.focusButtons[0].getToggleState();
    }));

    EXPECT_EQ (countDifferingPixels (paintComponent (*editor), picture), 0);
}
} // namespace
} // namespace torvel::test
