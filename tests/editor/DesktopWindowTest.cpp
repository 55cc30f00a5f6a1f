// The window-test set-up itself: a top-level window opens on the private X
// server, gets the keyboard focus from the window manager, and goes again,
// a question about a window that has gone does not end the process, and
// what JUCE asks of the desktop leaves nothing in a test's temporary home.

#include "EditorTestHelpers.h"
#include "MessagePump.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

// After the JUCE headers: Xlib's macros (None, Bool, Status...) would
// clash with them.
#include <X11/Xlib.h>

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

// JUCE asks the server about windows of others (the one with the focus and
// its parents), and so do the tests; any may go meanwhile. The request then
// fails and the process goes on, as in a desktop host, where Xlib's own
// handler would end it.
TEST (DesktopWindow, AQuestionAboutAWindowThatWentIsAnAnswer)
{
    juce::Component window;
    window.setBounds (100, 100, 200, 120);
    ASSERT_TRUE (showOnDesktop (window));
    const auto gone = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    window.removeFromDesktop();
    juce::Desktop::getMousePosition(); // a question that waits: JUCE's request to destroy the window is sent

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ (XQueryTree (display, gone, &root, &parent, &children, &count), 0);
    XCloseDisplay (display);
}

// JUCE asks gsettings for the desktop's scaling factor and waits for the
// answer only 200 ms. On a busy machine gsettings answers later, after its
// test has removed the temporary home: whatever it writes there then is
// left behind in the temporary folder. Asked as JUCE asks, with a test's
// temporary home, it writes nothing there.
TEST (DesktopWindow, TheDesktopsSettingsAreReadWithoutWritingIntoTheHome)
{
    if (! juce::File ("/usr/bin/gsettings").existsAsFile())
        GTEST_SKIP() << "no gsettings here, so JUCE asks nothing of it";

    const ScopedTemporaryHome home;
    juce::ChildProcess query;
    ASSERT_TRUE (query.start ("/usr/bin/gsettings get org.gnome.desktop.interface scaling-factor"));
    ASSERT_TRUE (query.waitForProcessToFinish (hungAfterMilliseconds));

    const auto written = home.folder().findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    EXPECT_TRUE (written.isEmpty()) << written[0].getFullPathName();
}
} // namespace
} // namespace torvel::test
