#include "ThemeEditor.h"

#include "CurrentTheme.h"
#include "EditorFonts.h"
#include "LangText.h"
#include "SettingsStore.h"
#include "ThemeFiles.h"
#include "ThemePalette.h"

namespace torvel
{
namespace
{
juce::String chooseText (const char* spanish, const char* english)
{
    return inLanguage (SettingsStore::isEnglish(), spanish, english);
}

juce::String defaultThemeName()
{
    return chooseText ("Mi tema", "My theme");
}

constexpr std::array<const char*, ThemeColours::numRoles> spanishRoleLabels {
    "Fondo", "Panel", "Placas", "Acento", "Destacado", "Texto", "R\xc3\xb3tulos", "Secundario"
};
constexpr std::array<const char*, ThemeColours::numRoles> englishRoleLabels {
    "Background", "Panel", "Plates", "Accent", "Highlight", "Text", "Labels", "Secondary"
};

// Where the panel's parts lie, relative to the panel, in one layout.
struct PanelLayout
{
    juce::Point<int> size;
    std::function<juce::Rectangle<int> (int role)> swatch;
    juce::Rectangle<int> nameBox;
    juce::Rectangle<int> nameLabel;
    int hintHeight;
    int buttonWidth, buttonGap, buttonMargin;
};

const PanelLayout& wideLayout()
{
    static const PanelLayout layout {
        { 440, 300 },
        [] (int role) { return juce::Rectangle<int> (20 + (role / 4) * 210, 50 + (role % 4) * 36, 44, 26); },
        { 100, 206, 320, 24 },
        { 20, 206, 80, 24 },
        16,
        84, 6, 20
    };
    return layout;
}

const PanelLayout& narrowLayout()
{
    static const PanelLayout layout {
        { 240, 470 },
        [] (int role) { return juce::Rectangle<int> (20, 48 + role * 34, 44, 26); },
        { 20, 346, 200, 24 },
        { 20, 324, 80, 24 },
        28,
        64, 4, 18
    };
    return layout;
}

const PanelLayout& layoutFor (const ThemeEditor& editor)
{
    return editor.isNarrow() ? narrowLayout() : wideLayout();
}
} // namespace

//==============================================================================
LivePicker::LivePicker()
    : juce::ColourSelector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::editableColour
                                | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace,
                            4, 7)
{
    setSize (width, height);
    addChangeListener (this);
}

LivePicker::~LivePicker()
{
    removeChangeListener (this);
}

void LivePicker::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (onColourChanged)
        onColourChanged (getCurrentColour().withAlpha ((juce::uint8) 0xff));
}

//==============================================================================
ThemeEditor::Swatch::Swatch()
{
    setRepaintsOnMouseActivity (true);
}

ThemeEditor::Swatch::~Swatch() = default;

