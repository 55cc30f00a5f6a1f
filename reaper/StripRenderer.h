#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace torvel
{
class TorvelAudioProcessor;
struct MeterBallistics;

// One instance's controls drawn as a narrow vertical strip into an image that
// its owner copies elsewhere: the mixer strip (compact mode, three pages) or
// a console column (wide mode, one page). Everything is laid out on a
// logical canvas 125 units wide and scaled to the requested pixel width.
// Three cached pictures (background, controls, meters on top) keep a paint
// that changes nothing almost free.
//
// Not a component: the owner feeds it paint requests and mouse events.
// It may be made and destroyed on any thread (hosts make instances where
// they like). Its own state belongs to the one thread that feeds it at a
// time: the console's columns are fed on the message thread, the mixer
// strip on the host's thread, which is the message thread only while a
// plug-in view is open. Mouse events run on the message thread or where the
// message thread is held still (see StripEmbed). A render may run on the
// host's thread while JUCE's thread goes on; see render() for what guards
// what it reads.
class StripRenderer
{
public:
    enum Mode : int
    {
        compact = 0,
        wide = 1
    };

    enum PageIndex : int
    {
        mixPage = 0,
        dynamicsPage = 1,
        eqPage = 2,
        widePage = 3
    };

    static constexpr float logicalWidth = 125.0f;
    static constexpr float compactHeight = 400.0f;
    static constexpr float wideHeight = 680.0f;

    //==============================================================================
    // The items of a page, in logical strip units, y down from the top.
    struct Knob
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::String label;
        std::uint32_t colour = 0;
        float x = 0.0f, y = 0.0f; // centre
        float radius = 0.0f;
        bool bipolar = false; // the value arc starts at the middle
    };

    struct Toggle
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::String text;
        std::uint32_t colour = 0; // when on
        juce::Rectangle<float> bounds;    // the drawn pill
        juce::Rectangle<float> hitBounds; // the clickable area
    };

    struct Section
    {
        juce::String title;
        std::uint32_t colour = 0; // of the title
        juce::Rectangle<float> bounds; // the title sits in its first 15 units
    };

    struct BandLabel
    {
        juce::String name;
        std::uint32_t colour = 0;
        juce::Rectangle<float> bounds; // a thin colour bar; the name is drawn beside it
    };

    struct PageLink
    {
        juce::Rectangle<float> bounds;
        int targetPage = 0;
    };

    // Items keep their creation order: a knob's index in `knobs` is what the
    // hover and drag state hold.
    struct Page
    {
        std::vector<Knob> knobs;
        std::vector<Toggle> toggles;
        std::vector<Section> sections;
        std::vector<BandLabel> bandLabels;
        std::vector<PageLink> links;
        juce::Rectangle<float> eqCurveBounds; // empty: no curve
    };

    // Derives a page's rows from a few numbers: the space left under the
    // top for S sections, R knob rows and E extra units, shared by the rows,
    // with the knob radius capped.
    class PageBuilder
    {
    public:
        PageBuilder (Page& target, juce::AudioProcessorValueTreeState& parameters, Mode mode);

        void init (int sections, int knobRows, float extraHeight, float radiusCap);

        // A panel with its title row; with a parameter ID also the "ON" switch
        // whose hit area is the whole title row. Moves below the title.
        void section (const juce::String& title, juce::Colour colour, const char* switchParameterId,
                      float contentHeight);

        void knob (float x, const char* parameterId, const juce::String& label, juce::Colour colour,
                   bool bipolar = false);
        void rowToggle (float x, const char* parameterId, const juce::String& text, juce::Colour colour);
        void toggle (const char* parameterId, const juce::String& text, juce::Colour colour,
                     juce::Rectangle<float> bounds, juce::Rectangle<float> hitBounds);
        void bandLabel (const juce::String& name, juce::Colour colour);
        void curve (float height);
        void link (juce::Rectangle<float> bounds, int targetPage);

        void endRow() { y += rowHeight; }
        void endSection() { y += sectionGap; }

        static constexpr float titleHeight = 15.0f;
        static constexpr float sectionGap = 3.0f;

        Page& page;
        float y = 0.0f;
        float rowHeight = 0.0f;
        float knobRadius = 0.0f;

    private:
        juce::RangedAudioParameter* find (const char* parameterId) const;

        juce::AudioProcessorValueTreeState& tree;
        float top, height;
    };

    //==============================================================================
    StripRenderer (TorvelAudioProcessor& processor, MeterBallistics* meters, Mode mode);
    ~StripRenderer();

    // Brings the picture up to date for a pixel width; true when it changed.
    // A width of 0 or less draws nothing and returns false.
    //
    // It holds the palette's lock (ThemePalette::getLock) throughout, which
    // guards the palette, the meter record that an instance's strips share
    // (see MeterBallistics) and JUCE's typefaces, which load a glyph the
    // first time it is laid out or drawn without a lock of their own: every
    // strip picture is drawn holding it, and the only text drawn off JUCE's
    // message thread is the strips'. (The editor draws on the message
    // thread, and while it is open the host's thread is that thread.) The
    // parameters and the engine's meter slots are atomics.
    bool render (int width);

    // Whether the next render must run where JUCE's message thread is held
    // (on it, or while it is lent): the first strip of a process loads the
    // saved theme, and a new theme makes the emblem anew, which is made of
    // components. Ask holding the palette's lock, and render without letting
    // it go, so that no theme comes in between.
    bool needsMessageThread() const noexcept;

    // The picture of the last render (a null image before the first).
    const juce::Image& getImage() const noexcept;

    // The console column's title and its track colour.
    void setTitle (const juce::String& title, std::uint32_t colour);

    // The picture height at the console's column width of 170.
    int getColumnHeight() const noexcept;

    //==============================================================================
    // Mouse events, positions in pixels of a picture `width` pixels wide.
    // Every parameter change happens inside a begin/end gesture.
    bool mouseMove (juce::Point<float> position, int width, juce::ModifierKeys modifiers);
    bool mouseDown (juce::Point<float> position, int width, juce::ModifierKeys modifiers);
    bool mouseUp();
    bool mouseDoubleClick (juce::Point<float> position, int width);
    bool mouseWheelMove (juce::Point<float> position, int width, float delta, juce::ModifierKeys modifiers);

    // Opens the console window; only the compact strip has one.
    std::function<void()> onOpenConsole;

    //==============================================================================
    Mode getMode() const noexcept;
    int getCurrentPage() const noexcept;
    const Page& getPage (int index) const noexcept;
    int getHoverKnob() const noexcept;
    int getDragKnob() const noexcept;

    // Sets a parameter to its default inside one gesture.
    static void resetToDefault (juce::RangedAudioParameter& parameter);

    // Knob hit area around the knob's centre and radius.
    static juce::Rectangle<float> knobHitBounds (const Knob& knob) noexcept;

    // The compact strip's page tabs (MIX, DYN, EQ) and its STRIPS button.
    static juce::Rectangle<float> tabBounds (int tab) noexcept;
    static juce::Rectangle<float> stripsButtonBounds() noexcept;

    // Centre line of a meter row: 0 IN, 1 OUT, 2 G, 3 C.
    static float meterRowY (int row) noexcept { return 27.0f + 12.0f * (float) row; }

    // The drawing scale for a pixel width, never below 0.1.
    static float scaleForWidth (int width) noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (StripRenderer)
};
} // namespace torvel
