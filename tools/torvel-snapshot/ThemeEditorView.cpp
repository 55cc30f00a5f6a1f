// The "theme-editor" view: the theme editor's panel in its wide layout, as
// its window shows it, and in its narrow layout, each on the panel colour
// the window takes from it, in the theme and language given on the command
// line.

#include "SnapshotView.h"

#include "ThemeEditor.h"
#include "ThemePalette.h"

namespace torvel::snapshot
{
namespace
{
// The window's margins take the panel colour.
class WindowBackground : public juce::Component
{
public:
    explicit WindowBackground (ThemeEditor& shown)
    {
        addAndMakeVisible (shown);
    }

    void paint (juce::Graphics& g) override { g.fillAll (ThemePalette::panel); }
    void resized() override { getChildComponent (0)->setBounds (getLocalBounds()); }
};

class ThemeEditorSheet : public CaptionedSheet
{
public:
    ThemeEditorSheet() : CaptionedSheet ("Theme editor")
    {
        place (wideWindow, { 10, 34, 460, 320 }, "wide: the theme window, 460 x 320");
        place (narrowWindow, { 490, 34, 260, 490 }, "narrow, below 460 wide");
        setSize (760, 546);
    }

private:
    ThemeEditor wide, narrow;
    WindowBackground wideWindow { wide }, narrowWindow { narrow };
};

const SnapshotView::Registration themeEditor {
    "theme-editor", "the theme editor's panel in its wide and narrow layouts",
    [] (float scale) {
        ThemeEditorSheet sheet;
        return renderComponent (sheet, scale);
    }
};
} // namespace
} // namespace torvel::snapshot
