/*
 * Builds a fixed-size page of knobs, toggles and two button rows from one table, and paints the
 * panels they lie on. Knobs and toggles are tied to their parameters by attachments, which carry
 * changes both ways. The hit shape and focus rows have none: a click writes through setParam, and
 * a timer that runs while the strip is visible reads the parameters back to decide which button is
 * lit. Control colours are copied when the page is built, whereas paint reads the palette afresh.
 * Positions in the table and in paint are separate numbers that must agree.
 */
#include "WideStrip.h"

#include "EditorFonts.h"
#include "KnobPainter.h"
#include "LangText.h"
#include "ParameterValues.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

#include <cmath>

namespace torvel
{
// A knob's place in this list is its index in knobs, which findKnob looks up by id. The order is
// free, but a knob in the page table whose id is missing here would have no unit to be built into.
const std::array<const char*, WideStrip::numKnobs> WideStrip::knobParameterIds {
    "gate_thresh", "gate_release", "gate_hyst", "gate_range", "comp_thresh", "comp_ratio", "comp_release",
    "comp_hpsc", "comp_link", "comp_mix", "tr_attack", "tr_sustain", "input", "output", "drive", "hpf", "lpf",
    "hf_gain", "hf_freq", "hmf_gain", "hmf_freq", "hmf_q", "lmf_gain", "lmf_freq", "lmf_q", "lf_gain", "lf_freq",
};

// The place in this list is the index into both buttons and buttonAttachments, so one lookup
// serves the pair.
const std::array<const char*, WideStrip::numButtons> WideStrip::buttonParameterIds {
    "console", "mono", "gate_on", "gate_fast", "comp_on", "comp_slow", "comp_auto", "comp_channel", "sc_int",
    "comp_makeup", "polarity", "hf_bell", "lf_bell", "hmf_mul3", "lmf_div3", "eq_on", "dyn_before_eq",
};

// A name's index is also the plain value a click writes to tr_shape, so the order here has to
// follow the parameter's.
const std::array<const char*, WideStrip::numHitShapes> WideStrip::hitShapeNames { "SHARP", "NATURAL", "ROUND" };
// Left edges before rowIndent is added: 14, 56 and 106 land at 26, 68 and 118. With the widths 38,
// 46 and 40 the buttons end at 64, 114 and 158, leaving 4 px between neighbours.
const std::array<int, WideStrip::numHitShapes> WideStrip::hitShapeX { 14, 56, 106 };
const std::array<int, WideStrip::numHitShapes> WideStrip::hitShapeWidths { 38, 46, 40 };

const std::array<const char*, WideStrip::numFocusBands> WideStrip::focusBandNames { "FULL", "LOW", "MID", "HIGH" };
// In each pair the first number goes to tr_det_hp and the second to tr_det_lp. Some edges are
// shared, 20 by FULL and LOW, 20000 by FULL and HIGH, so both numbers are needed to tell the bands
// apart.
const std::array<std::array<double, 2>, WideStrip::numFocusBands> WideStrip::focusBands { {
    { 20.0, 20000.0 },
    { 20.0, 200.0 },
    { 150.0, 3000.0 },
    { 2000.0, 20000.0 },
} };

namespace
{
constexpr int panelWidth = 262;
constexpr int toggleHeight = 17;
constexpr int rowIndent = 12;
constexpr int hitShapeRowY = 384;
// Four buttons of 30 px, one every 33, start at 26, 59, 92 and 125 and end at 155.
constexpr int focusRowX = 26, focusRowY = 415, focusButtonWidth = 30, focusButtonStep = 33;

template <size_t N>
int indexOf (const std::array<const char*, N>& ids, const juce::String& id)
{
    // A linear search that returns the first match, or -1 for an id that is not in the list, which
    // a caller must rule out before indexing.
    for (size_t i = 0; i < N; ++i)
        if (id == ids[i])
            return (int) i;
    return -1;
}

bool withinTwoPercent (float value, double target)
{
    // The margin is relative, so one test serves low and high edges alike: 20 accepts values
    // between 19.6 and 20.4, 20000 between 19600 and 20400. It absorbs the small shift that
    // snapping to the parameter's range can cause. The target must not be 0.
    return std::abs (value / (float) target - 1.0f) < 0.02f;
}
} // namespace

// Knob positions are centres with a radius, toggle positions top-left
// corners with a width; the two rows keep their geometry in the strip's row
// tables and take only their tooltip from here.
struct WideStrip::PageControl
{
    enum Kind
    {
        plainKnob,
        bigKnob,
        toggle,
        hitShapeRow,
        focusRow
    };

