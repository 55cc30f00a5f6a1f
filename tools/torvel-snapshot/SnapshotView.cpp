#include "SnapshotView.h"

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

juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}
} // namespace torvel::snapshot
