/*
 * Shows one instance's strip as a cached image and routes mouse input to it. Handlers wrap each
 * event in a function and pass it through send to the window, which decides when it runs. Once
 * apply runs it, a changed picture leads to refresh, which renders the strip again and requests a
 * repaint; paint only draws the finished image.
 */
#include "Column.h"

#include "StripConsoleWindow.h"
#include "StripEmbed.h"
#include "TorvelAudioProcessor.h"

namespace torvel
{
Column::Column (TorvelAudioProcessor& owner, MeterBallistics* meters, StripConsole::Window& consoleWindow)
    : instance (&owner), strip (owner, meters, StripRenderer::wide), window (consoleWindow)
{
    setSize (columnWidth, strip.getColumnHeight());
}

// Track 3 named "Bass" gives "3  Bass"; numbers below 1 count as no track number.
juce::String Column::makeTitle (int trackNumber, const juce::String& name)
{
    return trackNumber >= 1 ? juce::String (trackNumber) + "  " + name : name;
}

void Column::refresh()
{
    auto* embed = instance->getStripEmbed();
    // The embedding is null while the instance is being built or destroyed; the column then keeps
    // its last picture.
    if (embed == nullptr)
        return;

    // Read from REAPER on the host's thread; elsewhere what was read there.
    const auto info = embed->getTrackInfo();
    // The title is set before rendering so that a changed name or colour shows up in the same
    // pass.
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

void Column::apply (const std::function<bool (StripRenderer&, int)>& edit) { refreshIf (edit (strip, getWidth())); }

void Column::send (std::function<bool (StripRenderer&, int)> edit, bool isMove)
{
    window.runWhereHostAccepts (*this, std::move (edit), isMove);
}

void Column::mouseMove (const juce::MouseEvent& e)
{
    // Position and modifiers are captured by value because the function may run after this event
    // object is gone.
    send ([p = e.position, m = e.mods] (StripRenderer& s, int width) { return s.mouseMove (p, width, m); }, true);
}

void Column::mouseDrag (const juce::MouseEvent& e) { mouseMove (e); }

void Column::mouseExit (const juce::MouseEvent& e)
{
    // A position outside the strip tells it that the mouse is over none of its controls.
    send ([m = e.mods] (StripRenderer& s, int width) { return s.mouseMove ({ -1.0f, -1.0f }, width, m); }, true);
}

void Column::mouseDown (const juce::MouseEvent& e)
{
    send ([p = e.position, m = e.mods] (StripRenderer& s, int width) { return s.mouseDown (p, width, m); });
}

void Column::mouseUp (const juce::MouseEvent&)
{
    send ([] (StripRenderer& s, int) { return s.mouseUp(); });
}

void Column::mouseDoubleClick (const juce::MouseEvent& e)
{
    send ([p = e.position] (StripRenderer& s, int width) { return s.mouseDoubleClick (p, width); });
}

void Column::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only the Ctrl case goes through the window. The plain wheel goes to the base class, which
    // passes it to the parent components.
    if (e.mods.isCtrlDown())
        send ([p = e.position, m = e.mods, delta = wheel.deltaY * ctrlWheelFactor] (StripRenderer& s, int width) {
            return s.mouseWheelMove (p, width, delta, m);
        });
    else
        juce::Component::mouseWheelMove (e, wheel); // the viewport scrolls
}
} // namespace torvel
