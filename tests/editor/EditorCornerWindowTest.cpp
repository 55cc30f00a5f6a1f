// The editor's resize corner inside a host's view that the host holds wider
// than the content (at least as wide as its own toolbar): a drag is
// measured from the size the content is drawn at, and the corner never asks
// for more than the screen shows.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "ViewTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>

namespace torvel::test
{
namespace
{
class EditorCorner : public ::testing::Test
{
protected:
    // Opens the editor inside a window of the host's, as a plug-in wrapper
    // holds it, at the size the host gives it.
    void openInHostView (int width, int height)
    {
        opened.emplace (processor);
        hostView.setBounds (40, 40, width, height);
        hostView.addAndMakeVisible (editor());
        editor().setBounds (0, 0, width, height);
        ASSERT_TRUE (showOnDesktop (hostView));
    }

    ~EditorCorner() override
    {
        if (opened)
            hostView.removeChildComponent (&editor());
        opened.reset();
    }

    TorvelAudioProcessorEditor& editor() { return **opened; }

    juce::Rectangle<int> contentArea()
    {
        auto& content = opened->content();
        return editor().getLocalArea (&content, content.getLocalBounds());
    }

    // Presses the corner, drags it by (dx, dy) and lets go, as the mouse
    // would.
    void dragCorner (int dx, int dy)
    {
        // Reached as a component, as the mouse reaches it.
        juce::Component* corner = editor().resizableCorner.get();
        ASSERT_NE (corner, nullptr);
        const juce::Point<float> press (9.0f, 9.0f);
        corner->mouseDown (mouseEventAt (*corner, press));

        const auto now = juce::Time::getCurrentTime();
        const auto to = press + juce::Point<float> ((float) dx, (float) dy);
        const juce::MouseEvent drag (juce::Desktop::getInstance().getMainMouseSource(), to,
                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, corner, corner, now,
                                     press, now, 1, true);
        corner->mouseDrag (drag);
        corner->mouseUp (drag);
    }

    juce::Rectangle<int> screenRoom() const
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (opened.value()->getScreenBounds());
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    TorvelAudioProcessor processor;
    juce::Component hostView;
    std::optional<OpenEditor> opened;
};

TEST_F (EditorCorner, ASmallDragFromAWideViewChangesTheScaleALittle)
{
    // Opened at the smallest scale in a view as wide as a host's toolbar:
    // the content is 195 × 573 at its left.
    setStoredScale (processor, 0.75);
    openInHostView (426, 573);
    ASSERT_EQ (contentArea(), juce::Rectangle<int> (0, 0, 195, 573));

    dragCorner (10, 10);

    EXPECT_NEAR ((double) storedScale (processor), 0.75, 0.05);
    EXPECT_LT (editor().getHeight(), 573 + 40);
    EXPECT_LE (editor().getHeight(), screenRoom().getHeight());
}

TEST_F (EditorCorner, ADragFromTheContentsOwnSizeScalesWithIt)
{
    openInHostView (260, 764);

    dragCorner (26, 76);

    EXPECT_NEAR ((double) storedScale (processor), 1.1, 0.01);
    EXPECT_EQ (editor().getHeight(), 840);
}

TEST_F (EditorCorner, NeverAsksForMoreThanTheScreenShows)
{
    openInHostView (426, 764);
    const auto room = screenRoom();
    ASSERT_FALSE (room.isEmpty());
    ASSERT_LT (room.getHeight(), 1528) << "the limit would be reached before the screen's edge";

    dragCorner (1000, 1000);

    EXPECT_LE (editor().getHeight(), room.getHeight());
    EXPECT_LE (editor().getWidth(), room.getWidth());
    // As far as the screen allows, and that scale is stored.
    EXPECT_GE (editor().getHeight(), room.getHeight() - 3);
    EXPECT_NEAR ((double) storedScale (processor), editor().getHeight() / 764.0, 0.01);
}
} // namespace
} // namespace torvel::test
