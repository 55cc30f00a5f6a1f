/*
 * Exercises Visor on a real TorvelAudioProcessor, then GateView and CompView on their own. The
 * chosen tab is followed between the processor's state tree, the tab buttons and the visible
 * scopes; peak readings are followed through update() into the side meters and the scopes. One
 * call of update() stands for one tick, and it is there that a restored tab or a changed parameter
 * reaches the views. Clicks on tab buttons arrive through the message loop, so those tests have to
 * run it. Picture tests sample pixels at places worked out from each view's dB scale.
 */
#include "Visor.h"

#include "EditorTestHelpers.h"
#include "LangText.h"
#include "ProcessorTestHelpers.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"
#include "ViewTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvel
{
namespace
{
// Reads the tree the processor holds at this moment, so after a host restore it sees the new one.
// An absent property converts to 0, the same as a stored tab 0.
int storedProperty (TorvelAudioProcessor& processor)
{
    return processor.apvts.state.getProperty (Visor::scopeTabProperty);
}

// The tab that is lit and the scope that is shown must agree.
::testing::AssertionResult shows (Visor& visor, int tab)
{
    juce::Component* scopes[] { &visor.getGateView(), &visor.getCompView(), &visor.getEqView() };
    for (int i = 0; i < Visor::numTabs; ++i)
    {
        if (visor.getTabButton (i).getToggleState() != (i == tab))
            return ::testing::AssertionFailure() << "tab " << i << " lit: " << visor.getTabButton (i).getToggleState();
        if (scopes[i]->isVisible() != (i == tab))
            return ::testing::AssertionFailure() << "scope " << i << " visible: " << scopes[i]->isVisible();
    }
    return ::testing::AssertionSuccess();
}

// The row of column x whose pixel is closest to `colour`: where a thin
// antialiased line crosses that column.
int rowClosestTo (const juce::Image& image, int x, juce::Colour colour, int fromRow = 0, int toRow = -1)
{
    if (toRow < 0)
        toRow = image.getHeight();
    auto distance = [colour] (juce::Colour c) {
        return std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen())
               + std::abs (c.getBlue() - colour.getBlue());
    };
    // Some row is returned even if the colour is nowhere in the column, and ties go to the upper
    // row, so a caller has to check the row it gets.
    int best = fromRow;
    for (int y = fromRow; y < toRow; ++y)
        if (distance (image.getPixelAt (x, y)) < distance (image.getPixelAt (x, best)))
            best = y;
    return best;
}

// Gives both channels of a side the same level. Levels are linear peaks with 1.0 at 0 dB, whereas
// the compressor's reduction is in dB.
MeterReading peaks (float in, float out, float compReductionDb = 0.0f)
{
    return { in, in, out, out, compReductionDb };
}

// GoogleTest builds a fresh fixture for each test, so no tab or parameter carries over. The
// processor is a member and each Visor a local of the test, so the Visor is destroyed first.
struct VisorFixture : ::testing::Test
{
    TorvelAudioProcessor processor;

    std::unique_ptr<Visor> makeVisor()
    {
        auto visor = std::make_unique<Visor> (processor);
        visor->setSize (262, 222);
        return visor;
    }
};

//==============================================================================
// Layout and tabs

TEST_F (VisorFixture, ChildrenAtTheExpandedSize)
{
    auto visor = makeVisor();
    // A 6-px margin runs round the edge, so the OUT meter starts at 262 - 6 - 16 = 240. The three
    // tabs span the scope's width: 3 · 66 + 2 · 4 = 206.
    EXPECT_EQ (visor->getInMeterArea(), juce::Rectangle<int> (6, 6, 16, 184));
    EXPECT_EQ (visor->getOutMeterArea(), juce::Rectangle<int> (240, 6, 16, 184));
    EXPECT_EQ (visor->getTabButton (0).getBounds(), juce::Rectangle<int> (28, 198, 66, 18));
    EXPECT_EQ (visor->getTabButton (1).getBounds(), juce::Rectangle<int> (98, 198, 66, 18));
    EXPECT_EQ (visor->getTabButton (2).getBounds(), juce::Rectangle<int> (168, 198, 66, 18));
    for (juce::Component* scope : { (juce::Component*) &visor->getGateView(), (juce::Component*) &visor->getCompView(),
                                    (juce::Component*) &visor->getEqView() })
        EXPECT_EQ (scope->getBounds(), juce::Rectangle<int> (28, 6, 206, 186));

    // Too small for anything: every area collapses to nothing, and the
    // picture paints without an assertion.
    visor->setSize (10, 10);
    EXPECT_TRUE (visor->getInMeterArea().isEmpty());
    EXPECT_TRUE (visor->getOutMeterArea().isEmpty());
    for (int tab = 0; tab < Visor::numTabs; ++tab)
        EXPECT_TRUE (visor->getTabButton (tab).getBounds().isEmpty()) << tab;
    for (juce::Component* scope : { (juce::Component*) &visor->getGateView(), (juce::Component*) &visor->getCompView(),
                                    (juce::Component*) &visor->getEqView() })
        EXPECT_TRUE (scope->getBounds().isEmpty());
    test::paintComponent (*visor);
}

TEST_F (VisorFixture, TabsCarryTheirCaptionsColoursAndBilingualTooltips)
{
    auto visor = makeVisor();
    const char* captions[] { "GATE", "COMP", "EQ" };
    const char* englishStarts[] { "Gate: the input level", "Compressor: its curve", "EQ: the whole curve" };
    const juce::Colour colours[] { ThemePalette::gateColour, ThemePalette::acento, ThemePalette::secundario };
    for (int tab = 0; tab < Visor::numTabs; ++tab)
    {
        auto& button = visor->getTabButton (tab);
        EXPECT_EQ (button.getButtonText(), captions[tab]);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), colours[tab]);
        EXPECT_TRUE (button.getClickingTogglesState());
        EXPECT_TRUE (langTextHalf (button.getTooltip(), true).startsWith (englishStarts[tab]));
        EXPECT_TRUE (langTextHalf (button.getTooltip(), false).containsNonWhitespaceChars());
        EXPECT_NE (langTextHalf (button.getTooltip(), false), langTextHalf (button.getTooltip(), true));
    }
    // The literal is split after the escape because a hexadecimal escape takes in every hex digit
    // that follows, and the next letter is an 'a'.
    EXPECT_TRUE (langTextHalf (visor->getTabButton (1).getTooltip(), false)
                     .contains (juce::String::fromUTF8 ("se\xc3\xb1" "al ahora")));
}

