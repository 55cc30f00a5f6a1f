#pragma once

#include "CompView.h"
#include "EqCurveView.h"
#include "GateView.h"
#include "MeterReading.h"
#include "PeakLevels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace torvel
{
class TorvelAudioProcessor;

// The expanded view's scope panel: a stereo IN meter on the left edge, a
// stereo OUT meter on the right, and between them the gate, compressor or
// EQ scope, chosen with three tabs along the bottom. A click on or near a
// side meter clears both peak holds.
//
// The chosen tab is stored per instance in the property "scopeTab" on the
// root of the processor's state tree (outside the undo history), so a
// reopened editor and a restored project show the same scope. The root is
// looked up through the processor every time: a host restore replaces the
// tree, and a copy kept here would stop following it.
//
// Message thread only.
class Visor : public juce::Component
{
public:
    enum Tab
    {
        gateTab = 0,
        compTab = 1,
        eqTab = 2
    };
    static constexpr int numTabs = 3;

    static const juce::Identifier scopeTabProperty;

    explicit Visor (TorvelAudioProcessor&);
    ~Visor() override = default;

    // One meter tick with new data: the side meters fall as PeakLevels says
    // and take the new peaks, all three scopes take the current state
    // (whatever tab is shown, so the gate history runs on), and the shown
    // tab follows a "scopeTab" that a state restore changed.
    void update (const MeterReading& reading, float gateReductionDb);

    // Shows tab 0, 1 or 2 and stores it.
    void setTab (int tab);

    // The stored tab, 0..2; 2 (EQ) when nothing is stored.
    int getStoredTab() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // One side meter: two bars from -60 to +6 dB, the label above and the
    // peak-hold value below.
    static void drawSideMeter (juce::Graphics&, juce::Rectangle<int> area, const float (&levels)[2],
                               float peakHold, const juce::String& label);

    // A side meter's area grown to take in its label and its peak value:
    // where a click clears the holds, and what an update repaints.
    static juce::Rectangle<int> meterClickArea (juce::Rectangle<int> meterArea) noexcept;

    // The colour a bar is lit in at a level in dB.
    static juce::Colour barColour (float levelDb) noexcept;

    // The text under a side meter: "-inf" with no signal, else dB with one
    // decimal.
    static juce::String peakHoldText (float peakHold);

    juce::TextButton& getTabButton (int tab) noexcept { return tabButtons[(size_t) tab]; }
    GateView& getGateView() noexcept { return gateView; }
    CompView& getCompView() noexcept { return compView; }
    EqCurveView& getEqView() noexcept { return eqView; }
    juce::Rectangle<int> getInMeterArea() const noexcept { return inMeterArea; }
    juce::Rectangle<int> getOutMeterArea() const noexcept { return outMeterArea; }
    float getInLevel (int channel) const noexcept { return peaks.in[channel]; }
    float getOutLevel (int channel) const noexcept { return peaks.out[channel]; }
    float getInPeakHold() const noexcept { return peaks.inHold; }
    float getOutPeakHold() const noexcept { return peaks.outHold; }

private:
    EqCurveView eqView;
    TorvelAudioProcessor& processor;
    std::array<juce::TextButton, numTabs> tabButtons;
    GateView gateView;
    CompView compView;
    PeakLevels peaks;
    juce::Rectangle<int> inMeterArea;
    juce::Rectangle<int> outMeterArea;

    juce::ValueTree stateRoot() const;
    int litTab() const;
    void setUpTabs();
    void setUpEqBands();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Visor)
};
} // namespace torvel
