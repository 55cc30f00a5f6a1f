#include "TorvelContent.h"

#include "CurrentTheme.h"
#include "EditorFonts.h"
#include "EditorXFocus.h"
#include "EditorLayout.h"
#include "EmblemDrawable.h"
#include "ExpandTexts.h"
#include "ParameterValues.h"
#include "SettingsStore.h"
#include "ThemePalette.h"
#include "ThemeRecolour.h"
#include "ThemedMenu.h"

#include <cmath>

namespace torvel
{
namespace
{
const juce::Identifier expandedProperty { "expanded" };

// Every opening of an editor brings in the theme saved in the settings,
// before the look-and-feel and the controls take their colours from it.
TorvelAudioProcessor& withSavedTheme (TorvelAudioProcessor& processor)
{
    loadSavedTheme();
    return processor;
}

void setupCaption (juce::Label& label, const juce::String& caption)
{
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (boldFont (10.5f));
    label.setColour (juce::Label::textColourId, ThemePalette::rotulos);
}

} // namespace

TorvelContent::TorvelContent (TorvelAudioProcessor& owner)
    : processor (withSavedTheme (owner)),
      wideStrip (owner),
      visor (owner)
{
    // The colours set on components below are this theme's: the snapshot
    // is what a later theme change recognises them by.
    paletteSnapshot = ThemePalette::snapshot();
    themeSerialSeen = ThemePalette::getSerial();

    setLookAndFeel (&lnf);
    setWantsKeyboardFocus (true);

    setupKnob (hpfKnob, "hpf", "HPF", ThemePalette::secundario,
               makeLangText ("Filtro paso alto: quita graves por debajo de la frecuencia. A la izquierda del todo, OFF (fuera del camino de la señal).",
                             "High-pass filter: removes lows below the frequency. Fully left is OFF (out of the signal path)."));
    setupKnob (lowKnob, "lf_gain", "LOW", ThemePalette::lowBandColour,
               makeLangText ("Graves: realza o recorta la banda LF (100 Hz por defecto; su frecuencia está en la tira grande). Doble clic: 0 dB.",
                             "Lows: boosts or cuts the LF band (100 Hz by default; its frequency is in the large strip). Double-click: 0 dB."));
    setupKnob (highKnob, "hf_gain", "HIGH", ThemePalette::highBandColour,
               makeLangText ("Agudos: realza o recorta la banda HF (8 kHz por defecto; su frecuencia está en la tira grande). Doble clic: 0 dB.",
                             "Highs: boosts or cuts the HF band (8 kHz by default; its frequency is in the large strip). Double-click: 0 dB."));
    setupToggle (lowShapeButton, lowShapeAttachment, "lf_bell", ThemePalette::lowBandColour,
                 makeLangText ("Forma de LOW: SHELF sube o baja todo lo que queda por debajo; BELL, solo una campana alrededor de la frecuencia.",
                               "LOW shape: SHELF raises or lowers everything below; BELL, only a bell around the frequency."));
    setupToggle (highShapeButton, highShapeAttachment, "hf_bell", ThemePalette::highBandColour,
                 makeLangText ("Forma de HIGH: SHELF sube o baja todo lo que queda por encima; BELL, solo una campana alrededor de la frecuencia.",
                               "HIGH shape: SHELF raises or lowers everything above; BELL, only a bell around the frequency."));

    setupEqCurve();

    setupKnob (attackKnob, "tr_attack", "ATTACK", ThemePalette::acento,
               makeLangText ("Ataque: positivo realza el golpe de cada nota; negativo lo suaviza y conserva el cuerpo. No depende del nivel.",
                             "Attack: positive emphasises the hit of each note; negative softens it and keeps the body. Level-independent."));
    setupKnob (sustainKnob, "tr_sustain", "SUSTAIN", ThemePalette::acento,
               makeLangText ("Sustain: positivo alarga la cola de cada nota; negativo la acorta, más seco.",
                             "Sustain: positive lengthens the tail of each note; negative shortens it, drier."));

    setupCompKnob();

    setupToggle (consoleButton, consoleAttachment, "console", ThemePalette::consoleColour,
                 makeLangText ("Emulación de consola: satura como una consola después del EQ y la dinámica (armónicos impares) y suma un bus muy leve. Apagado, Torvel es transparente.",
                               "Console emulation: saturates like a console after the EQ and dynamics (odd harmonics) and adds a very light bus. Off, Torvel is transparent."));
    setupKnob (driveKnob, "drive", "DRIVE", ThemePalette::consoleColour,
               makeLangText ("Cuánto satura CONSOLE: 0 dB casi limpio, 12 dB sutil, 36 dB muy saturado. Compensa el nivel: cambia el color, no el volumen.",
                             "How much CONSOLE saturates: 0 dB almost clean, 12 dB subtle, 36 dB heavily saturated. Level is compensated: changes the colour, not the volume."));
    // The console row is low and wide: DRIVE's value sits beside its knob.
    driveKnob.slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 62, 15);
    driveKnob.label.setJustificationType (juce::Justification::centredRight);
    setupKnob (outputKnob, "output", "OUTPUT", ThemePalette::texto,
               makeLangText ("Ganancia de salida. Con LEVEL MATCH encendido, ajusta sobre el nivel ya compensado.",
                             "Output gain. With LEVEL MATCH on, it trims the already matched level."));

