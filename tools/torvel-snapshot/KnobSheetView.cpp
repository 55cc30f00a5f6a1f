// The "knobs" view: a sheet of the look-and-feel's knobs and buttons in the
// current theme, plain and big, enabled and disabled, highlighted and
// two-sided, with a caption under each.

#include "SnapshotView.h"

#include "EditorFonts.h"
#include "KnobPainter.h"
#include "LangText.h"
#include "SettingsStore.h"
#include "ThemePalette.h"
#include "TorvelLookAndFeel.h"

namespace torvel::snapshot
{
namespace
{
// Renders a sheet of knobs, buttons and a tooltip into one picture. The constructor lays the rows
// out from top to bottom, adding real sliders and buttons as children and recording titles and
// captions; paint then draws those texts and the states that need direct calls to the drawing
// code. nextRowTop is the cursor the row helpers share, so the order of their calls is the order
// on the sheet. The registration at the end builds a new sheet for each render.
constexpr int cellWidth = 110;
constexpr int titleHeight = 24;
constexpr int captionHeight = 16;
constexpr float pi = juce::MathConstants<float>::pi;

struct KnobSample
{
    const char* caption;
    double minimum, maximum, value;
    bool enabled = true;
    // Null leaves the slider without the maxText property.
    const char* maxText = nullptr;
};

// Captions sit under their items; the sheet paints them and the section
// titles, real components draw themselves through the look-and-feel.
class KnobSheet : public juce::Component
{
public:
    KnobSheet()
    {
        setLookAndFeel (&lnf);

        addKnobRow ("Knobs", 80, false, {
            { "0..1 at 0", 0.0, 1.0, 0.0 },
            { "0..1 at 0.6", 0.0, 1.0, 0.6 },
            { "-24..24 at 0", -24.0, 24.0, 0.0 },
            { "-24..24 at +12", -24.0, 24.0, 12.0 },
            { "-24..24 at -18", -24.0, 24.0, -18.0 },
            { "disabled", 0.0, 1.0, 0.6, false },
        });

        addKnobRow ("Big knobs", 110, true, {
            { "20..20000 Hz", 20.0, 20000.0, 1000.0 },
            { "ratio, max \xe2\x88\x9e", 1.0, 20.0, 4.0, true, "\xe2\x88\x9e" },
            { "-60..0 dB", -60.0, 0.0, -20.0 },
            { "-24..24 at +6", -24.0, 24.0, 6.0 },
            { "0.5..5", 0.5, 5.0, 2.0 },
            { "disabled", -24.0, 24.0, 6.0, false },
        });

        // Saved before addCaptionsRow moves the cursor. This is the top of the row's title, so
        // paintPainterRow adds titleHeight to reach the knobs, and the row size of 80 has to match
        // the cell height used there.
        painterRowTop = nextRowTop;
        addCaptionsRow ("Painter (hover, strip style, fill override)", 80,
                        { "highlighted", "two-sided, highlighted", "disabled", "strip style", "strip, two-sided", "fill override" });

        addButtonRow();
        // Comes last because the height is known only after the tooltip row has moved the cursor.
        // The width is six columns of 110 plus 10 px on each side, 680.
        setSize (cellWidth * 6 + 20, nextRowTop + 10);
    }

    // The members are destroyed before the Component base, so the sheet has to let go of lnf here;
    // JUCE asserts in debug builds when a look-and-feel is deleted while a component still uses
    // it.
    ~KnobSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (ThemePalette::fondo);

        for (const auto& title : titles)
        {
            g.setColour (ThemePalette::texto);
            g.setFont (boldFont (12.0f, 0.08f));
            g.drawText (title.text, title.area, juce::Justification::centredLeft, true);
        }

        g.setFont (plainFont (10.0f));
        g.setColour (ThemePalette::rotulos);
        // The captions are UTF-8 bytes (one holds an infinity sign), hence the explicit
        // conversion.
        for (const auto& caption : captions)
            g.drawText (juce::String::fromUTF8 (caption.text), caption.area, juce::Justification::centred, true);

        paintPainterRow (g);
        paintButtonStates (g);
    }

private:
    struct Title
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    struct Caption
    {
        // Not a copy: the text must outlive the sheet, as the string literals passed in do.
        const char* text;
        juce::Rectangle<int> area;
    };

