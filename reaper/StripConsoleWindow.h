#pragma once

#include "Column.h"
#include "ConsolePlacement.h"
#include "ConsoleWindowManager.h"
#include "StripConsole.h"

#include <optional>

namespace torvel
{
// The console: one column per instance of the current project, left to
// right by track number, in a scrolling viewport. While visible it refreshes
// its columns every 33 ms and lists the instances again every 15th tick.
// Closing hides it; it is deleted with the last instance.
//
// It runs on JUCE's message thread. When that is not the host's thread (see
// StripConsole::setHostThread), what needs the host's thread waits for the
// host's next embedded-UI message: reading REAPER (the track titles and
// numbers, whether the project is the current one), which that message does
// at once beside JUCE's thread (StripConsole::readTracksIfAsked); and,
// holding JUCE's thread still (serveHost), edits made in the columns and
// deleting columns on a new listing (a column may hold a knob's gesture,
// which ends there). The columns are drawn here, from what was last read.
class StripConsole::Window : public juce::DocumentWindow,
                             private juce::Timer
{
public:
    explicit Window (StripConsole& owner);
    ~Window() override;

    // Hides the window and keeps what a user left of it: its place and size
    // on the screen, the window manager's maximised or full-screen state,
    // and its normal place under that state (see prepareToShow).
    void closeButtonPressed() override;

    // Just before the window is shown: a new one stays where it was made; one
    // shown again goes back where and as it was hidden (ConsolePlacement
    // says where when the screen changed meanwhile). Then the window tells
    // the window manager that this place is the user's, and the state to
    // show it in.
    void prepareToShow();

    void moved() override;
    void resized() override;
    void visibilityChanged() override;
    void broughtToFront() override;

    // Lists the instances and, when the list differs from the columns,
    // recreates the columns and lays them out; true when it did.
    bool rebuildColumns();

    // Deletes the instance's columns at once and closes up the others.
    void removeColumnsOf (TorvelAudioProcessor& instance);

    // One tick of the timer.
    void timerCallback() override;

    // A column's edit (a mouse event handed to its strip; true when the
    // picture changed). On the host's thread it runs at once; elsewhere it
    // waits for serveHost, unless it is a hover (a move with no knob held
    // and nothing waiting), which edits nothing and runs at once. A waiting
    // move of the same column is replaced by
    // a newer one, so a pointer moving while the host sends nothing does not
    // pile up moves. A drag moves its knob by the distance since the last
    // move handed over, so it still ends where it would have; only a stop
    // at either end of the range on the way is lost.
    using ColumnEdit = std::function<bool (StripRenderer& strip, int width)>;
    void runWhereHostAccepts (Column& column, ColumnEdit edit, bool isMove);

    // On the host's thread, holding the message-thread role: runs the
    // waiting column edits in order, then, when the timer found that the
    // listing changed, lists the instances again and draws the new columns.
    void serveHost();

    // Where the window goes back to when it leaves a maximised or
    // full-screen state: the last place it held in its normal state.
    juce::Rectangle<int> getNormalBounds() const noexcept { return normalBounds; }

    const juce::OwnedArray<Column>& getColumns() const noexcept { return columns; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    static constexpr int timerIntervalMs = 33;
    static constexpr int ticksPerRebuild = 15;
    static constexpr int columnGap = 2;
    static constexpr int fullWidth = 1200, fullHeight = 940;
    static constexpr int minimumWidth = 200, minimumHeight = 300;

    // Room for the frame of a new window (title bar and borders), which the
    // window manager tells only once it has framed it: enough for common
    // window managers' frames, so that the whole frame fits the screen.
    static constexpr int frameAllowanceTop = 40, frameAllowanceSide = 8, frameAllowanceBottom = 8;

    // Where a new console goes in a display's work area: 1200 x 940 with the
    // frame around it, centred, or as large as fits (ConsolePlacement).
    static juce::Rectangle<int> firstPlace (juce::Rectangle<int> workArea);

private:
    StripConsole* owner;
    ConsoleWindowManager windowManager;
    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<Column> columns;
    int tickCount = 0;
    std::optional<ConsolePlacement::HiddenWindow> hidden;
    juce::Rectangle<int> normalBounds;
    juce::Rectangle<int> boundsAtLastTick, placeJudged; // see judgePlace
    juce::BorderSize<int> normalFrame { frameAllowanceTop, frameAllowanceSide, frameAllowanceBottom, frameAllowanceSide };
    bool waitingForWindowManager = false;
    ConsolePlacement::WindowState stateToShow; // asked for once the window manager shows the window
    juce::Rectangle<int> placeAskedFor;
    int ticksAwaitingState = 0;
    static constexpr int ticksToAwaitPlace = 30;

    struct WaitingEdit
    {
        juce::Component::SafePointer<Column> column;
        ColumnEdit edit;
        bool isMove;
    };
    std::vector<WaitingEdit> waitingEdits;
    bool relistAsked = false;

    void holdPlaceForWindowManager();
    void followWindowManager();
    void askForStateOncePlaced (juce::ComponentPeer& peer);
    void judgePlace (juce::ComponentPeer& peer);
    void noteNormalPlace (juce::ComponentPeer& peer);
    bool matchesColumns (const std::vector<TorvelAudioProcessor*>& found) const;
    void layoutColumns();
    void runWaitingEdits();
};
} // namespace torvel
