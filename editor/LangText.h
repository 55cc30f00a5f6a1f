#pragma once

#include <juce_core/juce_core.h>

namespace torvel
{
// A bilingual text, as tooltips store it: the Spanish text, the unit
// separator U+001F, then the English text. The tooltip window cuts out the
// half of the interface language each time it shows a tip, so switching the
// language never touches the stored tooltips.
using LangText = juce::String;

constexpr juce::juce_wchar langTextSeparator = 0x1f;

// Joins the two halves of a LangText. Both are UTF-8; a null pointer counts
// as an empty text.
LangText makeLangText (const char* spanishUtf8, const char* englishUtf8);

// The half of a LangText shown in one language: everything after the first
// separator in English, everything before it in Spanish. A text without a
// separator reads the same in both languages and is returned whole. Only
// the first separator counts: the English half keeps any later one.
juce::String langTextHalf (const LangText& text, bool english);

// One of two UTF-8 literals, for a text built in the language of the moment
// (menus, message boxes) rather than stored for both.
juce::String inLanguage (bool english, const char* spanishUtf8, const char* englishUtf8);
} // namespace torvel
