#include "UntrustedXml.h"

#include <gtest/gtest.h>

TEST (UntrustedXml, MarkupCheckTable)
{
    const struct { const char* text; int maxDepth; bool accepted; } cases[] = {
        { "<?xml version=\"1.0\"?>\n<a x=\"1\"/>", 1, true },
        { "<a><b/></a>", 1, false },
        { "<a><b/></a>", 2, true },
        { "<a><b></b><c/></a>", 2, true },
        { "<a><b><c/></b></a>", 2, false },
        { "<a x=\"<b><c>\" y='>'/>", 1, true },
        { "<!-- <!DOCTYPE a SYSTEM \"/dev/zero\"> <b><c> --><a/>", 1, true },
        { "<a><![CDATA[<b><c><!DOCTYPE>]]></a>", 1, true },
        { "<!DOCTYPE a SYSTEM \"/dev/zero\"><a/>", 8, false },
        { "<!doctype a><a/>", 8, false },
        { "<a/><!ENTITY b \"c\">", 8, false },
        { "<!ELEMENT a ANY><a/>", 8, false },
        { "<!-- never closed <a/>", 8, false },
        { "<a x=\"never closed/>", 8, false },
        { "plain text", 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (isPlainShallowMarkup (c.text, c.maxDepth), c.accepted);
    }
}

TEST (UntrustedXml, ParsesTheStateFormatAndReadsOnlyRegularFilesWithinTheLimit)
{
    auto xml = parseUntrustedXml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<STATE a=\"1\">\r\n"
                                  "  <PARAM id=\"x\" value=\"2\"/>\r\n</STATE>\r\n",
                                  16);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("PARAM")->getStringAttribute ("value"), "2");

    const auto file = juce::File::createTempFile ("xml");
    file.replaceWithText ("<STATE/>");
    EXPECT_NE (parseUntrustedXmlFile (file, 64, 4), nullptr);
    EXPECT_EQ (parseUntrustedXmlFile (file, 4, 4), nullptr);
    EXPECT_EQ (parseUntrustedXmlFile (file.getParentDirectory(), 1 << 20, 4), nullptr);
    EXPECT_EQ (parseUntrustedXmlFile (juce::File ("/dev/zero"), 1 << 20, 4), nullptr);
    file.deleteFile();
}
