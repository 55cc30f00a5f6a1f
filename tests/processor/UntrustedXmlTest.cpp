/*
 * Checks the reader for XML that comes from outside: a depth count on the raw text, a parse that
 * refuses some documents, and a file reader with a size limit. A refusal is a null pointer in
 * every case here.
 */
#include "UntrustedXml.h"

#include <gtest/gtest.h>

TEST (UntrustedXml, CountsNestingOutsideCommentsQuotesAndSelfClosingTags)
{
    // A self-closing tag counts as a level but does not stay open: the two b elements in the
    // second row give 2, not 3. Angle brackets in quotes, comments and CDATA add nothing.
    const std::pair<const char*, int> cases[] = {
        { "<a/>", 1 },
        { "<a><b/><b/></a>", 2 },
        { "<a><b><c></c></b></a>", 3 },
        { "<a x=\"<b>\" y='>'><b/></a>", 2 },
        { "<?xml version=\"1.0\"?><!-- <x><y><z> --><a></a>", 1 },
        { "<a><![CDATA[<b><c>]]></a>", 1 },
        { "<a><a><a>", 3 }, // unclosed still counts
    };
    for (auto [text, depth] : cases)
        EXPECT_EQ (UntrustedXml::nestingDepth (text), depth) << text;
}

TEST (UntrustedXml, RefusesDeclarationsAndDeepNestingButParsesTheFormat)
{
    EXPECT_EQ (UntrustedXml::parse ("<!doctype a><a/>"), nullptr);
    EXPECT_EQ (UntrustedXml::parse ("<a><!ENTITY x \"y\"></a>"), nullptr);
    // The limit lies between these two lines: 17 levels are refused, 16 still parse.
    EXPECT_EQ (UntrustedXml::parse (juce::String::repeatedString ("<a>", 17) + juce::String::repeatedString ("</a>", 17)), nullptr);
    EXPECT_NE (UntrustedXml::parse (juce::String::repeatedString ("<a>", 16) + juce::String::repeatedString ("</a>", 16)), nullptr);

    auto xml = UntrustedXml::parse ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<STATE a=\"1\">\r\n  <PARAM id=\"x\" value=\"2\"/>\r\n</STATE>\r\n");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    EXPECT_EQ (xml->getChildByName ("PARAM")->getStringAttribute ("value"), "2");
}

TEST (UntrustedXml, ReadsOnlyRegularFilesWithinTheLimit)
{
    // JUCE only picks an unused name here; the write below creates the file.
    const auto file = juce::File::createTempFile ("xml");
    file.replaceWithText ("<STATE/>");
    EXPECT_NE (UntrustedXml::parseFile (file, 64), nullptr);
    // The text is 8 bytes long, so it passes a limit of 64 and fails one of 4.
    EXPECT_EQ (UntrustedXml::parseFile (file, 4), nullptr);
    EXPECT_EQ (UntrustedXml::parseFile (file.getParentDirectory(), 1 << 20), nullptr);
    // The device reports no size yet never ends, so a check of the size alone would let it
    // through.
    EXPECT_EQ (UntrustedXml::parseFile (juce::File ("/dev/zero"), 1 << 20), nullptr);
    file.deleteFile();
}
