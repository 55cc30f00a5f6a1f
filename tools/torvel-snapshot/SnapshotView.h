#pragma once

#include "TorvelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace torvel
{
class TorvelAudioProcessor;
}

namespace torvel::snapshot
{
// One picture the snapshot tool can render. A view's file registers it with
// a static SnapshotView::Registration; the tool lists and renders what is
// registered.
struct SnapshotView
{
    juce::String name;
    juce::String description;
    std::function<juce::Image (float scale)> render;

    static const std::vector<SnapshotView>& all();
    static const SnapshotView* find (const juce::String& name);

    struct Registration
    {
        Registration (const char* name, const char* description, std::function<juce::Image (float)> render);
    };
};

// A sheet of components on the theme's background, with a title at the top
// and a caption under each component that has one.
class CaptionedSheet : public juce::Component
{
public:
    explicit CaptionedSheet (juce::String sheetTitle) : title (std::move (sheetTitle)) {}

    void paint (juce::Graphics&) override;

protected:
    // Shows the component at the bounds, with the caption (if any) in the
    // 14 px under it.
    void place (juce::Component& component, juce::Rectangle<int> bounds, const char* caption, int captionWidth = 230);

private:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    juce::String title;
    std::vector<Caption> captions;
};

// A sheet of the editor's own components. In the editor they lie inside its
// content, which draws them with the editor's look-and-feel; here the
// sheet does, so buttons, labels and knobs look as they do there.
class EditorSheet : public CaptionedSheet
{
public:
    explicit EditorSheet (juce::String sheetTitle);
    ~EditorSheet() override;

private:
    TorvelLookAndFeel lnf;
};

// Sets a parameter of the processor to a plain value, as a host would.
void setPlain (TorvelAudioProcessor& processor, const char* id, float value);

// A component painted with its children into an image, `scale` times its
// size, with no display needed.
juce::Image renderComponent (juce::Component& component, float scale);
} // namespace torvel::snapshot
