#pragma once

#include "FuzzTargets.h"

// What the libFuzzer harnesses share: JUCE initialised once, one processor
// that lives as long as the process (as an instance lives in a host), and a
// scratch folder for the files the readers open.
namespace torvel::fuzz
{
struct Harness
{
    TorvelAudioProcessor processor;
    juce::File scratchFolder;
};

Harness& harness();

// Stops the run with the problem reported, so that libFuzzer saves the
// input; does nothing for an empty problem.
void require (const std::string& problem);
} // namespace torvel::fuzz
