#pragma once

// JUCE's own X connection in this process, for tests that need to know what
// the server has sent JUCE. (Xlib's macros stay in the .cpp: they clash
// with the test framework's names.)

struct _XDisplay;

namespace torvel::test
{
_XDisplay* juceXConnection();
} // namespace torvel::test
