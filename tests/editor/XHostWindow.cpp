/*
 * Gets its window from its own connection and keeps 0 when there is none, so hiding and
 * destruction then skip the connection.
 */
#include "XHostWindow.h"

namespace torvel::test
{
// The connection is declared before the window, so it is already set up when this initialiser asks
// it.
XHostWindow::XHostWindow (juce::Point<int> topLeft, juce::Point<int> size)
    : window (connection.isOpen() ? connection.makeShownWindow (topLeft.x, topLeft.y, size.x, size.y) : 0)
{
}

XHostWindow::~XHostWindow()
{
    if (window != 0)
        connection.destroy (window);
}

void XHostWindow::hide()
{
    if (isAvailable())
        connection.hide (window);
}
} // namespace torvel::test
