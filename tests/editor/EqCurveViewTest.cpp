/*
 * Checks the EQ curve view without opening a window: the mapping between pixels and frequency or
 * gain, the response computed from an EqSettings, when it repaints, what it paints, and the
 * draggable band handles. The response takes one path, updateCurve() with settings and a sample
 * rate, then getResponse(). The handles take another: they read and write the processor's
 * parameters directly, so a moved parameter shows in a handle at once but in the curve after the
 * next updateCurve(). Mouse handlers are called by hand, and a recorder notes gesture and value
 * events in order.
 */
#include "EqCurveView.h"

#include "EditorTestHelpers.h"
#include "EqBand.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"
#include "ViewTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace torvel
{
namespace
{
//==============================================================================
// Geometry

struct MappingCase
{
    int width, height;
    float frequencyHz, x;
    float gainDb, y;
};

// Frequency runs logarithmically over three decades, so 200 Hz, one decade up from 20 Hz, lies a
// third of the way across and 632 Hz, the geometric middle, halfway. Gain is linear about the
// plot's middle: in the 186 px view 18 dB span 87 - 4 = 83 px, so -4.5 dB lies at 87 + 83 / 4 =
// 107.75.
TEST (EqCurveGeometry, FrequencyAndGainMapToThePlot)
{
    // Compact view (plot 62 px, 0 dB at 31) and the scope panel's (plot
    // 174 px, 0 dB at 87); ±18 dB lie 4 px inside the plot.
    const MappingCase cases[] {
        { 224, 74, 20.0f, 0.0f, 0.0f, 31.0f },
        { 224, 74, 20000.0f, 224.0f, 18.0f, 4.0f },
        { 224, 74, 632.45553f, 112.0f, -18.0f, 58.0f },
        { 224, 74, 200.0f, 224.0f / 3.0f, 9.0f, 17.5f },
        { 206, 186, 20.0f, 0.0f, 0.0f, 87.0f },
        { 206, 186, 20000.0f, 206.0f, 18.0f, 4.0f },
        { 206, 186, 2000.0f, 206.0f * 2.0f / 3.0f, -18.0f, 170.0f },
        { 206, 186, 632.45553f, 103.0f, -4.5f, 107.75f },
    };
    for (const auto& c : cases)
    {
        EqCurveView view;
        view.setSize (c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " " + juce::String (c.frequencyHz)
                      + " Hz " + juce::String (c.gainDb) + " dB");
        EXPECT_NEAR (view.frequencyToX (c.frequencyHz), c.x, 1.0e-3f);
        // The tolerance is relative, since the two ends differ by a factor of 1000: 0.0002 Hz at
        // 20 Hz, 0.2 Hz at 20 kHz.
        EXPECT_NEAR (view.xToFrequency (c.x), c.frequencyHz, c.frequencyHz * 1.0e-5f);
        EXPECT_NEAR (view.gainToY (c.gainDb), c.y, 1.0e-4f);
        EXPECT_NEAR (view.yToGain (c.y), c.gainDb, 1.0e-4f);
    }
}

TEST (EqCurveGeometry, EdgesAreLimitedExceptTheInverseGain)
{
    EqCurveView view;
    view.setSize (206, 186);
    EXPECT_FLOAT_EQ (view.xToFrequency (-30.0f), 20.0f);
    EXPECT_NEAR (view.xToFrequency (500.0f), 20000.0f, 0.1f);
    // ±40 dB land on the ±18 dB lines, at 87 - 83 = 4 and 87 + 83 = 170.
    EXPECT_FLOAT_EQ (view.gainToY (40.0f), 4.0f);
    EXPECT_FLOAT_EQ (view.gainToY (-40.0f), 170.0f);
    // Beyond the plot the gain keeps growing: the parameter's range limits it.
    EXPECT_NEAR (view.yToGain (-100.0f), 187.0f / 83.0f * 18.0f, 1.0e-4f);

    // A view too small for a plot, or with no width, still maps to finite
    // values.
    view.setSize (0, 5);
    // The plot is 12 px less than the view's height, and 5 - 12 is negative, so its height stops
    // at 0. With the middle at 0 too, the 18 dB line falls at 0 - (0 - 4) = 4.
    EXPECT_FLOAT_EQ (view.getPlotHeight(), 0.0f);
    EXPECT_FLOAT_EQ (view.xToFrequency (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (view.gainToY (18.0f), 4.0f);
}

TEST (EqCurveGeometry, CurvePointsRunFromTwentyHertzToTwentyKilohertz)
{
    EXPECT_DOUBLE_EQ (EqCurveView::curveFrequency (0), 20.0);
    EXPECT_NEAR (EqCurveView::curveFrequency (95), 20000.0, 1.0e-9);
    // Point 19 of 95 is a fifth of the way along the logarithmic axis: 20 * 1000^0.2, about 79.6
    // Hz.
    EXPECT_NEAR (EqCurveView::curveFrequency (19), 20.0 * std::pow (1000.0, 0.2), 1.0e-9);
}

//==============================================================================
// The curve against values known without the band code: a bell gives its
// gain at its centre, a shelf half its gain at its corner and all of it far
// from there, a pass filter -3 dB at its corner whatever its order.

// Curve point i lies at 20 Hz · 1000^(i / 95); a band put there is met
// exactly.
double pointFrequency (int i)
{
    // 95.0 keeps the division in floating point; with an integer divisor the points from 0 to 94
    // would land on 20 Hz. Point 50 comes out at about 759 Hz.
    return 20.0 * std::pow (1000.0, i / 95.0);
}

// The inverse of pointFrequency(), rounded to a whole index: 1000 Hz gives 53.8, so point 54.
// Nothing limits the result, so the frequency has to lie between 20 Hz and 20 kHz for a valid
// index.
int pointNearest (double frequencyHz)
{
    return juce::roundToInt (95.0 * std::log (frequencyHz / 20.0) / std::log (1000.0));
}

// 10·log10 (1/2): a pass filter at its corner.
constexpr float cornerDb = -3.0103f;

// set changes what a case needs on default settings; check then gets the finished response in dB.
struct CurveCase
{
    const char* name;
    std::function<void (EqSettings&)> set;
    // The size has to agree with what getResponse() returns, and the checks use fixed indices up
    // to 95, the point at 20 kHz.
    std::function<void (const std::array<float, 96>&)> check;
};

// Most bands are placed on a curve point through pointFrequency(), so the expected value is met
// without interpolating. The two range cases work backwards: LMF is set to three times the
// frequency of point 50 and its switch divides by three, HMF to a third of point 70's and its
// switch multiplies by three, so the peaks land on points 50 and 70 again.
TEST (EqCurveResponse, MeetsValuesKnownFromTheBandShapes)
{
    const CurveCase cases[] {
        { "defaults", [] (EqSettings&) {},
          [] (auto& r) { EXPECT_TRUE (std::all_of (r.begin(), r.end(), [] (float v) { return v == 0.0f; })); } },
        { "bell boost", [] (EqSettings& e) { e.lmfGainDb = 5.0; e.lmfFreqHz = pointFrequency (50); },
          [] (auto& r) {
              // Its gain at the centre and the highest point there; the same
              // at w and 1/w, which lie equally far either side.
              EXPECT_NEAR (r[50], 5.0f, 1.0e-4f);
              EXPECT_EQ (std::distance (r.begin(), std::max_element (r.begin(), r.end())), 50);
              // 45 is as far as this can go: 50 + 45 is the last point, 95. The match up to 20 kHz
              // also means that the bell isn't squeezed towards half the sample rate.
              for (size_t k = 1; k <= 45; ++k)
                  EXPECT_NEAR (r[50 - k], r[50 + k], 1.0e-4f) << k;
          } },
        { "bell cut", [] (EqSettings& e) { e.lmfGainDb = -5.0; e.lmfFreqHz = pointFrequency (50); },
          [] (auto& r) {
              EXPECT_NEAR (r[50], -5.0f, 1.0e-4f);
              // For a cut the extreme is the lowest point, and it has to lie at the centre just as
              // the boost's peak does.
              EXPECT_EQ (std::distance (r.begin(), std::min_element (r.begin(), r.end())), 50);
          } },
        { "LMF range down", [] (EqSettings& e) { e.lmfGainDb = 5.0; e.lmfFreqHz = 3.0 * pointFrequency (50); e.lmfDiv3 = 1; },
          [] (auto& r) { EXPECT_NEAR (r[50], 5.0f, 1.0e-4f); } },
        { "HMF range up", [] (EqSettings& e) { e.hmfGainDb = 4.0; e.hmfFreqHz = pointFrequency (70) / 3.0; e.hmfMul3 = 1; },
          [] (auto& r) { EXPECT_NEAR (r[70], 4.0f, 1.0e-4f); } },
        { "LF as a bell", [] (EqSettings& e) { e.lfGainDb = -4.0; e.lfFreqHz = pointFrequency (20); e.lfBell = 1; },
          [] (auto& r) { EXPECT_NEAR (r[20], -4.0f, 1.0e-4f); } },
        { "HF as a bell: no companion", [] (EqSettings& e) { e.hfGainDb = 7.0; e.hfFreqHz = pointFrequency (80); e.hfBell = 1; },
          [] (auto& r) { EXPECT_NEAR (r[80], 7.0f, 1.0e-4f); } },
        { "low shelf", [] (EqSettings& e) { e.lfGainDb = 6.0; e.lfFreqHz = pointFrequency (40); },
          [] (auto& r) {
              EXPECT_NEAR (r[40], 3.0f, 1.0e-4f); // half the gain at the corner
              // 20 Hz and 20 kHz lie a factor 18.3 from the 367 Hz corner,
              // where the shelf is within 0.02 dB of its ends.
              EXPECT_NEAR (r[0], 6.0f, 0.05f);
              EXPECT_NEAR (r[95], 0.0f, 0.05f);
          } },
        { "high shelf with its companion", [] (EqSettings& e) { e.hfGainDb = 8.0; e.hfFreqHz = pointFrequency (30) / 0.386; },
          [] (auto& r) {
              // At the companion's centre, 0.386 of the 459 Hz corner: the
              // shelf (Q 0.513, A = 10^0.2, A² = 2.51189, w = 0.386) has
              // T = A²·((A - w²)² + A·(w/Q)²) / ((1 - A·w²)² + A·(w/Q)²)
              //   = 2.51189 · 2.95910 / 1.48078 = 5.01960,
              // so 8 - 10·log10 (5.01960) = 8 - 7.00669 = 0.99331 dB; the
              // companion adds its gain, -0.231 · 8 = -1.848 dB: -0.85469 dB,
              // below 0, where a boosting shelf alone never goes.
              EXPECT_NEAR (r[30], -0.85469f, 0.005f);
              // 20 kHz is 43 times the corner and 113 times the companion's
              // centre: the shelf's whole gain, the companion all but gone.
              EXPECT_NEAR (r[95], 8.0f, 0.01f);
          } },
        { "high shelf at its default corner", [] (EqSettings& e) { e.hfGainDb = 8.0; },
          [] (auto& r) {
              // The corner is whatever EqSettings starts with, so the bounds are loose: more than
              // 6 of the 8 dB at 20 kHz and next to nothing at 20 Hz.
              EXPECT_GT (r[95], 6.0f);
              EXPECT_NEAR (r[0], 0.0f, 0.01f);
          } },
        { "high-pass", [] (EqSettings& e) { e.hpfHz = 80.0; },
          [] (auto& r) {
              // Third order at w = 20/80 = 1/4: 10·log10 (4⁻⁶ / (4⁻⁶ + 1)) = -10·log10 (4097).
              EXPECT_NEAR (r[0], -36.1247f, 0.001f);
              // 20 kHz is 250 times the 80 Hz corner, far inside the pass band, so nothing
              // measurable is lost there.
              EXPECT_NEAR (r[95], 0.0f, 0.01f);
          } },
        { "high-pass corner", [] (EqSettings& e) { e.hpfHz = pointFrequency (30); },
          [] (auto& r) { EXPECT_NEAR (r[30], cornerDb, 1.0e-3f); } },
        { "low-pass", [] (EqSettings& e) { e.lpfHz = pointFrequency (60) / 2.0; },
          [] (auto& r) {
              // Second order an octave above its corner: -10·log10 (2⁴ + 1) = -10·log10 (17).
              EXPECT_NEAR (r[60], -12.3045f, 1.0e-3f);
              // The corner is about 785 Hz, 39 times 20 Hz, so the bottom of the curve stays at 0
              // dB.
              EXPECT_NEAR (r[0], 0.0f, 0.01f);
          } },
        { "low-pass corner", [] (EqSettings& e) { e.lpfHz = pointFrequency (60); },
          [] (auto& r) { EXPECT_NEAR (r[60], cornerDb, 1.0e-3f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // New settings and a new view for each case, so nothing carries over from the one before.
        EqSettings eq;
        c.set (eq);
        EqCurveView view;
        view.updateCurve (eq, 48000.0);
        c.check (view.getResponse());
    }
}

// With everything set at once, each point is the sum of what each setting
// gives alone.
TEST (EqCurveResponse, IsTheSumOfTheBandsSetTogether)
{
    // The entries touch different fields, so applying them one after another to the same
    // EqSettings overwrites nothing. Responses are in dB, where filters in series add up. The sum
    // also relies on default settings being flat: otherwise their own curve would be counted six
    // times.
    const std::function<void (EqSettings&)> settings[] {
        [] (EqSettings& e) { e.hpfHz = 40.0; },
        [] (EqSettings& e) { e.lpfHz = 9000.0; },
        [] (EqSettings& e) { e.lfGainDb = -4.0; e.lfBell = 1; },
        [] (EqSettings& e) { e.lmfGainDb = -12.0; e.lmfQ = 3.0; },
        [] (EqSettings& e) { e.hmfGainDb = 7.0; e.hmfMul3 = 1; },
        [] (EqSettings& e) { e.hfGainDb = -6.0; },
    };

    EqSettings everything;
    std::array<double, EqCurveView::numPoints> sum {};
    for (const auto& set : settings)
    {
        set (everything);
        EqSettings alone;
        set (alone);
        EqCurveView view;
        view.updateCurve (alone, 48000.0);
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] += view.getResponse()[i];
    }

    EqCurveView view;
    view.updateCurve (everything, 48000.0);
    for (size_t i = 0; i < sum.size(); ++i)
        EXPECT_NEAR (view.getResponse()[i], sum[i], 1.0e-4) << "point " << i;
}

TEST (EqCurveResponse, UnknownSampleRateCountsAsFortyEightKilohertz)
{
    // At 22.05 kHz the HF band is held at 45 % of the rate; at 48 kHz not.
    EqSettings eq;
    // 45 % of 22050 Hz is 9922.5 Hz, well below the 16 kHz set here, while 45 % of 48 kHz is 21600
    // Hz, above it. The two rates therefore give different curves.
    eq.hfGainDb = 10.0;
    eq.hfFreqHz = 16000.0;

    EqCurveView unknown, negative, rate48, rate22;
    unknown.updateCurve (eq, 0.0);
    negative.updateCurve (eq, -1.0);
    rate48.updateCurve (eq, 48000.0);
    rate22.updateCurve (eq, 22050.0);
    EXPECT_EQ (unknown.getResponse(), rate48.getResponse());
    EXPECT_EQ (negative.getResponse(), rate48.getResponse());
    // Without this difference the two equalities above would also hold for a view that ignored the
    // rate.
    EXPECT_NE (rate22.getResponse(), rate48.getResponse());
}

TEST (EqCurveResponse, EqSwitchedOffGivesAFlatCurve)
{
    EqSettings eq;
    eq.hpfHz = 100.0;
    eq.lfGainDb = 9.0;
    eq.hfGainDb = -9.0;
    // The filter and gain settings stay in place, so the flat result comes from the switch alone.
    eq.eqOn = 0;

    EqCurveView view;
    view.updateCurve (eq, 44100.0);
    EXPECT_FALSE (view.isEqOn());
    for (auto point : view.getResponse())
        EXPECT_EQ (point, 0.0f);
}

TEST (EqCurveResponse, RepaintsOnlyWhenSomethingVisibleChanged)
{
    EqCurveView view;
    view.setSize (224, 74);
    // Attached after setSize(), so resizing isn't part of the counts.
    test::RepaintCounter repaints (view);
    EqSettings eq;

    view.updateCurve (eq, 48000.0); // the first update always repaints
    EXPECT_EQ (repaints.count(), 1);
    view.updateCurve (eq, 48000.0);
    EXPECT_EQ (repaints.count(), 1);

    eq.lfGainDb = 0.0005; // moves no point by more than 0.01 dB
    view.updateCurve (eq, 48000.0);
    EXPECT_EQ (repaints.count(), 1);

    eq.lfGainDb = 3.0;
    view.updateCurve (eq, 48000.0);
    EXPECT_EQ (repaints.count(), 2);

    // Switching the EQ repaints once even where the curve was flat anyway.
    eq = EqSettings {};
    // Back at the defaults the 3 dB shelf goes flat, which is a visible change.
    view.updateCurve (eq, 48000.0);
    EXPECT_EQ (repaints.count(), 3);
    // The response is zero throughout before and after, so comparing points can't detect this. The
    // switch has to be compared as well, because it changes how strongly the line is painted.
    eq.eqOn = 0;
    view.updateCurve (eq, 48000.0);
    EXPECT_EQ (repaints.count(), 4);
    view.updateCurve (eq, 48000.0);
    EXPECT_EQ (repaints.count(), 4);
    eq.eqOn = 1;
    view.updateCurve (eq, 48000.0);
    EXPECT_EQ (repaints.count(), 5);
}

TEST (EqCurvePainting, SwitchedOffCurveIsDrawnAtReducedStrength)
{
    // The palette is static state shared between tests, so it is set before colours are compared.
    ThemePalette::setFactoryColours();
    // 75 px high: the 0 dB line at 31.5, so the 1.6 px line covers row 31.
    const auto lineColourAt = [] (bool on) {
        EqCurveView view;
        view.setSize (224, 75);
        EqSettings eq;
        eq.eqOn = on ? 1 : 0;
        view.updateCurve (eq, 48000.0);
        // The line spans y 30.7 to 32.3, so pixel row 31 is covered whole and shows the pure line
        // colour, free of antialiasing.
        return test::pixelAt (test::paintComponent (view), { 112, 31 });
    };
    EXPECT_TRUE (test::coloursNear (lineColourAt (true), ThemePalette::texto));
    // Switched off, the line has 35 % opacity, so the expected colour is that mix over the plate,
    // placa2.
    EXPECT_TRUE (test::coloursNear (lineColourAt (false), test::over (ThemePalette::placa2, ThemePalette::texto.withAlpha (0.35f))));
}

//==============================================================================
// Handles on a real processor's parameters

class EqCurveHandles : public ::testing::Test
{
protected:
    // The factory colours go in first because fillBands() reads the band colours from the palette.
    EqCurveHandles()
    {
        ThemePalette::setFactoryColours();
        fillBands (view);
        view.setSize (206, 186); // 0 dB at y = 87
    }

    // Declared before the view, so destroyed after it: the view's bands point at this processor's
    // parameters.
    TorvelAudioProcessor processor;
    EqCurveView view;

    // The id must exist: getParameter() returns null for an unknown one, and the result is
    // dereferenced here.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    // Converts to the 0 to 1 value that a parameter works with and tells its listeners, a
    // HostRecorder among them. Tests therefore set their start values before they create one, or
    // these would appear in its events.
    void set (const char* id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    // The value is converted back from the 0 to 1 range, so it can differ slightly from what was
    // set; hence the tolerances on dragged values.
    float plain (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // The index order LF, LMF, HMF, HF is what the band numbers in the tests mean, and the lower
    // index wins where two handles overlap.
    void fillBands (EqCurveView& v)
    {
        v.bands[0] = { &parameter ("lf_freq"), &parameter ("lf_gain"), ThemePalette::lowBandColour, "LF" };
        v.bands[1] = { &parameter ("lmf_freq"), &parameter ("lmf_gain"), ThemePalette::lowMidBandColour, "LMF" };
        v.bands[2] = { &parameter ("hmf_freq"), &parameter ("hmf_gain"), ThemePalette::secundario, "HMF" };
        v.bands[3] = { &parameter ("hf_freq"), &parameter ("hf_gain"), ThemePalette::highBandColour, "HF" };
    }

    // Needed where a test looks at the curve; handle positions follow the parameters without it.
    void refresh() { view.updateCurve (eqSettingsOf (processor.makeStripParams()), 48000.0); }

    // These call the handlers directly, so a test can leave out a release or send a second press
    // during a drag.
    static void press (EqCurveView& v, juce::Point<float> p) { v.mouseDown (test::mouseEventAt (v, p)); }
    static void drag (EqCurveView& v, juce::Point<float> p) { v.mouseDrag (test::mouseEventAt (v, p)); }
    static void release (EqCurveView& v, juce::Point<float> p) { v.mouseUp (test::mouseEventAt (v, p)); }

    using Events = std::vector<juce::String>;
};

TEST_F (EqCurveHandles, HandlesSitAtTheirParametersValues)
{
    set ("lf_freq", 200.0f);
    set ("lf_gain", 9.0f);
    // 200 Hz is a third of the width, 68.67, and 9 dB is half of the 83 px above the middle: 87 -
    // 41.5 = 45.5.
    EXPECT_NEAR (view.getBandPosition (0).x, 206.0f / 3.0f, 1.0e-3f);
    EXPECT_NEAR (view.getBandPosition (0).y, 87.0f - 83.0f / 2.0f, 1.0e-3f);

    // A band without both parameters has no handle.
    view.bands[2].gainParameter = nullptr;
    // The origin stands for no handle; band numbers outside 0 to 3 get the same answer below.
    EXPECT_EQ (view.getBandPosition (2), juce::Point<float>());
    const auto hmfAt = juce::Point<float> (view.frequencyToX (3000.0f), 87.0f);
    EXPECT_EQ (view.hitTestBand (hmfAt), -1);
    EXPECT_EQ (view.getBandPosition (-1), juce::Point<float>());
    EXPECT_EQ (view.getBandPosition (4), juce::Point<float>());
}

TEST_F (EqCurveHandles, RangeSwitchesMoveTheCurveNotTheHandle)
{
    set ("lmf_freq", 1000.0f);
    set ("lmf_gain", 8.0f);
    set ("hmf_freq", 2000.0f);
    set ("hmf_gain", 8.0f);
    // Kept from before the switches, to compare with afterwards.
    const auto lmfHandle = view.getBandPosition (1);
    const auto hmfHandle = view.getBandPosition (2);

    set ("lmf_div3", 1.0f);
    set ("hmf_mul3", 1.0f);
    refresh();

    EXPECT_EQ (view.getBandPosition (1), lmfHandle);
    EXPECT_EQ (view.getBandPosition (2), hmfHandle);
    EXPECT_NEAR (lmfHandle.x, view.frequencyToX (1000.0f), 1.0e-3f);

    const auto& r = view.getResponse();
    // Each peak is searched on its own side, points 0 to 53 and 63 to 95, so that one bell can't
    // be taken for the other. They are expected at 1000 / 3 = 333 Hz, point 39, and 2000 * 3 =
    // 6000 Hz, point 78; one point of slack covers a peak that lies between two points.
    const auto lowPeak = std::max_element (r.begin(), r.begin() + pointNearest (1000.0));
    const auto highPeak = std::max_element (r.begin() + pointNearest (2000.0), r.end());
    EXPECT_NEAR (std::distance (r.begin(), lowPeak), pointNearest (1000.0 / 3.0), 1);
    EXPECT_NEAR (std::distance (r.begin(), highPeak), pointNearest (6000.0), 1);
}

TEST_F (EqCurveHandles, HitRadiusIsNinePixelsAndTheLowerBandWins)
{
    set ("lf_freq", 70.0f);
    const auto lf = view.getBandPosition (0);
    // The offsets below are purely vertical, so they are the distances themselves: 9 px is still a
    // hit, 9.1 px is not.
    ASSERT_FLOAT_EQ (lf.y, 87.0f);
    EXPECT_EQ (view.hitTestBand (lf), 0);
    EXPECT_EQ (view.hitTestBand (lf + juce::Point<float> (0.0f, 9.0f)), 0);
    EXPECT_EQ (view.hitTestBand (lf + juce::Point<float> (0.0f, 9.1f)), -1);
    EXPECT_EQ (view.hitTestBand (lf - juce::Point<float> (0.0f, 9.0f)), 0);

    // LMF just right of LF: a press on LMF's own centre still takes LF.
    set ("lf_freq", 300.0f);
    set ("lmf_freq", 320.0f);
    const auto lmf = view.getBandPosition (1);
    // 300 Hz and 320 Hz lie about 1.9 px apart, so a press on LMF's centre is within reach of both
    // handles.
    ASSERT_LT (lmf.getDistanceFrom (view.getBandPosition (0)), 9.0f);
    EXPECT_EQ (view.hitTestBand (lmf), 0);
    // 8 px further right the press is still within 9 px of LMF but about 9.9 px from LF, so LMF is
    // found.
    EXPECT_EQ (view.hitTestBand (lmf + juce::Point<float> (8.0f, 0.0f)), 1);
}

TEST_F (EqCurveHandles, DragSetsBothParametersInsideGesturesInHostOrder)
{
    set ("lf_freq", 100.0f);
    test::HostRecorder host (processor);

    const auto start = view.getBandPosition (0);
    // The press opens both gestures but sends no value, so a click without movement leaves the
    // parameters alone.
    press (view, start);
    EXPECT_EQ (view.getDragBand(), 0);
    drag (view, { view.frequencyToX (200.0f), view.gainToY (6.0f) });
    EXPECT_NEAR (plain ("lf_freq"), 200.0f, 0.05f);
    EXPECT_NEAR (plain ("lf_gain"), 6.0f, 0.01f);

    // Beyond the edges the parameters' ranges limit the values.
    drag (view, { -40.0f, -40.0f });
    // x stops at 20 Hz and y = -40 means (87 + 40) / 83 * 18 = 27.5 dB; the parameters' ranges
    // then hold them at 30 Hz and 17 dB.
    EXPECT_FLOAT_EQ (plain ("lf_freq"), 30.0f);
    EXPECT_FLOAT_EQ (plain ("lf_gain"), 17.0f);
    drag (view, { 400.0f, 400.0f });
    // Likewise 20 kHz and -67.9 dB become 450 Hz and -17 dB.
    EXPECT_FLOAT_EQ (plain ("lf_freq"), 450.0f);
    EXPECT_FLOAT_EQ (plain ("lf_gain"), -17.0f);

    release (view, { 400.0f, 400.0f });
    EXPECT_EQ (view.getDragBand(), -1);

    // Both gestures begin before the first value and end after the last, with frequency ahead of
    // gain throughout.
    EXPECT_EQ (host.events, (Events { "begin lf_freq", "begin lf_gain",
                                      "value lf_freq", "value lf_gain",
                                      "value lf_freq", "value lf_gain",
                                      "value lf_freq", "value lf_gain",
                                      "end lf_freq", "end lf_gain" }));
}

TEST_F (EqCurveHandles, PressBesideEveryHandleChangesNothing)
{
    test::HostRecorder host (processor);
    press (view, { 1.0f, 1.0f });
    // The band is chosen at the press, so a drag that starts beside the handles picks none up on
    // its way.
    drag (view, { 100.0f, 100.0f });
    release (view, { 100.0f, 100.0f });
    EXPECT_TRUE (host.events.empty());
}

TEST_F (EqCurveHandles, DoubleClickResetsOnlyTheGainInItsOwnGesture)
{
    set ("hf_freq", 5000.0f);
    set ("hf_gain", -7.0f);
    test::HostRecorder host (processor);

    // Sent without the presses that come with a real double click, so the recorded events are
    // those of the reset alone. hf_freq has to be absent from them: its gesture isn't opened at
    // all.
    view.mouseDoubleClick (test::mouseEventAt (view, view.getBandPosition (3), 2));

    EXPECT_FLOAT_EQ (plain ("hf_gain"), 0.0f);
    EXPECT_NEAR (plain ("hf_freq"), 5000.0f, 0.5f);
    EXPECT_EQ (host.events, (Events { "begin hf_gain", "value hf_gain", "end hf_gain" }));
}

TEST_F (EqCurveHandles, ClosingTheViewMidDragEndsBothGestures)
{
    // Held by pointer so that the view can be destroyed while the drag is open.
    auto closing = std::make_unique<EqCurveView>();
    fillBands (*closing);
    closing->setSize (206, 186);
    test::HostRecorder host (processor);

    press (*closing, closing->getBandPosition (1));
    drag (*closing, { 60.0f, 60.0f });
    // No mouse-up follows, so the view has to end its gestures as it is destroyed, while the
    // processor still exists. Left open, they would tell the host that the parameters are still
    // being held.
    closing.reset();

    EXPECT_EQ (host.events, (Events { "begin lmf_freq", "begin lmf_gain", "value lmf_freq", "value lmf_gain",
                                      "end lmf_freq", "end lmf_gain" }));
}

// A mouse-up can go missing (released over another window, a second
// pointer): the next press must not leave the first drag's gestures open.
TEST_F (EqCurveHandles, PressDuringADragEndsThatDragsGesturesFirst)
{
    // This puts LF and HF about 141 px apart, so a press on one can't hit the other.
    set ("lf_freq", 70.0f);
    set ("hf_freq", 8000.0f);

    const struct
    {
        const char* second; // where the second press lands
        // Takes the view because a handle's position depends on the view's size and parameters.
        std::function<juce::Point<float> (const EqCurveView&)> at;
        int dragBandAfter;
        Events expected;
    } cases[] {
        { "another handle", [] (auto& v) { return v.getBandPosition (3); }, 3,
          { "begin lf_freq", "begin lf_gain", "end lf_freq", "end lf_gain",
            "begin hf_freq", "begin hf_gain", "end hf_freq", "end hf_gain" } },
        { "the same handle", [] (auto& v) { return v.getBandPosition (0); }, 0,
          { "begin lf_freq", "begin lf_gain", "end lf_freq", "end lf_gain",
            "begin lf_freq", "begin lf_gain", "end lf_freq", "end lf_gain" } },
        { "beside every handle", [] (auto&) { return juce::Point<float> (1.0f, 1.0f); }, -1,
          { "begin lf_freq", "begin lf_gain", "end lf_freq", "end lf_gain" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.second);
        test::HostRecorder host (processor);
        press (view, view.getBandPosition (0));
        // There is no release in between: the second press must end LF's gestures before it begins
        // its own. This matters most for the same handle, where a parameter's gesture would
        // otherwise begin twice without an end.
        press (view, c.at (view));
        EXPECT_EQ (view.getDragBand(), c.dragBandAfter);
        release (view, c.at (view));
        EXPECT_EQ (view.getDragBand(), -1);
        EXPECT_EQ (host.events, c.expected);

        // Adds 1 for a begin and takes 1 away for an end, keyed by the text after the first space:
        // "begin lf_freq" counts for lf_freq. Being separate from the expected lists, it would
        // also catch a row written with a gesture left open.
        std::map<juce::String, int> open;
        for (const auto& e : host.events)
            open[e.fromFirstOccurrenceOf (" ", false, false)] += e.startsWith ("begin") ? 1 : e.startsWith ("end") ? -1 : 0;
        for (const auto& [id, count] : open)
            EXPECT_EQ (count, 0) << id;
    }
}

TEST_F (EqCurveHandles, DragsAreIgnoredWhereTheGainAxisHasNoHeight)
{
    set ("lf_gain", 5.0f);
    const auto dragAt = [&] (int height) {
        EqCurveView small;
        fillBands (small);
        small.setSize (206, height);
        // Made inside the lambda, so a call returns the events of its own drag.
        test::HostRecorder host (processor);
        press (small, small.getBandPosition (0));
        drag (small, { 10.0f, 0.0f });
        release (small, { 10.0f, 0.0f });
        return host.events;
    };

    // 20 px: an 8-px plot whose 0 dB and ±18 dB lines coincide.
    EXPECT_EQ (dragAt (20), (Events { "begin lf_freq", "begin lf_gain", "end lf_freq", "end lf_gain" }));
    // With 0 dB and 18 dB both at y = 4, turning y into a gain would divide by zero, so the drag
    // sends no value for either parameter.
    EXPECT_FLOAT_EQ (plain ("lf_gain"), 5.0f);
    EXPECT_TRUE (std::isfinite (plain ("lf_freq")));

    // One pixel more and the axis works again.
    EXPECT_EQ (dragAt (21).size(), 6u);
    // 21 px give a 9 px plot with 0 dB at 4.5, so 18 dB are half a pixel. y = 0 then means 4.5 /
    // 0.5 * 18 = 162 dB, which the range holds at 17. The six events are two begins, two values
    // and two ends.
    EXPECT_TRUE (std::isfinite (plain ("lf_gain")));
    EXPECT_FLOAT_EQ (plain ("lf_gain"), 17.0f);
}

TEST_F (EqCurveHandles, HoverFollowsTheMouse)
{
    set ("lf_freq", 70.0f);
    test::RepaintCounter repaints (view);
    const auto lf = view.getBandPosition (0);

    view.mouseMove (test::mouseEventAt (view, lf));
    EXPECT_EQ (view.getHoverBand(), 0);
    EXPECT_EQ (repaints.count(), 1);
    view.mouseMove (test::mouseEventAt (view, lf + juce::Point<float> (1.0f, 1.0f)));
    EXPECT_EQ (repaints.count(), 1); // same band: nothing to redraw
    view.mouseMove (test::mouseEventAt (view, { 1.0f, 1.0f }));
    EXPECT_EQ (view.getHoverBand(), -1);
    EXPECT_EQ (repaints.count(), 2);

    // Hover again first, so that leaving the view has a band to clear.
    view.mouseMove (test::mouseEventAt (view, lf));
    view.mouseExit (test::mouseEventAt (view, { -5.0f, -5.0f }));
    EXPECT_EQ (view.getHoverBand(), -1);
}

TEST_F (EqCurveHandles, HoveredHandleGrowsItsHaloAndShowsItsReadoutOnTheFarSide)
{
    set ("lf_freq", 70.0f);
    refresh();
    const auto lf = view.getBandPosition (0).toInt();
    const auto haloAt = [&] (int alpha) { return test::over (ThemePalette::placa, ThemePalette::lowBandColour.withAlpha ((juce::uint8) alpha)); };
    // The strips at the top where the readout can appear, split at x 103, the middle. At 70 Hz the
    // LF handle sits at x 37, so its readout belongs on the right.
    const juce::Rectangle<int> leftHalf (4, 3, 99, 11), rightHalf (103, 3, 99, 11);

    auto image = test::paintComponent (view);
    EXPECT_TRUE (test::pixelNear (image, lf, ThemePalette::lowBandColour));
    // At rest the halo reaches 6 px but not 8, with alpha 0x33, a fifth; hovered it covers both
    // distances with 0x59, about 35 %.
    EXPECT_TRUE (test::pixelNear (image, lf - juce::Point<int> (0, 6), haloAt (0x33)));
    EXPECT_TRUE (test::pixelNear (image, lf - juce::Point<int> (0, 8), ThemePalette::placa));
    EXPECT_EQ (test::countPixelsNear (image, rightHalf, ThemePalette::texto, 60), 0);

    view.mouseMove (test::mouseEventAt (view, view.getBandPosition (0)));
    // The first image is a snapshot, so the hovered state needs a new one.
    image = test::paintComponent (view);
    EXPECT_TRUE (test::pixelNear (image, lf - juce::Point<int> (0, 6), haloAt (0x59)));
    EXPECT_TRUE (test::pixelNear (image, lf - juce::Point<int> (0, 8), haloAt (0x59)));
    EXPECT_GT (test::countPixelsNear (image, rightHalf, ThemePalette::texto, 60), 0);
    EXPECT_EQ (test::countPixelsNear (image, leftHalf, ThemePalette::texto, 60), 0);
}

//==============================================================================
// Readout

TEST (EqCurveReadout, NamesFrequencyAndGain)
{
    // Below 1000 Hz the text has whole hertz, from there kHz with two decimals; the choice uses
    // the unrounded value. A plus is added above 0.05 dB, while a minus comes with the number,
    // even where -0.04 is rounded to -0.0. A null name reads like an empty one.
    const struct
    {
        const char* name;
        float frequencyHz, gainDb;
        const char* text;
    } cases[] {
        { "LF", 100.0f, 3.0f, "LF  100 Hz  +3.0 dB" },
        { "HF", 8000.0f, -2.5f, "HF  8.00 kHz  -2.5 dB" },
        { "HF", 16000.0f, 17.0f, "HF  16.00 kHz  +17.0 dB" },
        { "LMF", 999.6f, 0.0f, "LMF  1000 Hz  0.0 dB" }, // rounded after the kHz test
        { "LMF", 1000.0f, 0.05f, "LMF  1.00 kHz  0.1 dB" }, // the sign needs more than 0.05
        { "LMF", 2500.0f, 0.06f, "LMF  2.50 kHz  +0.1 dB" },
        { "LF", 30.4f, -0.04f, "LF  30 Hz  -0.0 dB" },
        { "LF", 450.0f, -17.0f, "LF  450 Hz  -17.0 dB" },
        { "", 100.0f, 0.0f, "  100 Hz  0.0 dB" },
        { nullptr, 100.0f, 0.0f, "  100 Hz  0.0 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EqCurveView::readoutText (c.name, c.frequencyHz, c.gainDb), c.text);
}
} // namespace
} // namespace torvel