    Kind kind;
    const char* parameterId;
    const char* text;           // caption or button text, UTF-8
    const juce::Colour* colour; // a palette role, read when the control is built
    int x, y, size;
    const char* minText;        // texts at the ends of a big knob's arc in place
    const char* maxText;        // of the range's own ends, or nullptr
    const char* spanishTooltip;
    const char* englishTooltip;
};

namespace
{
using enum WideStrip::PageControl::Kind;

// The page in the order its controls are built, which is also their order
// as children. A big knob's range-end texts are the range's own ends except
// where those mislead: the ratio's end, 100:1, is what its value text calls
// infinite; fully left switches a filter off; and the low-pass travels down
// from 12 kHz to 3 kHz, so its range object's end is not the knob's.
const WideStrip::PageControl pageControls[] = {
    { toggle, "console", "ON", &ThemePalette::consoleColour, 98, 8, 40, nullptr, nullptr,
      "Emulación de consola: satura como una consola después del EQ y la dinámica (armónicos impares) y suma un bus muy leve. Apagado, Torvel es transparente.",
      "Console emulation: saturates like a console after the EQ and dynamics (odd harmonics) and adds a very light bus. Off, Torvel is transparent." },
    { plainKnob, "drive", "DRIVE", &ThemePalette::consoleColour, 200, 17, 10, nullptr, nullptr,
      "Cuánto satura CONSOLE: 0 dB casi limpio, 12 dB sutil, 36 dB muy saturado. Compensa el nivel: cambia el color, no el volumen.",
      "How much CONSOLE saturates: 0 dB almost clean, 12 dB subtle, 36 dB heavily saturated. Level is compensated: changes the colour, not the volume." },
    { toggle, "mono", "MONO", &ThemePalette::texto, 222, 8, 46, nullptr, nullptr,
      "Procesa solo el canal izquierdo y lo saca por los dos.",
      "Processes only the left channel and sends it to both outputs." },
    { toggle, "gate_on", "ON", &ThemePalette::gateColour, 162, 48, 40, nullptr, nullptr,
      "Enciende el gate / expansor.",
      "Turns the gate / expander on." },
    { toggle, "gate_fast", "FAST", &ThemePalette::gateColour, 208, 48, 48, nullptr, nullptr,
      "Ataque rápido del gate (0,1 ms): abre al instante, para baterías.",
      "Fast gate attack (0.1 ms): opens instantly, for drums." },
    { bigKnob, "gate_thresh", "THRESHOLD", &ThemePalette::gateColour, 56, 112, 20, nullptr, nullptr,
      "Umbral del gate en dBFS: por debajo, la señal baja lo que diga RANGE.",
      "Gate threshold in dBFS: below it, the signal drops by RANGE." },
    { bigKnob, "gate_range", "RANGE", &ThemePalette::gateColour, 128, 112, 20, nullptr, nullptr,
      "Cuánto baja la señal con el gate cerrado (dB reales).",
      "How much the signal drops with the gate closed (real dB)." },
    { bigKnob, "gate_release", "RELEASE", &ThemePalette::gateColour, 200, 112, 20, nullptr, nullptr,
      "Lo que tarda el gate en cerrar.",
      "How long the gate takes to close." },
    { plainKnob, "gate_hyst", "HYST", &ThemePalette::gateColour, 254, 106, 10, nullptr, nullptr,
      "Histéresis: el gate cierra estos dB por debajo del umbral, para que no tartamudee.",
      "Hysteresis: the gate closes this many dB below the threshold, so it does not chatter." },
    { bigKnob, "comp_ratio", "RATIO", &ThemePalette::acento, 56, 230, 20, nullptr, "\xe2\x88\x9e",
      "Ratio de compresión.",
      "Compression ratio." },
    { bigKnob, "comp_thresh", "THRESHOLD", &ThemePalette::acento, 128, 230, 20, nullptr, nullptr,
      "Umbral del compresor en dBFS.",
      "Compressor threshold in dBFS." },
    { bigKnob, "comp_release", "RELEASE", &ThemePalette::acento, 200, 230, 20, nullptr, nullptr,
      "Liberación del compresor (con AUTO, depende del programa).",
      "Compressor release (with AUTO, program dependent)." },
    { plainKnob, "comp_hpsc", "HPSC", &ThemePalette::acento, 38, 288, 9, nullptr, nullptr,
      "Paso alto en el sidechain: los graves no hacen comprimir.",
      "High-pass in the sidechain: lows do not trigger compression." },
    { plainKnob, "comp_link", "LINK", &ThemePalette::acento, 82, 288, 9, nullptr, nullptr,
      "Enlace estéreo: 100 % los dos canales comprimen igual.",
      "Stereo link: at 100 % both channels compress the same." },
    { plainKnob, "comp_mix", "MIX", &ThemePalette::acento, 126, 288, 9, nullptr, nullptr,
      "Mezcla con la señal sin comprimir (compresión en paralelo).",
      "Blend with the uncompressed signal (parallel compression)." },
    { toggle, "comp_on", "ON", &ThemePalette::acento, 162, 178, 40, nullptr, nullptr,
      "Enciende el compresor.",
      "Turns the compressor on." },
    { toggle, "comp_slow", "SLOW", &ThemePalette::acento, 208, 178, 48, nullptr, nullptr,
      "Ataque lento: deja pasar más el golpe.",
      "Slow attack: lets more of the hit through." },
    { toggle, "comp_auto", "AUTO", &ThemePalette::acento, 18, 320, 54, nullptr, nullptr,
      "Liberación automática, según el programa.",
      "Automatic, program-dependent release." },
    { toggle, "comp_channel", "CHANNEL", &ThemePalette::acento, 78, 320, 64, nullptr, nullptr,
      "Compresor feed-forward (para grabar); apagado, feedback como la consola.",
      "Feed-forward compressor (for tracking); off, feedback like the console." },
    { toggle, "sc_int", "SC INT", &ThemePalette::acento, 148, 320, 56, nullptr, nullptr,
      "El EQ pasa al sidechain del compresor: comprime según el EQ sin cambiar el sonido (de-esser).",
      "The EQ moves to the compressor sidechain: compresses by the EQ without changing the tone (de-esser)." },
    { toggle, "comp_makeup", "MAKEUP", &ThemePalette::acento, 210, 320, 60, nullptr, nullptr,
      "Compensación de nivel automática.",
      "Automatic makeup gain." },
    { hitShapeRow, "tr_shape", nullptr, &ThemePalette::acento, 0, 0, 0, nullptr, nullptr,
      "Forma del golpe: SHARP inmediata, NATURAL rápida y limpia, ROUND más redonda.",
      "Hit shape: SHARP instant, NATURAL fast and clean, ROUND rounder." },
    { focusRow, "tr_det_hp", nullptr, &ThemePalette::acento, 0, 0, 0, nullptr, nullptr,
      "Qué escucha el detector de transitorios: todo, graves (bombo), medios (caja) o agudos (clic, charles).",
      "What the transient detector listens to: everything, lows (kick), mids (snare) or highs (click, hi-hats)." },
    { plainKnob, "tr_attack", "ATTACK", &ThemePalette::acento, 204, 396, 17, nullptr, nullptr,
      "Transitorios: positivo realza el golpe, negativo lo suaviza.",
      "Transients: positive emphasises the hit, negative softens it." },
    { plainKnob, "tr_sustain", "SUSTAIN", &ThemePalette::acento, 250, 396, 17, nullptr, nullptr,
      "Transitorios: positivo alarga la cola, negativo la acorta.",
      "Transients: positive lengthens the tail, negative shortens it." },
    { bigKnob, "input", "INPUT", &ThemePalette::texto, 356, 614, 20, nullptr, nullptr,
      "Ganancia de entrada.",
      "Input gain." },
    { bigKnob, "output", "OUTPUT", &ThemePalette::texto, 478, 614, 20, nullptr, nullptr,
      "Ganancia de salida.",
      "Output gain." },
    { toggle, "polarity", "\xc3\x98", &ThemePalette::texto, 404, 600, 26, nullptr, nullptr,
      "Invierte la polaridad (180°).",
      "Inverts polarity (180°)." },
    { bigKnob, "hpf", "HPF", &ThemePalette::secundario, 356, 50, 20, "OFF", "350",
      "Paso alto (18 dB/oct): a la izquierda del todo, OFF.",
      "High-pass (18 dB/oct): fully left is OFF." },
    { bigKnob, "lpf", "LPF", &ThemePalette::secundario, 476, 50, 20, "OFF", "3k",
      "Paso bajo (12 dB/oct): a la izquierda del todo, OFF.",
      "Low-pass (12 dB/oct): fully left is OFF." },
    { bigKnob, "hf_gain", "GAIN", &ThemePalette::highBandColour, 336, 156, 20, nullptr, nullptr,
      "Ganancia de HF (agudos).",
      "HF gain (highs)." },
    { bigKnob, "hf_freq", "FREQ", &ThemePalette::highBandColour, 417, 156, 20, nullptr, nullptr,
      "Frecuencia de HF.",
      "HF frequency." },
    { toggle, "hf_bell", "BELL", &ThemePalette::highBandColour, 476, 147, 44, nullptr, nullptr,
      "HF en campana en vez de shelf.",
      "HF as a bell instead of a shelf." },
    { bigKnob, "hmf_gain", "GAIN", &ThemePalette::secundario, 336, 262, 20, nullptr, nullptr,
      "Ganancia de HMF (medios altos).",
      "HMF gain (high mids)." },
    { bigKnob, "hmf_freq", "FREQ", &ThemePalette::secundario, 417, 262, 20, nullptr, nullptr,
      "Frecuencia de HMF.",
      "HMF frequency." },
    { bigKnob, "hmf_q", "Q", &ThemePalette::secundario, 498, 262, 20, nullptr, nullptr,
      "Anchura de HMF (Q proporcional: se estrecha al subir la ganancia).",
      "HMF width (proportional Q: narrows as gain rises)." },
    { toggle, "hmf_mul3", "x3", &ThemePalette::secundario, 342, 220, 28, nullptr, nullptr,
      "Multiplica por 3 la frecuencia de HMF (hasta ~21 kHz).",
      "Multiplies the HMF frequency by 3 (up to ~21 kHz)." },
    { toggle, "eq_on", "EQ ON", &ThemePalette::secundario, 432, 325, 50, nullptr, nullptr,
      "Enciende el EQ y los filtros.",
      "Turns the EQ and filters on." },
    { toggle, "dyn_before_eq", "C>EQ", &ThemePalette::secundario, 488, 325, 50, nullptr, nullptr,
      "Pone la dinámica antes del EQ.",
      "Puts the dynamics before the EQ." },
    { bigKnob, "lmf_gain", "GAIN", &ThemePalette::lowMidBandColour, 336, 404, 20, nullptr, nullptr,
      "Ganancia de LMF (medios graves).",
      "LMF gain (low mids)." },
    { bigKnob, "lmf_freq", "FREQ", &ThemePalette::lowMidBandColour, 417, 404, 20, nullptr, nullptr,
      "Frecuencia de LMF.",
      "LMF frequency." },
    { bigKnob, "lmf_q", "Q", &ThemePalette::lowMidBandColour, 498, 404, 20, nullptr, nullptr,
      "Anchura de LMF (Q proporcional).",
      "LMF width (proportional Q)." },
    { toggle, "lmf_div3", "/3", &ThemePalette::lowMidBandColour, 342, 362, 28, nullptr, nullptr,
      "Divide por 3 la frecuencia de LMF (medios graves).",
      "Divides the LMF frequency by 3 (low mids)." },
    { bigKnob, "lf_gain", "GAIN", &ThemePalette::lowBandColour, 336, 510, 20, nullptr, nullptr,
      "Ganancia de LF (graves).",
      "LF gain (lows)." },
    { bigKnob, "lf_freq", "FREQ", &ThemePalette::lowBandColour, 417, 510, 20, nullptr, nullptr,
      "Frecuencia de LF.",
      "LF frequency." },
    { toggle, "lf_bell", "BELL", &ThemePalette::lowBandColour, 476, 501, 44, nullptr, nullptr,
      "LF en campana en vez de shelf.",
      "LF as a bell instead of a shelf." },
};
} // namespace

// The three parameters are dereferenced at once, so tr_shape, tr_det_hp and tr_det_lp have to
// exist in the processor's tree. The strip keeps references to them, and the processor must
// therefore outlive it.
WideStrip::WideStrip (TorvelAudioProcessor& owner)
    : processor (owner),
      hitShapeParameter (*owner.apvts.getParameter ("tr_shape")),
      focusHighPassParameter (*owner.apvts.getParameter ("tr_det_hp")),
      focusLowPassParameter (*owner.apvts.getParameter ("tr_det_lp"))
{
    // Its own size from the start; the content places it.
    setSize (560, 668);
    for (const auto& control : pageControls)
        addPageControl (control);

    // The console panel is one low row: DRIVE's caption goes left of its knob.
    auto& drive = *findKnob ("drive");
    // After the loop, since addKnob has already given the caption its usual place below the knob.
    // The new box ends at 146 + 38 = 184, one pixel before the knob's box, which starts at 200 -
    // 15 = 185, and its middle is at y = 17, level with the knob's centre.
    drive.label.setJustificationType (juce::Justification::centredRight);
    drive.label.setBounds (146, 11, 38, 12);
}

WideStrip::~WideStrip()
{
    // Before any control goes, so no tick reaches a half-destroyed row.
    stopTimer();
}

KnobUnit* WideStrip::findKnob (const juce::String& parameterId)
{
    // The pointer leads into the strip's own array: it stays valid as long as the strip does and
    // must not be deleted. An unknown id gives nullptr.
    const int index = indexOf (knobParameterIds, parameterId);
    return index >= 0 ? &knobs[(size_t) index] : nullptr;
}

juce::TextButton* WideStrip::findButton (const juce::String& parameterId)
{
    const int index = indexOf (buttonParameterIds, parameterId);
    return index >= 0 ? &buttons[(size_t) index] : nullptr;
}

//==============================================================================
void WideStrip::addKnob (KnobUnit& unit, const juce::String& parameterId, const juce::String& caption,
                         juce::Colour colour, int x, int y, int radius, bool big, const juce::String& tooltip)
{
    auto& slider = unit.slider;
    // A child first, so anything the slider builds from its look-and-feel
    // is built from the editor's.
    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The value shows only in the bubble: the page has no room for boxes.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    slider.setRepaintsOnMouseActivity (true);
    // Shows the value bubble while dragging and while hovering, with a hover time-out of 2000 ms,
    // and makes it a child of the strip.
    slider.setPopupDisplayEnabled (true, true, this, 2000);
    // drawRotarySlider reads this to choose between its two radii and to decide whether to draw
    // the range-end texts.
    slider.getProperties().set (KnobProperties::scale, big);
    slider.setTooltip (tooltip);

    // A big knob's box leaves room around the knob for its tick dots and the
    // texts at both ends of its range.
    const int side = 2 * radius + (big ? 36 : 10);
    // The box is centred on (x, y). A big knob of radius 20 at (56, 112) has a side of 76 and
    // starts at (18, 74); a plain one of radius 9 has a side of 28. drawRotarySlider takes the
    // same room off again, so the knob comes out at the radius given here.
    slider.setBounds (x - side / 2, y - side / 2, side, side);

    unit.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterId, slider);
    returnToDefaultOnDoubleClick (slider, processor.apvts.getParameter (parameterId));

