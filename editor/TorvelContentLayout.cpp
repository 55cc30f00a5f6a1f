/*
 * Places the content's child components for the view that `expanded` selects, with the numbers
 * coming from the two layout namespaces. resized() first switches visibility, then runs one of the
 * two layout methods and asks for a repaint. The bar buttons and the title plate belong to both
 * views, so each layout method gives them bounds. The compact method also fills the section
 * rectangles that paint() draws from.
 */
#include "TorvelContent.h"

#include "EditorLayout.h"

namespace torvel
{
// The pointers refer to members, so they are valid only while the content exists. A compact-only
// control left out of this list would stay visible over the expanded view.
std::vector<juce::Component*> TorvelContent::getCompactComponents()
{
    return { &hpfKnob.label,    &hpfKnob.slider,     &lowKnob.label,     &lowKnob.slider,
             &highKnob.label,   &highKnob.slider,    &lowShapeButton,    &highShapeButton,
             &attackKnob.label, &attackKnob.slider,  &sustainKnob.label, &sustainKnob.slider,
             &compKnob.label,   &compKnob.slider,    &outputKnob.label,  &outputKnob.slider,
             &meters,           &eqCurve,            &polarityButton,    &consoleButton,
             &driveKnob.label,  &driveKnob.slider };
}

// Visibility follows `expanded` here, so a change of that flag reaches the screen only once this
// has run.
void TorvelContent::resized()
{
    for (auto* component : getCompactComponents())
        component->setVisible (! expanded);

    for (auto* component : std::initializer_list<juce::Component*> { &wideStrip, &visor, &ledColumn })
        component->setVisible (expanded);

    if (expanded)
        layoutExpanded();
    else
        layoutCompact();

    // paint() reads the rectangles just assigned, so the background must be drawn again along with
    // the moved children.
    repaint();
}

// `area` is a copy that is cut down from the top: 14 px of caption, a 2 px gap, and the rest for
// the slider. An area 70 px high leaves the slider 54 px; one of 16 px or less leaves it no
// height.
void TorvelContent::layoutKnob (KnobUnit& unit, juce::Rectangle<int> area)
{
    unit.label.setBounds (area.removeFromTop (14));
    area.removeFromTop (2);
    unit.slider.setBounds (area);
}

void TorvelContent::layoutCompact()
{
    using namespace compactLayout;

    // The qualifier is needed: inside a member function the plain name means the member, so
    // without it this would assign the member to itself.
    titleArea = compactLayout::titleArea;
    consoleArea = compactLayout::consoleArea;
    eqArea = compactLayout::eqArea;
    transientArea = compactLayout::transientArea;
    compArea = compactLayout::compArea;
    compSummaryArea = compactLayout::compSummaryArea;
    metersArea = compactLayout::metersArea;

    titleButton.setBounds (compactLayout::titleButton);
    bypassButton.setBounds (compactLayout::bypassButton);
    polarityButton.setBounds (compactLayout::polarityButton);
    expandArrowButton.setBounds (compactLayout::expandArrowButton);

    consoleButton.setBounds (compactLayout::consoleButton);
    // The drive caption and slider have rectangles of their own instead of the
    // caption-above-slider split of layoutKnob(). No member shares these two names, so they need
    // no qualifier.
    driveKnob.label.setBounds (driveLabel);
    driveKnob.slider.setBounds (driveSlider);

    eqCurve.setBounds (compactLayout::eqCurve);
    layoutKnob (hpfKnob, compactLayout::hpfKnob);
    layoutKnob (lowKnob, compactLayout::lowKnob);
    layoutKnob (highKnob, compactLayout::highKnob);
    lowShapeButton.setBounds (compactLayout::lowShapeButton);
    highShapeButton.setBounds (compactLayout::highShapeButton);

    layoutKnob (attackKnob, compactLayout::attackKnob);
    layoutKnob (sustainKnob, compactLayout::sustainKnob);
    layoutKnob (compKnob, compactLayout::compKnob);

    meters.setBounds (compactLayout::meters);
    layoutKnob (outputKnob, compactLayout::outputKnob);

    levelMatchButton.setBounds (compactLayout::levelMatchButton);
    deltaButton.setBounds (compactLayout::deltaButton);
    presetsButton.setBounds (compactLayout::presetsButton);
    expandBarButton.setBounds (compactLayout::expandBarButton);
    undoButton.setBounds (compactLayout::undoButton);
    redoButton.setBounds (compactLayout::redoButton);
    slotAButton.setBounds (compactLayout::slotAButton);
    slotBButton.setBounds (compactLayout::slotBButton);
    copySlotButton.setBounds (compactLayout::copySlotButton);
    safetyButton.setBounds (compactLayout::safetyButton);
    langButton.setBounds (compactLayout::langButton);
    tipsButton.setBounds (compactLayout::tipsButton);
}

void TorvelContent::layoutExpanded()
{
    // The compact-only components stay where they were, hidden, and so do
    // the compact section rectangles, which only the compact paint reads.
    titleArea = expandedLayout::titleArea;
    titleButton.setBounds (expandedLayout::titleButton);

    wideStrip.setBounds (expandedLayout::wideStrip);
    visor.setBounds (expandedLayout::visor);
    ledColumn.setBounds (expandedLayout::ledColumn);

    // These controls are shared with the compact view. One left out here would keep its compact
    // position after a switch.
    expandArrowButton.setBounds (expandedLayout::expandArrowButton);
    tipsButton.setBounds (expandedLayout::tipsButton);
    langButton.setBounds (expandedLayout::langButton);
    bypassButton.setBounds (expandedLayout::bypassButton);
    deltaButton.setBounds (expandedLayout::deltaButton);
    levelMatchButton.setBounds (expandedLayout::levelMatchButton);
    presetsButton.setBounds (expandedLayout::presetsButton);

    undoButton.setBounds (expandedLayout::undoButton);
    redoButton.setBounds (expandedLayout::redoButton);
    slotAButton.setBounds (expandedLayout::slotAButton);
    slotBButton.setBounds (expandedLayout::slotBButton);
    copySlotButton.setBounds (expandedLayout::copySlotButton);
    expandBarButton.setBounds (expandedLayout::expandBarButton);
    safetyButton.setBounds (expandedLayout::safetyButton);
}
} // namespace torvel
