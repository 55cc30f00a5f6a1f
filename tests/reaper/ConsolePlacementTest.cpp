/*
 * Checks where the console window goes, as plain arithmetic on rectangles with no real window or
 * screen. A new window is sized and centred from one work area and an allowance for a frame not
 * yet known. A returning window is placed from what was recorded when it was hidden: its bounds,
 * normal bounds, real frame, state and the work areas of that time, compared with those of now.
 * The two use positions differently: a new window's is the top-left of its frame, a returning
 * one's that of its content inside the frame.
 */
#include "ConsolePlacement.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
using Area = juce::Rectangle<int>;
using Areas = std::vector<Area>;
using ConsolePlacement::WindowState;

// The console's sizes and the room a new window leaves for its frame.
const juce::Point<int> fullSize { 1200, 940 }, minimumSize { 200, 300 };
// JUCE takes the sides in the order top, left, bottom, right, so this frame adds 16 to the width
// and 48 to the height.
const juce::BorderSize<int> frameAllowance { 40, 8, 8, 8 };

// A frame as openbox draws one: a title bar and a border of one pixel.
const juce::BorderSize<int> titleBarFrame { 20, 1, 1, 1 };

struct NewWindowCase
{
    const char* name;
    Area workArea;
    Area expected; // the frame's top-left, the window's size
};