    addAndMakeVisible (meters);
    meters.setTooltip (makeLangText ("IN: pico de entrada. GR: lo que reduce el compresor. OUT: pico de salida. Un clic pone las lecturas a cero.",
                                     "IN: input peak. GR: compressor gain reduction. OUT: output peak. Click to reset the readings."));

    setupToggle (polarityButton, polarityAttachment, "polarity", ThemePalette::texto,
                 makeLangText ("Invierte la polaridad (fase 180°). Útil con micros que se cancelan entre sí.",
                               "Inverts polarity (180° phase). Useful with mics that cancel each other."));
    setupToggle (bypassButton, bypassAttachment, "bypass", ThemePalette::alertRed,
                 makeLangText ("Deja pasar la señal sin procesar. La latencia se mantiene, así que puedes comparar sin saltos.",
                               "Passes the signal unprocessed. Latency is kept, so you can compare without jumps."));
    setupToggle (levelMatchButton, levelMatchAttachment, "level_match", ThemePalette::texto,
                 makeLangText ("Conserva el nivel percibido: compensa sola la sonoridad que añade o quita Torvel. Comparas el carácter, no el volumen.",
                               "Preserves perceived level: automatically compensates the loudness Torvel adds or removes. You compare character, not volume."));
    setupToggle (deltaButton, deltaAttachment, "delta", ThemePalette::alertRed,
                 makeLangText ("Escucha solo lo que Torvel cambia (salida menos entrada). No lo dejes puesto al exportar.",
                               "Listen only to what Torvel changes (output minus input). Do not leave it on when exporting."));

    addAndMakeVisible (presetsButton);
    presetsButton.setColour (juce::TextButton::textColourOffId, ThemePalette::texto);
    presetsButton.setTooltip (makeLangText ("Presets: los tuyos, guardar y volver a los valores de inicio.",
                                            "Presets: your own, save, and back to the default settings."));

    setupTopBar();

    setupToggle (safetyButton, safetyAttachment, "guard", ThemePalette::texto,
                 makeLangText ("Limitador de seguridad: un techo fijo a 0 dB al final de todo. Encendido no hace nada mientras no te pases.",
                               "Safety limiter: a fixed 0 dB ceiling at the very end. While on, it does nothing unless you go over."));

    setTopBarTooltips();

    emblemDrawable = createEmblemDrawable();
    addAndMakeVisible (titleButton);
    addAndMakeVisible (expandArrowButton);
    addAndMakeVisible (expandBarButton);
    setupClicks();

    // Added after the compact controls: the scope panel and the LED column
    // must lie above the wide strip where they overlap it.
    addChildComponent (wideStrip);
    addChildComponent (visor);
    addChildComponent (ledColumn);
    ledColumn.setTooltip (makeLangText ("Reducción del gate (G, lila) y del compresor (C, latón), en dB.",
                                        "Gate (G, lilac) and compressor (C, brass) gain reduction, in dB."));

    // Every press anywhere in the editor, children included, reaches
    // mouseDown, which opens a new undo step.
    addMouseListener (this, true);

    setTooltipsEnabled (SettingsStore::tipsEnabled());

