#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace torvel
{
// Parses an XML file that came from outside the plug-in without letting it
// crash or stall the host. juce::parseXML (File) reads files of any size,
// blocks on FIFOs and devices, follows DOCTYPE references to other files
// and recurses once per nesting level; this reader instead takes at most
// maxBytes from a regular file, refuses DTD declarations and nesting deeper
// than maxDepth, and only then hands the text to JUCE's parser.
//
// Returns nullptr for anything refused or unparseable.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, size_t maxBytes, int maxDepth);

// The same checks for text that arrived some other way (a host's state
// chunk).
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth);

// The markup check on its own: true when the text is well-formed UTF-8,
// declares no DTD or entity, holds no processing instruction inside an
// element and no element deeper than maxDepth, and is written in the forms
// JUCE's parser reads as the check does.
bool isPlainShallowMarkup (const juce::String& text, int maxDepth);
} // namespace torvel
