#pragma once

#include "PickerCallOutBox.h"
#include "ThemeColours.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <functional>
#include <memory>

namespace torvel
{
// A colour selector that reports every edit as it happens, made opaque:
// dragging in the colour space or on a slider, or typing a value, reaches
// the theme at once.
class LivePicker : public juce::ColourSelector,
                   private juce::ChangeListener
{
public:
    static constexpr int width = 260, height = 300;

    LivePicker();
    ~LivePicker() override;

    std::function<void (juce::Colour)> onColourChanged;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LivePicker)
};

// The user's own theme made from the colours in force: one swatch per role,
// each opening a live colour picker, a name box and SAVE, CANCEL and FOLDER.
// Every picker change goes to the process palette at once, so the plug-in's
// editor shows it while the user works; SAVE writes a theme file and makes
// it the current theme, CANCEL brings the persisted theme back.
//
// Only a panel inside the component is drawn and takes the mouse; the rest
// is transparent and lets clicks through. The panel can be dragged, never
// past the component's edges. A wide component (460 or more) lays the panel
// out in two columns of swatches, a narrower one in one.
class ThemeEditor : public juce::Component
{
public:
    // One role's colour; a click opens its picker.
    class Swatch : public juce::Component
    {
    public:
        Swatch();
        ~Swatch() override;

        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        juce::uint32 colour = 0xff000000;
        std::function<void()> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Swatch)
    };

    // Below this width the narrow layout is used.
    static constexpr int wideLayoutWidth = 460;

    ThemeEditor();
    ~ThemeEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Writes the theme file named after the name box and makes it the
    // current theme, then closes; on failure shows a message and stays open
    // with the live colours.
    bool save();

    // Brings the persisted theme back, then closes.
    void cancel();

    // Opens the live picker for a role beside its swatch, in place of one
    // already open. It stays open while the user works in it and closes on
    // a click outside it, on Escape, or with this editor.
    void openPicker (int role);

    // Closes the picker, if one is open; its colour stays.
    void closePicker();

    // A live edit: the palette takes the colour (opaque) at once, without
    // announcing a theme change and without touching the settings. Roles
    // outside 0..7 are ignored.
    void setRoleColour (int role, juce::Colour colour);

    // Button texts and the explicitly set colours, in the interface language
    // and the palette's colours, then a repaint.
    void refreshTexts();

    juce::Rectangle<int> getPanelBounds() const;
    bool isNarrow() const noexcept { return getWidth() < wideLayoutWidth; }

    // Places within the panel, relative to the component.
    juce::Rectangle<int> getRoleLabelBounds (int role) const;
    juce::Rectangle<int> getNameLabelBounds() const;
    juce::Rectangle<int> getHintBounds() const;

    // The message shown when a theme cannot be saved.
    static juce::MessageBoxOptions makeSaveFailureMessage (bool english);

    //==============================================================================
    // Called after every live edit (the owner re-colours its editor) and when
    // the editor has saved or cancelled (the owner deletes it: the call
    // destroys this editor).
    std::function<void()> onChange;
    std::function<void()> onClose;

    juce::Point<int> dragOffset, dragStart;
    ThemeColours colours;
    std::array<Swatch, ThemeColours::numRoles> swatches;
    juce::TextEditor nameEditor;
    juce::TextButton saveButton, cancelButton, folderButton;

private:
    void close();

    // The box shows the picker without owning it, so it goes first.
    std::unique_ptr<LivePicker> picker;
    std::unique_ptr<PickerCallOutBox> pickerBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeEditor)
};
} // namespace torvel
