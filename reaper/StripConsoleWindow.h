#pragma once

#include "Column.h"
#include "StripConsole.h"

namespace torvel
{
// The console: one column per instance of the current project, left to
// right by track number, in a scrolling viewport. While visible it refreshes
// its columns every 33 ms and lists the instances again every 15th tick.
// Closing hides it; it is deleted with the last instance.
class StripConsole::Window : public juce::DocumentWindow,
                             private juce::Timer
{
public:
    explicit Window (StripConsole& owner);
    ~Window() override;

    void closeButtonPressed() override;

    // Lists the instances and, when the list differs from the columns,
    // recreates the columns and lays them out.
    void rebuildColumns();

    // Deletes the instance's columns at once and closes up the others.
    void removeColumnsOf (TorvelAudioProcessor& instance);

    // One tick of the timer.
    void timerCallback() override;

    const juce::OwnedArray<Column>& getColumns() const noexcept { return columns; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept { return content; }

    static constexpr int timerIntervalMs = 33;
    static constexpr int ticksPerRebuild = 15;
    static constexpr int columnGap = 2;

private:
    StripConsole* owner;
    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<Column> columns;
    int tickCount = 0;

    void layoutColumns();
};
} // namespace torvel
