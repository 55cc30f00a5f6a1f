#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace torvel
{
class TorvelAudioProcessor;

// The per-instance object that answers the host's embedded-UI requests. For
// now it offers no interface of its own: the base extensions answer "no
// interface" to every query.
class StripEmbed
{
public:
    explicit StripEmbed (TorvelAudioProcessor& owner) noexcept : processor (owner) {}

    juce::VST3ClientExtensions* getClientExtensions() noexcept { return &extensions; }

private:
    [[maybe_unused]] TorvelAudioProcessor& processor;
    juce::VST3ClientExtensions extensions;
};
} // namespace torvel
