/*
 * Sets and reads a processor's parameters in plain units and feeds it state blocks, well formed or
 * not.
 */
#pragma once

#include "TestFolders.h"
#include "TorvelAudioProcessor.h"

#include <cstring>
#include <optional>
#include <string>

namespace torvel::test
{
inline void setPlain (TorvelAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* p = processor.apvts.getParameter (id);
    // Hosts speak in 0 to 1, hence the conversion.
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

inline float plainValue (TorvelAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// A state block as the framework writes it: magic, length, text, zero.
inline juce::MemoryBlock makeChunk (const std::string& text, std::optional<int> lengthField = {})
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts the closing zero: "abc" gives 4. A given lengthField replaces it, so a
    // test can state a wrong length.
    out.writeInt (lengthField.value_or ((int) text.size() + 1));
    out.write (text.data(), text.size());
    out.writeByte (0);
    // Trims the block to the bytes written.
    out.flush();
    return block;
}

inline void restore (TorvelAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace torvel::test