    expanded = getStoredExpanded();
    updateExpandButtons();

    // The buttons whose faces follow state read right from the start, not
    // blank until the first tick.
    updateStateTexts();
    updateBarTexts();

    const auto base = baseSizeFor (expanded);
    setSize (base.width, base.height);

    startTimer (33);
}

TorvelContent::~TorvelContent()
{
    removeMouseListener (this);
    stopTimer();
    // Modal boxes drawn with our look-and-feel go before it does.
    aboutBox.reset();
    presetOverwriteBox.reset();

    closeMenu (presetsMenuWindow);
    closeMenu (themeMenuWindow);
    // The theme window before the theme editor it shows; neither calls back.
    themeDialog.reset();
    themeEditor.reset();
    tooltipWindow.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void TorvelContent::setupKnob (KnobUnit& unit, const juce::String& parameterId, const juce::String& caption,
                               juce::Colour fillColour, const LangText& tooltip)
{
    setupCaption (unit.label, caption);
    addAndMakeVisible (unit.label);

    auto& slider = unit.slider;
    // The slider makes its value box when the box style is set, with the
    // look-and-feel it has at that moment: only once it is our child is
    // that ours, with the theme's text colour and font.
    addAndMakeVisible (slider);
    slider.setRepaintsOnMouseActivity (true);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 15);
    slider.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    slider.setTooltip (tooltip);

    unit.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterId, slider);

    returnToDefaultOnDoubleClick (slider, processor.apvts.getParameter (parameterId));
}

void TorvelContent::setupToggle (juce::TextButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                                 const juce::String& parameterId, juce::Colour onColour, const LangText& tooltip)
{
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setTooltip (tooltip);
    addAndMakeVisible (button);
    attachment = std::make_unique<ButtonAttachment> (processor.apvts, parameterId, button);
}

void TorvelContent::setupEqCurve()
{
    addAndMakeVisible (eqCurve);

    auto band = [this] (const char* frequencyId, const char* gainId, juce::Colour colour, const char* name) {
        EqCurveView::Band b;
        b.frequencyParameter = processor.apvts.getParameter (frequencyId);
        b.gainParameter = processor.apvts.getParameter (gainId);
        b.colour = colour;
        b.name = name;
        return b;
    };
    eqCurve.bands[0] = band ("lf_freq", "lf_gain", ThemePalette::lowBandColour, "LOW");
    eqCurve.bands[1] = band ("hf_freq", "hf_gain", ThemePalette::highBandColour, "HIGH");

    eqCurve.setTooltip (makeLangText (
        "Lo que hace el EQ: la curva de los filtros y las cuatro bandas juntas (también las que solo se ven en la tira grande), de ±18 dB. "
        "Arrastra los círculos de LOW y HIGH: a los lados cambias la frecuencia y arriba o abajo la ganancia. Doble clic en un círculo: 0 dB.",
        "What the EQ is doing: the curve of the filters and all four bands together (including those only shown in the large strip), ±18 dB. "
        "Drag the LOW and HIGH circles: sideways changes the frequency, up or down the gain. Double-click a circle: 0 dB."));
}

void TorvelContent::setupCompKnob()
{
    // The one compact knob without an attachment: it drives four compressor
    // parameters at once, and the timer moves it to follow them.
    setupCaption (compKnob.label, "COMP");
    addAndMakeVisible (compKnob.label);

    auto& slider = compKnob.slider;
    addAndMakeVisible (slider); // before its value box is made, as in setupKnob
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 64, 15);
    slider.textFromValueFunction = [] (double value) { return juce::String (juce::roundToInt (value * 100.0)) + " %"; };
    slider.setRange (0.0, 1.0, 0.0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, ThemePalette::acento);
    slider.setRepaintsOnMouseActivity (true);
    slider.setDoubleClickReturnValue (true, 0.0);

    // One user action (a drag, a double-click, an Alt-click) is one gesture
    // on the four parameters, however many values it passes; a change that
    // comes without a drag around it is wrapped in a gesture of its own.
    slider.onDragStart = [this] {
        compDragging = true;
        processor.beginCompMacroGesture();
    };
    slider.onDragEnd = [this] {
        processor.endCompMacroGesture();
        compDragging = false;
    };
    slider.onValueChange = [this] {
        if (! compDragging)
            processor.beginCompMacroGesture();

        processor.applyCompMacro ((float) compKnob.slider.getValue());

        if (! compDragging)
            processor.endCompMacroGesture();
    };
    slider.setTooltip (makeLangText (
        "Compresor en una perilla: baja el umbral (0 a −20 dB) y sube el ratio (1,5:1 a 4:1) a la vez, con compensación de nivel automática. En la tira grande se ajusta cada mando.",
        "One-knob compressor: lowers the threshold (0 to −20 dB) and raises the ratio (1.5:1 to 4:1) together, with automatic makeup gain. The large strip has every control."));
}

