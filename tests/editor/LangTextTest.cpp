// Bilingual texts: joining the two halves and cutting out the shown one.

#include "LangText.h"

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
// Kept as a string so that the expected values can be joined with plus.
const juce::String separator = juce::String::charToString (langTextSeparator);

TEST (MakeLangText, JoinsSpanishSeparatorAndEnglish)
{
    const auto text = makeLangText ("Hola", "Hello");

    EXPECT_EQ (text, "Hola" + separator + "Hello");
    // 4 letters, 1 separator and 5 letters: the separator counts as one character.
    EXPECT_EQ (text.length(), 10);
}

TEST (MakeLangText, NullHalvesCountAsEmpty)
{
    // The separator is there even when a half is missing, which keeps an absent Spanish half apart
    // from a text that has no separator at all.
    EXPECT_EQ (makeLangText (nullptr, "Hello"), separator + "Hello");
    EXPECT_EQ (makeLangText ("Hola", nullptr), "Hola" + separator);
    EXPECT_EQ (makeLangText (nullptr, nullptr), separator);
}

TEST (MakeLangText, ReadsBothHalvesAsUtf8)
{
    // The literal is split before "3 dB" because a hex escape takes in every hex digit that
    // follows it: unsplit, the 3 would become part of \x92.
    const auto text = makeLangText ("Compresi\xc3\xb3n \xe2\x88\x9e", "Compressor \xc2\xb7 \xe2\x88\x92" "3 dB");

    EXPECT_EQ (langTextHalf (text, false), juce::String (juce::CharPointer_UTF8 ("Compresi\xc3\xb3n \xe2\x88\x9e")));
    EXPECT_EQ (langTextHalf (text, true), juce::String (juce::CharPointer_UTF8 ("Compressor \xc2\xb7 \xe2\x88\x92" "3 dB")));
    // Characters, not bytes: ten letters, a space and the infinity sign make 12, while the same
    // text takes 15 bytes in UTF-8.
    EXPECT_EQ (langTextHalf (text, false).length(), 12);
}

struct HalfCase
{
    const char* name;
    juce::String text;
    juce::String spanish;
    juce::String english;
};

TEST (LangTextHalf, ShowsTheHalfOfTheLanguage)
{
    // The first separator is the one that splits.
    const HalfCase cases[] = {
        { "both halves", "Hola" + separator + "Hello", "Hola", "Hello" },
        { "no separator: whole text in both", "Gain", "Gain", "Gain" },
        { "empty text", "", "", "" },
        { "empty Spanish half", separator + "Hello", "", "Hello" },
        { "empty English half", "Hola" + separator, "Hola", "" },
        { "only a separator", separator, "", "" },
        { "a second separator stays in the English half",
          "Uno" + separator + "One" + separator + "Two", "Uno", "One" + separator + "Two" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (langTextHalf (c.text, false), c.spanish);
        EXPECT_EQ (langTextHalf (c.text, true), c.english);
    }
}
} // namespace
} // namespace torvel