    auto& label = unit.label;
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (boldFont (9.0f));
    label.setColour (juce::Label::textColourId, ThemePalette::rotulos);
    // Clicks on a caption that overlaps its knob's box reach the knob.
    label.setInterceptsMouseClicks (false, false);
    // The gap below the knob depends on its kind: a big knob of radius 20 at y = 112 has its
    // caption at 112 + 20 + 12 = 144, a plain one of radius 9 at y = 288 has it at 300.
    label.setBounds (x - 40, y + radius + (big ? 12 : 3), 80, 12);
    addAndMakeVisible (label);
}

void WideStrip::addButton (juce::TextButton& button, std::unique_ptr<ButtonAttachment>& attachment,
                           const juce::String& parameterId, const juce::String& text, juce::Colour colour,
                           int x, int y, int width, const juce::String& tooltip)
{
    button.setButtonText (text);
    // Needed twice over: the attachment relies on the button changing state on a click, and the
    // look-and-feel shows on colours only for buttons that toggle this way.
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, colour);
    button.setTooltip (tooltip);
    button.setBounds (x, y, width, toggleHeight);
    addAndMakeVisible (button);
    // Made once the button is set up; it takes the parameter's current value as the toggle state,
    // and must be destroyed before the button it listens to.
    attachment = std::make_unique<ButtonAttachment> (processor.apvts, parameterId, button);
}

