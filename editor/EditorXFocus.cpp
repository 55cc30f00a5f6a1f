// JUCE's X declarations are visible only to a file that asks for them before
// the module's header is first read.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "EditorXFocus.h"

namespace torvel
{
void takeKeyboardFocusBackFromAWindowAround (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    auto* display = windowSystem->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) peer.getNativeHandle();
    ::Window focus = 0;
    int revertTo = 0;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xGetInputFocus (display, &focus, &revertTo);
    }

    if (window == 0 || focus == None || focus == PointerRoot || focus == window
        || ! windowSystem->isParentWindowOf (focus, window))
        return;

    // The current time, not the last time the user touched the editor: the
    // window manager moved the focus later than that, and the server ignores
    // a request dated before the last change of focus.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xSetInputFocus (display, window, RevertToParent, CurrentTime);
    x->xFlush (display);
}
} // namespace torvel
