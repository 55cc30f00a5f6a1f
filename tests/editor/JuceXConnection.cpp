// Reaches JUCE's Xlib display; the macro must come before the JUCE include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceXConnection.h"

namespace torvel::test
{
_XDisplay* juceXConnection() { return juce::XWindowSystem::getInstance()->getDisplay(); }
} // namespace torvel::test
