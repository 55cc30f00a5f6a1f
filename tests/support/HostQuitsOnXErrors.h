#pragma once

// A host process as strict as a GTK 2 one about X errors: from
// `quitOnXErrors` on, any X error in the process that the host did not trap
// itself ends the process at once with a message, as Ardour's toolkit (and
// Xlib's default handler) does. The host traps its own risky requests
// (HostXErrorTrap, as GTK's error traps do); errors of another X client
// (VanishingFocusWindows' connection, which stands for another program)
// never reach this process in real life and are ignored.
//
// VanishingFocusWindows is that other program: on a thread and a connection
// of its own it makes small windows, gives them the keyboard focus and
// destroys them again, over and over, so that a client asking the server
// about the focus window and its parents finds them gone between two of
// its requests.

#include <atomic>
#include <string>
#include <thread>

struct _XDisplay;

namespace torvel::test
{
// Call before the process opens its first X connection.
void quitOnXErrors();

// Whether the process's X error handler is still the one quitOnXErrors
// installed (it stays so).
bool quitsOnXErrors();

// The file (program or library) whose code the process's X error handler
// is; empty when it is in no file that is still loaded.
std::string ownerOfTheXErrorHandler();

// Errors on `display` from this thread are the host's own, expected ones
// while this lives; the requests made meanwhile are synced at the end.
class HostXErrorTrap
{
public:
    explicit HostXErrorTrap (_XDisplay* display);
    ~HostXErrorTrap();

    HostXErrorTrap (const HostXErrorTrap&) = delete;
    HostXErrorTrap& operator= (const HostXErrorTrap&) = delete;

private:
    _XDisplay* display;
    _XDisplay* outer;
};

class VanishingFocusWindows
{
public:
    VanishingFocusWindows();
    ~VanishingFocusWindows();

    // Windows made and destroyed so far.
    int rounds() const noexcept { return count.load(); }

private:
    void run();

    std::atomic<bool> stopping { false };
    std::atomic<int> count { 0 };
    std::thread thread;
};

// The host's own connection to the X server, and the windows it puts
// plug-in views into. Requests about windows of others are trapped as the
// host's own (HostXErrorTrap).
class HostConnection
{
public:
    HostConnection();
    ~HostConnection();

    bool isOpen() const noexcept { return display != nullptr; }
    _XDisplay* get() const noexcept { return display; }

    // A top-level window of the host's at that place of the screen and of
    // that size, shown; waits (as long as a busy machine takes) until the
    // window manager has put it on the screen. 0 when it never did.
    unsigned long makeShownWindow (int x, int y, int width, int height) const;
    void hide (unsigned long window) const;
    void destroy (unsigned long window) const;
    bool isViewable (unsigned long window) const;

    // Returns once the server has carried out every request sent so far.
    void sync() const;

    HostConnection (const HostConnection&) = delete;
    HostConnection& operator= (const HostConnection&) = delete;

private:
    _XDisplay* display;
};

// Whether the server has sent `display` anything it has not read yet, or
// Xlib holds events for it unread; reads nothing itself.
bool hasUnreadXInput (_XDisplay* display);

// Sends the window the XEmbed messages and focus events an embedding host
// sends as its window gains and loses the focus (focus in, window
// activate, focus out, window deactivate, and the X server's own focus in
// and out), `rounds` times over; the plug-in reads them later. Trapped as
// the host's own: the window may already have gone.
void sendFocusTraffic (_XDisplay* display, unsigned long window, int rounds);
} // namespace torvel::test