    juce::Rectangle<int> cellArea (int column, int top, int height) const
    {
        return { 10 + column * cellWidth, top, cellWidth, height };
    }

    void addTitle (const juce::String& text)
    {
        titles.push_back ({ text, { 10, nextRowTop, getWidthForTitles(), titleHeight } });
        nextRowTop += titleHeight;
    }

    // Worked out from the columns because the sheet has no size yet while the constructor adds
    // titles.
    static int getWidthForTitles() { return cellWidth * 6; }

    // Gives each sample one column, so more than six would run past the sheet's right edge. In the
    // first row the title is at y 10, the knobs start at 34, the captions at 114, and the cursor
    // ends at 138 for the next title.
    void addKnobRow (const char* title, int size, bool big, std::initializer_list<KnobSample> samples)
    {
        addTitle (title);
        int column = 0;

        for (const auto& sample : samples)
        {
            auto& slider = *sliders.emplace_back (std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag,
                                                                                   juce::Slider::NoTextBox));
            // The range goes first: the skew is computed from it and setValue clamps to it.
            slider.setRange (sample.minimum, sample.maximum);
            // 20..20000 has a ratio of 1000, so its geometric mean, about 632, lands at
            // mid-travel; 1..20 and 0.5..5 stay linear. Testing the minimum first keeps ranges
            // that start at or below zero out of the division and the square root.
            if (sample.minimum > 0.0 && sample.maximum / sample.minimum > 100.0) // a frequency: logarithmic
                slider.setSkewFactorFromMidPoint (std::sqrt (sample.minimum * sample.maximum));
            slider.setValue (sample.value, juce::dontSendNotification);
            slider.setEnabled (sample.enabled);
            if (big)
                slider.getProperties().set (KnobProperties::scale, true);
            if (sample.maxText != nullptr)
                slider.getProperties().set (KnobProperties::maxText, juce::String::fromUTF8 (sample.maxText));

            const auto cell = cellArea (column++, nextRowTop, size);
            slider.setBounds (cell.withSizeKeepingCentre (size, size));
            addAndMakeVisible (slider);
            captions.push_back ({ sample.caption, cell.withY (cell.getBottom()).withHeight (captionHeight) });
        }

        nextRowTop += size + captionHeight + 8;
    }

    // Reserves the same space as a knob row of this size but creates no components;
    // paintPainterRow fills the gap.
    void addCaptionsRow (const char* title, int size, std::initializer_list<const char*> texts)
    {
        addTitle (title);
        int column = 0;
        for (const auto* text : texts)
        {
            const auto cell = cellArea (column++, nextRowTop, size);
            captions.push_back ({ text, cell.withY (cell.getBottom()).withHeight (captionHeight) });
        }
        nextRowTop += size + captionHeight + 8;
    }

    // drawKnob called directly: the states a headless slider cannot show
    // (hover) and the strip renderer's way of calling it.
    void paintPainterRow (juce::Graphics& g)
    {
        const auto colours = KnobColours::fromPalette();
        const auto fill = ThemePalette::destacado;
        // Angles run clockwise from 12 o'clock, so this sweep of 288 degrees is centred on 2 pi,
        // straight up. The strip style's -2.4 to 2.4 is centred there too, with about 275 degrees.
        const float start = 1.2f * pi, end = 2.8f * pi;

        // Uses the same cellArea as the captions, so each knob stays above its text: column 0
        // gives a 68 px square at x 31 inside the 110 x 80 cell.
        const auto knobIn = [&] (int column) {
            return cellArea (column, painterRowTop + titleHeight, 80).toFloat().withSizeKeepingCentre (68.0f, 68.0f);
        };

        drawKnob (g, knobIn (0), 0.6f, -1.0f, start, end, fill, colours, false, true, true);
        drawKnob (g, knobIn (1), 0.3f, 0.5f, start, end, fill, colours, false, true, true);
        drawKnob (g, knobIn (2), 0.6f, -1.0f, start, end, fill, colours, false, false, false);
        drawKnob (g, knobIn (3).reduced (10.0f), 0.7f, -1.0f, -2.4f, 2.4f, fill, colours, false, true, false);
        drawKnob (g, knobIn (4).reduced (10.0f), 0.35f, 0.5f, -2.4f, 2.4f, fill, colours, false, true, false);

        // Only the copy gets the other fill colour. The fill argument stays the same as in the
        // other columns, so the picture shows which of the two is used when the first flag is
        // true.
        auto withFill = colours;
        withFill.fill = ThemePalette::acento;
        drawKnob (g, knobIn (5), 0.8f, -1.0f, start, end, fill, withFill, true, true, false);
    }

