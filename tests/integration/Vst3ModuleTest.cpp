/*
 * Drives the built plug-in through runHost, which takes command-line switches and hands back a
 * report of named text values. Each test starts its own runs and compares report entries, the exit
 * code or both. Only the state test carries data from one run to the next, through a file in the
 * system's temporary folder.
 */
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace torvel
{
namespace
{
using torvel::test::runHost;

std::filesystem::path temporaryFile (const std::string& name)
{
    // The process id in the name keeps test processes that run at the same time off each other's
    // files.
    return std::filesystem::temp_directory_path() / ("torvel-vst3-test-" + std::to_string (getpid()) + "-" + name);
}
} // namespace

TEST (Vst3Module, PresentsItselfToAHostAsTheChannelStrip)
{
    // Starting from -1 means the check below passes only if runHost stores a zero.
    int exitCode = -1;
    auto report = runHost ("--seconds 0.1", &exitCode);
    ASSERT_EQ (exitCode, 0);

    EXPECT_EQ (report["name"], "Torvel");
    EXPECT_EQ (report["vendor"], "Pelvandrisco");
    EXPECT_EQ (report["version"], "1.5.1");
    EXPECT_EQ (report["category"], "Fx");
    EXPECT_EQ (report["instrument"], "no");
    EXPECT_EQ (report["parameters"], "51"); // the plug-in's own bypass, no extra one
    EXPECT_EQ (report["bypassParameter"], "Bypass");
    EXPECT_EQ (report["acceptsMidi"], "no");
    EXPECT_EQ (report["producesMidi"], "no");

    EXPECT_EQ (report["layout.mono-mono"], "accepted");
    EXPECT_EQ (report["layout.stereo-stereo"], "accepted");
    EXPECT_EQ (report["layout.mono-stereo"], "refused");
    EXPECT_EQ (report["layout.stereo-mono"], "refused");
    EXPECT_EQ (report["layout.5.1-5.1"], "refused");
}

TEST (Vst3Module, LatencyDependsOnlyOnTheSampleRate)
{
    const std::pair<const char*, const char*> rates[] = { { "44100", "101" }, { "48000", "107" }, { "96000", "179" }, { "192000", "295" } };
    // Sixteen runs: each of the four rates with no switch, guard off, bypass on and delta on, so a
    // latency that moved with a switch would fail.
    for (auto [rate, latency] : rates)
        for (const char* switches : { "", "--set guard=0", "--set bypass=1", "--set delta=1" })
        {
            auto report = runHost (std::string ("--seconds 0.05 --rate ") + rate + " " + switches);
            EXPECT_EQ (report["latency"], latency) << rate << " " << switches;
        }
}

TEST (Vst3Module, RendersFiniteAudioWithTheSafetyLimiterHoldingTheCeiling)
{
    for (const char* channels : { "1", "2" })
    {
        int exitCode = -1;
        auto report = runHost (std::string ("--seconds 1 --block 333 --channels ") + channels, &exitCode);
        ASSERT_EQ (exitCode, 0) << channels;
        EXPECT_EQ (report["output.finite"], "yes");
        // Without an input peak above the ceiling, the output limit below would prove nothing.
        EXPECT_GT (std::stod (report["input.peak"]), 1.5); // the signal has a burst above full scale
        EXPECT_LE (std::stod (report["output.peak"]), 1.0);
        // Silence would also stay under the ceiling, so the output must carry a real level.
        EXPECT_GT (std::stod (report["output.rms"]), 0.1);
    }
}

TEST (Vst3Module, StateRestoresIntoAFreshInstance)
{
    const auto state = temporaryFile ("state.bin");
    auto saved = runHost ("--seconds 0.05 --set hf_gain=5.5 --set comp_on=1 --set tr_shape=Round --set lpf=5000 --save-state '"
                          + state.string() + "'");
    ASSERT_TRUE (std::filesystem::exists (state));

    auto restored = runHost ("--seconds 0.05 --load-state '" + state.string()
                             + "' --get hf_gain --get comp_on --get tr_shape --get lpf --get input");
    // The file can go only once the second run has loaded it.
    std::filesystem::remove (state);

    // Keeps what follows the bar and the one character after it, so a value ending in "| +5.5 dB"
    // gives "+5.5 dB".
    auto text = [&] (const char* id) {
        const auto& v = restored[std::string ("get.") + id];
        return v.substr (v.find ('|') + 2);
    };
    EXPECT_EQ (text ("hf_gain"), "+5.5 dB");
    EXPECT_EQ (text ("comp_on"), "On");
    EXPECT_EQ (text ("tr_shape"), "Round");
    EXPECT_EQ (text ("lpf"), "5.00 kHz");
    // The first run never set this one, so it must come back unchanged by the others.
    EXPECT_EQ (text ("input"), "0.0 dB");
}

TEST (Vst3Module, UnknownParameterIdIsAnError)
{
    // Starts at zero, the opposite of the other tests, so an exit code that was never stored fails
    // here.
    int exitCode = 0;
    runHost ("--set no_such_parameter=1", &exitCode);
    EXPECT_NE (exitCode, 0);
}
} // namespace torvel
