#include "StripConsoleWindow.h"

#include "StripEmbed.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <algorithm>

namespace torvel
{
StripConsole::Window::Window (StripConsole& console)
    : juce::DocumentWindow ("Torvel", ThemePalette::fondo, juce::DocumentWindow::allButtons, true),
      owner (&console)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (200, 300, 8000, 4000);

    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, true);
    setContentNonOwned (&viewport, false);

    centreWithSize (1200, 940);
    layoutColumns(); // an empty console still has a content of 1 x 1
    rebuildColumns();
    startTimer (timerIntervalMs);
}

StripConsole::Window::~Window()
{
    stopTimer();
    columns.clear();
    viewport.setViewedComponent (nullptr, false);
    clearContentComponent();
}

void StripConsole::Window::closeButtonPressed()
{
    setVisible (false);
}

void StripConsole::Window::timerCallback()
{
    if (! isVisible())
        return;

    if (++tickCount % ticksPerRebuild == 0)
        rebuildColumns();

    for (auto* column : columns)
        column->refresh();
}

void StripConsole::Window::rebuildColumns()
{
    const auto found = owner->findInstances();

    const bool unchanged = std::equal (found.begin(), found.end(), columns.begin(), columns.end(),
                                       [] (TorvelAudioProcessor* instance, const Column* column) { return column->instance == instance; });
    if (unchanged)
        return;

    columns.clear();
    for (auto* instance : found)
    {
        auto* embed = instance->getStripEmbed();
        if (embed == nullptr)
            continue;
        auto* column = columns.add (std::make_unique<Column> (*instance, embed->getMeterBallistics()));
        content.addAndMakeVisible (column);
    }
    layoutColumns();
}

void StripConsole::Window::layoutColumns()
{
    int x = 0, tallest = 0;
    for (auto* column : columns)
    {
        column->setTopLeftPosition (x, 0);
        x += column->getWidth() + columnGap;
        tallest = std::max (tallest, column->getHeight());
    }
    content.setSize (std::max (x - columnGap, 1), std::max (tallest, 1));
}

void StripConsole::Window::removeColumnsOf (TorvelAudioProcessor& instance)
{
    bool removed = false;
    for (int i = columns.size(); --i >= 0;)
    {
        if (columns[i]->instance == &instance)
        {
            columns.remove (i);
            removed = true;
        }
    }

    // The next rebuild finds the same list as the remaining columns and
    // leaves them alone, so they close the gap now.
    if (removed)
        layoutColumns();
}
} // namespace torvel
