/*
 * Feeds raw bytes to the processor's state and preset loading and to the theme reader, and returns
 * the first broken rule as text, or an empty string when all hold. Each entry point looks at what
 * the reader left behind: parameter values, names, colours, or what a second save and load gives.
 * Preset and theme bytes go through a scratch file, since their readers take files, and are then
 * also parsed as XML under several nesting limits. The processor belongs to the caller and keeps
 * its state between calls, so the preset checks compare with a snapshot taken just before the
 * load.
 */
#include "FuzzTargets.h"

#include "ThemeFiles.h"
#include "UntrustedXml.h"

#include <climits>
#include <cmath>
#include <vector>

namespace torvel::fuzz
{
namespace
{
// A snapshot in the order of getParameters(), so that two of them can be compared value by value.
std::vector<float> rawValues (TorvelAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.push_back (processor.apvts.getRawParameterValue (parameter->paramID)->load());
    return values;
}

// What the engine reads must be finite and inside the parameter's range.
std::string checkParameters (TorvelAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        const float value = processor.apvts.getRawParameterValue (parameter->paramID)->load();
        const auto& range = parameter->getNormalisableRange();
        // NaN is neither below the start nor above the end, so the range comparisons alone would
        // let it through.
        if (! std::isfinite (value) || value < range.start || value > range.end)
            return (parameter->paramID + " holds " + juce::String (value)).toStdString();
    }
    return {};
}

// Counts levels of elements with the root as 1 and ignores text: a root whose one child holds only
// text gives 0 + 1 for the child and 2 in all.
int elementDepth (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, elementDepth (*child));
    return 1 + deepest;
}

// The untrusted reader's promise: text it accepts never parses into
// elements nested deeper than the limit it was given. Small limits let a
// fuzzer find a way past the check with small inputs.
std::string checkNestingLimit (const uint8_t* data, size_t size)
{
    const auto text = juce::String::createStringFromData (data, (int) std::min<size_t> (size, INT_MAX));

    // Refused text gives no document and passes. With a limit of 2, text that parses to a depth of
    // 3 is reported, while a depth of 2 is fine.
    for (const int limit : { 1, 2, 3, 16 })
        if (const auto xml = parseUntrustedXml (text, limit))
            if (const int depth = elementDepth (*xml); depth > limit)
                return "text accepted for nesting up to " + std::to_string (limit) + " parsed " + std::to_string (depth)
                       + " elements deep";
    return {};
}

// The XML text inside a state chunk the processor wrote.
std::string stateText (const juce::MemoryBlock& chunk)
{
    return chunk.getSize() > 8 ? std::string (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 8)
                               : std::string();
}

// The name is the same for every input of a target, so each input replaces the one before it.
juce::File writeScratch (const juce::File& folder, const char* name, const uint8_t* data, size_t size)
{
    const auto file = folder.getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}
} // namespace

std::string restoreStateChunk (TorvelAudioProcessor& processor, const uint8_t* data, size_t size)
{
    // The size is passed as an int, so it is capped at INT_MAX rather than wrapping to a negative
    // number.
    processor.setStateInformation (data, (int) std::min<size_t> (size, INT_MAX));

    if (auto problem = checkParameters (processor); ! problem.empty())
        return "after the restore " + problem;

    // What the processor saves, it restores with the same parameter values;
    // from the second save on, the saved state no longer changes. (The first
    // restore may still tidy up what came from outside: a child with two
    // "id" attributes, say, is written back with one.)
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto values = rawValues (processor);

    // Counting the save above as the first, round 0 makes the second and round 1 the third. The
    // second may differ in text from the first, but the third must equal the second.
    for (int round = 0; round < 2; ++round)
    {
        juce::MemoryBlock again;
        processor.setStateInformation (saved.getData(), (int) saved.getSize());
        processor.getStateInformation (again);

        // Compared exactly, and with the values from before the loop, so a small drift in either
        // round shows. NaN, which never equals itself, was ruled out by checkParameters() above.
        if (rawValues (processor) != values)
            return "restoring its own state moved a parameter";
        if (round == 1 && stateText (again) != stateText (saved))
            return "restoring its own state changed it from\n" + stateText (saved) + "\nto\n" + stateText (again);
        saved = again;
    }
    return {};
}

std::string loadPresetFromBytes (TorvelAudioProcessor& processor, const juce::File& scratchFolder,
                                 const uint8_t* data, size_t size)
{
    const auto file = writeScratch (scratchFolder, "fuzz.tpreset", data, size);

    const auto before = rawValues (processor);
    const auto nameBefore = processor.getPresetName();
    const bool loaded = processor.loadPresetFile (file);
    const auto after = rawValues (processor);

    if (! loaded)
    {
        // A refusal must be complete: neither a parameter nor the preset's name may have changed.
        if (after != before || processor.getPresetName() != nameBefore)
            return "a refused preset changed the instance";
    }
    else
    {
        // A loaded preset takes the file's name without its extension, so this text must match the
        // name given to writeScratch() above.
        if (processor.getPresetName() != "fuzz")
            return "a loaded preset is named \"" + processor.getPresetName().toStdString() + "\"";

        const auto& parameters = processor.getParameters();
        // Recall-exempt parameters must come through a load with exactly their earlier values; the
        // others may change.
        for (size_t i = 0; i < after.size(); ++i)
        {
            const auto& id = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i])->paramID;
            if (TorvelAudioProcessor::isRecallExempt (id) && after[i] != before[i])
                return "a preset moved " + id.toStdString();
        }

        if (auto problem = checkParameters (processor); ! problem.empty())
            return "after the load " + problem;
    }

    // Works on the raw bytes, so it runs for refused presets as well as loaded ones.
    return checkNestingLimit (data, size);
}

std::string readThemeFromBytes (const juce::File& scratchFolder, const uint8_t* data, size_t size)
{
    const auto file = writeScratch (scratchFolder, "fuzz.pvtema", data, size);

    if (const auto theme = readThemeFile (file))
    {
        if (theme->name.length() > maxThemeNameLength)
            return "a theme name of " + std::to_string (theme->name.length()) + " characters";

        for (const auto& colour : theme->colours)
            if (! colour.isOpaque())
                return "a theme colour that is not opaque";

        // A second file keeps the input apart from what is written, and reading it back must give
        // an equal theme; a copy that is refused counts as a difference too.
        const auto copy = scratchFolder.getChildFile ("copy.pvtema");
        if (! writeThemeFile (*theme, copy))
            return "a theme read from a file could not be written";

        const auto back = readThemeFile (copy);
        if (! back.has_value() || ! (*back == *theme))
            return "a theme read from a file reads differently once written: \"" + theme->name.toStdString() + "\"";
    }

    return checkNestingLimit (data, size);
}
} // namespace torvel::fuzz
