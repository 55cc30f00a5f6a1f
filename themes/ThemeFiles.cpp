#include "ThemeFiles.h"

#include "UntrustedXml.h"
#include "UserPlatform.h"

#include <algorithm>

namespace torvel
{
namespace
{
constexpr const char* rootTag = "PVTEMA";
constexpr const char* versionAttribute = "version";
constexpr const char* nameAttribute = "nombre";

// A theme is a single element; the allowance only leaves room for harmless
// extras while keeping JUCE's recursive parser far from the stack's end.
constexpr int maxThemeDepth = 16;

// Trimming and removing trailing dots can each expose work for the other
// ("a.\t." ends in a tab once its dot is gone), so both run until the text
// stops changing.
juce::String tidyEnds (juce::String text)
{
    for (;;)
    {
        auto tidied = text.trim().trimCharactersAtEnd (". ");

        if (tidied == text)
            return text;

        text = tidied;
    }
}

std::optional<ThemeColours> themeFromXml (const juce::XmlElement& xml, const juce::File& file)
{
    ThemeColours theme;
    theme.name = (xml.hasAttribute (nameAttribute) ? xml.getStringAttribute (nameAttribute)
                                                   : file.getFileNameWithoutExtension())
                     .substring (0, maxThemeNameLength);

    for (size_t role = 0; role < ThemeColours::roleKeys.size(); ++role)
    {
        const auto colour = parseThemeColour (xml.getStringAttribute (ThemeColours::roleKeys[role]));

        if (! colour.has_value())
            return std::nullopt;

        theme.colours[role] = *colour;
    }

    return theme;
}
} // namespace

juce::File getThemesFolder()
{
    const auto documents = UserPlatform::getDocumentsFolder();

    if (documents == juce::File())
        return {};

    return documents.getChildFile ("Pelvandrisco").getChildFile ("Temas");
}

juce::File getThemeFileNamed (const juce::String& fileName)
{
    // The cleaning removes every separator and leaves no "." or "..".
    if (fileName.isEmpty() || cleanThemeFileName (fileName) != fileName)
        return {};

    const auto folder = getThemesFolder();

    if (folder == juce::File())
        return {};

    // Not getChildFile: it takes a name starting with '~' for a path in
    // someone's home folder, or in the working folder when no such user
    // exists.
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    return file.getParentDirectory() == folder ? file : juce::File();
}

juce::String cleanThemeFileName (const juce::String& name)
{
    // Trimmed again after the illegal characters are gone: "@ Sunset" would
    // otherwise keep the space that stood behind the '@', and a key with a
    // leading space is refused when the theme is loaded again.
    return tidyEnds (juce::File::createLegalFileName (name.trim()));
}

juce::String themeFileNameFor (const juce::String& name)
{
    // The cut can leave a space or a dot at the end.
    return tidyEnds (cleanThemeFileName (name).substring (0, maxThemeNameLength));
}

juce::String colourToThemeText (juce::Colour colour)
{
    return "#" + colour.toDisplayString (false).toLowerCase();
}

std::optional<juce::Colour> parseThemeColour (const juce::String& text)
{
    auto digits = text.trim();

    if (digits.startsWithChar ('#'))
        digits = digits.substring (1);

    if (digits.length() != 6 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;

    return juce::Colour (0xff000000u | (juce::uint32) digits.getHexValue32());
}

bool writeThemeFile (const ThemeColours& theme, const juce::File& file)
{
    juce::XmlElement xml (rootTag);
    xml.setAttribute (versionAttribute, "1");
    xml.setAttribute (nameAttribute, theme.name);

    for (size_t role = 0; role < ThemeColours::roleKeys.size(); ++role)
        xml.setAttribute (ThemeColours::roleKeys[role], colourToThemeText (theme.colours[role]));

    // A failure here shows up as a failed write.
    file.getParentDirectory().createDirectory();
    return xml.writeTo (file);
}

std::optional<ThemeColours> readThemeFile (const juce::File& file)
{
    // The chosen theme file is read again whenever an editor opens, and it
    // comes from outside: it may be anything, including a FIFO or a link to
    // a device.
    const auto xml = parseUntrustedXmlFile (file, maxThemeFileBytes, maxThemeDepth);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    return themeFromXml (*xml, file);
}

juce::Array<juce::File> listThemeFiles()
{
    const auto folder = getThemesFolder();

    if (! folder.isDirectory())
        return {};

    // Wildcards are case-sensitive on Linux; the extension test is not.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return ! f.hasFileExtension (themeFileExtension); });
    std::sort (files.begin(), files.end(), compareThemeFiles);
    return files;
}

bool compareThemeFiles (const juce::File& a, const juce::File& b)
{
    const auto nameA = a.getFileName();
    const auto nameB = b.getFileName();

    // Names that differ only in case are ordered exactly as well, so the
    // menu never changes order between two listings.
    if (const auto natural = nameA.compareNatural (nameB, false); natural != 0)
        return natural < 0;

    return nameA.compare (nameB) < 0;
}

void openThemesFolder()
{
    const auto folder = getThemesFolder();

    if (folder == juce::File())
        return;

    // A failure here shows up in the check below.
    folder.createDirectory();

    if (folder.isDirectory())
        UserPlatform::openInFileManager (folder);
}
} // namespace torvel