    void addButtonRow()
    {
        addTitle ("Buttons (off, on, on without click-toggling, hover, down, disabled, disabled on, too long)");
        // Taken after the title, unlike painterRowTop, and before the first addButton call,
        // because buttonArea reads it.
        buttonRowTop = nextRowTop;

        const auto addButton = [this] (int slot, const char* text, bool toggles, bool on, bool enabled) {
            auto& button = *buttons.emplace_back (std::make_unique<juce::TextButton> (text));
            button.setClickingTogglesState (toggles);
            button.setToggleState (on, juce::dontSendNotification);
            button.setEnabled (enabled);
            button.setBounds (buttonArea (slot));
            return &button;
        };

        addAndMakeVisible (addButton (0, "BYPASS", true, false, true));
        addAndMakeVisible (addButton (1, "BYPASS", true, true, true));
        addAndMakeVisible (addButton (2, "BYPASS", false, true, true));
        // Children for their colours, hidden: paintButtonStates draws them.
        hovered = addButton (3, "BYPASS", true, false, true);
        pressed = addButton (4, "BYPASS", true, true, true);
        addChildComponent (hovered);
        addChildComponent (pressed);
        addAndMakeVisible (addButton (5, "BYPASS", true, false, false));
        addAndMakeVisible (addButton (6, "BYPASS", true, true, false));
        addAndMakeVisible (addButton (7, "A TEXT THAT IS FAR TOO LONG", true, false, true));

        nextRowTop += 2 * 30 + 8;

        addTitle ("Tooltip");
        tooltipArea = { 10, nextRowTop, 300, 70 };
        nextRowTop += tooltipArea.getHeight() + 8;
    }

    // Four buttons to a line: slot 5 is the second on the second line, at x 160 and 34 px below
    // buttonRowTop. Eight slots fill the two lines addButtonRow reserves.
    juce::Rectangle<int> buttonArea (int slot) const
    {
        return { 10 + (slot % 4) * 150, buttonRowTop + (slot / 4) * 30 + 4, 130, 22 };
    }

    // Hover and down cannot be had headless: drawn through the
    // look-and-feel with those flags.
    void paintButtonStates (juce::Graphics& g)
    {
        for (auto [button, highlighted, down] : { std::tuple { hovered, true, false }, std::tuple { pressed, false, true } })
        {
            // setOrigin adds to the current origin, so without restoring the state the second
            // button would be shifted by the first one's position.
            const juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (button->getPosition());
            lnf.drawButtonBackground (g, *button, {}, highlighted, down);
            lnf.drawButtonText (g, *button, highlighted, down);
        }

        const auto tip = langTextHalf (makeLangText ("Umbral del compresor: por encima de \xc3\xa9l se reduce la ganancia.",
                                                     "Compressor threshold: above it the gain is reduced, by the ratio."),
                                       SettingsStore::isEnglish());
        // Only the width and height are used; the position and the 1920 x 1080 area just stand in
        // for a mouse and a screen.
        const auto bounds = lnf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 1920, 1080 });
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (tooltipArea.getPosition());
        lnf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
    }

    // Declared before the sliders and buttons so that it is destroyed after them; they find it
    // through the sheet, their parent.
    TorvelLookAndFeel lnf;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    // Owned by buttons. Each button is allocated on its own, so the pointer stays valid when the
    // vector grows.
    juce::TextButton* hovered = nullptr;
    juce::TextButton* pressed = nullptr;
    std::vector<Title> titles;
    std::vector<Caption> captions;
    int nextRowTop = 10;
    int painterRowTop = 0;
    int buttonRowTop = 0;
    juce::Rectangle<int> tooltipArea;
};

const SnapshotView::Registration knobs {
    "knobs", "knobs (plain, big, two-sided, disabled, highlighted) and buttons in the theme",
    [] (float scale) {
        KnobSheet sheet;
        return renderComponent (sheet, scale);
    }
};
} // namespace
} // namespace torvel::snapshot
