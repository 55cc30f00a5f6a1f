// The modifier keys for REAPER's mouse messages come from the X server's
// pointer state (tests/integration presses them through the built module).
// Without an X server there is nothing to read, and nothing may fail.

#include "PointerModifiers.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
TEST (PointerModifiers, WithNoXServerNothingIsHeldAndNothingFails)
{
    // A display number no test server uses.
    PointerModifiers modifiers (":4719");
    EXPECT_FALSE (modifiers.isConnected());
    EXPECT_EQ (modifiers.read().getRawFlags(), 0);
    EXPECT_EQ (modifiers.read().getRawFlags(), 0); // and again, still without a connection
}
} // namespace
} // namespace torvel
