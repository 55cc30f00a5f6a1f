#pragma once

#include "HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace torvel
{
// One loaded plug-in instance and what the host tool does with it. Every
// report goes to standard output as "key=value" lines.
class PluginSession
{
public:
    // Loads the first plug-in in the bundle; fills error on failure.
    bool load (const HostOptions& options, juce::String& error);

    void printDescription() const;
    void printLayouts() const;
    void printParameters() const;
    bool printParameter (const juce::String& id) const;

    // Prepares for the options' rate, block size and channels, and reports
    // the latency once the host has seen it.
    bool prepare (juce::String& error);

    bool setParameter (const juce::String& id, const juce::String& text);
    bool saveState (const juce::File& file) const;
    bool loadState (const juce::File& file);

    // Processes the whole buffer in blocks of the prepared size, in place.
    void render (juce::AudioBuffer<float>& buffer);

    juce::AudioPluginInstance& getInstance() const noexcept { return *instance; }

private:
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;
    int waitForLatency();

    HostOptions options;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace torvel