void TorvelContent::setupTopBar()
{
    for (auto* button : { &undoButton, &redoButton, &slotAButton, &slotBButton, &copySlotButton, &langButton, &tipsButton })
        addAndMakeVisible (*button);

    // A and B show the current slot by their text colour, not by toggling.
    slotAButton.setColour (juce::TextButton::textColourOffId, ThemePalette::rotulos);
    slotBButton.setColour (juce::TextButton::textColourOffId, ThemePalette::rotulos);

    undoButton.onClick = [this] { processor.undoRedo (false); };
    redoButton.onClick = [this] { processor.undoRedo (true); };
    slotAButton.onClick = [this] { processor.selectSlot (0); };
    slotBButton.onClick = [this] { processor.selectSlot (1); };
    copySlotButton.onClick = [this] { processor.copyToOtherSlot(); };

    // The language is per user: painted texts change at the repaint, the
    // button's own text and the tooltips at the next tick and tip.
    langButton.onClick = [this] {
        SettingsStore::setEnglish (! SettingsStore::isEnglish());
        repaint();

        if (themeEditor != nullptr)
            themeEditor->refreshTexts();
    };

    tipsButton.setClickingTogglesState (true);
    tipsButton.setToggleState (SettingsStore::tipsEnabled(), juce::dontSendNotification);
    // The click has already flipped the toggle: the flag is per user, the
    // tooltip window this editor's own.
    tipsButton.onClick = [this] {
        const bool enabled = tipsButton.getToggleState();
        SettingsStore::setTipsEnabled (enabled);
        setTooltipsEnabled (enabled);
    };
}

void TorvelContent::setupClicks()
{
    presetsButton.onClick = [this] { showPresetsMenu(); };
    titleButton.onClick = [this] { showAboutBox(); };

    expandArrowButton.onClick = [this] { setExpanded (! expanded); };
    expandBarButton.onClick = [this] { setExpanded (! expanded); };
}

void TorvelContent::setTopBarTooltips()
{
    undoButton.setTooltip (makeLangText ("Deshacer (Ctrl+Z).", "Undo (Ctrl+Z)."));
    redoButton.setTooltip (makeLangText ("Rehacer (Ctrl+Y).", "Redo (Ctrl+Y)."));

    const auto compare = makeLangText ("Compara dos ajustes completos del plugin: A y B.",
                                       "Compare two complete plugin settings: A and B.");
    slotAButton.setTooltip (compare);
    slotBButton.setTooltip (compare);

    copySlotButton.setTooltip (makeLangText ("Copia el ajuste actual al otro.", "Copy the current setting to the other one."));
    langButton.setTooltip (makeLangText ("Idioma: español / inglés.", "Language: Spanish / English."));
    tipsButton.setTooltip (makeLangText ("Enciende o apaga estas ayudas.", "Turn these hints on or off."));
}

//==============================================================================
bool TorvelContent::getStoredExpanded() const
{
    return (bool) processor.apvts.state.getProperty (expandedProperty, false);
}

void TorvelContent::setExpanded (bool shouldBeExpanded)
{
    // Interface state, never an undo step; written also when unchanged.
    processor.apvts.state.setProperty (expandedProperty, shouldBeExpanded, nullptr);

    if (shouldBeExpanded == expanded)
        return;

    expanded = shouldBeExpanded;
    updateExpandButtons();

    const auto base = baseSizeFor (expanded);
    setSize (base.width, base.height);

    if (onScaleChange)
        onScaleChange();
}

