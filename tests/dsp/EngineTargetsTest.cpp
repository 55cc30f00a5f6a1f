#include "EngineTestHelpers.h"
#include "StripEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace torvel
{
using namespace torvel::test;

namespace
{
// Every stage on and working.
StripParams allStagesOn()
{
    StripParams p;
    p.inputDb = 3.0;
    p.outputDb = 2.0;
    p.console = 1;
    p.driveDb = 18.0;
    p.hpfHz = 60.0;
    p.lpfHz = 9000.0;
    p.lfGainDb = 3.0;
    p.lfBell = 1;
    p.lmfGainDb = -4.0;
    p.hmfGainDb = 2.5;
    p.hfGainDb = 4.0;
    p.gateOn = 1;
    p.gateThresholdDb = -35.0;
    p.gateHysteresisDb = 4.0;
    p.transientAttack = 0.4;
    p.transientSustain = -0.3;
    p.compOn = 1;
    p.compAutoRelease = 1;
    p.compThresholdDb = -18.0;
    p.compMix = 0.9;
    p.compScHpfHz = 80.0;
    p.levelMatch = 1;
    return p;
}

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
} // namespace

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

        // Loud noise and tones in phrases, then silence, then more.
        const size_t length = (size_t) (4.0 * rate);
        Stereo input = makeNoise (length, 0.9, 21);
        for (size_t i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            const double level = t > 1.5 && t < 2.8 ? 0.0 : (i / 6000) % 2 == 0 ? 1.2 : 0.01;
            input.left[i] = level * (input.left[i] + std::sin (2.0 * 3.14159265358979 * 110.0 * t));
            input.right[i] = level * (0.7 * input.right[i] + 0.5 * std::sin (2.0 * 3.14159265358979 * 1750.0 * t));
        }
        input.left[3000] = std::numeric_limits<double>::quiet_NaN();
        input.right[9001] = std::numeric_limits<double>::infinity();
        input.left[(size_t) (3.0 * rate)] = -std::numeric_limits<double>::infinity();

        Stereo a = input, b = input;
        StripParams p = allStagesOn();
        std::mt19937 random (4);
        std::uniform_int_distribution<int> blockLength (1, 480);
        for (size_t start = 0, block = 0; start < length; ++block)
        {
            const int n = (int) std::min ((size_t) blockLength (random), length - start);
            changeFor ((int) block, p);
            baseline.engine->setParameters (p);
            avx2.engine->setParameters (p);
            baseline.engine->process (a.left.data() + start, a.right.data() + start, n);
            avx2.engine->process (b.left.data() + start, b.right.data() + start, n);
            start += (size_t) n;
        }

        ASSERT_TRUE (avx2.engine->isAsleep() == baseline.engine->isAsleep());
        for (size_t i = 0; i < length; ++i)
        {
            ASSERT_EQ (a.left[i], b.left[i]) << i;
            ASSERT_EQ (a.right[i], b.right[i]) << i;
        }
    }
}
} // namespace torvel
