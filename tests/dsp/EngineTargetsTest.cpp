#include "AllStagesSettings.h"
#include "EngineTestHelpers.h"
#include "LibraryMathEngine.h"
#include "StripEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace torvel
{
using namespace torvel::test;

namespace
{
// What changes at the start of block b: settings gliding, every switch
// flipping and back, the compressor's other modes.
void changeFor (int b, StripParams& p)
{
    p.driveDb = 18.0 + 12.0 * std::sin (b * 0.3);
    p.compThresholdDb = -18.0 + 6.0 * std::sin (b * 0.2);
    p.lmfGainDb = -4.0 + 3.0 * std::cos (b * 0.25);
    p.outputDb = b % 40 < 20 ? 2.0 : -3.0;
    p.transientShape = (b / 15) % 3;
    p.gateOn = b % 50 < 45;
    p.compOn = b % 60 < 52;
    p.console = b % 70 < 60;
    p.levelMatch = b % 80 < 70;
    p.delta = b % 90 >= 84;
    p.bypass = b % 100 >= 95;
    p.dynamicsBeforeEq = b % 110 >= 100;
    p.scInternal = b % 120 >= 112;
    p.compChannel = b % 130 >= 120;
    p.compLink = b % 140 >= 130 ? 0.4 : 1.0;
    p.safety = b % 150 < 145;
    p.mono = b % 160 >= 155;
}
// Four seconds of loud noise and tones in phrases, with a second and more
// of silence in the middle and samples that are not finite.
Stereo scenarioSignal (double rate)
{
    const size_t length = (size_t) (4.0 * rate);
    Stereo s = makeNoise (length, 0.9, 21);
    for (size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        const double level = t > 1.5 && t < 2.8 ? 0.0 : (i / 6000) % 2 == 0 ? 1.2 : 0.01;
        s.left[i] = level * (s.left[i] + std::sin (2.0 * 3.14159265358979 * 110.0 * t));
        s.right[i] = level * (0.7 * s.right[i] + 0.5 * std::sin (2.0 * 3.14159265358979 * 1750.0 * t));
    }
    s.left[3000] = std::numeric_limits<double>::quiet_NaN();
    s.right[9001] = std::numeric_limits<double>::infinity();
    s.left[(size_t) (3.0 * rate)] = -std::numeric_limits<double>::infinity();
    return s;
}

// Hands the signal to process (params, left, right, n) in blocks of random
// length up to 480, with the settings of changeFor() for each block, the
// console kept off where withConsole is false.
template <typename Process>
void runScenario (Stereo& s, Process&& process, bool withConsole = true)
{
    StripParams p = allStagesOn();
    std::mt19937 random (4);
    std::uniform_int_distribution<int> blockLength (1, 480);
    for (size_t start = 0, block = 0; start < s.size(); ++block)
    {
        const int n = (int) std::min ((size_t) blockLength (random), s.size() - start);
        changeFor ((int) block, p);
        p.console = withConsole ? p.console : 0;
        process (p, s.left.data() + start, s.right.data() + start, n);
        start += (size_t) n;
    }
}
} // namespace

// The engine takes its own exp and log in the dynamics stages; against the
// same engine with the library's, its output may differ by rounding only:
// within 1e-12 through the whole scenario, on either instruction set. The
// console stays off here: it divides differences of its anti-derivative by
// the step between samples, so any input that differs in the last place
// (from a change of rounding anywhere before it) comes out different by
// up to the anti-derivative's rounding over the step, about 1e-10 for the
// smallest steps it divides by. That is the stage's own conditioning, the
// same for either set of functions.
TEST (EngineTargets, OwnExpAndLogStayWithinRoundingOfTheLibrarysAtEitherInstructionSet)
{
    std::vector<cpuDispatch::Target> targets { cpuDispatch::Target::baseline };
    if (cpuDispatch::detected() == cpuDispatch::Target::avx2Fma)
        targets.push_back (cpuDispatch::Target::avx2Fma);

    for (const double rate : { 44100.0, 96000.0 })
    {
        for (const auto target : targets)
        {
            SCOPED_TRACE (rate);
            StripParams initial = allStagesOn();
            initial.console = 0;
            cpuDispatch::limitTo (target);
            EngineRunner own (rate, 480, initial);
            cpuDispatch::limitTo (cpuDispatch::Target::avx2Fma);
            libraryMathEngine::Engine library (rate, 480);
            library.setParameters (&initial, sizeof (initial));

            Stereo a = scenarioSignal (rate), b = a;
            runScenario (
                a, [&] (const StripParams& p, double* left, double* right, int n) {
                    own.engine->setParameters (p);
                    own.engine->process (left, right, n);
                },
                false);
            runScenario (
                b, [&] (const StripParams& p, double* left, double* right, int n) {
                    library.setParameters (&p, sizeof (p));
                    library.process (left, right, n);
                },
                false);

            double largest = 0.0;
            for (size_t i = 0; i < a.size(); ++i)
                largest = std::max ({ largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
            EXPECT_LE (largest, 1.0e-12);
            EXPECT_GT (largest, 0.0); // the two really are different builds
        }
    }
}

// Where the processor has AVX2, the engine and its stages run versions
// compiled for it; they do the same arithmetic in the same order and must
// give what the baseline gives, bit for bit: with parameters moving every
// block, every switch flipping, a second of silence that puts the engine to
// sleep, and samples that are not finite.
TEST (EngineTargets, BothInstructionSetsGiveTheSameOutputBitForBit)
{
    if (cpuDispatch::detected() != cpuDispatch::Target::avx2Fma)
        GTEST_SKIP() << "this processor has no AVX2 and FMA";

    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        cpuDispatch::limitTo (cpuDispatch::Target::baseline);
        EngineRunner baseline (rate, 480, allStagesOn());
        cpuDispatch::limitTo (cpuDispatch::Target::avx2Fma);
        EngineRunner avx2 (rate, 480, allStagesOn());
        ASSERT_EQ (avx2.engine->instructionTarget(), cpuDispatch::Target::avx2Fma);

        Stereo a = scenarioSignal (rate), b = a;
        runScenario (a, [&] (const StripParams& p, double* left, double* right, int n) {
            baseline.engine->setParameters (p);
            baseline.engine->process (left, right, n);
        });
        runScenario (b, [&] (const StripParams& p, double* left, double* right, int n) {
            avx2.engine->setParameters (p);
            avx2.engine->process (left, right, n);
        });

        ASSERT_TRUE (avx2.engine->isAsleep() == baseline.engine->isAsleep());
        for (size_t i = 0; i < a.size(); ++i)
        {
            ASSERT_EQ (a.left[i], b.left[i]) << i;
            ASSERT_EQ (a.right[i], b.right[i]) << i;
        }
    }
}
} // namespace torvel