void TorvelContent::setTooltipsEnabled (bool enabled)
{
    if (! enabled)
    {
        tooltipWindow.reset();
        return;
    }

    if (tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<LangTooltipWindow>();
        tooltipWindow->setLookAndFeel (&lnf);
    }
}

void TorvelContent::updateExpandButtons()
{
    // Only the compact view hides settings; the expanded one shows them all.
    const auto hidden = expanded ? std::vector<juce::String>() : getHiddenActiveSections (processor.makeStripParams());

    for (auto* button : { &expandArrowButton, &expandBarButton })
    {
        button->expandArrow = ! expanded;
        button->activityDot = ! hidden.empty();
    }

    expandBarButton.caption = getExpandCaption (expanded, SettingsStore::isEnglish());
    expandTooltip = makeExpandTooltip (expanded, hidden);

    // Setting a tooltip that is showing restarts it: only when it changed.
    if (expandArrowButton.getTooltip() != expandTooltip)
    {
        expandArrowButton.setTooltip (expandTooltip);
        expandBarButton.setTooltip (expandTooltip);
    }

    expandArrowButton.repaint();
    expandBarButton.repaint();
}

//==============================================================================
void TorvelContent::mouseDown (const juce::MouseEvent&)
{
    // The processor's step call writes pending parameter changes into the
    // tree first: the tree takes them on a timer, and a change it had not
    // taken yet would otherwise land in the new step.
    processor.beginUndoStep();
}

bool TorvelContent::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (! modifiers.isCtrlDown())
        return false;

    // X11 reports Ctrl+Z as 'z'. Other modifiers are not looked at, so
    // Ctrl+Alt+Z undoes like Ctrl+Z.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    bool redo = false;
    if (code == 'Z')
        redo = modifiers.isShiftDown();
    else if (code == 'Y')
        redo = true;
    else
        return false;

    processor.undoRedo (redo);
    return true;
}

//==============================================================================
void TorvelContent::timerCallback()
{
    // The editor's pop-ups are windows of their own, and JUCE leaves a menu
    // open when the component it belongs to is hidden or loses its window:
    // they would float on without the editor.
    if (! isOnScreen())
        closePopups();
    else if (themeMenuWindow != nullptr)
        keepTheKeyboardForTheThemeMenu();

    if (ThemePalette::getSerial() != themeSerialSeen)
        refreshTheme();

    takeMeterBlock();

    eqCurve.updateCurve (eqSettingsOf (processor.makeStripParams()), processor.getSampleRate());

    const auto summary = getCompSummaryText();
    if (summary != lastCompSummary)
    {
        lastCompSummary = summary;
        repaint (compArea);
    }

    followCompressor();
    updateStateTexts();
    followStoredView();
    updateBarTexts();
}

void TorvelContent::takeMeterBlock()
{
    // Only a new block has new figures: without one the meters stand still
    // rather than decay, and the slots are left to the blocks to come.
    auto& slots = processor.engine.meters;
    const auto count = (int) slots.blockCount.load (std::memory_order_acquire);
    if (count == lastMeterBlock)
        return;

    lastMeterBlock = count;

    MeterReading reading;
    reading.inputPeakLeft = slots.inputPeakLeft.exchange (0.0f);
    reading.inputPeakRight = slots.inputPeakRight.exchange (0.0f);
    reading.outputPeakLeft = slots.outputPeakLeft.exchange (0.0f);
    reading.outputPeakRight = slots.outputPeakRight.exchange (0.0f);
    reading.compReductionDb = slots.compReductionDb.exchange (0.0f);
    const auto gateReductionDb = slots.gateReductionDb.exchange (0.0f);
    // The editor shows no limiter figure; taking it only starts a new interval.
    slots.limiterReductionDb.exchange (0.0f);

    if (expanded)
    {
        visor.update (reading, gateReductionDb);
        ledColumn.setReadings (gateReductionDb, reading.compReductionDb);
    }
    else
    {
        meters.update (reading);
    }

    if (std::abs (reading.compReductionDb - lastCompGr) > 0.05f)
    {
        lastCompGr = reading.compReductionDb;
        repaint (compArea);
    }
}

