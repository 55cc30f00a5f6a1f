/*
 * Checks the two conversions of a linear level to decibels: the number, and the text with one
 * decimal.
 */
#include "LevelText.h"

#include <gtest/gtest.h>

#include <limits>

namespace torvel
{
namespace
{
struct LevelCase
{
    float linear;
    const char* text;
};

TEST (LevelText, PrintsPeaksInDecibelsWithOneDecimal)
{
    // Zero, negative and NaN levels print "-inf", but a tiny positive one prints the floor: 1.0e-6
    // is -120 dB, shown as -100.0. 0.999 is about -0.009 dB and keeps its minus sign when rounded.
    const LevelCase cases[] {
        { 0.0f, "-inf" },   { -0.5f, "-inf" },   { std::numeric_limits<float>::quiet_NaN(), "-inf" },
        { 0.5f, "-6.0" },   { 1.0f, "0.0" },     { 2.0f, "6.0" },
        { 1.01f, "0.1" },   { 0.999f, "-0.0" },  { 0.1f, "-20.0" },
        { 1.0e-6f, "-100.0" } // floored
    };
    for (const auto& c : cases)
        EXPECT_EQ (gainToDbText (c.linear), c.text) << c.linear;
}

TEST (LevelText, DecibelsAreFlooredAtMinusOneHundred)
{
    EXPECT_FLOAT_EQ (linearToDb (0.0f), -100.0f);
    EXPECT_FLOAT_EQ (linearToDb (-1.0f), -100.0f);
    EXPECT_FLOAT_EQ (linearToDb (1.0e-9f), -100.0f);
    EXPECT_NEAR (linearToDb (0.5f), -6.0206f, 1.0e-4f);
    EXPECT_FLOAT_EQ (linearToDb (1.0f), 0.0f);
}
} // namespace
} // namespace torvel
