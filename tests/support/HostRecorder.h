#pragma once

// What a host sees of a processor's parameters: change gestures and value
// changes, in the order they arrive, and counted per parameter.

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <set>
#include <vector>

namespace torvel::test
{
class HostRecorder : private juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    // In order, as "begin lf_gain", "value lf_gain", "end lf_gain".
    std::vector<juce::String> events;

    struct Counts
    {
        int begins = 0, ends = 0, changes = 0;
        bool operator== (const Counts&) const = default;
    };

    Counts of (const juce::String& id) const
    {
        const auto found = counts.find (id);
        return found == counts.end() ? Counts {} : found->second;
    }

    // The parameters that saw a gesture begin or end.
    std::set<juce::String> gestureIds() const
    {
        std::set<juce::String> ids;
        for (const auto& [id, c] : counts)
            if (c.begins > 0 || c.ends > 0)
                ids.insert (id);
        return ids;
    }

    // Gestures begun and not yet ended, over every parameter.
    int openGestures() const
    {
        int open = 0;
        for (const auto& [id, c] : counts)
            open += c.begins - c.ends;
        return open;
    }

    int totalChanges() const
    {
        int total = 0;
        for (const auto& [id, c] : counts)
            total += c.changes;
        return total;
    }

    void clear()
    {
        events.clear();
        counts.clear();
    }

private:
    juce::AudioProcessor& processor;
    std::map<juce::String, Counts> counts;

    juce::String idOf (int index) const
    {
        if (auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return parameter->paramID;
        return juce::String (index);
    }

    void record (const char* what, int index, int Counts::*count)
    {
        const auto id = idOf (index);
        events.push_back (what + juce::String (" ") + id);
        ++(counts[id].*count);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { record ("value", index, &Counts::changes); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { record ("begin", index, &Counts::begins); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { record ("end", index, &Counts::ends); }

    JUCE_DECLARE_NON_COPYABLE (HostRecorder)
};
} // namespace torvel::test
