#include "StripConsoleWindow.h"

#include "StripEmbed.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <algorithm>
#include <utility>

namespace torvel
{
StripConsole::Window::Window (StripConsole& console)
    : juce::DocumentWindow ("Torvel", ThemePalette::fondo, juce::DocumentWindow::allButtons, false),
      owner (&console)
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, 8000, 4000);

    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, true);
    setContentNonOwned (&viewport, false);

    // On the display the window would open on, as centreWithSize finds it.
    setBounds (firstPlace (getParentMonitorArea()));

    // The native window is made only now, at its full size and place. Made
    // earlier, the window system would first hear of the smallest size the
    // limits allow, and a window manager answering late can put the window
    // back to that size in the screen's corner.
    addToDesktop();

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
    placeWhenHidden = getBounds();

    // JUCE rewrites a resizable window's size hints with its size limits
    // alone whenever it reads a move of the window, and so drops the hint
    // that its place is the user's. A window manager that shows a window
    // again without that hint places it by its own rules (openbox centred,
    // fluxbox in the screen's corner). Until the window is back in its
    // place, JUCE does not hold the limits for the window system.
    if (auto* peer = getPeer())
        peer->setConstrainer (nullptr);

    setVisible (false);
}

void StripConsole::Window::returnToItsPlace()
{
    // A window manager lets go of a hidden window and leaves it where it
    // likes: openbox where its frame was (the frame's title bar and border
    // higher and further left). JUCE follows it there, and would send that
    // place back when the window is shown again; so the window gets the
    // place it was hidden from, which JUCE asks for, with the hint that the
    // place is the user's, with the frame it knows from then.
    if (! placeWhenHidden.has_value())
        return;

    // JUCE sends a place only when it differs from the one it holds, and it
    // may not have read the window manager's letting go yet: it is sent
    // anyway, by way of a place one pixel off (the window is not on the
    // screen).
    if (getBounds() == *placeWhenHidden)
        setBounds (placeWhenHidden->translated (0, 1));
    setBounds (*placeWhenHidden);
}

void StripConsole::Window::moved()
{
    juce::DocumentWindow::moved();

    // Back in its place on the screen: the window manager has shown it
    // again, and holds the size limits from here on.
    if (auto* peer = getPeer(); peer != nullptr && peer->getConstrainer() == nullptr && isVisible()
                                && placeWhenHidden.has_value() && getBounds() == *placeWhenHidden)
        peer->setConstrainer (getConstrainer());
}

juce::Rectangle<int> StripConsole::Window::firstPlace (juce::Rectangle<int> usableArea)
{
    const int width = juce::jmax (minimumWidth,
                                  juce::jmin (fullWidth, usableArea.getWidth() - 2 * frameAllowanceSide));
    const int height = juce::jmax (minimumHeight, juce::jmin (fullHeight, usableArea.getHeight() - frameAllowanceTop
                                                                            - frameAllowanceBottom));

    const auto frame = usableArea.withSizeKeepingCentre (width + 2 * frameAllowanceSide,
                                                         height + frameAllowanceTop + frameAllowanceBottom);
    return frame.withSize (width, height);
}

void StripConsole::Window::timerCallback()
{
    if (! isVisible())
        return;

    const bool relistDue = ++tickCount % ticksPerRebuild == 0;

    if (owner->isHostThread())
    {
        runWaitingEdits(); // left from before JUCE moved onto the host's thread
        if (relistDue)
            rebuildColumns();
    }
    else
    {
        // REAPER may not be asked from this thread: the host's next message
        // reads the tracks there, and until then the columns show what was
        // last read. Their meters and controls move meanwhile. A new listing
        // deletes columns, and a column may hold a knob's gesture, which
        // ends there: that waits for the host's thread (serveHost), and only
        // when the listing by what was last read differs.
        owner->askForTracks();
        if (relistDue && ! matchesColumns (owner->findInstances()))
        {
            relistAsked = true;
            owner->noteWorkForHost();
        }
    }

    for (auto* column : columns)
        column->refresh();
}

void StripConsole::Window::runWhereHostAccepts (Column& column, ColumnEdit edit, bool isMove)
{
    if (owner->isHostThread())
    {
        runWaitingEdits(); // they came first
        column.apply (edit);
        return;
    }

    // A move with no knob held and nothing waiting before it only changes
    // which knob is lit: it edits nothing, and the host need not be woken
    // for it (the pointer crossing the console would otherwise make every
    // message of the host's wait for this thread).
    if (isMove && waitingEdits.empty() && column.strip.getDragKnob() < 0)
    {
        column.apply (edit);
        return;
    }

    if (isMove && ! waitingEdits.empty() && waitingEdits.back().isMove && waitingEdits.back().column == &column)
        waitingEdits.back().edit = std::move (edit);
    else
        waitingEdits.push_back ({ &column, std::move (edit), isMove });

    owner->noteWorkForHost();
}

void StripConsole::Window::runWaitingEdits()
{
    // Taken out first: an edit reaches the host, which may call the plug-in
    // back before it returns.
    const auto edits = std::exchange (waitingEdits, {});
    for (const auto& waiting : edits)
        if (auto* column = waiting.column.getComponent())
            column->apply (waiting.edit);
}

void StripConsole::Window::serveHost()
{
    runWaitingEdits();

    // The columns are drawn on JUCE's thread; only new ones are drawn here,
    // so that they do not wait for its next tick with no picture.
    if (std::exchange (relistAsked, false) && rebuildColumns())
        for (auto* column : columns)
            column->refresh();
}

bool StripConsole::Window::matchesColumns (const std::vector<TorvelAudioProcessor*>& found) const
{
    return std::equal (found.begin(), found.end(), columns.begin(), columns.end(),
                       [] (TorvelAudioProcessor* instance, const Column* column) { return column->instance == instance; });
}

bool StripConsole::Window::rebuildColumns()
{
    const auto found = owner->findInstances();
    if (matchesColumns (found))
        return false;

    columns.clear();
    for (auto* instance : found)
    {
        auto* embed = instance->getStripEmbed();
        if (embed == nullptr)
            continue;
        auto* column = columns.add (std::make_unique<Column> (*instance, embed->getMeterBallistics(), *this));
        content.addAndMakeVisible (column);
    }
    layoutColumns();
    return true;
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