void WideStrip::addRowButton (juce::TextButton& button, const char* text, juce::Colour colour, juce::Rectangle<int> bounds,
                              const juce::String& tooltip)
{
    // No attachment is made here, so the caller has to set onClick for a click to reach a
    // parameter.
    button.setButtonText (text);
    // Toggles when clicked, for an immediate answer; no radio group, since
    // the timer decides from the parameters which button stays lit.
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, colour);
    button.setTooltip (tooltip);
    button.setBounds (bounds);
    addAndMakeVisible (button);
}

//==============================================================================
void WideStrip::addPageControl (const PageControl& control)
{
    // Some captions hold characters outside ASCII, such as the polarity sign, so the bytes have to
    // be decoded as UTF-8 explicitly.
    const auto text = juce::String::fromUTF8 (control.text);
    const auto tooltip = makeLangText (control.spanishTooltip, control.englishTooltip);
    const char* id = control.parameterId;

    switch (control.kind)
    {
        case plainKnob:
        case bigKnob:
        {
            // findKnob gives nullptr for an unknown id, so a knob in the table must have its id in
            // knobParameterIds.
            auto& unit = *findKnob (id);
            addKnob (unit, id, text, *control.colour, control.x, control.y, control.size, control.kind == bigKnob, tooltip);
            // Set only when the table has a text, because drawRangeEndTexts takes a property that
            // exists, even an empty one, in place of the range's limit. For hpf this puts OFF at
            // the left end and 350 at the right.
            if (control.minText != nullptr)
                unit.slider.getProperties().set (KnobProperties::minText, juce::String::fromUTF8 (control.minText));
            if (control.maxText != nullptr)
                unit.slider.getProperties().set (KnobProperties::maxText, juce::String::fromUTF8 (control.maxText));
            break;
        }
        case toggle:
        {
            // The cast would turn -1 into a huge index, so a toggle's id must be in
            // buttonParameterIds. The same index picks the button and its attachment slot.
            const auto index = (size_t) indexOf (buttonParameterIds, id);
            addButton (buttons[index], buttonAttachments[index], id, text, *control.colour, control.x, control.y,
                       control.size, tooltip);
            break;
        }
        case hitShapeRow:
            addHitShapeRow (*control.colour, tooltip);
            break;
        case focusRow:
            addFocusRow (*control.colour, tooltip);
            break;
    }
}

