// libFuzzer harness: every input is a host's state chunk, restored through setStateInformation.

#include "FuzzHarness.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    torvel::fuzz::harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = torvel::fuzz::harness();
    torvel::fuzz::require (torvel::fuzz::restoreStateChunk (h.processor, data, size));
    return 0;
}
