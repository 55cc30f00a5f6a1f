/*
 * Shows the input and output meters and one of three scopes, and keeps the chosen tab in the
 * processor's state tree. Data comes in through update: it folds the reading into the peaks that
 * paint later draws, feeds the scopes, and then brings the tab buttons back in line with the
 * stored tab. A click on a tab and a restored project both end in setTab, which sets the tree, the
 * button states and the views' visibility together.
 */
#include "Visor.h"

#include "EditorFonts.h"
#include "LangText.h"
#include "LevelText.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

#include <algorithm>

namespace torvel
{
namespace
{
constexpr int margin = 6;
constexpr int meterColumnWidth = 16;
constexpr int meterFootHeight = 26; // room for the peak value under a meter
constexpr int tabRowHeight = 18;
constexpr int tabGap = 4;

struct TabStyle
{
    const char* caption;
    juce::Colour colour;
    const char* tooltipSpanish;
    const char* tooltipEnglish;
};

// Read when a Visor is built; a later theme change re-colours the buttons.
std::array<TabStyle, Visor::numTabs> tabStyles()
{
    // The rows follow the order of Visor::Tab, since setUpTabs indexes them by tab number. One
    // Spanish literal is split after \xb1 because a hex escape takes in all the hex digits that
    // follow, and the "a" after it would be read as one.
    return { {
        { "GATE", ThemePalette::gateColour,
          "Gate: el nivel de entrada de los \xc3\xbaltimos 4 s (gris), el umbral (l\xc3\xadnea discontinua) y lo que deja pasar (lila).",
          "Gate: the input level over the last 4 s (grey), the threshold (dashed line) and what it lets through (lilac)." },
        { "COMP", ThemePalette::acento,
          "Compresor: su curva (entrada abajo, salida a la izquierda, en dBFS), el umbral y el punto de la se\xc3\xb1" "al ahora.",
          "Compressor: its curve (input at the bottom, output on the left, in dBFS), the threshold and the signal right now." },
        { "EQ", ThemePalette::secundario,
          "EQ: la curva entera; arrastra los c\xc3\xadrculos de las cuatro bandas (frecuencia a los lados, ganancia arriba o abajo).",
          "EQ: the whole curve; drag the circles of the four bands (frequency sideways, gain up or down)." },
    } };
}
} // namespace

const juce::Identifier Visor::scopeTabProperty ("scopeTab");

Visor::Visor (TorvelAudioProcessor& p) : processor (p)
{
    setUpTabs();
    addAndMakeVisible (gateView);
    addAndMakeVisible (compView);
    addAndMakeVisible (eqView);
    setUpEqBands();
    // Last, because it hides two of the views that addAndMakeVisible has just shown. It also
    // writes the value back, so a tree without the property now holds 2.
    setTab (getStoredTab());
}

void Visor::setUpTabs()
{
    const auto styles = tabStyles();
    for (int tab = 0; tab < numTabs; ++tab)
    {
        auto& button = tabButtons[(size_t) tab];
        const auto& style = styles[(size_t) tab];
        button.setButtonText (style.caption);
        // The look-and-feel gives on colours only to buttons that toggle when clicked. A click on
        // the lit tab switches it off first; onClick then runs setTab, which lights it again.
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonOnColourId, style.colour);
        button.onClick = [this, tab] { setTab (tab); };
        addAndMakeVisible (button);
    }
    for (int tab = 0; tab < numTabs; ++tab)
        tabButtons[(size_t) tab].setTooltip (makeLangText (styles[(size_t) tab].tooltipSpanish,
                                                           styles[(size_t) tab].tooltipEnglish));
}

