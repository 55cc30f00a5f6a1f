#pragma once

// Window tests ask the X server about windows that belong to others (JUCE's,
// the window manager's frames), and any of them may go at any moment: JUCE
// makes a window anew when its style changes, and a menu or a box closes
// when it likes. A request about a window that has gone is then an error,
// which Xlib's default handler answers by ending the process. While one of
// these is alive, errors are ignored instead: the request just fails, and
// the caller reads that as "no such window".

struct _XDisplay;

namespace torvel::test
{
// From now on, an X error in this process is noted on the standard error
// and the program goes on, as a desktop host's handler does. Xlib's own
// handler would end the process, and JUCE in a plug-in installs none, yet
// it asks the server about windows of others (the one with the focus and
// its parents), any of which may go meanwhile.
void answerXErrorsAsAHostDoes();

class IgnoredXErrors
{
public:
    // Xlib's handler is the whole process's: it is put back at once, after
    // every error the requests made meanwhile on `display` can bring has
    // arrived.
    explicit IgnoredXErrors (_XDisplay* display);
    ~IgnoredXErrors();

    IgnoredXErrors (const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator= (const IgnoredXErrors&) = delete;

private:
    _XDisplay* display;
    int (*previous) (_XDisplay*, void*);
};
} // namespace torvel::test
