#pragma once

namespace torvel
{
// Keeps X errors on the plug-in's own X connection (JUCE's) away from the
// host's error handler.
//
// Inside a host, JUCE installs no X error handler of its own, so an error on
// one of its requests reaches whatever handler the host set for the whole
// process; GTK 2 hosts and Xlib's default end the process on any error they
// did not trap themselves. Such errors are ordinary on a desktop: the focus
// window, a frame or the host's window that JUCE asks about can go between
// two of its requests, and the host may destroy the window the editor sits
// in while JUCE still has events queued for it.
//
// Once installed, every call of JUCE's that sends requests on its connection
// or reads from it runs inside a trap, as desktop toolkits trap errors: for
// the length of the call the process's handler is one that swallows errors
// on that connection (the call then reports failure, which JUCE's code takes
// as "no such window") and hands every other error, on the host's own
// connections or from other threads, to the handler that was there before.
// Between calls the host's handler is left as it was, so nothing of the
// plug-in's stays in the process when the module goes. While JUCE has put a
// handler of its own in place (its shared-memory probe does), its own handler
// answers instead.
//
// Call on the message thread before the plug-in opens a window: it is cheap
// to call again, and puts the traps back if JUCE's window system was made
// anew since.
void installXRequestErrorTraps();

// How many errors the traps have kept from the host since the process
// started; for tests and diagnostics.
int getNumTrappedXErrors() noexcept;
} // namespace torvel
