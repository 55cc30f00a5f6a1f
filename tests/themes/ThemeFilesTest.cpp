/*
 * Tests the path of a user theme to disk and back: cleaning the typed name, turning colours into
 * text and back, and writing and reading the XML file. Most of the file tests build their input by
 * hand from nightRoles and compare the result with nightTheme, so the two must describe the same
 * eight colours. The refusal tests cover input that is malformed, too large, too deeply nested or
 * not a regular file.
 */
#include "ThemeFiles.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace torvel
{
namespace
{
// juce::String takes a plain char pointer as ASCII, so texts with other characters go through
// this.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// The colours stand in the order the file lists them: fondo, panel, placa, acento, destacado,
// texto, rotulos, secundario. Index 7 is therefore secundario.
ThemeColours nightTheme()
{
    return { "Night",
             { juce::Colour (0xff121614), juce::Colour (0xff1a201d), juce::Colour (0xff232a26), juce::Colour (0xffd9b45a),
               juce::Colour (0xffece6da), juce::Colour (0xffece6da), juce::Colour (0xff8a948e), juce::Colour (0xff93c9a0) } };
}

// The role attributes of nightTheme, for hand-written files.
const std::string nightRoles = R"(fondo="#121614" panel="#1a201d" placa="#232a26" acento="#d9b45a" )"
                               R"(destacado="#ece6da" texto="#ece6da" rotulos="#8a948e" secundario="#93c9a0")";

// The argument starts with the root's name, since it goes straight after the opening bracket.
std::string themeDocument (const std::string& rootAndAttributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootAndAttributes + "/>\n";
}

class ThemeFile : public ::testing::Test
{
protected:
    ScopedTemporaryFolder sandbox;

    // The bytes are written as they are, with no line end conversion, so the size limit test gets
    // the exact length it asks for. EXPECT is used because ASSERT cannot return from a function
    // that gives back a value.
    juce::File fileWith (const juce::String& name, const std::string& content) const
    {
        const auto file = sandbox.get().getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (content.data(), content.size()));
        return file;
    }
};
} // namespace

TEST (ThemeFileName, CleaningTable)
{
    // Names are cut to 60 characters and trimmed after the cut. With 59 letters and " bcd", the
    // cut leaves 59 letters and a space, and the space then goes. With 58 letters and ". xyz",
    // both the dot and the space go.
    const juce::String sixty (juce::String::repeatedString ("a", 60));
    // Two bytes each in UTF-8, so this shows that the limit counts characters and not bytes.
    const juce::String enyes (juce::String::repeatedString (utf8 ("\xc3\xb1"), 70));

    // Forbidden characters are dropped first, then spaces are trimmed at both ends and dots at the
    // end: "Sunset @" loses the @ and then the space before it. Leading dots stay, as in ".Night".
    // A name may come out empty.
    const struct { juce::String typed, cleaned; } cases[] = {
        { "Night", "Night" },
        { "  Night \t", "Night" },
        { "Dark/Blue? . ", "DarkBlue" },
        { "@ Sunset", "Sunset" },
        { "Sunset @", "Sunset" },
        { "../../etc/passwd", "....etcpasswd" },
        { "..", "" },
        { ". . .", "" },
        { "Night...", "Night" },
        { ".Night", ".Night" },
        { "\"#@,;:<>*^|?\\/", "" },
        { "a.\t.", "a" },
        { sixty + "bcdefghij", sixty },
        { sixty.substring (1) + " bcd", sixty.substring (1) },
        { sixty.substring (2) + ". xyz", sixty.substring (2) },
        { enyes, enyes.substring (0, 60) },
        { utf8 ("Oc\xc3\xa9" "ano"), utf8 ("Oc\xc3\xa9" "ano") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.toStdString());
        const auto cleaned = themeFileNameFor (c.typed);
        EXPECT_EQ (cleaned, c.cleaned);

        // Stable, and the file name it makes is one the theme loader accepts
        // as a key.
        EXPECT_EQ (themeFileNameFor (cleaned), cleaned);
        // For a name cleaned down to nothing, this checks the bare extension.
        EXPECT_EQ (cleanThemeFileName (cleaned + themeFileExtension), cleaned + themeFileExtension);
    }
}

TEST (ThemeColourText, WritesLowerCaseHexWithoutAlpha)
{
    EXPECT_EQ (colourToThemeText (juce::Colour (0xffd9b45a)), "#d9b45a");
    EXPECT_EQ (colourToThemeText (juce::Colour (0x00abcdef)), "#abcdef");
    EXPECT_EQ (colourToThemeText (juce::Colour (0xff000000)), "#000000");
}

