#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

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

// A component painted with its children into an image, `scale` times its
// size, with no display needed.
juce::Image renderComponent (juce::Component& component, float scale);
} // namespace torvel::snapshot
