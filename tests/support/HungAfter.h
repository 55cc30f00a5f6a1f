#pragma once

#include <chrono>

namespace torvel::test
{
// How long a test waits for something that must happen (a window sized,
// mapped, framed or placed, a message answered, a thread's work done)
// before it gives up. A busy machine can take seconds over what an idle one
// does at once, so only a hung test reaches this; CTest's own time limit
// for a test is longer, so that the test still says what it waited for.
inline constexpr std::chrono::seconds hungAfter { 60 };
} // namespace torvel::test