void WideStrip::addHitShapeRow (juce::Colour colour, const juce::String& tooltip)
{
    for (int i = 0; i < numHitShapes; ++i)
    {
        auto& button = hitShapeButtons[(size_t) i];
        addRowButton (button, hitShapeNames[(size_t) i], colour,
                      { hitShapeX[(size_t) i] + rowIndent, hitShapeRowY, hitShapeWidths[(size_t) i], toggleHeight }, tooltip);
        button.onClick = [this, i] { onHitShapeClick (i); };
    }
}

void WideStrip::addFocusRow (juce::Colour colour, const juce::String& tooltip)
{
    for (int i = 0; i < numFocusBands; ++i)
    {
        auto& button = focusButtons[(size_t) i];
        addRowButton (button, focusBandNames[(size_t) i], colour,
                      { focusRowX + i * focusButtonStep, focusRowY, focusButtonWidth, toggleHeight }, tooltip);
        button.onClick = [this, i] { onFocusClick (i); };
    }
}

//==============================================================================
void WideStrip::setParam (const juce::String& parameterId, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    // Hosts take values from 0 to 1, so the plain value is first snapped to a legal step and then
    // converted: on a linear range from 0 to 2, 1 goes out as 0.5.
    const auto& range = parameter->getNormalisableRange();
    // The gesture marks the change as one user edit, so a host can record it as automation; begin
    // and end have to stay paired.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    parameter->endChangeGesture();
}

