// A host can send a parameter NaN or an infinity: JUCE's VST3 client hands
// each block's parameter changes to setValueNotifyingHost unchecked, and its
// setParamNormalized lets NaN through. Whatever arrives, the editor and the
// strips draw finite pictures of what the engine uses, and their knobs still
// drag. The AddressSanitizer pass runs this with UndefinedBehaviorSanitizer,
// which stops at a NaN turned into an integer anywhere on the way.

#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "JuceAssertionCatcher.h"
#include "StripRenderer.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"
#include "ViewTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace torvel
{
namespace
{
// A value a host sends, and the normalised value each kind of parameter then
// holds for the engine: NaN leaves a switch at its default, while the
// framework puts a float or choice parameter at the start of its range; an
// infinity is the end it points to.
struct HostValue
{
    const char* name;
    float sent;
    float floatOrChoice;          // normalised
    bool switchesAtTheirDefaults; // else all at `floatOrChoice`
};

const HostValue hostValues[] {
    { "NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f, true },
    { "+infinity", std::numeric_limits<float>::infinity(), 1.0f, false },
    { "-infinity", -std::numeric_limits<float>::infinity(), 0.0f, false },
};

// Every parameter set as a host would set it. The framework's own parameter
// code asserts on NaN before any of ours runs, so its assertions are caught
// here, and only here.
void sendToEveryParameter (TorvelAudioProcessor& processor, float value)
{
    const JuceAssertionCatcher misbehavingHost;
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (value);
}

// The same state, set with finite values.
void setWhatTheEngineUses (TorvelAudioProcessor& processor, const HostValue& host)
{
    for (auto* parameter : processor.getParameters())
        if (! (host.switchesAtTheirDefaults && parameter->isBoolean()))
            parameter->setValueNotifyingHost (host.floatOrChoice);
}

// The three pages of the mixer strip and the console column, one picture
// each.
std::vector<juce::Image> stripPictures (TorvelAudioProcessor& processor)
{
    std::vector<juce::Image> pictures;
    StripRenderer strip (processor, nullptr, StripRenderer::compact);
    for (int page = StripRenderer::mixPage; page <= StripRenderer::eqPage; ++page)
    {
        strip.mouseDown (StripRenderer::tabBounds (page).getCentre(), 125, {});
        EXPECT_EQ (strip.getCurrentPage(), page);
        EXPECT_TRUE (strip.render (125));
        pictures.push_back (strip.getImage().createCopy());
    }

    StripRenderer column (processor, nullptr, StripRenderer::wide);
    EXPECT_TRUE (column.render (170));
    pictures.push_back (column.getImage().createCopy());
    return pictures;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (first.width * first.pixelStride);
    for (int y = 0; y < first.height; ++y)
        if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), rowBytes) != 0)
            return false;
    return true;
}

void expectFiniteHandles (const EqCurveView& view)
{
    for (int band = 0; band < EqCurveView::numBands; ++band)
    {
        const auto p = view.getBandPosition (band);
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y)) << "band " << band;
        EXPECT_TRUE (0.0f <= p.x && p.x <= (float) view.getWidth() && 0.0f <= p.y && p.y <= view.getPlotHeight())
            << "band " << band << " at " << p.toString();
    }
}

void expectFiniteKnobs (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            EXPECT_TRUE (std::isfinite (slider->getValue())) << slider->getTooltip();
        }
        expectFiniteKnobs (*child);
    }
}

TEST (NonFiniteParameters, StripsDrawWhatTheEngineUses)
{
    ThemePalette::setFactoryColours();
    for (const auto& host : hostValues)
    {
        SCOPED_TRACE (host.name);
        TorvelAudioProcessor sent, expected;
        sendToEveryParameter (sent, host.sent);
        setWhatTheEngineUses (expected, host);

        const auto drawn = stripPictures (sent);
        const auto wanted = stripPictures (expected);
        ASSERT_EQ (drawn.size(), wanted.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE (samePixels (drawn[i], wanted[i])) << "picture " << i;
    }
}

// The strip redraws only when what it shows changed: a switch drawn at its
// default (on) while it held NaN has changed when a host turns it off.
TEST (NonFiniteParameters, StripRedrawsASwitchThatLeavesNaN)
{
    ThemePalette::setFactoryColours();
    TorvelAudioProcessor processor, off;
    auto& eqOn = *processor.apvts.getParameter ("eq_on");
    StripRenderer strip (processor, nullptr, StripRenderer::compact);
    {
        const JuceAssertionCatcher misbehavingHost;
        eqOn.setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    }
    ASSERT_TRUE (strip.render (125));

    eqOn.setValueNotifyingHost (0.0f);
    EXPECT_TRUE (strip.render (125));

    off.apvts.getParameter ("eq_on")->setValueNotifyingHost (0.0f);
    StripRenderer expected (off, nullptr, StripRenderer::compact);
    ASSERT_TRUE (expected.render (125));
    EXPECT_TRUE (samePixels (strip.getImage(), expected.getImage()));
}

TEST (NonFiniteParameters, EditorTicksAndPaintsBothViews)
{
    ThemePalette::setFactoryColours();
    for (const auto& host : hostValues)
    {
        SCOPED_TRACE (host.name);
        TorvelAudioProcessor processor;
        test::OpenEditor editor (processor);
        auto& content = editor.content();
        sendToEveryParameter (processor, host.sent);

        content.timerCallback();
        test::paintComponent (*editor);
        expectFiniteHandles (content.eqCurve);
        expectFiniteKnobs (content);

        // The compressor's switch reads as the engine reads it.
        EXPECT_EQ (content.getCompSummaryText() == "OFF", processor.makeStripParams().compOn == 0);

        content.setExpanded (true);
        content.timerCallback();
        content.wideStrip.timerCallback();
        test::paintComponent (*editor);
        expectFiniteHandles (content.visor.getEqView());

        // The hit-shape row lights the shape the engine uses.
        const int shape = processor.makeStripParams().transientShape;
        for (int i = 0; i < WideStrip::numHitShapes; ++i)
            EXPECT_EQ (content.wideStrip.hitShapeButtons[(size_t) i].getToggleState(), i == shape) << "shape " << i;
    }
}

TEST (NonFiniteParameters, StripKnobDragsFromWhatTheEngineUses)
{
    for (const auto& host : hostValues)
    {
        SCOPED_TRACE (host.name);
        TorvelAudioProcessor processor;
        StripRenderer column (processor, nullptr, StripRenderer::wide);
        sendToEveryParameter (processor, host.sent);
        ASSERT_TRUE (column.render (125));

        const auto& knob = column.getPage (StripRenderer::widePage).knobs.front();
        auto& parameter = *knob.parameter;
        test::HostRecorder recorder (processor);

        // Half the range towards the middle: 100 of the 200 units a whole
        // range takes.
        const juce::Point<float> at (knob.x, knob.y);
        const auto towardsMiddle = host.floatOrChoice < 0.5f ? -100.0f : 100.0f;
        EXPECT_TRUE (column.mouseDown (at, 125, {}));
        EXPECT_TRUE (column.mouseMove (at.translated (0.0f, towardsMiddle), 125, {}));
        EXPECT_TRUE (column.mouseUp());

        EXPECT_NEAR (parameter.getValue(), 0.5f, 1.0e-5f);
        const auto id = parameter.paramID;
        EXPECT_EQ (recorder.events, (std::vector<juce::String> { "begin " + id, "value " + id, "end " + id }));
    }
}
} // namespace
} // namespace torvel
