// Every input kept in tests/fuzz/corpus, the fuzzers' seeds and each input
// that once found a fault, through its entry point and checks in the
// regular builds too.

#include "FuzzTargets.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace torvel
{
namespace
{
using Target = std::function<std::string (TorvelAudioProcessor&, const juce::File&, const uint8_t*, size_t)>;

// Pairs a corpus folder with the function that runs its inputs, which returns an empty string when
// all checks hold and the problem otherwise.
struct Corpus
{
    const char* folder;
    Target run;
};

// The lambdas give the three targets one signature and drop the arguments a target has no use for.
const Corpus corpora[] = {
    { "state_chunk", [] (TorvelAudioProcessor& p, const juce::File&, const uint8_t* d, size_t n) {
          return torvel::fuzz::restoreStateChunk (p, d, n);
      } },
    { "preset_file", [] (TorvelAudioProcessor& p, const juce::File& scratch, const uint8_t* d, size_t n) {
          return torvel::fuzz::loadPresetFromBytes (p, scratch, d, n);
      } },
    { "theme_file", [] (TorvelAudioProcessor&, const juce::File& scratch, const uint8_t* d, size_t n) {
          return torvel::fuzz::readThemeFromBytes (scratch, d, n);
      } },
};

class FuzzCorpus : public ::testing::TestWithParam<Corpus>
{
};
} // namespace

TEST_P (FuzzCorpus, EveryKeptInputPassesItsChecks)
{
    auto inputs = juce::File (TORVEL_FUZZ_CORPUS).getChildFile (GetParam().folder).findChildFiles (juce::File::findFiles, false, "*");
    // One processor carries its state from input to input, so a fixed order keeps a failure
    // repeatable.
    std::sort (inputs.begin(), inputs.end());
    // A missing or empty folder fails here instead of passing with nothing run.
    ASSERT_FALSE (inputs.isEmpty());

    ScopedTemporaryFolder scratch;
    TorvelAudioProcessor processor;

    for (const auto& input : inputs)
    {
        juce::MemoryBlock data;
        // An unreadable file ends the test, while a failed check below lets the remaining inputs
        // run.
        ASSERT_TRUE (input.loadFileAsData (data));
        EXPECT_EQ (GetParam().run (processor, scratch.get(), static_cast<const uint8_t*> (data.getData()), data.getSize()), "")
            << input.getFileName();
    }
}

// The folder becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (Kept, FuzzCorpus, ::testing::ValuesIn (corpora),
                          [] (const ::testing::TestParamInfo<Corpus>& info) { return std::string (info.param.folder); });
} // namespace torvel