TEST (ThemeColourText, ReadingTable)
{
    // One # is optional, either letter case is read and outer whitespace is ignored. The result is
    // opaque.
    for (const auto* text : { "#ABCDEF", "abcdef", "  #abcdef  ", "\tABCDEF\n", "#AbCdEf" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (parseThemeColour (text), juce::Colour (0xffabcdef));
    }

    // "-abcde" and "#abcdeg" have the right length, so counting characters is not enough: each one
    // must be a hex digit.
    for (const auto* text : { "", "#", "##abcdef", "#abc", "#abcdef12", "#abcdeg", "#ab cdef", "0xabcdef", "-abcde" })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (parseThemeColour (text).has_value());
    }
}

TEST_F (ThemeFile, WritesTheExactFormatAndReadsItBack)
{
    // The folders in between do not exist yet, so the write has to create them.
    const auto file = sandbox.get().getChildFile ("Documents/Pelvandrisco/Temas/Night.pvtema");
    ASSERT_TRUE (writeThemeFile (nightTheme(), file));

    // JUCE wraps long attribute lists and lines the wrapped attributes up
    // under the first.
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<PVTEMA version=\"1\" nombre=\"Night\" fondo=\"#121614\" panel=\"#1a201d\" placa=\"#232a26\"\r\n"
               "        acento=\"#d9b45a\" destacado=\"#ece6da\" texto=\"#ece6da\" rotulos=\"#8a948e\"\r\n"
               "        secundario=\"#93c9a0\"/>\r\n");
    EXPECT_EQ (readThemeFile (file), nightTheme());

    // Saving under the same name replaces the theme; names and colours
    // survive unchanged, whatever their characters.
    auto other = nightTheme();
    // The literal is split because the a of "ano" is a hex digit and would be read as part of the
    // \xa9 escape. The markup characters need escaping in the XML.
    other.name = utf8 ("Oc\xc3\xa9" "ano & <\"noche\">");
    // Mostly zeros, so a writer that dropped leading zeros would fail here.
    other.colours[7] = juce::Colour (0xff000001);
    ASSERT_TRUE (writeThemeFile (other, file));
    EXPECT_EQ (readThemeFile (file), other);
}

TEST_F (ThemeFile, FailedWriteReturnsFalse)
{
    fileWith ("blocked", "a file where the folder should be");
    EXPECT_FALSE (writeThemeFile (nightTheme(), sandbox.get().getChildFile ("blocked/Night.pvtema")));
}