void WideStrip::onHitShapeClick (int index)
{
    setParam ("tr_shape", (float) index);
}

void WideStrip::onFocusClick (int index)
{
    // Two gestures, the high-pass edge first, as a host records them.
    const auto& band = focusBands[(size_t) index];
    // Between the two writes the pair can match no band: going from LOW to HIGH, the edges are
    // 2000 and 200 for a moment.
    setParam ("tr_det_hp", (float) band[0]);
    setParam ("tr_det_lp", (float) band[1]);
}

int WideStrip::findFocusBand() const
{
    const float hp = plainValueOf (focusHighPassParameter);
    const float lp = plainValueOf (focusLowPassParameter);

    // No two bands lie within the margin of each other on both edges, so at most one can match and
    // the order of the search does not matter. Edges such as 20 and 5000, set by automation, match
    // none and give -1.
    for (int k = 0; k < numFocusBands; ++k)
    {
        const auto& band = focusBands[(size_t) k];
        if (withinTwoPercent (hp, band[0]) && withinTwoPercent (lp, band[1]))
            return k;
    }
    return -1;
}

// JUCE calls this when the strip's own visible flag changes. 66 ms is about 15 ticks a second;
// after the strip is shown, the rows may lag until the first of them.
void WideStrip::visibilityChanged()
{
    // The rows follow their parameters only while anyone can see them.
    if (isVisible())
        startTimer (66);
    else
        stopTimer();
}

