#pragma once

#include "StripConsole.h"
#include "StripRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvel
{
class TorvelAudioProcessor;
struct MeterBallistics;

// One instance's wide strip in the console window, operated with the mouse
// like the mixer strip. It repaints only when its picture changed. The wheel
// scrolls the console; with Ctrl held it turns the knob under the mouse.
//
// Its mouse events go to the strip through the window, which holds them
// until the host's thread when JUCE runs elsewhere: the parameter edits they
// make must reach the host there.
class Column : public juce::Component
{
public:
    Column (TorvelAudioProcessor& instance, MeterBallistics* meters, StripConsole::Window& window);

    // Takes the title from the instance's track and repaints when the
    // picture changed.
    void refresh();

    // Hands the strip a mouse event (the window decides when) and refreshes
    // when the picture changed.
    void apply (const std::function<bool (StripRenderer&, int width)>& edit);

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The title: the track number and the name, or the name alone without a
    // track number.
    static juce::String makeTitle (int trackNumber, const juce::String& name);

    TorvelAudioProcessor* const instance;
    StripRenderer strip;

    // How often the column asked to be repainted: an idle console asks for
    // nothing.
    int repaintRequests = 0;

    static constexpr int columnWidth = 170;
    static constexpr float ctrlWheelFactor = 4.0f;

private:
    StripConsole::Window& window;

    void refreshIf (bool changed);
    void send (std::function<bool (StripRenderer&, int width)> edit, bool isMove = false);

    JUCE_DECLARE_NON_COPYABLE (Column)
};
} // namespace torvel
