// The "expand-emblem" view: both expand buttons in each state they can be
// in (compact with and without the activity dot, expanded, hovered and
// pressed) and the title plate's emblem, at their sizes in the editor and
// large, in the theme given on the command line.

#include "SnapshotView.h"

#include "EditorFonts.h"
#include "EmblemDrawable.h"
#include "ExpandButton.h"
#include "ExpandTexts.h"
#include "SettingsStore.h"
#include "ThemePalette.h"

#include <memory>
#include <vector>

namespace torvel::snapshot
{
namespace
{
// Paints one button in a fixed hover and press state, whatever the mouse.
class PinnedExpandButton : public ExpandButton
{
public:
    PinnedExpandButton (bool hovered, bool pressed) : hover (hovered), press (pressed) {}

    void paintButton (juce::Graphics& g, bool, bool) override { ExpandButton::paintButton (g, hover, press); }

private:
    bool hover, press;
};

class ExpandEmblemSheet : public EditorSheet
{
public:
    ExpandEmblemSheet() : EditorSheet ("Expand buttons and emblem")
    {
        const auto english = SettingsStore::isEnglish();
        const struct { bool expanded, dot, hovered, pressed; const char* caption; } states[] {
            { false, false, false, false, "compact" },
            { false, true, false, false, "compact, hidden setting active" },
            { true, false, false, false, "expanded" },
            { false, true, true, false, "hovered" },
            { true, false, false, true, "pressed" },
        };

        int y = 34;
        for (const auto& state : states)
        {
            auto& arrow = add (state.hovered, state.pressed);
            arrow.expandArrow = ! state.expanded;
            arrow.activityDot = state.dot;
            place (arrow, { 10, y, 40, 22 }, nullptr);

            auto& bar = add (state.hovered, state.pressed);
            bar.expandArrow = ! state.expanded;
            bar.activityDot = state.dot;
            bar.caption = getExpandCaption (state.expanded, english);
            place (bar, { 60, y, state.expanded ? 150 : 240, state.expanded ? 22 : 26 }, state.caption);
            y += 48;
        }

        emblem = createEmblemDrawable();
        setSize (470, y + 4);
    }

    void paint (juce::Graphics& g) override
    {
        CaptionedSheet::paint (g);

        if (emblem == nullptr)
            return;

        // As the title plate shows it (26 x 28), and large.
        emblem->drawWithin (g, { 320.0f, 34.0f, 26.0f, 28.0f }, juce::RectanglePlacement::centred, 1.0f);
        g.setColour (ThemePalette::texto);
        g.setFont (boldFont (15.0f, 0.18f));
        g.drawText ("TORVEL", 352, 34, 100, 28, juce::Justification::centredLeft);
        emblem->drawWithin (g, { 320.0f, 80.0f, 128.0f, 128.0f }, juce::RectanglePlacement::centred, 1.0f);
    }

private:
    ExpandButton& add (bool hovered, bool pressed)
    {
        return *buttons.emplace_back (std::make_unique<PinnedExpandButton> (hovered, pressed));
    }

    std::vector<std::unique_ptr<ExpandButton>> buttons;
    std::unique_ptr<juce::Drawable> emblem;
};

const SnapshotView::Registration expandEmblem {
    "expand-emblem", "the expand buttons in every state and the title plate's emblem",
    [] (float scale) {
        ExpandEmblemSheet sheet;
        return renderComponent (sheet, scale);
    }
};
} // namespace
} // namespace torvel::snapshot
