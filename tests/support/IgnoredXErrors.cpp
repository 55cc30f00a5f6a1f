/*
 * Swaps Xlib's process-wide error handler, either for good with one that prints the error or for a
 * scope with a silent one.
 */
#include "IgnoredXErrors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace torvel::test
{
namespace
{
int ignore (Display*, XErrorEvent*) { return 0; }

int note (Display*, XErrorEvent* error)
{
    std::fprintf (stderr, "X error %d on request %d.%d about 0x%lx, answered as no such thing\n", (int) error->error_code,
                  (int) error->request_code, (int) error->minor_code, (unsigned long) error->resourceid);
    return 0;
}
} // namespace

void answerXErrorsAsAHostDoes() { XSetErrorHandler (note); }

IgnoredXErrors::IgnoredXErrors (Display* d)
    : display (d), previous (reinterpret_cast<int (*) (Display*, void*)> (XSetErrorHandler (ignore)))
{
}

IgnoredXErrors::~IgnoredXErrors()
{
    // Errors arrive late, so this round trip has to come before the handler changes back.
    if (display != nullptr)
        XSync (display, False);
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}
} // namespace torvel::test
