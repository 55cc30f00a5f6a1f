// Runs one engine scenario for a fixed number of blocks, so that an
// instruction count (valgrind --tool=callgrind) is the same from run to run
// and can be compared before and after a change. scripts/profile-engine.sh
// runs it for every scenario and prints instructions per stereo frame.
//
//   torvel_engine_profile SCENARIO [BLOCKS]
//
// SCENARIO is one of default, all, all96, all192, limiter, asleep. The
// scenario's one second of warm-up is not counted.

#include "EngineScenarios.h"

#include <cstdio>
#include <cstdlib>

namespace torvel
{
// Not inlined, so the profiler can count this function alone
// (--toggle-collect=measureBlocks).
__attribute__ ((noinline)) void measureBlocks (bench::EngineScenario& scenario, int blocks)
{
    for (int i = 0; i < blocks; ++i)
        scenario.runBlock();
}
} // namespace torvel

int main (int argc, char** argv)
{
    using namespace torvel;

    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s default|all|all96|all192|limiter|asleep [blocks]\n", argv[0]);
        return 2;
    }

    auto scenario = bench::makeScenario (argv[1]);
    if (scenario == nullptr)
    {
        std::fprintf (stderr, "unknown scenario %s\n", argv[1]);
        return 2;
    }

    const int blocks = argc > 2 ? std::atoi (argv[2]) : 200;
    measureBlocks (*scenario, blocks);

    std::printf ("%s: %d blocks of %d frames\n", argv[1], blocks, bench::blockSize);
    return 0;
}
