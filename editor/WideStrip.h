#pragma once

#include "KnobUnit.h"
#include "TorvelAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace torvel
{
// The expanded view's one-page console, 560 × 668: a control for every
// parameter except the four that live in the content's bars (bypass, level
// match, delta, safety), on section panels with their titles, and the plate
// the scope panel lies on.
//
// Knobs and toggles are bound by the framework's attachments. The hit-shape
// and focus rows are not: a click writes the parameters itself, inside
// gestures, and a 66 ms timer that runs only while the strip is visible
// lights the buttons that match the current values. So a click lights its
// button at once, but the parameters decide what stays lit.
//
// The controls are public, as the content's are: the tests reach into them.
// Message thread only.
class WideStrip : public juce::Component,
                  public juce::Timer
{
public:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    static constexpr int numKnobs = 27;
    static constexpr int numButtons = 17;
    static constexpr int numHitShapes = 3;
    static constexpr int numFocusBands = 4;

    // The parameters of `knobs` and `buttons`, in their order.
    static const std::array<const char*, numKnobs> knobParameterIds;
    static const std::array<const char*, numButtons> buttonParameterIds;

    // The hit-shape row: names by "tr_shape" choice index, left edges before
    // the row's 12-px indent, widths.
    static const std::array<const char*, numHitShapes> hitShapeNames;
    static const std::array<int, numHitShapes> hitShapeX;
    static const std::array<int, numHitShapes> hitShapeWidths;

    // The focus row: the transient detector's band as "tr_det_hp" and
    // "tr_det_lp" in Hz.
    static const std::array<const char*, numFocusBands> focusBandNames;
    static const std::array<std::array<double, 2>, numFocusBands> focusBands;

    // One line of the page's table of controls (defined with the table).
    struct PageControl;

    explicit WideStrip (TorvelAudioProcessor&);
    ~WideStrip() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;

    // Lights the row buttons that match the parameters, without running
    // their click actions.
    void timerCallback() override;

    // The focus row whose band is within 2 % of both detector frequencies,
    // or -1.
    int findFocusBand() const;

    // The knob or toggle of a parameter; nullptr for one the strip does not
    // carry.
    KnobUnit* findKnob (const juce::String& parameterId);
    juce::TextButton* findButton (const juce::String& parameterId);

private:
    TorvelAudioProcessor& processor;

    // The parameters the rows' timer reads, found once rather than by name
    // on every tick.
    const juce::RangedAudioParameter& hitShapeParameter;
    const juce::RangedAudioParameter& focusHighPassParameter;
    const juce::RangedAudioParameter& focusLowPassParameter;

public:
    std::array<KnobUnit, numKnobs> knobs;
    std::array<juce::TextButton, numButtons> buttons;
    std::array<std::unique_ptr<ButtonAttachment>, numButtons> buttonAttachments;
    std::array<juce::TextButton, numHitShapes> hitShapeButtons;
    std::array<juce::TextButton, numFocusBands> focusButtons;

private:
    void addKnob (KnobUnit& unit, const juce::String& parameterId, const juce::String& caption, juce::Colour colour,
                  int x, int y, int radius, bool big, const juce::String& tooltip);
    void addButton (juce::TextButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                    const juce::String& parameterId, const juce::String& text, juce::Colour colour,
                    int x, int y, int width, const juce::String& tooltip);

    // One control of the page's table, or one of the two rows.
    void addPageControl (const PageControl&);
    void addHitShapeRow (juce::Colour colour, const juce::String& tooltip);
    void addFocusRow (juce::Colour colour, const juce::String& tooltip);
    void addRowButton (juce::TextButton& button, const char* text, juce::Colour colour, juce::Rectangle<int> bounds,
                       const juce::String& tooltip);

    // Writes one parameter from a plain value as one complete gesture.
    void setParam (const juce::String& parameterId, float plainValue);
    void onHitShapeClick (int index);
    void onFocusClick (int index);

    void drawSectionTitle (juce::Graphics&, int x, int y, const juce::String& text, juce::Colour colour);
    void fillSectionPanel (juce::Graphics&, int x, int y, int height);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WideStrip)
};
} // namespace torvel
