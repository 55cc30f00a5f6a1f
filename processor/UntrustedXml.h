#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reading XML that comes from outside the plug-in (host chunks, preset
// files). The framework's file parser follows DOCTYPE references to other
// files and reads files of any size, and deep nesting overflows its
// recursive parser; these functions refuse all of that before parsing.
namespace UntrustedXml
{
// Deep enough for any document the plug-in writes, far too shallow to
// threaten the parser's stack.
inline constexpr int maximumDepth = 16;

// Parses text, refusing DOCTYPE and ENTITY declarations and nesting deeper
// than maximumDepth. Returns nothing when refused or not well-formed.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

// Reads a regular file of at most maxBytes without blocking on FIFOs or
// devices, then parses it as above.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, size_t maxBytes);

// True when the text declares a document type or an entity.
bool hasDeclarations (const juce::String& text);

// The deepest element nesting in the text, counted without parsing.
int nestingDepth (const juce::String& text);
} // namespace UntrustedXml
