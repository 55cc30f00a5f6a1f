// The "strip-mix", "strip-dyn", "strip-eq" and "strip-wide" views: the
// mixer strip's three pages and the console column's wide page of one
// instance with a few controls moved and its meters showing a signal.

#include "SnapshotView.h"

#include "MeterBallistics.h"
#include "StripRenderer.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

namespace torvel::snapshot
{
namespace
{
// Settings away from the defaults, so that the knobs show their arcs and
// the mini curve has a shape: normalised values by parameter ID.
const std::pair<const char*, float> movedControls[] {
    { "hpf", 0.35f },      { "hf_gain", 0.75f },     { "lmf_gain", 0.3f },   { "lf_gain", 0.62f },
    { "gate_on", 1.0f },   { "gate_thresh", 0.45f }, { "comp_on", 1.0f },    { "comp_thresh", 0.6f },
    { "drive", 0.5f },     { "console", 1.0f },      { "tr_attack", 0.7f },  { "output", 0.45f },
};

// A signal a little under full scale on the left, with the gate and the
// compressor reducing.
void feedMeters (EngineMeters& slots)
{
    slots.inputPeakLeft.store (0.8f);
    slots.inputPeakRight.store (0.5f);
    slots.outputPeakLeft.store (1.1f);
    slots.outputPeakRight.store (0.7f);
    slots.gateReductionDb.store (-7.0f);
    slots.compReductionDb.store (-12.0f);
    slots.blockCount.fetch_add (1);
}

juce::Image renderStrip (StripRenderer::Mode mode, int page, float scale)
{
    // The tool's theme is in force: a strip in a process that has loaded no
    // theme would otherwise bring in the one saved in the user's settings.
    if (ThemePalette::serial.load() == 0)
        ThemePalette::serial.store (1);

    TorvelAudioProcessor processor;

    for (const auto& [id, value] : movedControls)
        processor.apvts.getParameter (id)->setValueNotifyingHost (value);

    feedMeters (processor.engine.meters);

    MeterBallistics meters;
    StripRenderer strip (processor, &meters, mode);
    const auto width = juce::roundToInt (StripRenderer::logicalWidth * scale);

    if (mode == StripRenderer::wide)
        strip.setTitle ("3  Lead vocal", 0xffd0643c);
    else
        strip.mouseDown (StripRenderer::tabBounds (page).getCentre() * StripRenderer::scaleForWidth (width), width, {});

    strip.render (width);
    return strip.getImage().createCopy();
}

const SnapshotView::Registration mixPage {
    "strip-mix", "the mixer strip's MIX page with meters",
    [] (float scale) { return renderStrip (StripRenderer::compact, StripRenderer::mixPage, scale); }
};

const SnapshotView::Registration dynamicsPage {
    "strip-dyn", "the mixer strip's DYN page",
    [] (float scale) { return renderStrip (StripRenderer::compact, StripRenderer::dynamicsPage, scale); }
};

const SnapshotView::Registration eqPage {
    "strip-eq", "the mixer strip's EQ page",
    [] (float scale) { return renderStrip (StripRenderer::compact, StripRenderer::eqPage, scale); }
};

const SnapshotView::Registration widePage {
    "strip-wide", "the console column's wide strip with a track title",
    [] (float scale) { return renderStrip (StripRenderer::wide, StripRenderer::widePage, scale); }
};
} // namespace
} // namespace torvel::snapshot