void ThemeEditor::Swatch::mouseUp (const juce::MouseEvent& e)
{
    // Released outside: the user changed their mind.
    if (onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

void ThemeEditor::Swatch::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    if (area.isEmpty())
        return;

    g.setColour (juce::Colour (colour));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (ThemePalette::texto.withAlpha (isMouseOver() ? 0.9f : 0.35f));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
}

//==============================================================================
ThemeEditor::ThemeEditor()
    : colours (getCurrentThemeColours())
{
    for (int role = 0; role < ThemeColours::numRoles; ++role)
    {
        auto& swatch = swatches[(size_t) role];
        swatch.colour = colours.colours[(size_t) role].getARGB();
        swatch.onClick = [this, role] { openPicker (role); };
        swatch.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (swatch);
    }

    nameEditor.setText (colours.name.isNotEmpty() ? colours.name : defaultThemeName(), false);
    nameEditor.applyFontToAllText (boldFont (13.0f));
    nameEditor.setInputRestrictions (maxThemeNameLength);
    addAndMakeVisible (nameEditor);

    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { cancel(); };
    folderButton.onClick = [] { openThemesFolder(); };
    for (auto* button : { &saveButton, &cancelButton, &folderButton })
        addAndMakeVisible (*button);

    refreshTexts();
}

ThemeEditor::~ThemeEditor()
{
    // The picker goes with the editor whose colours it edits.
    closePicker();
}

//==============================================================================
juce::Rectangle<int> ThemeEditor::getPanelBounds() const
{
    const auto size = layoutFor (*this).size;
    const auto area = getLocalBounds().reduced (10);

    // The drag offset is not limited; the panel is, when placed.
    return juce::Rectangle<int> (size.x, size.y)
        .withPosition (area.getBottomRight() - size)
        .translated (dragOffset.x, dragOffset.y)
        .constrainedWithin (getLocalBounds());
}

juce::Rectangle<int> ThemeEditor::getRoleLabelBounds (int role) const
{
    const auto swatch = layoutFor (*this).swatch (role);
    return juce::Rectangle<int> (swatch.getRight() + 10, swatch.getY(), 140, swatch.getHeight())
        + getPanelBounds().getPosition();
}

juce::Rectangle<int> ThemeEditor::getNameLabelBounds() const
{
    return layoutFor (*this).nameLabel + getPanelBounds().getPosition();
}

juce::Rectangle<int> ThemeEditor::getHintBounds() const
{
    const auto& layout = layoutFor (*this);
    const auto box = layout.nameBox + getPanelBounds().getPosition();
    return { box.getX(), box.getBottom() + 2, box.getWidth(), layout.hintHeight };
}

void ThemeEditor::resized()
{
    const auto& layout = layoutFor (*this);
    const auto panel = getPanelBounds();

    for (int role = 0; role < ThemeColours::numRoles; ++role)
        swatches[(size_t) role].setBounds (layout.swatch (role) + panel.getPosition());

    nameEditor.setBounds (layout.nameBox + panel.getPosition());

    // From the right: SAVE, then CANCEL, then FOLDER.
    auto x = panel.getRight() - layout.buttonMargin;
    for (auto* button : { &saveButton, &cancelButton, &folderButton })
    {
        x -= layout.buttonWidth;
        button->setBounds (x, panel.getBottom() - 44, layout.buttonWidth, 26);
        x -= layout.buttonGap;
    }
}

//==============================================================================
bool ThemeEditor::hitTest (int x, int y)
{
    return getPanelBounds().contains (x, y);
}

void ThemeEditor::mouseDown (const juce::MouseEvent&)
{
    dragStart = dragOffset;
}

void ThemeEditor::mouseDrag (const juce::MouseEvent& e)
{
    dragOffset = dragStart + e.getOffsetFromDragStart();
    resized();
    repaint();
}

void ThemeEditor::paint (juce::Graphics& g)
{
    const auto panel = getPanelBounds();

    g.setColour (ThemePalette::panel);
    g.fillRect (panel);
    g.setColour (ThemePalette::acento);
    g.fillRect (panel.withHeight (3));

    g.setColour (ThemePalette::texto);
    g.setFont (boldFont (15.0f));
    g.drawText (chooseText ("TEMA PROPIO", "CUSTOM THEME"), panel.getX() + 20, panel.getY() + 14, 300, 20,
                juce::Justification::centredLeft, true);

    g.setColour (ThemePalette::rotulos);
    g.setFont (boldFont (11.0f));
    for (int role = 0; role < ThemeColours::numRoles; ++role)
        g.drawText (chooseText (spanishRoleLabels[(size_t) role], englishRoleLabels[(size_t) role]), getRoleLabelBounds (role),
                    juce::Justification::centredLeft, true);
    g.drawText (chooseText ("NOMBRE", "NAME"), getNameLabelBounds(), juce::Justification::centredLeft, true);

    g.setFont (boldFont (10.0f));
    g.drawFittedText (chooseText ("Se guarda en Documentos/Pelvandrisco/Temas", "Saved in Documents/Pelvandrisco/Temas"),
                      getHintBounds(), juce::Justification::topLeft, 2);
}

//==============================================================================
void ThemeEditor::refreshTexts()
{
    saveButton.setButtonText (chooseText ("GUARDAR", "SAVE"));
    cancelButton.setButtonText (chooseText ("CANCELAR", "CANCEL"));
    folderButton.setButtonText (chooseText ("CARPETA", "FOLDER"));
    saveButton.setColour (juce::TextButton::textColourOffId, ThemePalette::acento);
    nameEditor.applyColourToAllText (ThemePalette::texto, true);

    // The name is written in the theme's text colour, so the box behind it
    // takes the theme's plate colour, as the editor's own text boxes do: on
    // the framework's dark box a light theme's dark text could not be read.
    nameEditor.setColour (juce::TextEditor::backgroundColourId, ThemePalette::placa);
    nameEditor.setColour (juce::TextEditor::outlineColourId, ThemePalette::placa2);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, ThemePalette::texto.withAlpha ((juce::uint8) 0x80));
    repaint();
}