// Panels on every edge of a laptop's screen, and large ones on a big screen:
// the frame lies wholly inside what the panels leave, centred there.
TEST (ConsolePlacement, ANewWindowGoesWholeAndCentredIntoTheWorkArea)
{
    // With room to spare, x is (1920 - 1216) / 2 = 352 and y is (1080 - 988) / 2 = 46. With the
    // top panel only 740 - 48 = 692 of height is left, and the frame starts right at the panel's
    // edge, y 28. In the last row the minimum size wins over fitting: the frame of 216 by 348
    // sticks out evenly, by 33 at the left and 74 at the top.
    const NewWindowCase cases[] = {
        { "no panel, room to spare", { 0, 0, 1920, 1080 }, { 352, 46, 1200, 940 } },
        { "top panel", { 0, 28, 1366, 740 }, { 75, 28, 1200, 692 } },
        { "bottom panel", { 0, 0, 1366, 728 }, { 75, 0, 1200, 680 } },
        { "left panel", { 400, 0, 1520, 1080 }, { 552, 46, 1200, 940 } },
        { "right panel, narrower than the window", { 0, 0, 1000, 1080 }, { 0, 46, 984, 940 } },
        { "large top and bottom panels", { 0, 200, 1920, 630 }, { 352, 200, 1200, 582 } },
        { "smaller than the smallest window", { 0, 0, 150, 200 }, { -33, -74, 200, 300 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto placed = ConsolePlacement::placeNewWindow (c.workArea, fullSize, minimumSize, frameAllowance);
        EXPECT_EQ (placed.toString(), c.expected.toString());

        // Containment can be asked only where the smallest window with its frame, 216 by 348,
        // fits; the last row is too small for that.
        if (c.workArea.getWidth() >= minimumSize.x + frameAllowance.getLeftAndRight()
            && c.workArea.getHeight() >= minimumSize.y + frameAllowance.getTopAndBottom())
        {
            // The position is already the frame's, so only the size grows here. Moving the corner
            // out by the allowance as well would count the frame twice.
            const auto frame = placed.withSize (placed.getWidth() + frameAllowance.getLeftAndRight(),
                                                placed.getHeight() + frameAllowance.getTopAndBottom());
            EXPECT_TRUE (c.workArea.contains (frame)) << frame.toString();
        }
    }
}

// A window that was hidden under the work areas in then and is shown again under those in now, one
// area per display. bounds is where it was at that moment, normalBounds where it goes on leaving a
// maximised or full-screen state; in the normal state the rows give the same rectangle for both.
struct ReturningCase
{
    const char* name;
    Areas then, now;
    Area bounds, normalBounds;
    WindowState state;
    // False stands for a system on which the maximised or full-screen state cannot be asked for;
    // the window then has to come back in the normal state.
    bool stateCanBeRestored;
    ConsolePlacement::Placement expected;
};

TEST (ConsolePlacement, AWindowShownAgainGoesBackWhereItWasUnlessTheScreenLostItsPlace)
{
    const Areas fullHd { { 0, 0, 1920, 1080 } };
    const Areas fullHdWithBottomPanel { { 0, 0, 1920, 1040 } };
    const Areas xga { { 0, 0, 1024, 768 } };
    const Areas laptop { { 0, 0, 1366, 768 } };
    const Areas twoDisplays { { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 } };
    const auto normal = WindowState::normal();
    const auto maximised = WindowState::maximised();
    const auto fullScreen = WindowState::fullScreenState();
    // The content of a window whose frame fills the display: 1 in from the left and 20 down, 1920
    // - 2 wide and 1080 - 21 high.
    const Area maximisedOnFullHd { 1, 20, 1918, 1059 };

    // On unchanged areas a window keeps even a place partly off the screen. Once they differ, the
    // whole frame must fit, and the window moves only as far as needed: on 1024 by 768, x becomes
    // 1024 - 1 - 800 = 223 and y 768 - 1 - 600 = 167. It shrinks only when too large, to 798 by
    // 579 on 800 by 600. The maximised and full-screen rows start from normalBounds. If the state
    // cannot be restored, the frame is brought inside even on an unchanged screen, so y goes from
    // -20 to 20, the height of the title bar.
    const ReturningCase cases[] = {
        { "unchanged screen: exactly where it was", fullHd, fullHd,
          { 300, 200, 900, 700 }, { 300, 200, 900, 700 }, normal, true,
          { { 300, 200, 900, 700 }, normal } },
        { "unchanged screen, left partly off the left and bottom edges: stays", fullHd, fullHd,
          { -300, 500, 1200, 940 }, { -300, 500, 1200, 940 }, normal, true,
          { { -300, 500, 1200, 940 }, normal } },
        { "unchanged screen, title bar left above the top: stays as the user left it", fullHd, fullHd,
          { 400, -10, 800, 600 }, { 400, -10, 800, 600 }, normal, true,
          { { 400, -10, 800, 600 }, normal } },
        { "shrunk screen, the place still fits: stays exactly", fullHd, laptop,
          { 100, 100, 800, 500 }, { 100, 100, 800, 500 }, normal, true,
          { { 100, 100, 800, 500 }, normal } },
        { "shrunk screen, off the right: moved in at its size", fullHd, xga,
          { 1000, 300, 800, 600 }, { 1000, 300, 800, 600 }, normal, true,
          { { 223, 167, 800, 600 }, normal } },
        { "shrunk screen, larger than it: as large as fits", { { 0, 0, 1600, 1200 } }, { { 0, 0, 800, 600 } },
          { 200, 130, 1200, 940 }, { 200, 130, 1200, 940 }, normal, true,
          { { 1, 20, 798, 579 }, normal } },
        { "a panel came at the bottom over the frame: moved up", fullHd, fullHdWithBottomPanel,
          { 300, 120, 1200, 940 }, { 300, 120, 1200, 940 }, normal, true,
          { { 300, 99, 1200, 940 }, normal } },
        { "a panel came elsewhere, the frame is clear of it: stays", fullHd, fullHdWithBottomPanel,
          { 300, 40, 900, 700 }, { 300, 40, 900, 700 }, normal, true,
          { { 300, 40, 900, 700 }, normal } },
        { "partly off an edge, and the screen changed: brought inside", fullHd, laptop,
          { -300, 100, 800, 500 }, { -300, 100, 800, 500 }, normal, true,
          { { 1, 100, 800, 500 }, normal } },
        { "the second display went: onto the first", twoDisplays, fullHd,
          { 2200, 100, 800, 600 }, { 2200, 100, 800, 600 }, normal, true,
          { { 1119, 100, 800, 600 }, normal } },
        { "on the second display, still there: stays", twoDisplays, twoDisplays,
          { 2200, 100, 800, 600 }, { 2200, 100, 800, 600 }, normal, true,
          { { 2200, 100, 800, 600 }, normal } },
        { "maximised: maximised again over its normal bounds", fullHd, fullHd,
          maximisedOnFullHd, { 300, 200, 900, 700 }, maximised, true,
          { { 300, 200, 900, 700 }, maximised } },
        { "maximised, normal bounds partly off an edge: kept for leaving the state", fullHd, fullHd,
          maximisedOnFullHd, { -200, 200, 900, 700 }, maximised, true,
          { { -200, 200, 900, 700 }, maximised } },
        { "maximised vertically only: that state again", fullHd, fullHd,
          { 300, 20, 900, 1059 }, { 300, 200, 900, 700 }, { false, true, false }, true,
          { { 300, 200, 900, 700 }, { false, true, false } } },
        { "full screen: full screen again", fullHd, fullHd,
          { 0, 0, 1920, 1080 }, { 300, 200, 900, 700 }, fullScreen, true,
          { { 300, 200, 900, 700 }, fullScreen } },
        { "maximised on a shrunk screen: its normal bounds brought inside", fullHd, xga,
          maximisedOnFullHd, { 1000, 300, 800, 600 }, maximised, true,
          { { 223, 167, 800, 600 }, maximised } },
        { "maximised, the state cannot be asked for: whole in its normal place", fullHd, fullHd,
          maximisedOnFullHd, { 300, 200, 900, 700 }, maximised, false,
          { { 300, 200, 900, 700 }, normal } },
        { "full screen, the state cannot be asked for, its title bar was above the screen: whole", fullHd, fullHd,
          { 0, 0, 1920, 1080 }, { 100, -20, 1200, 940 }, fullScreen, false,
          { { 100, 20, 1200, 940 }, normal } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Filled by position, so the order must follow the members of HiddenWindow. Swapping the
        // two rectangles would still compile, and the rows in the normal state would not notice
        // because theirs are equal.
        const ConsolePlacement::HiddenWindow hidden { c.bounds, c.normalBounds, titleBarFrame, c.state, c.then };
        const auto placed = ConsolePlacement::placeReturningWindow (hidden, c.now, c.stateCanBeRestored);
        // Compared as text so that a failure prints the four numbers of each rectangle.
        EXPECT_EQ (placed.bounds.toString(), c.expected.bounds.toString());
        // The state is checked apart from the bounds, since a maximised window is given back with
        // its normal bounds and the state to apply over them.
        EXPECT_TRUE (placed.state == c.expected.state);
    }
}
} // namespace
} // namespace torvel
