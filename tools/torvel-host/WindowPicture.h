#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
// Writes what the X server shows of a top-level window's inside, with the
// windows embedded in it (a plug-in's view is another toolkit's window, so
// the component cannot paint it itself), as a PNG file. Returns false when
// the window is not on screen or the file cannot be written.
bool writeWindowPicture (juce::Component& window, const juce::File& file);
} // namespace torvel