void ThemeEditor::setRoleColour (int role, juce::Colour colour)
{
    if (role < 0 || role >= ThemeColours::numRoles)
        return;

    const auto opaque = colour.withAlpha ((juce::uint8) 0xff);
    colours.colours[(size_t) role] = opaque;
    swatches[(size_t) role].colour = opaque.getARGB();
    swatches[(size_t) role].repaint();

    // Live: no theme change is announced and nothing is stored until SAVE.
    ThemePalette::applyColours (colours);

    if (onChange)
        onChange();

    refreshTexts();
}

void ThemeEditor::openPicker (int role)
{
    if (role < 0 || role >= ThemeColours::numRoles)
        return;

    closePicker();

    picker = std::make_unique<LivePicker>();
    picker->setCurrentColour (colours.colours[(size_t) role], juce::dontSendNotification);
    picker->onColourChanged = [safeThis = juce::Component::SafePointer<ThemeEditor> (this), role] (juce::Colour colour) {
        if (safeThis != nullptr)
            safeThis->setRoleColour (role, colour);
    };

    // The box is this editor's own, not the framework's self-deleting
    // launch: that one closes its box whenever no window of this process
    // holds the keyboard focus, and on Linux a press inside the box, a host
    // or the window manager can take the focus elsewhere in the middle of a
    // drag. So nothing here follows the focus: a click outside the box or
    // Escape ends its modal state, and then it goes. The box itself ignores
    // what the window manager sends meanwhile.
    pickerBox = std::make_unique<PickerCallOutBox> (*picker, swatches[(size_t) role].getScreenBounds(), nullptr);
    pickerBox->setVisible (true);
    pickerBox->enterModalState (true, juce::ModalCallbackFunction::create (
        [safeThis = juce::Component::SafePointer<ThemeEditor> (this),
         box = juce::Component::SafePointer<juce::CallOutBox> (pickerBox.get())] (int) {
            // Only the box that finished: a later picker may have replaced it.
            if (safeThis != nullptr && box != nullptr && safeThis->pickerBox.get() == box.getComponent())
                safeThis->closePicker();
        }));
}

void ThemeEditor::closePicker()
{
    pickerBox.reset();
    picker.reset();
}

bool ThemeEditor::save()
{
    auto name = themeFileNameFor (nameEditor.getText());
    if (name.isEmpty())
        name = defaultThemeName();

    colours.name = name;

    // The file is looked up by its plain name inside the themes folder, so
    // no typed name can reach a file anywhere else.
    const auto file = getThemeFileNamed (name + themeFileExtension);

    if (file != juce::File() && writeThemeFile (colours, file) && applyThemeFile (file))
    {
        close();
        return true;
    }

    juce::AlertWindow::showAsync (makeSaveFailureMessage (SettingsStore::isEnglish()), nullptr);
    return false;
}

void ThemeEditor::cancel()
{
    loadSavedTheme();
    close();
}

void ThemeEditor::close()
{
    // Through a copy: the call deletes this editor and the function with it.
    if (auto callback = onClose)
        callback();
}

juce::MessageBoxOptions ThemeEditor::makeSaveFailureMessage (bool english)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::WarningIcon)
        .withTitle (english ? "Theme" : "Tema")
        .withMessage (english ? "The theme could not be saved." : "No se pudo guardar el tema.")
        .withButton (TRANS ("OK"));
}
} // namespace torvel
