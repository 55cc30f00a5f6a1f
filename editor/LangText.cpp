/*
 * Builds two-language strings by joining the halves around a separator and cuts one half back out
 * by the separator's position.
 */
#include "LangText.h"

namespace torvel
{
namespace
{
juce::String fromUtf8 (const char* text)
{
    return text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
}
} // namespace

LangText makeLangText (const char* spanishUtf8, const char* englishUtf8)
{
    return fromUtf8 (spanishUtf8) + juce::String::charToString (langTextSeparator) + fromUtf8 (englishUtf8);
}

juce::String langTextHalf (const LangText& text, bool english)
{
    const int separator = text.indexOfChar (langTextSeparator);

    if (separator < 0)
        return text;

    // With the separator at index 4, Spanish takes characters 0 to 3 and English starts at 5,
    // skipping the separator itself.
    return english ? text.substring (separator + 1) : text.substring (0, separator);
}

juce::String inLanguage (bool english, const char* spanishUtf8, const char* englishUtf8)
{
    return fromUtf8 (english ? englishUtf8 : spanishUtf8);
}
} // namespace torvel
