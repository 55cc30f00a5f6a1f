#pragma once

#include "EqCurveView.h"
#include "ExpandButton.h"
#include "KnobUnit.h"
#include "LangText.h"
#include "LangTooltipWindow.h"
#include "LedColumn.h"
#include "StripMeters.h"
#include "ThemeEditor.h"
#include "TitleButton.h"
#include "TorvelAudioProcessor.h"
#include "TorvelLookAndFeel.h"
#include "VentanaTema.h"
#include "Visor.h"
#include "WideStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace torvel
{
// The whole interface of the editor: the compact quick view and the
// expanded view with every control, the bars with undo, redo, A/B,
// presets, language and tooltips, the look-and-feel and the tooltip
// window. The editor shows it at one of two base sizes and scales it.
//
// The members are public because the editor shell, the views and the
// tests all reach into the same controls. Their order matters: each
// attachment follows the control it binds, so it is destroyed first; the
// look-and-feel comes before every component that uses it; and the wide
// strip, the scope panel and the LED column are added after the compact
// controls, so the last two lie above the strip they overlap.
class TorvelContent : public juce::Component,
                      private juce::Timer
{
public:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    explicit TorvelContent (TorvelAudioProcessor& owner);
    ~TorvelContent() override;

    // Every press anywhere in the editor begins a new undo step, so each
    // click or drag of a control undoes on its own.
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo.
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // One poll of the processor: theme, meters, curves, the COMP knob and
    // every button face that follows state. Runs every 33 ms; tests call it
    // to run one tick.
    void timerCallback() override;

    // Carries the colours the content set on its components to the current
    // theme and rebuilds what holds theme colours of its own.
    void refreshTheme();

    // The expand buttons' arrows, activity dot, caption and shared tooltip
    // for the current view and settings.
    void updateExpandButtons();

    // Shows the compact (false) or the expanded view, remembers the choice
    // in the processor's state and lets the editor resize for it.
    void setExpanded (bool shouldBeExpanded);

    // The view kept in the processor's state; compact when absent.
    bool getStoredExpanded() const;

    void setTooltipsEnabled (bool enabled);

    // The compressor's settings in one line: "OFF", or the ratio and the
    // threshold ("4.0:1  ·  -20 dB").
    juce::String getCompSummaryText() const;

    // The components that exist only in the compact view, in layout order.
    std::vector<juce::Component*> getCompactComponents();

    // The theme menu under the title plate, shown asynchronously; returns at
    // once.
    void showThemeMenu();

    // The theme menu once JUCE has heard that the editor's window has the
    // keyboard focus, or after 3 s if it never hears so. For when a window
    // that had the focus has just closed.
    void showThemeMenuOnceFocusIsHeard();

    // What a choice from the theme menu does; `files` are the theme files
    // the menu offered, which the file items' ids index.
    void handleThemeMenuResult (int id, const juce::Array<juce::File>& files);

    // The theme menu's result callback: it acts on this content while it
    // exists and does nothing once it is gone.
    std::function<void (int)> makeThemeMenuCallback (const juce::Array<juce::File>& files);

    // Opens the theme editor in its own window beside the editor, replacing
    // one that is open; its live colours carry over.
    void openThemeEditor();

    //==============================================================================
    // The presets menu (the presets button) and the about box (the title
    // plate). Both are shown asynchronously; their results arrive later and
    // are dropped once the content is gone.
    void showPresetsMenu();
    // What a presets menu item does: preset items load from `files`, the list
    // the menu was built with; 0 (dismissed) and unknown ids do nothing.
    void handlePresetsMenuResult (int id, const juce::Array<juce::File>& files, const juce::File& folder);
    void showAboutBox();
    void handleAboutBoxResult (int result);

    // Closes the pop-ups this editor opened: the about box, the presets and
    // theme menus, the colour picker and the tooltip. The timer calls it
    // while the editor is off the screen; menus of other editors stay.
    void closePopups();

    //==============================================================================
    std::function<void()> onScaleChange;
    TorvelAudioProcessor& processor;
    TorvelLookAndFeel lnf;

    KnobUnit hpfKnob, lowKnob, highKnob, attackKnob, sustainKnob, outputKnob, driveKnob, compKnob;
    bool compDragging = false;

    juce::TextButton consoleButton { "CONSOLE" }, lowShapeButton, highShapeButton,
        polarityButton { juce::String::fromUTF8 ("\xc3\x98") };
    std::unique_ptr<ButtonAttachment> consoleAttachment, lowShapeAttachment, highShapeAttachment, polarityAttachment;

    juce::TextButton levelMatchButton { "LEVEL MATCH" }, deltaButton { "DELTA" }, bypassButton { "BYPASS" },
        safetyButton { "SAFETY" }, presetsButton;
    std::unique_ptr<ButtonAttachment> levelMatchAttachment, deltaAttachment, bypassAttachment, safetyAttachment;

    std::unique_ptr<juce::FileChooser> presetChooser;
    // The presets menu while it is open. JUCE leaves a menu open when its
    // button goes, so the content closes it on its way out.
    SafePointer<juce::Component> presetsMenuWindow;
    // Asks before a save replaces a file the save dialog did not warn about.
    std::unique_ptr<juce::AlertWindow> presetOverwriteBox;
    StripMeters meters;
    int lastMeterBlock = 0;
    EqCurveView eqCurve;

    juce::TextButton undoButton { "UNDO" }, redoButton { "REDO" }, slotAButton { "A" }, slotBButton { "B" },
        copySlotButton, langButton, tipsButton { "?" };

    std::unique_ptr<LangTooltipWindow> tooltipWindow;
    std::unique_ptr<juce::Drawable> emblemDrawable;
    std::unique_ptr<juce::AlertWindow> aboutBox;
    TitleButton titleButton;
    WideStrip wideStrip;
    Visor visor;
    LedColumn ledColumn;
    ExpandButton expandArrowButton, expandBarButton;
    juce::String expandTooltip;
    bool expanded = false;

    juce::Rectangle<int> titleArea, eqArea, transientArea, compArea, compSummaryArea, consoleArea, metersArea;
    float lastCompGr = 0.0f;
    juce::String lastCompSummary;

    // The window shows the editor without owning it: declared after it, so
    // it goes first.
    std::unique_ptr<ThemeEditor> themeEditor;
    std::unique_ptr<fam::VentanaTema> themeDialog;
    // The theme menu while it is open, closed with the content.
    SafePointer<juce::Component> themeMenuWindow;
    int themeSerialSeen = -1;
    std::vector<juce::uint32> paletteSnapshot;

private:
    void setupKnob (KnobUnit& unit, const juce::String& parameterId, const juce::String& caption,
                    juce::Colour fillColour, const LangText& tooltip);
    void setupToggle (juce::TextButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                      const juce::String& parameterId, juce::Colour onColour, const LangText& tooltip);
    void setupCompKnob();
    void setupEqCurve();
    void setupTopBar();
    void setTopBarTooltips();
    void setupClicks();

    void showThemeMenuWhenFocusIsHeardOr (juce::uint32 giveUpAtMs);
    bool hasTheKeyboardFocusAsJuceHeardIt() const;
    void handFocusFromAboutBoxToEditor();
    bool isOnScreen() const;
    void keepTheKeyboardForTheThemeMenu();

    void launchPresetChooser (const juce::File& folder);
    void savePresetAs (const juce::File& chosen);
    void askBeforeOverwriting (const juce::File& target);

    // The steps of one tick.
    void takeMeterBlock();
    void followCompressor();
    void updateStateTexts();
    void followStoredView();
    void updateBarTexts();

    static void layoutKnob (KnobUnit& unit, juce::Rectangle<int> area);
    void layoutCompact();
    void layoutExpanded();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvelContent)
};

// A rounded section panel of the compact view with its title on the left
// and an optional figure on the right.
void drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title,
                       const juce::String& rightText);

// The compressor summary from the raw "comp_on", "comp_ratio" and
// "comp_thresh" values.
juce::String formatCompSummary (float compOn, float ratio, float thresholdDb);
} // namespace torvel
