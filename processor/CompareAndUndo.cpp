// A/B compare slots, undo and redo that spare the monitoring switches, and
// the one-knob compressor macro.

#include "TorvelAudioProcessor.h"

#include <cmath>

namespace torvel
{
namespace
{
const juce::Identifier presetNameId ("presetName");

constexpr const char* compMacroParameterIds[] = { "comp_thresh", "comp_ratio", "comp_makeup", "comp_on" };
} // namespace

void TorvelAudioProcessor::copyToOtherSlot()
{
    abSlots[1 - currentSlot] = apvts.copyState();
}

void TorvelAudioProcessor::selectSlot (int slot)
{
    if (slot == currentSlot || slot < 0 || slot > 1)
        return;

    abSlots[currentSlot] = apvts.copyState();

    // An empty slot starts as a copy of the one being left.
    if (abSlots[slot].isValid())
    {
        applyParameterValues (abSlots[slot]);
        apvts.state.setProperty (presetNameId, abSlots[slot].getProperty (presetNameId), nullptr);
    }

    currentSlot = slot;

    // The applied values reach the tree on its next flush, after this clear,
    // so the switch itself becomes the first step of the new history.
    undoManager.clearUndoHistory();
}

void TorvelAudioProcessor::undoRedo (bool redo)
{
    // Pending changes go into the step they belong to before moving.
    apvts.copyState();

    std::vector<std::pair<juce::String, float>> exemptValues;
    for (auto* p : getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p); parameter != nullptr && isRecallExempt (parameter->paramID))
            exemptValues.emplace_back (parameter->paramID,
                                       parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));

    if (redo)
        undoManager.redo();
    else
        undoManager.undo();

    for (const auto& [id, value] : exemptValues)
    {
        auto child = apvts.state.getChildWithProperty ("id", id);
        if (child.isValid())
            child.setProperty ("value", (double) value, nullptr);
    }
}

void TorvelAudioProcessor::splitAutomationUndoStep()
{
    // Host automation is recorded with the undo manager like any change.
    // Starting a new step regularly while no control is held lets the undo
    // manager drop old automation instead of growing one step forever.
    if (openGestures.load() == 0)
        beginUndoStep();
}

void TorvelAudioProcessor::applyCompMacro (float amount)
{
    const double b = std::isfinite (amount) ? juce::jlimit (0.0, 1.0, (double) amount) : 0.0;
    const float targets[] = {
        (float) (-20.0 * b),
        (float) (1.5 + 2.5 * b),
        1.0f,
        std::isfinite (amount) && amount > 0.0f ? 1.0f : 0.0f,
    };

    for (size_t i = 0; i < std::size (compMacroParameterIds); ++i)
        if (auto* parameter = apvts.getParameter (compMacroParameterIds[i]))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (targets[i]));
}

void TorvelAudioProcessor::beginCompMacroGesture()
{
    for (const auto* id : compMacroParameterIds)
        if (auto* parameter = apvts.getParameter (id))
            parameter->beginChangeGesture();
}

void TorvelAudioProcessor::endCompMacroGesture()
{
    for (const auto* id : compMacroParameterIds)
        if (auto* parameter = apvts.getParameter (id))
            parameter->endChangeGesture();
}
} // namespace torvel