void TorvelContent::followCompressor()
{
    // The knob shows the threshold the macro would have set (-20 dB per
    // turn), fully up at -20 dB or lower, and 0 while the compressor is off.
    // A drag in progress is the user's: the knob is left alone.
    if (compDragging)
        return;

    auto value = [this] (const char* id) { return (double) plainValueOf (*processor.apvts.getParameter (id)); };
    const double target = value ("comp_on") > 0.5 ? juce::jlimit (0.0, 1.0, -value ("comp_thresh") / 20.0) : 0.0;

    auto& slider = compKnob.slider;
    if (std::abs (slider.getValue() - target) > 0.0001)
        slider.setValue (target, juce::dontSendNotification);
}

void TorvelContent::updateStateTexts()
{
    for (auto* shape : { &lowShapeButton, &highShapeButton })
        shape->setButtonText (shape->getToggleState() ? "BELL" : "SHELF");

    // Safety off is a warning in every theme: the fixed alert colour.
    const bool safe = safetyButton.getToggleState();
    safetyButton.setButtonText (safe ? "SAFETY" : "SAFETY OFF");
    safetyButton.setColour (juce::TextButton::textColourOffId, safe ? ThemePalette::rotulos : ThemePalette::alertRed);

    const int slot = processor.currentSlot;
    slotAButton.setColour (juce::TextButton::textColourOffId, slot == 0 ? ThemePalette::texto : ThemePalette::rotulos);
    slotBButton.setColour (juce::TextButton::textColourOffId, slot == 1 ? ThemePalette::texto : ThemePalette::rotulos);
    copySlotButton.setButtonText (slot == 0 ? "A > B" : "B > A");
}

void TorvelContent::followStoredView()
{
    // A host restore can flip the stored view while the editor is open.
    const bool stored = getStoredExpanded();
    if (stored != expanded)
        setExpanded (stored);

    // The tooltip lists the hidden settings in force, which any parameter
    // change can alter.
    updateExpandButtons();
}

void TorvelContent::updateBarTexts()
{
    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());

    langButton.setButtonText (SettingsStore::isEnglish() ? "EN" : "ES");

    const auto name = processor.getPresetName();
    const auto presetText = (name.isEmpty() ? juce::String ("Init") : name) + juce::String::fromUTF8 ("  \xe2\x96\xbe");
    if (presetsButton.getButtonText() != presetText)
        presetsButton.setButtonText (presetText);
}

bool TorvelContent::isOnScreen() const
{
    // What JUCE itself knows, without asking the window system: a host that
    // only unmaps its window is not seen here, and the menus close then
    // because the editor loses the keyboard focus.
    for (auto* component = static_cast<const juce::Component*> (this); component != nullptr;
         component = component->getParentComponent())
        if (! component->isVisible())
            return false;

    return getPeer() != nullptr;
}

void TorvelContent::keepTheKeyboardForTheThemeMenu()
{
    // The theme menu takes its keys through the editor's window. It opens
    // as the about box goes, and the window manager then hands the focus to
    // a window of its choice; on a busy machine that choice can come after
    // the editor took the focus, and lands on the window the editor sits in.
    // The editor takes the keyboard back from that window, never from any
    // other.
    if (auto* peer = getPeer())
        takeKeyboardFocusBackFromAWindowAround (*peer);
}

void TorvelContent::closePopups()
{
    aboutBox.reset();
    closeMenu (presetsMenuWindow);
    closeMenu (themeMenuWindow);

    if (themeEditor != nullptr)
        themeEditor->closePicker();

    if (tooltipWindow != nullptr && tooltipWindow->isVisible())
        tooltipWindow->hideTip();
}

//==============================================================================
void TorvelContent::refreshTheme()
{
    const auto fresh = ThemePalette::snapshot();
    recolourComponentTree (*this, paletteSnapshot, fresh);
    paletteSnapshot = fresh;
    themeSerialSeen = ThemePalette::getSerial();

    lnf.applyPalette();

    // The tooltip window has no parent, so the walk above never reaches it.
    if (tooltipWindow != nullptr)
        tooltipWindow->sendLookAndFeelChange();

    // The emblem's cut-out shows the background colour.
    emblemDrawable = createEmblemDrawable();
    repaint();

    // The editor paints the background where a host's size leaves room
    // beside the content.
    if (auto* editor = getParentComponent())
        editor->repaint();
}
} // namespace torvel
