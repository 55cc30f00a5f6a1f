/*
 * Keeps the list of views and holds the drawing code their sheets share. Registration objects
 * append to one registry, which all and find read. A sheet calls place for its components, paint
 * adds the title and captions behind them, and renderComponent turns the result into an image.
 */
#include "SnapshotView.h"

#include "EditorFonts.h"
#include "ThemePalette.h"
#include "TorvelAudioProcessor.h"

namespace torvel::snapshot
{
namespace
{
std::vector<SnapshotView>& registry()
{
    // Built on first use: views register from static objects of other files.
    static std::vector<SnapshotView> views;
    return views;
}
} // namespace

const std::vector<SnapshotView>& SnapshotView::all()
{
    return registry();
}

// The first view with the name wins, and null means there is none. The pointer goes into the
// registry's vector, so a later registration can invalidate it.
const SnapshotView* SnapshotView::find (const juce::String& name)
{
    for (const auto& view : registry())
        if (view.name == name)
            return &view;

    return nullptr;
}

SnapshotView::Registration::Registration (const char* name, const char* description,
                                          std::function<juce::Image (float)> render)
{
    registry().push_back ({ name, description, std::move (render) });
}

void CaptionedSheet::paint (juce::Graphics& g)
{
    g.fillAll (ThemePalette::fondo);
    g.setColour (ThemePalette::texto);
    g.setFont (boldFont (12.0f, 0.08f));
    g.drawText (title, 10, 6, getWidth() - 20, 20, juce::Justification::centredLeft);

    g.setFont (plainFont (10.0f));
    g.setColour (ThemePalette::rotulos);
    for (const auto& caption : captions)
        g.drawText (caption.text, caption.area, juce::Justification::centredLeft, true);
}

// Takes no ownership: the component must outlive its use by the sheet. Bounds at y 34 with height
// 74 put the caption at y 110.
void CaptionedSheet::place (juce::Component& component, juce::Rectangle<int> bounds, const char* caption,
                            int captionWidth)
{
    component.setBounds (bounds);
    addAndMakeVisible (component);
    if (caption != nullptr)
        captions.push_back ({ juce::String::fromUTF8 (caption), { bounds.getX(), bounds.getBottom() + 2, captionWidth, 14 } });
}

EditorSheet::EditorSheet (juce::String sheetTitle) : CaptionedSheet (std::move (sheetTitle))
{
    setLookAndFeel (&lnf);
}

// Runs before lnf, a member, is destroyed, so the base component no longer refers to it.
EditorSheet::~EditorSheet()
{
    setLookAndFeel (nullptr);
}

// The ID must exist, as the lookup is dereferenced unchecked. The value is in the parameter's own
// units and is normalised to 0..1 first.
void setPlain (TorvelAudioProcessor& processor, const char* id, float value)
{
    auto& parameter = *processor.apvts.getParameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// The component needs its size set beforehand: 490 x 372 at scale 2 gives 980 x 744 pixels.
juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}
} // namespace torvel::snapshot
