#include "UntrustedXml.h"

#include <gtest/gtest.h>

namespace torvel
{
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
        { "<a x = \"1\"\ty\n=\n'2' z=\"&amp;&lt;&#233;&#x41;\"/>", 1, true },
        { "<a>&amp; &quot;&#10;&#xe9;</a>", 1, true },
        { "<a x=\"&amp\"/>", 8, false },
        { "<a>AT&T</a>", 8, false },
        { "<a>&#;</a>", 8, false },
        { "<a x=1/>", 8, false },
        { "<a x/>", 8, false },
        { "<a 'x'/>", 8, false },
        { "<a x=\"1\"<!-- -->/>", 8, false },
        { "< a/>", 1, true },
        { "<>", 8, false },
        { "</a><a/>", 8, false },
        { "<?xml version=\"1.0\"?><?style x?><a/><?after?>", 1, true },
        { "<a><b/><?pi?></a>", 8, false },
        { "<a>\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x9b<b x=\"\xc3\xb1\"/></a>", 2, true },
        { "<a>\xec</a>", 8, false },
        { "<a x=\"\xc3\"/>", 8, false },
        { "<a>\x80</a>", 8, false },
        { "<a>\xc0\xbc</a>", 8, false },
        { "<a>\xed\xa0\x80</a>", 8, false },
        { "<a>\xf4\x90\x80\x80</a>", 8, false },
        { "<a>\xf8\x88\x80\x80\x80</a>", 8, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (isPlainShallowMarkup (juce::String::fromUTF8 (c.text), c.maxDepth), c.accepted);
    }
}

namespace
{
int elementDepth (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, elementDepth (*child));
    return 1 + deepest;
}
} // namespace

TEST (UntrustedXml, RefusesEveryWayPastTheNestingLimitThatFuzzingFound)
{
    // Each text nests four elements deep in JUCE's parser while an earlier
    // version of the check counted at most two: the parser reads part of
    // what looks like one tag as content and the elements in it nest for
    // real. Enough of them overflow the stack of whatever thread reads the
    // file or the host's chunk.
    const char* texts[] = {
        // A quote that opens no attribute value ends the element early.
        "<r><a b=c'><x><x><x></x></x></x>'></a></r>",
        // A reference without its ';' swallows text up to the next one.
        "<r>&x <y a=\"; <x><x><x></x></x></x>\"/></r>",
        "<r a=\"&q\" b='\"; \"><x><x><x></x></x></x>'/></r>",
        // The parser skips comments and instructions inside a tag.
        "<r><a <!-- /> -->><x><x></x></x></a></r>",
        "<r><a <? /> ?>><x><x></x></x></a></r>",
        // "<!-->" and "<?>" do not end what they begin.
        "<r><!--> <y a=\" --> <x><x><x></x></x></x> \"/></r>",
        "<r><?> <y a=\" ?> <x><x><x></x></x></x> \"/></r>",
    };

    for (const char* text : texts)
    {
        SCOPED_TRACE (text);
        const auto parsed = juce::parseXML (juce::String (text));
        EXPECT_TRUE (parsed != nullptr && elementDepth (*parsed) == 4);

        EXPECT_FALSE (isPlainShallowMarkup (text, 2));
        EXPECT_EQ (parseUntrustedXml (text, 2), nullptr);
        EXPECT_EQ (parseUntrustedXml (text, 3), nullptr);
    }
}

TEST (UntrustedXml, RefusesAProcessingInstructionInsideAnElement)
{
    // JUCE's parser skips the instruction as if it were white space, finds
    // text, steps back to read the text and meets the instruction again:
    // for ever. A theme file, preset or state chunk like these hung the
    // thread that read it.
    for (const char* text : { "<a><?b?>c</a>", "<PVTEMA> <?x?>7</PVTEMA>", "<STATE><PARAM/><?p q?>x</STATE>" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (parseUntrustedXml (text, 16), nullptr);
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
} // namespace torvel