void WideStrip::timerCallback()
{
    // The parameters overrule whatever a click did to the toggles: clicking the lit button turns
    // it off, and the next tick lights it again because its parameter still has the same value.
    const int shape = (int) plainValueOf (hitShapeParameter);
    const int focus = findFocusBand();

    // Without notification, since a notified change would run onClick and write the parameters
    // from the timer.
    for (int j = 0; j < numHitShapes; ++j)
        hitShapeButtons[(size_t) j].setToggleState (j == shape, juce::dontSendNotification);
    for (int j = 0; j < numFocusBands; ++j)
        focusButtons[(size_t) j].setToggleState (j == focus, juce::dontSendNotification);
}

//==============================================================================
void WideStrip::fillSectionPanel (juce::Graphics& g, int x, int y, int height)
{
    g.setColour (ThemePalette::panel);
    // The width is the same for both columns: from x = 12 a panel reaches 274, from x = 286 it
    // reaches 548, which leaves 12 px between them and 12 at the right of the 560 px strip.
    g.fillRoundedRectangle ((float) x, (float) y, (float) panelWidth, (float) height, 5.0f);
}

void WideStrip::drawSectionTitle (juce::Graphics& g, int x, int y, const juce::String& text, juce::Colour colour)
{
    g.setFont (boldFont (10.0f, 0.12f));
    g.setColour (colour);
    g.drawText (text, x, y, 200, 14, juce::Justification::centredLeft, true);
}

