#pragma once

#include "TorvelAudioProcessor.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The entry points that read data from outside the plug-in, each run on one
// input and followed by checks of what must hold afterwards. The libFuzzer
// harnesses and the corpus replay test share them.
//
// Each returns an empty string when everything held, else what did not; a
// crash or a sanitizer report is a failure as well. Files are written into
// scratchFolder, which must exist.
namespace torvel::fuzz
{
// The bytes as a host's state chunk, through setStateInformation.
std::string restoreStateChunk (TorvelAudioProcessor& processor, const uint8_t* data, size_t size);

// The bytes as a preset file, through loadPresetFile.
std::string loadPresetFromBytes (TorvelAudioProcessor& processor, const juce::File& scratchFolder,
                                 const uint8_t* data, size_t size);

// The bytes as a theme file, through readThemeFile.
std::string readThemeFromBytes (const juce::File& scratchFolder, const uint8_t* data, size_t size);
} // namespace torvel::fuzz