TEST_F (VisorFixture, EqBandsAreBoundToTheirParameters)
{
    auto visor = makeVisor();
    const char* gains[] { "lf_gain", "lmf_gain", "hmf_gain", "hf_gain" };
    for (int band = 0; band < EqCurveView::numBands; ++band)
    {
        const auto& b = visor->getEqView().bands[(size_t) band];
        // Compares pointers: the band must hold the processor's own parameter object, in order
        // from the lowest band up.
        EXPECT_EQ (b.gainParameter, processor.apvts.getParameter (gains[band]));
        EXPECT_TRUE (b.takesPart());
    }
    EXPECT_EQ (visor->getEqView().bands[1].colour, ThemePalette::lowMidBandColour);
}

struct StoredTabCase
{
    juce::var stored; // void: absent
    int shown;
};

// With three tabs the valid values are 0 to 2: 5 comes down to 2, -1 goes up to 0, and an absent
// property opens tab 2. The corrected value is stored during construction, and neither that nor
// setTab() may leave anything to undo.
TEST_F (VisorFixture, StoredTabIsReadClampedAndWrittenBackWithoutUndo)
{
    const StoredTabCase cases[] { { {}, 2 }, { 5, 2 }, { -1, 0 }, { 1, 1 }, { 0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.isVoid() ? juce::String ("absent") : c.stored.toString());
        // An earlier round has left its value here, so the absent case needs the property removed
        // first.
        processor.apvts.state.removeProperty (Visor::scopeTabProperty, nullptr);
        if (! c.stored.isVoid())
            processor.apvts.state.setProperty (Visor::scopeTabProperty, c.stored, nullptr);
        // copyState() flushes parameter values that have not yet reached the tree, which can
        // itself record undo steps. Flushing before the history is cleared keeps those steps out
        // of the check at the end.
        processor.apvts.copyState();
        processor.undoManager.clearUndoHistory();

        auto visor = makeVisor();
        EXPECT_TRUE (shows (*visor, c.shown));
        EXPECT_EQ (storedProperty (processor), c.shown);
        EXPECT_EQ (visor->getStoredTab(), c.shown);

        visor->setTab (c.shown == 0 ? 1 : 0);
        processor.apvts.copyState();
        EXPECT_FALSE (processor.undoManager.canUndo());
    }
}

