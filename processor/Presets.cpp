// User presets: the "STATE" tree as XML text in .tpreset files, and the
// parameter recall that presets and the compare slots share.

#include "TorvelAudioProcessor.h"
#include "UntrustedXml.h"
#include "UserPlatform.h"

namespace torvel
{
namespace
{
const juce::Identifier presetNameId ("presetName");
const juce::Identifier stateVersionId ("stateVersion");

// A preset is a few kilobytes; anything far larger is not one.
constexpr size_t maximumPresetBytes = 1024 * 1024;
constexpr int maximumPresetDepth = 16;
} // namespace

bool TorvelAudioProcessor::isRecallExempt (const juce::String& id)
{
    // Monitoring switches keep their position through presets, compare
    // slots and undo.
    return id == "bypass" || id == "delta" || id == "guard";
}

// Each parameter is matched to the child whose "id" equals its parameterID, so children for
// unknown parameters are ignored and exempt ones keep their current value even if the tree names
// them.
void TorvelAudioProcessor::applyParameterValues (const juce::ValueTree& tree)
{
    for (auto* p : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr || isRecallExempt (parameter->paramID))
            continue;

        // An invalid tree, as initPreset passes, gives an invalid child for every parameter, so
        // each falls back to its default. A child without a "value" property does the same instead
        // of being read as zero.
        const auto child = tree.isValid() ? tree.getChildWithProperty ("id", parameter->paramID) : juce::ValueTree();
        const bool hasValue = child.isValid() && child.hasProperty ("value");
        // The tree stores plain values, while the host call below takes the 0..1 range.
        const float normalised = hasValue ? parameter->convertTo0to1 ((float) child.getProperty ("value"))
                                          : parameter->getDefaultValue();

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

void TorvelAudioProcessor::initPreset()
{
    // Opening the step before any value moves lets one undo take back the whole recall and nothing
    // earlier.
    beginUndoStep();
    applyParameterValues ({});
    // The null undo manager keeps the name out of the history: undoing the recall restores values,
    // not the name.
    apvts.state.setProperty (presetNameId, juce::String(), nullptr);
}

bool TorvelAudioProcessor::loadPresetFile (const juce::File& file)
{
    // Every refusal happens before the undo step begins, so a failed load leaves the parameters,
    // history and name as they were.
    auto xml = parseUntrustedXmlFile (file, maximumPresetBytes, maximumPresetDepth);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("STATE"))
        return false;

    // Only parameter values are taken from the tree. The name comes from the file, and other
    // stored properties, such as "uiScale", do not reach the live state.
    auto tree = migrateState (juce::ValueTree::fromXml (*xml));
    sanitiseState (tree);

    beginUndoStep();
    applyParameterValues (tree);
    apvts.state.setProperty (presetNameId, file.getFileNameWithoutExtension(), nullptr);
    return true;
}

bool TorvelAudioProcessor::savePresetFile (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();

    // Copying also flushes pending parameter changes, and the version stamp goes on the copy
    // rather than the live tree.
    auto copy = apvts.copyState();
    copy.setProperty (stateVersionId, 1, nullptr);
    copy.setProperty (presetNameId, name, nullptr);

    auto xml = copy.createXml();
    if (xml == nullptr)
        return false;

    file.getParentDirectory().createDirectory();
    if (! xml->writeTo (file))
        return false;

    // The live name changes only once the file is written, so a failed save keeps the old one.
    apvts.state.setProperty (presetNameId, name, nullptr);
    return true;
}

juce::File TorvelAudioProcessor::getPresetsFolder()
{
    const auto documents = UserPlatform::getDocumentsFolder();
    // The empty File is passed on, so callers must check for it before building a path.
    if (documents == juce::File())
        return {};
    return documents.getChildFile ("Pelvandrisco").getChildFile ("Torvel").getChildFile ("Presets");
}

juce::String TorvelAudioProcessor::getPresetName() const
{
    return apvts.state.getProperty (presetNameId).toString();
}
} // namespace torvel
