#include "ConsolePlacement.h"

namespace torvel::ConsolePlacement
{
namespace
{
// The work area a window with this frame belongs to: the one it overlaps
// most; with none overlapped (its display went), the first, which is the
// main display's.
const juce::Rectangle<int>* findHomeArea (juce::Rectangle<int> frame, const std::vector<juce::Rectangle<int>>& areas)
{
    const juce::Rectangle<int>* home = nullptr;
    long long largestOverlap = 0;

    for (const auto& area : areas)
    {
        if (area.isEmpty())
            continue;

        const auto overlap = area.getIntersection (frame);
        const auto size = (long long) overlap.getWidth() * overlap.getHeight();
        if (home == nullptr || size > largestOverlap)
        {
            home = &area;
            largestOverlap = size;
        }
    }

    return home;
}
} // namespace

bool WindowState::operator== (const WindowState& other) const noexcept
{
    return maximisedHorizontally == other.maximisedHorizontally && maximisedVertically == other.maximisedVertically
           && fullScreen == other.fullScreen;
}

juce::Rectangle<int> placeNewWindow (juce::Rectangle<int> workArea, juce::Point<int> fullSize,
                                     juce::Point<int> minimumSize, juce::BorderSize<int> frameAllowance)
{
    const int width = juce::jmax (minimumSize.x, juce::jmin (fullSize.x, workArea.getWidth() - frameAllowance.getLeftAndRight()));
    const int height = juce::jmax (minimumSize.y, juce::jmin (fullSize.y, workArea.getHeight() - frameAllowance.getTopAndBottom()));

    const auto frame = workArea.withSizeKeepingCentre (width + frameAllowance.getLeftAndRight(),
                                                       height + frameAllowance.getTopAndBottom());
    return frame.withSize (width, height);
}

juce::Rectangle<int> keepInside (juce::Rectangle<int> bounds, juce::BorderSize<int> frame,
                                 const std::vector<juce::Rectangle<int>>& workAreas)
{
    const auto framed = frame.addedTo (bounds);
    const auto* home = findHomeArea (framed, workAreas);
    if (home == nullptr || home->contains (framed))
        return bounds;

    // Shrunk first: JUCE moves a rectangle inside another only when it fits.
    const auto fitting = framed.withSize (juce::jmin (framed.getWidth(), home->getWidth()),
                                          juce::jmin (framed.getHeight(), home->getHeight()));
    return frame.subtractedFrom (fitting.constrainedWithin (*home));
}

Placement placeReturningWindow (const HiddenWindow& hidden, const std::vector<juce::Rectangle<int>>& workAreasNow,
                                bool stateCanBeRestored)
{
    const bool wasNormal = hidden.state.isNormal();

    // Shown plain instead: whole in its normal place, whatever the screen
    // did (full screen, its title bar may have been above the screen).
    if (! wasNormal && ! stateCanBeRestored)
        return { keepInside (hidden.normalBounds, hidden.frame, workAreasNow), WindowState::normal() };

    const auto bounds = wasNormal ? hidden.bounds : hidden.normalBounds;
    const bool screenChanged = hidden.workAreas != workAreasNow;
    return { screenChanged ? keepInside (bounds, hidden.frame, workAreasNow) : bounds, hidden.state };
}
} // namespace torvel::ConsolePlacement