// A parameter that cannot be found leaves its band without a handle.
void Visor::setUpEqBands()
{
    struct BandBinding
    {
        const char* frequencyId;
        const char* gainId;
        juce::Colour colour;
        const char* name;
    };
    // Indexed by band number, so the order here has to match that of eqView.bands. The parameters
    // belong to the processor; the colours are copied.
    const BandBinding bindings[EqCurveView::numBands] {
        { "lf_freq", "lf_gain", ThemePalette::lowBandColour, "LF" },
        { "lmf_freq", "lmf_gain", ThemePalette::lowMidBandColour, "LMF" },
        { "hmf_freq", "hmf_gain", ThemePalette::secundario, "HMF" },
        { "hf_freq", "hf_gain", ThemePalette::highBandColour, "HF" },
    };
    for (size_t band = 0; band < eqView.bands.size(); ++band)
        eqView.bands[band] = { processor.apvts.getParameter (bindings[band].frequencyId),
                               processor.apvts.getParameter (bindings[band].gainId),
                               bindings[band].colour, bindings[band].name };
}

juce::ValueTree Visor::stateRoot() const
{
    return processor.apvts.state;
}

int Visor::getStoredTab() const
{
    const int stored = stateRoot().getProperty (scopeTabProperty, (int) eqTab);
    return juce::jlimit ((int) gateTab, (int) eqTab, stored);
}

void Visor::setTab (int tab)
{
    // Interface state: kept with the project, never in the undo history.
    stateRoot().setProperty (scopeTabProperty, tab, nullptr);

    // Without notification, as a notified toggle change would call onClick and so enter setTab
    // again.
    for (int i = 0; i < numTabs; ++i)
        tabButtons[(size_t) i].setToggleState (i == tab, juce::dontSendNotification);

    // The number is not clamped here: one outside 0 to 2 would leave no view showing.
    gateView.setVisible (tab == gateTab);
    compView.setVisible (tab == compTab);
    eqView.setVisible (tab == eqTab);
}

int Visor::litTab() const
{
    if (tabButtons[gateTab].getToggleState())
        return gateTab;
    return tabButtons[compTab].getToggleState() ? (int) compTab : (int) eqTab;
}

void Visor::update (const MeterReading& reading, float gateReductionDb)
{
    peaks.take (reading);

    // One snapshot of the parameters serves all three scopes within a tick. With +6 dB of input
    // trim, a louder channel at -18 dB reaches the gate and compressor views as -12 dB.
    const auto p = processor.makeStripParams();
    // The engine takes its input peaks ahead of the input trim; the gate and
    // the compressor hear the trimmed level.
    const auto level = linearToDb (std::max (reading.inputPeakLeft, reading.inputPeakRight)) + (float) p.inputDb;

    // With the gate off a reduction of 0 is pushed, whatever gateReductionDb holds, while level
    // and threshold still go in and the history keeps moving.
    gateView.push (level, p.gateOn != 0 ? gateReductionDb : 0.0f, (float) p.gateThresholdDb);
    compView.setState (compressorSettingsOf (p), level, reading.compReductionDb);
    eqView.updateCurve (eqSettingsOf (p), processor.getSampleRate());

    // A state restore may have changed the stored tab.
    if (getStoredTab() != litTab())
        setTab (getStoredTab());

    // The union is a single rectangle, so with the meters at opposite edges it spans the panel
    // between them too. Before the first layout both areas are empty and nothing is repainted
    // here.
    auto dirty = juce::Rectangle<int>();
    for (auto area : { inMeterArea, outMeterArea })
        if (! area.isEmpty())
            dirty = dirty.isEmpty() ? meterClickArea (area) : dirty.getUnion (meterClickArea (area));
    if (! dirty.isEmpty())
        repaint (dirty);
}

juce::Rectangle<int> Visor::meterClickArea (juce::Rectangle<int> meterArea) noexcept
{
    // The 14 px above and below take in the two texts: a meter at (6, 6) of 16 by 100 gives (4,
    // -8) and 20 by 128.
    return { meterArea.getX() - 2, meterArea.getY() - 14,
             std::max (meterArea.getWidth() + 4, 0), std::max (meterArea.getHeight() + 28, 0) };
}

void Visor::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    if (meterClickArea (inMeterArea).contains (position) || meterClickArea (outMeterArea).contains (position))
    {
        peaks.clearHolds();
        repaint();
    }
}

