// The modifier keys for REAPER's mouse messages come from the X server's
// pointer state (tests/integration presses them through the built module).
// Without an X server there is nothing to read, and nothing may fail.

#include "PointerModifiers.h"

#include <gtest/gtest.h>

#include <memory>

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
// The embeddings share one connection, which goes with the last of them:
// a host may unload the module after its last instance went.
TEST (PointerModifiers, SharedConnectionGoesWithItsLastHolder)
{
    std::shared_ptr<PointerModifiers> first, second;
    PointerModifiers::current (first);
    PointerModifiers::current (second);
   #if JUCE_LINUX || JUCE_BSD
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    EXPECT_EQ (PointerModifiers::getShared(), first);
   #endif

    const std::weak_ptr<PointerModifiers> connection = first;
    first.reset();
    EXPECT_EQ (connection.expired(), second == nullptr);
    second.reset();
    EXPECT_TRUE (connection.expired());
}
} // namespace
} // namespace torvel
