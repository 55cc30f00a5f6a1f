/*
 * Sets up JUCE, one processor and a scratch folder on the first call and hands out the same
 * instance afterwards; a reported problem ends the process.
 */
#include "FuzzHarness.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace torvel::fuzz
{
namespace
{
juce::File& scratchToRemove()
{
    static juce::File folder;
    return folder;
}
} // namespace

Harness& harness()
{
    // Never destroyed: libFuzzer may end the process from anywhere.
    static auto* const juceRunning = new juce::ScopedJuceInitialiser_GUI();
    // Comes after the JUCE initialiser above, because building the Harness constructs the
    // processor.
    static Harness* const instance = [] {

        auto* h = new Harness();
        h->scratchFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("torvel-fuzz-" + juce::String (getpid()));
        h->scratchFolder.createDirectory();
        // The exit handler cannot capture anything, so it reaches the folder through this static,
        // which is constructed before the handler is registered and so outlives it.
        scratchToRemove() = h->scratchFolder;
        std::atexit ([] { scratchToRemove().deleteRecursively(); });
        return h;
    }();
    juce::ignoreUnused (juceRunning);
    return *instance;
}

void require (const std::string& problem)
{
    if (problem.empty())
        return;

    std::fprintf (stderr, "\n==== check failed: %s\n", problem.c_str());
    std::abort();
}
} // namespace torvel::fuzz