void WideStrip::paint (juce::Graphics& g)
{
    const bool english = SettingsStore::isEnglish();
    // Takes the English text first, while inLanguage wants the Spanish one first.
    const auto title = [english] (const char* englishText, const char* spanishText) {
        return inLanguage (english, spanishText, englishText);
    };

    // The left column is stacked with 6 px gaps: 0 to 34, 40 to 164, 170 to 344, 350 to 438, then
    // the scope's plate from 444 to 666. The controls on a panel have their positions in
    // pageControls, so moving one here means moving those rows too.
    fillSectionPanel (g, 12, 0, 34);
    drawSectionTitle (g, 22, 10, "CONSOLE", ThemePalette::consoleColour);
    fillSectionPanel (g, 12, 40, 124);
    drawSectionTitle (g, 22, 49, "GATE", ThemePalette::texto);
    fillSectionPanel (g, 12, 170, 174);
    drawSectionTitle (g, 22, 179, title ("COMPRESSOR", "COMPRESOR"), ThemePalette::texto);
    fillSectionPanel (g, 12, 350, 88);
    drawSectionTitle (g, 22, 359, title ("TRANSIENTS", "TRANSITORIOS"), ThemePalette::texto);

    // Set again here, as the last title left its own font and colour on the context.
    g.setFont (plainFont (8.0f));
    g.setColour (ThemePalette::rotulos);
    g.drawText ("HIT SHAPE", 26, 372, 80, 10, juce::Justification::centredLeft, true);
    g.drawText ("FOCUS", 26, 403, 80, 10, juce::Justification::centredLeft, true);

    // The scope panel lies on this plate.
    g.setColour (ThemePalette::placa);
    g.fillRoundedRectangle (12.0f, 444.0f, (float) panelWidth, 222.0f, 5.0f);

    fillSectionPanel (g, 286, 0, 100);
    drawSectionTitle (g, 296, 9, title ("FILTERS", "FILTROS"), ThemePalette::secundario);

    // A band's panel is 100 px high and its knobs are centred 50 px down: 106 + 50 = 156 for HF,
    // 460 + 50 = 510 for LF, as in the page table. The jump from 212 to 354 leaves room for the
    // equalizer's own panel at 318 to 348.
    const struct
    {
        const char* name;
        int y;
        juce::Colour colour;
    } bands[] = {
        { "HF", 106, ThemePalette::highBandColour },
        { "HMF", 212, ThemePalette::secundario },
        { "LMF", 354, ThemePalette::lowMidBandColour },
        { "LF", 460, ThemePalette::lowBandColour },
    };
    for (const auto& band : bands)
    {
        fillSectionPanel (g, 286, band.y, 100);
        g.setColour (band.colour);
        g.fillRoundedRectangle (286.0f, (float) band.y + 6.0f, 4.0f, 88.0f, 2.0f);
        drawSectionTitle (g, 298, band.y + 9, band.name, band.colour);
    }

    fillSectionPanel (g, 286, 318, 30);
    drawSectionTitle (g, 298, 326, title ("EQUALIZER", "ECUALIZADOR"), ThemePalette::rotulos);
    // Ends at 566 + 100 = 666, level with the plate on the left and 2 px above the strip's bottom
    // edge.
    fillSectionPanel (g, 286, 566, 100);
    drawSectionTitle (g, 296, 575, "MASTER", ThemePalette::texto);
}
} // namespace torvel
