#include "Column.h"

#include "StripEmbed.h"
#include "TorvelAudioProcessor.h"

namespace torvel
{
Column::Column (TorvelAudioProcessor& owner, MeterBallistics* meters)
    : instance (&owner), strip (owner, meters, StripRenderer::wide)
{
    setSize (columnWidth, strip.getColumnHeight());
}

juce::String Column::makeTitle (int trackNumber, const juce::String& name)
{
    return trackNumber >= 1 ? juce::String (trackNumber) + "  " + name : name;
}

void Column::refresh()
{
    auto* embed = instance->getStripEmbed();
    if (embed == nullptr)
        return;

    const auto info = embed->getTrackInfo();
    strip.setTitle (makeTitle (info.trackNumber, info.name), info.colour);
    if (strip.render (getWidth()))
    {
        ++repaintRequests;
        repaint();
    }
}

void Column::refreshIf (bool changed)
{
    if (changed)
        refresh();
}

void Column::paint (juce::Graphics& g)
{
    const auto& image = strip.getImage();
    if (image.isValid())
        g.drawImageAt (image, 0, 0);
}

void Column::mouseMove (const juce::MouseEvent& e) { refreshIf (strip.mouseMove (e.position, getWidth(), e.mods)); }
void Column::mouseDrag (const juce::MouseEvent& e) { refreshIf (strip.mouseMove (e.position, getWidth(), e.mods)); }
void Column::mouseExit (const juce::MouseEvent& e) { refreshIf (strip.mouseMove ({ -1.0f, -1.0f }, getWidth(), e.mods)); }
void Column::mouseDown (const juce::MouseEvent& e) { refreshIf (strip.mouseDown (e.position, getWidth(), e.mods)); }
void Column::mouseUp (const juce::MouseEvent&) { refreshIf (strip.mouseUp()); }
void Column::mouseDoubleClick (const juce::MouseEvent& e) { refreshIf (strip.mouseDoubleClick (e.position, getWidth())); }

void Column::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCtrlDown())
        refreshIf (strip.mouseWheelMove (e.position, getWidth(), wheel.deltaY * ctrlWheelFactor, e.mods));
    else
        juce::Component::mouseWheelMove (e, wheel); // the viewport scrolls
}
} // namespace torvel
