/*
 * Checks the texts for parameter values as a table of function, value and expected string, then
 * the rounding helper formatFixed by itself. The rows sit on the edges where a sign, a unit or the
 * number of decimals changes.
 */
#include "ValueTexts.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
struct TextCase
{
    juce::String (*function) (float, int);
    float value;
    const char* expected; // UTF-8
};

// Empty because the fixture only carries the parameter type for TEST_P.
class ValueTexts : public ::testing::TestWithParam<TextCase>
{
};
} // namespace

TEST_P (ValueTexts, PrintAsHostsShowThem)
{
    const auto& c = GetParam();
    // The second argument does not cut the text: "+12.0 dB" has eight characters and is expected
    // whole although 4 is passed. Comparing as std::string compares UTF-8 bytes, which the
    // infinity sign in the last row needs.
    EXPECT_EQ (c.function (c.value, 4).toStdString(), std::string (c.expected)) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P (
    EdgeRows,
    ValueTexts,
    ::testing::Values (
        // decibels: the plus sign only strictly above 0.05; a negative value
        // keeps its minus sign even when it prints as zero
        TextCase { decibelText, 12.0f, "+12.0 dB" },
        TextCase { decibelText, 0.0f, "0.0 dB" },
        TextCase { decibelText, -3.5f, "-3.5 dB" },
        TextCase { decibelText, 0.05f, "0.1 dB" },
        TextCase { decibelText, 0.06f, "+0.1 dB" },
        TextCase { decibelText, -0.04f, "-0.0 dB" },
        TextCase { decibelText, 0.25f, "+0.3 dB" },  // tie rounds away from zero
        TextCase { decibelText, -0.25f, "-0.3 dB" },
        // frequencies: the kHz test comes before the rounding
        TextCase { frequencyText, 100.0f, "100 Hz" },
        TextCase { frequencyText, 999.6f, "1000 Hz" },
        TextCase { frequencyText, 8000.0f, "8.00 kHz" },
        TextCase { frequencyText, 9999.0f, "10.00 kHz" },
        TextCase { frequencyText, 10000.0f, "10.0 kHz" },
        TextCase { frequencyText, 16000.0f, "16.0 kHz" },
        TextCase { frequencyText, 1125.0f, "1.13 kHz" },
        TextCase { offableFrequencyText, 0.0f, "OFF" },
        TextCase { offableFrequencyText, 20.0f, "20 Hz" },
        // times
        TextCase { timeText, 100.0f, "100 ms" },
        TextCase { timeText, 999.4f, "999 ms" },
        TextCase { timeText, 999.6f, "1000 ms" },
        TextCase { timeText, 1000.0f, "1.00 s" },
        TextCase { timeText, 4000.0f, "4.00 s" },
        // percentages: whole numbers round halves to even
        TextCase { percentText, 100.0f, "100 %" },
        TextCase { signedPercentText, 25.0f, "+25 %" },
        TextCase { signedPercentText, 0.0f, "0 %" },
        TextCase { signedPercentText, -40.0f, "-40 %" },
        TextCase { signedPercentText, 0.5f, "0 %" },
        TextCase { signedPercentText, 2.5f, "+2 %" },
        // Q and ratio
        TextCase { qText, 1.5f, "1.50" },
        TextCase { qText, 1.125f, "1.13" },
        TextCase { ratioText, 4.0f, "4.0:1" },
        TextCase { ratioText, 9.96f, "10.0:1" },
        TextCase { ratioText, 12.0f, "12:1" },
        TextCase { ratioText, 99.4f, "99:1" },
        TextCase { ratioText, 99.5f, "\xe2\x88\x9e:1" }),
    [] (const auto& info) { return "row" + std::to_string (info.index); });

// 0.25, 1.125 and 2.5 are exact in binary and therefore true ties, which printf would usually
// round to even, giving 0.2, 1.12 and 2. The percentage rows above follow that other rule, so they
// cannot share this helper's rounding. A negative value that rounds to zero keeps its minus sign.
TEST (FormatFixed, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ (formatFixed (0.25, 1), "0.3");
    EXPECT_EQ (formatFixed (-0.25, 1), "-0.3");
    EXPECT_EQ (formatFixed (1.125, 2), "1.13");
    EXPECT_EQ (formatFixed (2.5, 0), "3");
    EXPECT_EQ (formatFixed (0.004, 2), "0.00");
    EXPECT_EQ (formatFixed (-0.004, 2), "-0.00");
    EXPECT_EQ (formatFixed (12.0, 1), "12.0");
}
} // namespace torvel
