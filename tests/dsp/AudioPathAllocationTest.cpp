// Proves that the engine's audio path neither allocates nor locks: the
// counting allocator replaces the global allocation functions and
// pthread_mutex_lock in this test executable and counts them while blocks
// run.

#include "CountingAllocator.h"
#include "EngineTestHelpers.h"

#include <gtest/gtest.h>

namespace torvel
{
using namespace torvel::test;

namespace
{
void* volatile escapedPointer = nullptr;

// Snapshots that move every control and switch between blocks, so ramps,
// glides, restarts and routing changes all run while counting.
StripParams snapshotForBlock (int block)
{
    StripParams p;
    const bool odd = (block % 2) != 0;
    p.inputDb = odd ? 6.0 : -6.0;
    p.outputDb = (block % 7) - 3.0;
    p.polarity = (block / 3) % 2;
    p.mono = (block / 5) % 2;
    p.console = (block / 4) % 2;
    p.driveDb = 6.0 + block % 20;
    p.hpfHz = odd ? 80.0 : 0.0;
    p.lpfHz = (block % 3) == 0 ? 12000.0 : 0.0;
    p.lfGainDb = odd ? 6.0 : -3.0;
    p.lfBell = (block / 6) % 2;
    p.lmfGainDb = -4.0;
    p.lmfDiv3 = (block / 8) % 2;
    p.hmfGainDb = 3.0;
    p.hmfMul3 = (block / 9) % 2;
    p.hfGainDb = odd ? 5.0 : 0.0;
    p.hfBell = (block / 10) % 2;
    p.gateOn = (block / 2) % 2;
    p.gateThresholdDb = -30.0;
    p.transientAttack = odd ? 0.5 : -0.5;
    p.transientSustain = 0.3;
    p.transientShape = block % 3;
    p.compOn = (block / 3) % 2 == 0;
    p.compChannel = (block / 11) % 2;
    p.compAutoRelease = (block / 5) % 2;
    p.compAutoMakeup = 1;
    p.compThresholdDb = -20.0;
    p.compScHpfHz = odd ? 120.0 : 0.0;
    p.scInternal = (block / 12) % 2;
    p.dynamicsBeforeEq = (block / 13) % 2;
    p.levelMatch = (block / 4) % 2;
    p.delta = (block / 17) % 2;
    p.safety = (block / 19) % 2 == 0;
    p.bypass = (block / 23) % 2;
    return p;
}
} // namespace

TEST (AudioPath, ProcessingAndParameterChangesNeitherAllocateNorLock)
{
    for (const double sampleRate : { 48000.0, 192000.0 })
    {
        auto engine = std::make_unique<StripEngine>();
        engine->prepare (sampleRate, 256);
        engine->setParameters (StripParams {});

        const Stereo loud = makeNoise (256, 1.5, 7);
        const Stereo quiet = makeNoise (256, 0.05, 8);
        const Stereo silence (256);
        Stereo work (256);

        long allocations = 0, locks = 0;
        {
            CountingScope scope;
            for (int block = 0; block < 600; ++block)
            {
                engine->setParameters (snapshotForBlock (block));
                // Loud, quiet and silent stretches, so the limiter's paths
                // and the sleep state are all taken.
                const int stretch = (block / 50) % 3;
                const Stereo& source = stretch == 0 ? loud : (stretch == 1 ? quiet : silence);
                std::copy (source.left.begin(), source.left.end(), work.left.begin());
                std::copy (source.right.begin(), source.right.end(), work.right.begin());
                engine->process (work.left.data(), work.right.data(), 256);
            }
            allocations = scope.allocations();
            locks = scope.locks();
        }

        EXPECT_EQ (allocations, 0) << "at " << sampleRate;
        EXPECT_EQ (locks, 0) << "at " << sampleRate;
    }
}

TEST (AudioPath, AllocationCounterSeesAnAllocation)
{
    // Guards the test above against a counter that cannot count.
    CountingScope scope;
    escapedPointer = new int (3);
    delete static_cast<int*> (escapedPointer);
    EXPECT_GE (scope.allocations(), 1);
}
} // namespace torvel
