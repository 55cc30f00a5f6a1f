// libFuzzer harness: every input is a theme file, read through readThemeFile.

#include "FuzzHarness.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    torvel::fuzz::harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = torvel::fuzz::harness();
    torvel::fuzz::require (torvel::fuzz::readThemeFromBytes (h.scratchFolder, data, size));
    return 0;
}