TEST_F (VisorFixture, ClickingTheLitTabKeepsItLit)
{
    auto visor = makeVisor();
    visor->setTab (1);
    auto& button = visor->getTabButton (1);
    int clicks = 0;
    // A copy of the Visor's own handler. The replacement runs it before counting, so the counter
    // rises only once the handler has finished.
    auto handler = button.onClick;
    button.onClick = [&] { handler(); ++clicks; };

    // The click turns the button off; its handler turns it on again.
    button.triggerClick();
    // triggerClick() only posts the click, so the message loop has to run. The wait must succeed:
    // tab 1 was already chosen, and the checks below would pass without any click.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return clicks == 1; }));

    EXPECT_TRUE (shows (*visor, 1));
    EXPECT_EQ (storedProperty (processor), 1);
}

TEST_F (VisorFixture, ClickingAnotherTabShowsItsScope)
{
    auto visor = makeVisor();
    visor->getTabButton (0).triggerClick();
    // Constructing the Visor has stored 2, so a 0 here comes from the click.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return storedProperty (processor) == 0; }));
    EXPECT_TRUE (shows (*visor, 0));
}

TEST_F (VisorFixture, HostRestoreChangesTheShownTabOnTheNextUpdate)
{
    auto visor = makeVisor();
    ASSERT_TRUE (shows (*visor, 2));

    // Plays the saved session: its state, with tab 0, is loaded into the processor under test
    // while a Visor is attached to it.
    TorvelAudioProcessor saved;
    saved.apvts.state.setProperty (Visor::scopeTabProperty, 0, nullptr);
    juce::MemoryBlock block;
    saved.getStateInformation (block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_EQ (storedProperty (processor), 0);

    EXPECT_TRUE (shows (*visor, 2)); // nothing happens until the next tick
    visor->update (peaks (0.1f, 0.1f), 0.0f);
    EXPECT_TRUE (shows (*visor, 0));

    // The Visor still writes into the restored tree, not the one it was built with.
    visor->setTab (1);
    EXPECT_EQ (storedProperty (processor), 1);
}

//==============================================================================
// Side meters

TEST_F (VisorFixture, BarsFallByTheDecayPerUpdateAndHoldsKeepTheLargestPeak)
{
    auto visor = makeVisor();
    // A bar takes the larger of the new peak and its old level times 0.86. IN left goes 1.0, 0.86,
    // 0.7396; IN right goes 0.5, 0.43 and then up to 0.6, since the decayed 0.3698 is lower.
    visor->update ({ 1.0f, 0.5f, 0.25f, 2.0f, 0.0f }, 0.0f);
    visor->update ({}, 0.0f);
    visor->update ({ 0.0f, 0.6f, 0.0f, 0.0f, 0.0f }, 0.0f);

    EXPECT_NEAR (visor->getInLevel (0), 0.86f * 0.86f, 1.0e-6f);
    EXPECT_NEAR (visor->getInLevel (1), 0.6f, 1.0e-6f); // 0.5 · 0.86² is lower
    EXPECT_NEAR (visor->getOutLevel (0), 0.25f * 0.86f * 0.86f, 1.0e-6f);
    EXPECT_NEAR (visor->getOutLevel (1), 2.0f * 0.86f * 0.86f, 1.0e-6f);
    // One hold per side, taken from the louder channel; holds do not decay with the bars.
    EXPECT_FLOAT_EQ (visor->getInPeakHold(), 1.0f);
    EXPECT_FLOAT_EQ (visor->getOutPeakHold(), 2.0f);
}

struct ClickCase
{
    juce::Point<int> position;
    bool clears;
};

// The sensitive zone is the meter widened by 2 px sideways and extended 14 px down over its peak
// value. Its far edges are exclusive: 190 + 14 = 204 and 256 + 2 = 258 are out, while the near
// edge 6 - 2 = 4 is in. A hit on one meter clears both holds.
TEST_F (VisorFixture, ClickNearASideMeterClearsBothHolds)
{
    const ClickCase cases[] {
        { { 10, 100 }, true },   // on the IN meter
        { { 10, 203 }, true },   // on its peak value, 13 px below it
        { { 4, 100 }, true },    // 2 px left of it
        { { 3, 100 }, false },   // 3 px left of it
        { { 10, 204 }, false },  // 14 px below it
        { { 257, 100 }, true },  // 1 px right of the OUT meter
        { { 258, 100 }, false }, // 2 px right of it
        { { 130, 100 }, false }, // the scope's place
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        auto visor = makeVisor();
        visor->update (peaks (0.5f, 0.8f), 0.0f);
        visor->mouseDown (test::mouseEventAt (*visor, c.position.toFloat()));
        EXPECT_EQ (visor->getInPeakHold() == 0.0f, c.clears);
        EXPECT_EQ (visor->getOutPeakHold() == 0.0f, c.clears);
    }
}

TEST (VisorSideMeter, HoldTextAndBarColours)
{
    EXPECT_EQ (Visor::peakHoldText (0.0f), "-inf");
    EXPECT_EQ (Visor::peakHoldText (1.0f), "0.0");
    EXPECT_EQ (Visor::peakHoldText (0.5f), "-6.0");

    // A limit belongs to the colour below it: exactly 0 dB is not yet red, and exactly -6 dB
    // already has the low colour.
    EXPECT_EQ (Visor::barColour (0.1f), ThemePalette::alertRed);
    EXPECT_EQ (Visor::barColour (0.0f), ThemePalette::acento);
    EXPECT_EQ (Visor::barColour (-5.9f), ThemePalette::acento);
    EXPECT_EQ (Visor::barColour (-6.0f), ThemePalette::secundario);
    EXPECT_EQ (Visor::barColour (-100.0f), ThemePalette::secundario);
}

struct BarCase
{
    float peak;
    juce::Colour colour;
    int litTop; // first row fully lit: bottom 190 - (dB + 60) · 172 / 66
};

// The bar maps -60..+6 dB to 172 px. A peak of 0.25 is about -12 dB, so it reaches 48 · 172 / 66 =
// 125 px up from 190, to row 65.
TEST_F (VisorFixture, SideMeterBarsAreLitFromTheBottomInTheirLevelsColour)
{
    const BarCase cases[] {
        { 2.0f, ThemePalette::alertRed, 19 },     // +6 dB fills the bar
        { 0.7f, ThemePalette::acento, 43 },       // -3.1 dB
        { 0.25f, ThemePalette::secundario, 65 },  // -12 dB
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        auto visor = makeVisor();
        visor->update (peaks (c.peak, 0.0f), 0.0f);
        const auto image = test::paintComponent (*visor);
        EXPECT_TRUE (test::pixelNear (image, { 9, 180 }, c.colour));   // IN left bar
        EXPECT_TRUE (test::pixelNear (image, { 18, 180 }, c.colour));  // IN right bar
        EXPECT_TRUE (test::pixelNear (image, { 9, c.litTop + 1 }, c.colour));
        // At +6 dB the bar is full, so there is no unlit part above it to sample.
        if (c.litTop > 21)
        {
            EXPECT_TRUE (test::pixelNear (image, { 9, c.litTop - 3 }, ThemePalette::placa2));
        }
        EXPECT_TRUE (test::pixelNear (image, { 243, 180 }, ThemePalette::placa2)); // OUT unlit
        EXPECT_TRUE (test::pixelNear (image, { 2, 100 }, ThemePalette::placa));
    }
}

TEST_F (VisorFixture, HoldAboveFullScaleIsShownInTheAlertColour)
{
    const juce::Rectangle<int> inValue (0, 193, 28, 12);
    for (float peak : { 1.2f, 0.9f })
    {
        SCOPED_TRACE (peak);
        auto visor = makeVisor();
        visor->update (peaks (peak, 0.0f), 0.0f);
        const auto image = test::paintComponent (*visor);
        // The wide tolerance of 40 counts antialiased glyph pixels too. At 1.2 only the alert
        // colour may appear, at 0.9 only the text colour.
        const auto red = test::countPixelsNear (image, inValue, ThemePalette::alertRed, 40);
        const auto text = test::countPixelsNear (image, inValue, ThemePalette::texto, 40);
        EXPECT_EQ (red > 0, peak > 1.0f);
        EXPECT_EQ (text > 0, peak <= 1.0f);
    }
}

//==============================================================================
// Feeding the scopes

TEST_F (VisorFixture, UpdateFeedsTheScopesWithTheTrimmedInputLevel)
{
    test::setPlain (processor, "input", 6.0f);
    test::setPlain (processor, "gate_on", 1.0f);
    test::setPlain (processor, "gate_thresh", -35.0f);
    test::setPlain (processor, "comp_on", 1.0f);
    test::setPlain (processor, "comp_thresh", -20.0f);
    auto visor = makeVisor();

    // The louder channel counts: 0.1 is -20 dB, and the +6 dB input trim makes it -14. The last
    // argument is the gate's gain in dB.
    visor->update ({ 0.1f, 0.05f, 0.0f, 0.0f, -4.0f }, -7.0f);

    auto& gate = visor->getGateView();
    EXPECT_NEAR (gate.getLevelDb (GateView::historyLength - 1), -14.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (gate.getGateGainDb (GateView::historyLength - 1), -7.0f);
    EXPECT_FLOAT_EQ (gate.getThresholdDb(), -35.0f);
    auto& comp = visor->getCompView();
    EXPECT_NEAR (comp.getInputDb(), -14.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (comp.getReductionDb(), -4.0f);
    EXPECT_EQ (comp.getSettings().enabled, 1);
    EXPECT_NEAR (comp.getSettings().thresholdDb, -20.0, 1.0e-4);

    // A gate that is off contributes no gain change; no signal sits on the floor.
    test::setPlain (processor, "gate_on", 0.0f);
    visor->update ({}, -7.0f);
    EXPECT_FLOAT_EQ (gate.getGateGainDb (GateView::historyLength - 1), 0.0f);
    EXPECT_FLOAT_EQ (gate.getLevelDb (GateView::historyLength - 1), -60.0f);
}

TEST_F (VisorFixture, GateHistoryRunsOnBehindTheOtherTabs)
{
    auto visor = makeVisor();
    for (int tab : { 2, 1 })
    {
        visor->setTab (tab);
        for (int i = 0; i < 5; ++i)
            visor->update (peaks (0.5f, 0.5f), 0.0f);
    }
    // Two tabs with five updates each: the history is fed even while the gate scope is hidden.
    EXPECT_EQ (visor->getGateView().getWriteIndex(), 10);
    EXPECT_NEAR (visor->getGateView().getLevelDb (GateView::historyLength - 1), -6.02f, 0.01f);
    // The ten new points fill indices 110 to 119, so index 109 still has its initial 0 dB.
    EXPECT_FLOAT_EQ (visor->getGateView().getLevelDb (GateView::historyLength - 11), 0.0f); // never written
}

//==============================================================================
// Gate scope

juce::Image paintOnPlate (juce::Component& view)
{
    // The plate colour shows through wherever a view draws nothing, so a bare pixel equals
    // ThemePalette::placa.
    return test::paintImage (view.getWidth(), view.getHeight(), [&view] (juce::Graphics& g) { view.paintEntireComponent (g, false); },
                             ThemePalette::placa);
}

// The 125 pushes overrun the 120 places by 5, so the write index is 5 and the oldest point left is
// the sixth one pushed, -5 dB. Index n holds -(5 + n), floored at -60 from index 55 on.
TEST (GateViewScope, RingKeepsTheLast120PointsOldestFirst)
{
    GateView view;
    for (int i = 0; i < 125; ++i)
        view.push (-(float) i, -1.0f, -30.0f);
    EXPECT_EQ (view.getWriteIndex(), 5);
    EXPECT_FLOAT_EQ (view.getLevelDb (0), -5.0f);
    EXPECT_FLOAT_EQ (view.getLevelDb (54), -59.0f);
    EXPECT_FLOAT_EQ (view.getLevelDb (55), -60.0f); // floored
    EXPECT_FLOAT_EQ (view.getLevelDb (119), -60.0f);
}

// The pass line is the level plus the gate's gain: -30 - 10 = -40 dB gives 186 - 20 · 3.1 = 124.
// With the gate off the gain is 0 and the line lies on the level at 93.
TEST (GateViewScope, LevelAreaAndPassLineAfterAFullHistory)
{
    for (bool gateOn : { true, false })
    {
        SCOPED_TRACE (gateOn ? "gate on" : "gate off");
        GateView view;
        view.setSize (206, 186);
        for (int i = 0; i < GateView::historyLength; ++i)
            view.push (-30.0f, gateOn ? -10.0f : 0.0f, -6.0f);
        const auto image = paintOnPlate (view);

        // y(dB) = 186 - (dB + 60) · 3.1: the level at 93, the pass line at 124 (or on the level).
        EXPECT_TRUE (test::pixelNear (image, { 100, 60 }, ThemePalette::placa));
        EXPECT_TRUE (test::pixelNear (image, { 100, 160 }, test::over (ThemePalette::placa, ThemePalette::rotulos.withAlpha ((juce::uint8) 0x40))));
        // The search starts at row 40 to stay clear of the threshold line, at 186 - 54 · 3.1 =
        // 18.6, and its text.
        EXPECT_NEAR (rowClosestTo (image, 100, ThemePalette::gateColour, 40), gateOn ? 124 : 93, 1);
        EXPECT_NEAR (rowClosestTo (image, 5, ThemePalette::gateColour, 40), gateOn ? 124 : 93, 1);
    }
}

// The text is 12 px high and starts 13 px above the line, so 124 - 13 = 111. For -3 dB that would
// be 9.3 - 13 = -3.7, which is raised to 0.
TEST (GateViewScope, ThresholdLineAndWhereItsTextSits)
{
    struct Case
    {
        float thresholdDb;
        float lineY, textTop;
    };
    const Case cases[] {
        { -40.0f, 124.0f, 111.0f }, // above the line
        { -3.0f, 9.3f, 0.0f },     // would leave the top: at the top edge
        { -60.0f, 186.0f, 173.0f }, // line on the bottom edge, text 13 px above
        { 0.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.thresholdDb);
        GateView view;
        view.setSize (206, 186);
        view.push (-70.0f, 0.0f, c.thresholdDb);
        EXPECT_NEAR (view.levelToY (c.thresholdDb), c.lineY, 1.0e-3f);
        EXPECT_EQ (view.getThresholdTextArea(), juce::Rectangle<float> (4.0f, c.textTop, 198.0f, 12.0f));
    }

    GateView view;
    view.setSize (206, 186);
    // A level of -70 dB sits on the floor, so the level area does not colour the plate around the
    // threshold line.
    for (int i = 0; i < GateView::historyLength; ++i)
        view.push (-70.0f, 0.0f, -40.0f);
    const auto image = paintOnPlate (view);
    // The dashed line along y = 124: dashes and gaps alternate.
    const auto plate = test::countPixelsNear (image, { 5, 123, 50, 2 }, ThemePalette::placa, 10);
    // The strip has 50 · 2 = 100 pixels: a solid line would leave almost none bare, and no line
    // would leave all of them.
    EXPECT_GT (plate, 10);
    EXPECT_LT (plate, 90);
    EXPECT_EQ (test::countPixelsNear (image, { 5, 118, 50, 3 }, ThemePalette::placa, 10), 150);
}

//==============================================================================
// Compressor scope

CompressorSettings compressor (bool on, double thresholdDb, double ratio, bool autoMakeup = false)
{
    CompressorSettings s;
    s.enabled = on ? 1 : 0;
    s.thresholdDb = thresholdDb;
    s.ratio = ratio;
    s.autoMakeup = autoMakeup ? 1 : 0;
    return s;
}

// Above the knee, -8 dB gives -20 + 12 / 4 = -17. At the threshold, the drop of 1.875 dB fits a
// knee 20 dB wide: 0.75 · 10² / (2 · 20). Makeup lifts the whole curve by 5.4 dB, but has no
// effect while the compressor is off.
TEST (CompViewScope, CurveFollowsTheStaticCurveAndMakeup)
{
    struct Case
    {
        bool on, autoMakeup;
        double inputDb, outputDb;
    };
    const Case cases[] {
        { true, false, -8.0, -17.0 },    // 12 dB over: 1:4 above the knee
        { true, false, -20.0, -21.875 }, // at the threshold, in the knee
        { true, false, -30.0, -30.0 },   // 10 dB below: untouched
        { true, false, 0.0, -15.0 },
        { true, true, -8.0, -11.6 },     // makeup +5.4 dB
        { true, true, -40.0, -34.6 },
        { false, true, -8.0, -8.0 },     // off: the diagonal
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputDb) + (c.on ? " on" : " off") + (c.autoMakeup ? " makeup" : ""));
        CompView view;
        view.setState (compressor (c.on, -20.0, 4.0, c.autoMakeup), -100.0f, 0.0f);
        EXPECT_NEAR (view.curveOutputDb (c.inputDb), c.outputDb, 1.0e-9);
    }
}

// The side is the smaller dimension, 186, centred in 206, so it starts at (206 - 186) / 2 = 10.
// Levels outside -60..0 are clamped to the edges, as 10 and -80 show.
TEST (CompViewScope, PlotIsTheCentredSquare)
{
    CompView view;
    view.setSize (206, 186);
    EXPECT_EQ (view.getPlotArea(), juce::Rectangle<float> (10.0f, 0.0f, 186.0f, 186.0f));
    EXPECT_FLOAT_EQ (view.inputToX (-60.0f), 10.0f);
    EXPECT_FLOAT_EQ (view.inputToX (-30.0f), 103.0f);
    EXPECT_FLOAT_EQ (view.inputToX (10.0f), 196.0f);
    EXPECT_FLOAT_EQ (view.outputToY (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (view.outputToY (-80.0f), 186.0f);
}

TEST (CompViewScope, CurveIsDrawnInTheAccentWhenOnAndOnTheDiagonalWhenOff)
{
    for (bool on : { true, false })
    {
        SCOPED_TRACE (on ? "on" : "off");
        CompView view;
        view.setSize (186, 186); // square: x(dB) = (dB + 60) · 3.1
        view.setState (compressor (on, -30.0, 10.0), -100.0f, 0.0f);
        const auto image = paintOnPlate (view);
        const auto x = (int) view.inputToX (-20.0f);
        // Taken from the view's own curve, so the test checks that the picture agrees with
        // curveOutputDb(). While off, -20 dB comes out as -20 dB, at y = 62; while on, the curve
        // runs clearly lower.
        const auto expectedY = view.outputToY ((float) view.curveOutputDb (-20.0));
        EXPECT_NEAR (rowClosestTo (image, x, on ? ThemePalette::acento : ThemePalette::rotulos, 20), expectedY, 1.5f);
        EXPECT_EQ (view.getCaption(), on ? "THRESHOLD -30 dBFS" : "OFF");
    }
}

// The floor is exclusive: an input of exactly -60 dB shows no point. Makeup is switched on in all
// cases, yet it does not move the point.
TEST (CompViewScope, LivePointOnlyWhileOnAndAboveTheFloor)
{
    struct Case
    {
        bool on;
        float inputDb;
        bool shown;
    };
    const Case cases[] { { true, -20.0f, true }, { false, -20.0f, false }, { true, -60.0f, false }, { true, -100.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputDb) + (c.on ? " on" : " off"));
        CompView view;
        view.setSize (186, 186);
        view.setState (compressor (c.on, -30.0, 4.0, true), c.inputDb, -3.0f);
        EXPECT_EQ (view.showsLivePoint(), c.shown);

        // Where the point goes: the input, less the measured reduction (no makeup).
        const auto centre = juce::Point<float> (view.inputToX (-20.0f), view.outputToY (-23.0f));
        // Only this input has an expected place: x = 40 · 3.1 = 124 and, with 3 dB of reduction, y
        // = 23 · 3.1 = 71.3.
        if (c.inputDb == -20.0f)
        {
            EXPECT_EQ (view.getLivePoint(), centre);
        }

        const auto image = paintOnPlate (view);
        const bool dotThere = test::coloursNear (image.getPixelAt ((int) centre.x, (int) centre.y), ThemePalette::texto, 10);
        EXPECT_EQ (dotThere, c.shown);
    }
}
} // namespace
} // namespace torvel