void Visor::resized()
{
    auto area = getLocalBounds().reduced (margin);

    auto leftColumn = area.removeFromLeft (meterColumnWidth);
    inMeterArea = leftColumn.withTrimmedBottom (meterFootHeight);
    auto rightColumn = area.removeFromRight (meterColumnWidth);
    outMeterArea = rightColumn.withTrimmedBottom (meterFootHeight);

    auto middle = area.reduced (margin, 0);
    auto tabRow = middle.removeFromBottom (tabRowHeight);
    // A panel 400 px wide leaves 344 for the middle, so a tab is (344 - 8) / 3 = 112 px. The
    // division rounds down, and up to 2 px may stay free at the right.
    const auto tabWidth = std::max ((middle.getWidth() - 2 * tabGap) / numTabs, 0);
    for (int tab = 0; tab < numTabs; ++tab)
    {
        if (tab > 0)
            tabRow.removeFromLeft (tabGap);
        tabButtons[(size_t) tab].setBounds (tabRow.removeFromLeft (tabWidth));
    }

    middle.removeFromBottom (margin);
    for (auto* scope : { static_cast<juce::Component*> (&gateView), static_cast<juce::Component*> (&compView),
                         static_cast<juce::Component*> (&eqView) })
        scope->setBounds (middle);
}

void Visor::paint (juce::Graphics& g)
{
    g.setColour (ThemePalette::placa);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    drawSideMeter (g, inMeterArea, peaks.in, peaks.inHold, "IN");
    drawSideMeter (g, outMeterArea, peaks.out, peaks.outHold, "OUT");
}

juce::Colour Visor::barColour (float levelDb) noexcept
{
    if (levelDb > 0.0f)
        return ThemePalette::alertRed;
    return levelDb > -6.0f ? ThemePalette::acento : ThemePalette::secundario;
}

juce::String Visor::peakHoldText (float peakHold)
{
    return gainToDbText (peakHold);
}

void Visor::drawSideMeter (juce::Graphics& g, juce::Rectangle<int> meterArea, const float (&levels)[2],
                           float peakHold, const juce::String& label)
{
    const auto area = meterArea.toFloat();
    const auto top = area.getY() + 12.0f;
    const auto barHeight = std::max (area.getBottom() - top, 0.0f);
    const auto bottom = top + barHeight;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto x = area.getX() + 9.0f * (float) channel;
        g.setColour (ThemePalette::placa2);
        g.fillRoundedRectangle (x, top, 6.0f, barHeight, 1.5f);

        // The bar spans -60 dB to +6 dB.
        const auto db = linearToDb (levels[channel]);
        // 66 is the span from -60 to +6 dB. On a bar 132 px high, -27 dB lights 33 * 132 / 66 = 66
        // px, half of it; at -60 dB or below nothing is lit, and above +6 dB the bar stays full.
        const auto litTop = bottom - (juce::jlimit (-60.0f, 6.0f, db) + 60.0f) * barHeight / 66.0f;
        g.setColour (barColour (db));
        g.fillRoundedRectangle (x, litTop, 6.0f, std::max (bottom - litTop, 0.0f), 1.5f);
    }

    g.setColour (ThemePalette::rotulos);
    g.setFont (boldFont (8.0f));
    g.drawText (label, juce::Rectangle<float> (area.getX() - 6.0f, area.getY(), std::max (area.getWidth() + 12.0f, 0.0f), 11.0f),
                juce::Justification::centred, true);

    // peakHold is a linear gain, so 1.0 is 0 dB, the same limit above which barColour turns red.
    g.setColour (peakHold > 1.0f ? ThemePalette::alertRed : ThemePalette::texto);
    g.setFont (plainFont (9.0f));
    g.drawText (peakHoldText (peakHold),
                juce::Rectangle<float> (area.getX() - 8.0f, area.getBottom() + 3.0f, area.getWidth() + 16.0f, 12.0f),
                juce::Justification::centred, true);
}
} // namespace torvel
