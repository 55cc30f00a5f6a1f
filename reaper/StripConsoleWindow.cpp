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

    // On the display the window would open on, as centreWithSize finds it,
    // inside what the window manager's panels leave of it.
    setBounds (firstPlace (windowManager.readWorkAreaAround (getScreenBounds())));
    normalBounds = getBounds();

    // The native window is made only now, at its full size and place. Made
    // earlier, the window system would first hear of the smallest size the
    // limits allow, and a window manager answering late can put the window
    // back to that size in the screen's corner.
    addToDesktop();
    holdPlaceForWindowManager();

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
    // A second request to close, read after the first hid the window (a
    // user clicking again while the window manager is slow), would find the
    // window without the state the window manager dropped on hiding it.
    if (! isVisible())
        return;

    // The window manager drops its state of a hidden window, and lets go of
    // it where it likes (openbox where its frame was, the frame's title bar
    // and border higher and further left): what the user left is kept here.
    auto state = ConsolePlacement::WindowState::normal();
    if (auto* peer = getPeer())
    {
        state = windowManager.readState (*peer);
        if (state.isNormal())
            noteNormalPlace (*peer);
    }
    hidden = ConsolePlacement::HiddenWindow { getBounds(), normalBounds, normalFrame, state,
                                              windowManager.readWorkAreas() };

    holdPlaceForWindowManager();
    setVisible (false);
}

void StripConsole::Window::prepareToShow()
{
    stateToShow = ConsolePlacement::WindowState::normal();
    ticksAwaitingState = 0;
    boundsAtLastTick = placeJudged = {};

    if (hidden.has_value())
    {
        const auto placement = ConsolePlacement::placeReturningWindow (
            *hidden, windowManager.readWorkAreas(), windowManager.canShowInState (hidden->state));
        stateToShow = placement.state;

        // JUCE sends a place only when it differs from the one it holds, and
        // it may not have read the window manager's letting go yet: it is
        // sent anyway, by way of a place one pixel off (the window is not on
        // the screen).
        if (getBounds() == placement.bounds)
            setBounds (placement.bounds.translated (0, 1));
        setBounds (placement.bounds);
        normalBounds = placement.bounds;
    }
    placeAskedFor = getBounds();

    holdPlaceForWindowManager();
    if (auto* peer = getPeer())
        windowManager.prepareToShow (*peer, *getConstrainer());
}

// JUCE rewrites a resizable window's size hints with its size limits alone
// whenever it reads a move of the window, and so drops the hint that the
// window's place is the user's. A window manager that reads the hints after
// that, as a busy one may, places the window by its own rules (openbox
// centred, fluxbox in the screen's corner). Until the window manager shows
// the window, JUCE does not hold the limits for the window system (they are
// in the hints the window gives it, see prepareToShow); JUCE's windows hand
// them back on every move and on being shown, so they are taken back there.
void StripConsole::Window::holdPlaceForWindowManager()
{
    waitingForWindowManager = true;
    if (auto* peer = getPeer())
        peer->setConstrainer (nullptr);
}

void StripConsole::Window::followWindowManager()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return;

    if (waitingForWindowManager)
    {
        if (! isVisible() || ! windowManager.findShownWindow (*peer).has_value())
        {
            peer->setConstrainer (nullptr);
            return;
        }

        // Shown where it was asked to be: the window system holds the size
        // limits from here on.
        waitingForWindowManager = false;
        peer->setConstrainer (getConstrainer());
        windowManager.tellSizeLimits (*peer);
    }

    if (! stateToShow.isNormal())
        askForStateOncePlaced (*peer);
}

// The window manager keeps the place a window has when it is asked for the
// state as the one to give back when the state is left: asked once the
// window is there (fluxbox may have it at a place of its own choosing for a
// moment after it shows it), or after a moment anyway, where the window
// manager put it elsewhere.
void StripConsole::Window::askForStateOncePlaced (juce::ComponentPeer& peer)
{
    const auto onScreen = windowManager.findShownWindow (peer);
    if (! onScreen.has_value() || (*onScreen != placeAskedFor && ticksAwaitingState < ticksToAwaitPlace))
        return;

    windowManager.askForState (peer, std::exchange (stateToShow, ConsolePlacement::WindowState::normal()));
}

// Where leaving a maximised or full-screen state puts the window back, and
// where it goes when it was closed in that state and cannot be shown in it
// again: a place counts once the window manager has held the window there
// in its normal state from one tick to the next. A window manager moves and
// sizes a window it maximises before it says so in the window's state
// (fluxbox first moves it to the corner at its old size, then sizes it), and
// on a busy machine JUCE may hand over each step well before the state
// changes: a step is passed through, and gone by the next tick. The state is
// read once for each place held, as it is a question to the server.
void StripConsole::Window::judgePlace (juce::ComponentPeer& peer)
{
    const auto now = getBounds();
    const bool heldSinceLastTick = std::exchange (boundsAtLastTick, now) == now;
    if (! heldSinceLastTick || now == normalBounds || now == placeJudged
        || windowManager.findShownWindow (peer) != now)
        return;

    placeJudged = now;
    if (windowManager.readState (peer).isNormal())
        noteNormalPlace (peer);
}

void StripConsole::Window::noteNormalPlace (juce::ComponentPeer& peer)
{
    normalBounds = getBounds();

    // Known once the window manager has framed the window; until then the
    // allowance a new window leaves stands for it.
    if (const auto frame = peer.getFrameSizeIfPresent(); frame && ! frame->isEmpty())
        normalFrame = *frame;
}

void StripConsole::Window::moved()
{
    juce::DocumentWindow::moved();
    followWindowManager();
}

void StripConsole::Window::resized()
{
    juce::DocumentWindow::resized();
    followWindowManager();
}

void StripConsole::Window::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    followWindowManager();
}

void StripConsole::Window::broughtToFront()
{
    juce::DocumentWindow::broughtToFront();
    followWindowManager(); // also when the window manager has shown the window
}

juce::Rectangle<int> StripConsole::Window::firstPlace (juce::Rectangle<int> workArea)
{
    return ConsolePlacement::placeNewWindow (workArea, { fullWidth, fullHeight }, { minimumWidth, minimumHeight },
                                             { frameAllowanceTop, frameAllowanceSide, frameAllowanceBottom,
                                               frameAllowanceSide });
}

void StripConsole::Window::timerCallback()
{
    if (! isVisible())
        return;

    // The window manager's answers are read over a connection of the
    // window's own, whether JUCE has read its events or not.
    if (waitingForWindowManager || ! stateToShow.isNormal())
    {
        ++ticksAwaitingState;
        followWindowManager();
    }
    else if (auto* peer = getPeer())
    {
        judgePlace (*peer);
    }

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
