// The editor's resize corner inside a host's view that the host holds wider
// than the content (at least as wide as its own toolbar): a drag is
// measured from the size the content is drawn at, and the corner never takes
// the editor's edges past the screen from where the editor sits.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "ViewTestHelpers.h"
#include "XTestInput.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    void openInHostView (int width, int height, juce::Point<int> at = { 40, 40 })
    {
        opened.emplace (processor);
        hostView.setBounds (at.x, at.y, width, height);
        hostView.addAndMakeVisible (editor());
        editor().setBounds (0, 0, width, height);
        ASSERT_TRUE (showOnDesktop (hostView));
    }

    // Opens the editor as a window of its own, with a title bar.
    void openAsWindow (juce::Point<int> at)
    {
        opened.emplace (processor);
        editor().setTopLeftPosition (at);
        ASSERT_TRUE (showOnDesktop (editor()));
    }

    // Waits until JUCE knows where the window manager has put a window (its
    // frame moves the window down by the title bar): a user's drag comes
    // long after that.
    static ::testing::AssertionResult settledOnScreen (juce::Component& window)
    {
        XTestInput server;
        if (! server.isAvailable())
            return ::testing::AssertionFailure() << "no X server";

        const auto settled = [&] {
            return server.isFramed (window) && server.windowPositionOf (window) == window.getScreenPosition();
        };

        // JUCE writes its requests out (mapping the window, say) only when
        // it next talks with the server, and reads the server's events only
        // when more arrive, so a quiet test can leave both waiting: a
        // question that waits for its answer sends the requests, and the
        // pointer moved over the window brings JUCE an event. A window
        // manager that has just started now and then misses a window's
        // first mapping: the window is shown again.
        // Repeated for as long as a busy machine keeps the window manager
        // from framing the window.
        int attempt = 0;
        const auto nudge = [&] {
            if (++attempt > 1 && ! server.isFramed (window))
            {
                window.setVisible (false);
                window.setVisible (true);
            }
            juce::Desktop::getMousePosition();
            server.moveTo (window, { 8 + attempt % 8, 8 + attempt % 8 });
        };

        if (retryUntil (nudge, settled, 2000))
            return ::testing::AssertionSuccess();

        const auto onServer = server.windowPositionOf (window);
        return ::testing::AssertionFailure() << "JUCE has the window at " << window.getScreenPosition().toString()
                                             << ", the server at " << (onServer ? onServer->toString() : "none")
                                             << (server.isFramed (window) ? ", framed" : ", not framed");
    }

    // Closes the editor and takes the host's window off the screen.
    void closeHostView()
    {
        if (opened)
            hostView.removeChildComponent (&editor());
        opened.reset();
        hostView.removeFromDesktop();
    }

    ~EditorCorner() override { closeHostView(); }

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

TEST_F (EditorCorner, NeverTakesItsEdgesPastTheScreenWhereItSits)
{
    // Far past the screen's bottom-right, from a view near the screen's top,
    // one whose top is well below it (under a host's title bar and
    // toolbars) and one near the screen's right edge: the editor's bottom
    // and right edges stay on the screen, so the corner can still be
    // grabbed.
    const struct { const char* name; juce::Point<int> viewAt; } cases[] {
        { "near the top", { 40, 40 } },
        { "well below the top", { 40, 320 } },
        { "near the right edge", { 1600, 40 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openInHostView (426, 764, c.viewAt);
        ASSERT_TRUE (settledOnScreen (hostView));
        const auto room = screenRoom();
        ASSERT_FALSE (room.isEmpty());
        const auto at = editor().getScreenPosition();
        const int roomDown = room.getBottom() - at.y, roomAcross = room.getRight() - at.x;
        ASSERT_LT (roomDown, 1528) << "the limit would be reached before the screen's edge";

        dragCorner (2000, 2000);

        const auto onScreen = editor().getScreenBounds();
        EXPECT_EQ (onScreen.getPosition(), at);
        EXPECT_LE (onScreen.getBottom(), room.getBottom());
        EXPECT_LE (onScreen.getRight(), room.getRight());
        // As far as the screen allows from there: the largest scale of the
        // view's shape that fits.
        const double fits = std::min (roomDown / 764.0, roomAcross / 260.0);
        EXPECT_NEAR (editor().getHeight() / 764.0, fits, 2.0 / 764.0);
        // The scale stored is the scale shown.
        EXPECT_NEAR ((double) storedScale (processor), (double) opened->content().getTransform().mat00, 1.0e-6);

        closeHostView();
    }
}

TEST_F (EditorCorner, AsAWindowOfItsOwnItsFrameStaysOnTheScreenToo)
{
    openAsWindow ({ 300, 300 });
    ASSERT_TRUE (settledOnScreen (editor()));
    const auto room = screenRoom();
    // The window manager tells the frame's size in a property of its own,
    // which may come after the window has moved.
    const auto frameKnown = [&] {
        const auto frame = editor().getPeer()->getFrameSizeIfPresent();
        return frame && frame->getTop() > 0;
    };
    ASSERT_TRUE (runMessageLoopUntil (frameKnown));
    const auto frame = editor().getPeer()->getFrameSizeIfPresent();

    dragCorner (2000, 2000);

    const auto window = frame->addedTo (editor().getScreenBounds());
    EXPECT_LE (window.getBottom(), room.getBottom());
    EXPECT_LE (window.getRight(), room.getRight());
    EXPECT_GE (window.getBottom(), room.getBottom() - 3);
}
} // namespace
} // namespace torvel::test