TEST_F (ThemeFile, ReadingTable)
{
    const std::string hundred (100, 'x');

    // A name of nullopt means the file must be refused. A missing nombre falls back to the file
    // name without its extension, while an empty one stays empty. The root may be in either case,
    // but role names must match exactly, and one missing or bad role refuses the whole file.
    const struct { const char* what; const char* fileName; std::string content; std::optional<juce::String> name; } cases[] = {
        { "as written", "a.pvtema", themeDocument ("PVTEMA version=\"1\" nombre=\"Night\" " + nightRoles), "Night" },
        { "lower-case root", "a.pvtema", themeDocument ("pvtema nombre=\"Night\" " + nightRoles), "Night" },
        { "no name", "Dusk.pvtema", themeDocument ("PVTEMA " + nightRoles), "Dusk" },
        { "empty name", "Dusk.pvtema", themeDocument ("PVTEMA nombre=\"\" " + nightRoles), "" },
        { "long name", "a.pvtema", themeDocument ("PVTEMA nombre=\"" + hundred + "\" " + nightRoles), juce::String (hundred.substr (0, 60)) },
        { "any version, extra attributes, other order",
          "a.pvtema", themeDocument ("PVTEMA extra=\"1\" " + nightRoles + " version=\"7\" nombre=\"Night\""), "Night" },
        { "no declaration", "a.pvtema", "<PVTEMA nombre=\"Night\" " + nightRoles + "/>", "Night" },
        { "role spelled with a capital", "a.pvtema",
          themeDocument ("PVTEMA " + juce::String (nightRoles).replace ("fondo=", "Fondo=").toStdString()), std::nullopt },
        { "role missing", "a.pvtema",
          themeDocument ("PVTEMA " + juce::String (nightRoles).replace ("secundario=\"#93c9a0\"", "").toStdString()), std::nullopt },
        { "bad role colour", "a.pvtema",
          themeDocument ("PVTEMA " + juce::String (nightRoles).replace ("#8a948e", "#8a948").toStdString()), std::nullopt },
        { "other root", "a.pvtema", themeDocument ("THEME " + nightRoles), std::nullopt },
        { "not XML", "a.pvtema", "fondo=#121614", std::nullopt },
        { "empty", "a.pvtema", "", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto theme = readThemeFile (fileWith (c.fileName, c.content));

        // Stops the test on a mismatch, so c.name is known to hold a value where it is read below.
        ASSERT_EQ (theme.has_value(), c.name.has_value());

        if (theme.has_value())
        {
            EXPECT_EQ (theme->name, *c.name);
            EXPECT_EQ (theme->colours, nightTheme().colours);
        }
    }
}

TEST_F (ThemeFile, SizeLimitIsExact)
{
    const auto valid = themeDocument ("PVTEMA nombre=\"Night\" " + nightRoles);
    // Spaces after the root element are legal XML, so the two files differ in size alone. The size
    // asked for must not be below valid.size(), or the unsigned subtraction wraps.
    const auto padded = [&] (size_t size) { return valid + std::string (size - valid.size(), ' '); };

    EXPECT_TRUE (readThemeFile (fileWith ("limit.pvtema", padded (65536))).has_value());
    EXPECT_FALSE (readThemeFile (fileWith ("over.pvtema", padded (65537))).has_value());
}

TEST_F (ThemeFile, HostileFilesAreRefusedAtOnce)
{
    const auto folder = sandbox.get();
    const auto valid = fileWith ("valid.pvtema", themeDocument ("PVTEMA nombre=\"Night\" " + nightRoles));

    fileWith ("dtd.pvtema", "<?xml version=\"1.0\"?>\n<!DOCTYPE PVTEMA SYSTEM \"/dev/zero\">\n<PVTEMA " + nightRoles + "/>");
    fileWith ("dtd-lower.pvtema", "<!doctype PVTEMA SYSTEM \"/dev/zero\"><PVTEMA " + nightRoles + "/>");
    // The name would expand to 6 x 10 = 60 characters, within the name limit, so its length is no
    // reason to refuse it.
    fileWith ("entity.pvtema", "<!DOCTYPE PVTEMA [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                               "<PVTEMA nombre=\"&b;\" " + nightRoles + "/>");

    // 9000 pairs of 7 bytes make 63000, which keeps the file under 65536: the depth must be the
    // reason for refusal, not the size.
    std::string nested;
    for (int i = 0; i < 9000; ++i) nested += "<a>";
    for (int i = 0; i < 9000; ++i) nested += "</a>";
    fileWith ("nested.pvtema", "<PVTEMA " + nightRoles + ">" + nested + "</PVTEMA>");

    // Taken for one tag by an earlier check: 21000 levels for the parser,
    // within the size limit.
    std::string hidden;
    for (int i = 0; i < 21000; ++i) hidden += "<a>";
    // A scan that pairs quotes takes everything from c' to the next quote as one value and misses
    // the tags in between.
    fileWith ("hidden.pvtema", "<PVTEMA " + nightRoles + "><a b=c'>" + hidden + "'></a></PVTEMA>");

    // Reading this target would not end, and its reported size is 0, so a check of the size alone
    // would let it through.
    ASSERT_EQ (::symlink ("/dev/zero", folder.getChildFile ("zero.pvtema").getFullPathName().toRawUTF8()), 0);
    // Opening a pipe that has no writer blocks, so a reader that tried would hang here instead of
    // failing.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("fifo.pvtema").getFullPathName().toRawUTF8(), 0600), 0);
    folder.getChildFile ("folder.pvtema").createDirectory();

    for (const auto* name : { "dtd.pvtema", "dtd-lower.pvtema", "entity.pvtema", "nested.pvtema", "hidden.pvtema",
                              "zero.pvtema", "fifo.pvtema", "folder.pvtema", "missing.pvtema" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (readThemeFile (folder.getChildFile (name)).has_value());
    }

    // A link to a real theme file is still a theme file.
    ASSERT_EQ (::symlink (valid.getFullPathName().toRawUTF8(), folder.getChildFile ("link.pvtema").getFullPathName().toRawUTF8()), 0);
    // With zero.pvtema refused above, this shows that a link is judged by what it leads to.
    EXPECT_TRUE (readThemeFile (folder.getChildFile ("link.pvtema")).has_value());
}
} // namespace torvel
