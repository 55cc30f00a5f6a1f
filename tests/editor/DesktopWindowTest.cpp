// The window-test set-up itself: a top-level window opens on the private X
// server, gets the keyboard focus from the window manager, and goes again.

#include "EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace torvel::test
{
namespace
{
TEST (DesktopWindow, OpensTakesFocusAndCloses)
{
    ASSERT_GT (juce::Desktop::getInstance().getDisplays().displays.size(), 0);

    juce::Component window;
    window.setBounds (100, 100, 200, 120);

    EXPECT_TRUE (showAsFocusedWindow (window));
    EXPECT_NE (window.getPeer(), nullptr);

    window.removeFromDesktop();
    EXPECT_EQ (window.getPeer(), nullptr);
}
} // namespace
} // namespace torvel::test
