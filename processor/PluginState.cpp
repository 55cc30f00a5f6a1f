// The host's state chunk: the "STATE" tree as one-line XML inside the
// framework's binary block, and the migration and repair of loaded trees.

#include "TorvelAudioProcessor.h"
#include "UntrustedXml.h"

#include <cmath>

namespace torvel
{
namespace
{
constexpr int currentStateVersion = 1;
const juce::Identifier stateVersionId ("stateVersion");
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
constexpr uint32_t chunkMagic = 0x21324356; // "VC2!"

// The state is two levels deep; anything much deeper is not ours.
constexpr int maximumStateDepth = 16;

// Reads the framework's state block (magic, length, XML text) without its
// parser's trust in the text: the chunk comes from a project file.
std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != chunkMagic)
        return nullptr;

    const auto length = (int32_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + 8;
    const int available = std::min (sizeInBytes - 8, (int) length);
    // The bytes need not be UTF-8. They are decoded as String::fromUTF8
    // decodes them, without its assertion that they are valid: the parser
    // judges the text.
    const juce::String decoded (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + available));
    return parseUntrustedXml (decoded, maximumStateDepth);
}

juce::ValueTree findChildWithId (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.getProperty (idProperty).toString() == id)
            return child;
    return {};
}
} // namespace

void TorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto copy = apvts.copyState();
    copy.setProperty (stateVersionId, currentStateVersion, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void TorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = readStateChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("STATE"))
        return;

    auto tree = migrateState (juce::ValueTree::fromXml (*xml));
    sanitiseState (tree);

    // Clears the undo history; the compare slots are not part of the state.
    apvts.replaceState (makeCanonicalState (tree));
}

juce::ValueTree TorvelAudioProcessor::migrateState (juce::ValueTree tree)
{
    // Version 1 is the only format so far.
    tree.setProperty (stateVersionId, currentStateVersion, nullptr);
    return tree;
}

void TorvelAudioProcessor::sanitiseState (juce::ValueTree& tree) const
{
    for (auto child : tree)
    {
        const auto id = child.getProperty (idProperty).toString();
        auto* parameter = apvts.getParameter (id);
        if (parameter == nullptr)
            continue;

        double value = child.getProperty (valueProperty); // an absent value reads as 0
        const auto& range = parameter->getNormalisableRange();

        if (! std::isfinite (value))
            value = defaultPlainValue (id);
        else
            value = juce::jlimit ((double) range.start, (double) range.end, value);

        child.setProperty (valueProperty, value, nullptr);
    }
}

juce::ValueTree TorvelAudioProcessor::makeCanonicalState (const juce::ValueTree& loaded) const
{
    // The live tree must hold exactly one "PARAM" child with a value for
    // every parameter: the parameter tree looks children up by that type,
    // and a parameter left without a value would be saved without one and
    // read back as 0 by the next restore.
    juce::ValueTree canonical ("STATE");
    for (int i = 0; i < loaded.getNumProperties(); ++i)
    {
        const auto name = loaded.getPropertyName (i);
        canonical.setProperty (name, loaded.getProperty (name), nullptr);
    }

    for (auto* p : getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        const auto source = findChildWithId (loaded, parameter->paramID);
        const double value = source.isValid() ? (double) source.getProperty (valueProperty)
                                              : (double) defaultPlainValue (parameter->paramID);

        juce::ValueTree child (paramType);
        child.setProperty (idProperty, parameter->paramID, nullptr);
        child.setProperty (valueProperty, value, nullptr);
        canonical.appendChild (child, nullptr);
    }

    // Children that name no parameter have no effect; they are kept so that
    // a later version's additions survive a round trip through this one.
    for (const auto& child : loaded)
        if (apvts.getParameter (child.getProperty (idProperty).toString()) == nullptr)
            canonical.appendChild (child.createCopy(), nullptr);

    return canonical;
}
} // namespace torvel
