#include "UntrustedXml.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace torvel
{
namespace
{
struct FileDescriptor
{
    explicit FileDescriptor (int fd) noexcept : value (fd) {}
    ~FileDescriptor() { if (value >= 0) ::close (value); }
    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    int value;
};

// Non-blocking, so that opening a FIFO returns at once instead of waiting
// for a writer; fstat on the open descriptor then tells what it really is,
// after any symlink has been followed.
std::optional<juce::MemoryBlock> readSmallRegularFile (const juce::File& file, size_t maxBytes)
{
    const FileDescriptor fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};

    if (fd.value < 0 || ::fstat (fd.value, &info) != 0 || ! S_ISREG (info.st_mode)
         || info.st_size < 0 || (size_t) info.st_size > maxBytes)
        return std::nullopt;

    // One byte more than allowed, to notice a file that grew after fstat.
    juce::MemoryBlock data (maxBytes + 1);
    size_t used = 0;

    while (used < data.getSize())
    {
        const auto got = ::read (fd.value, static_cast<char*> (data.getData()) + used, data.getSize() - used);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return std::nullopt;
        }

        used += (size_t) got;
    }

    if (used > maxBytes)
        return std::nullopt;

    data.setSize (used);
    return data;
}

// The scan below follows JUCE's parser closely enough to know how deep its
// elements nest, and refuses whatever that parser would read differently
// from the way the scan reads it. Each refusal closes a way in which the
// parser once nested deeper than the scan counted:
// - a quote that does not open an attribute value (after '=') ends JUCE's
//   element early and leaves the rest of the tag to be read as content;
// - a reference without its ';' makes the parser skip to the next ';',
//   wherever that is;
// - comments and processing instructions inside a tag are skipped by the
//   parser, and "<!-->" and "<?>" do not end what they begin;
// - text that is not well-formed UTF-8 makes the parser's two ways of
//   stepping through characters disagree, so that it skips markup or reads
//   past the end of the text.
// A processing instruction inside an element followed by text makes the
// parser loop for ever, so that is refused as well. Nothing that JUCE
// writes is refused.
constexpr auto npos = std::string_view::npos;

bool isSpace (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAsciiLetterOrDigit (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters of JUCE's element and attribute names, ASCII only.
bool isNameCharacter (char c) noexcept
{
    return isAsciiLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

size_t skipSpaces (std::string_view text, size_t i) noexcept
{
    while (i < text.size() && isSpace (text[i]))
        ++i;
    return i;
}

size_t skipName (std::string_view text, size_t i) noexcept
{
    while (i < text.size() && isNameCharacter (text[i]))
        ++i;
    return i;
}

// RFC 3629: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool isWellFormedUtf8 (std::string_view text) noexcept
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The lowest and highest second byte each lead byte allows.
        unsigned char low = 0x80, high = 0xbf;
        size_t length = 0;

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4;
        else
            return false;

        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;

        if (text.size() - i < length)
            return false;

        const auto second = (unsigned char) text[i + 1];
        if (second < low || second > high)
            return false;

        for (size_t k = 2; k < length; ++k)
            if (((unsigned char) text[i + k] & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}

// Just past the character or entity reference at the '&' at `at`, or npos
// unless it is a name or a '#' and letters or digits, closed by ';' soon.
size_t endOfReference (std::string_view text, size_t at) noexcept
{
    constexpr size_t longest = 32;
    auto i = at + 1;

    if (i < text.size() && text[i] == '#')
        ++i;

    const auto first = i;
    while (i < text.size() && isAsciiLetterOrDigit (text[i]) && i - first < longest)
        ++i;

    if (i == first || i >= text.size() || text[i] != ';')
        return npos;

    return i + 1;
}

// Just past the terminator of the markup whose opener ends at `from`.
size_t endOfMarkup (std::string_view text, size_t from, std::string_view terminator) noexcept
{
    const auto found = text.find (terminator, from);
    return found == npos ? found : found + terminator.size();
}

// Just past the quoted attribute value that opens at `at`, or npos.
size_t endOfValue (std::string_view text, size_t at) noexcept
{
    const auto quote = text[at];

    for (auto i = at + 1; i < text.size();)
    {
        if (text[i] == quote)
            return i + 1;

        if (text[i] == '&')
        {
            i = endOfReference (text, i);
            if (i == npos)
                return npos;
        }
        else
        {
            ++i;
        }
    }

    return npos;
}

// Just past the start tag at `start` ('<', a name, attributes with quoted
// values, then '>' or "/>"), or npos for anything else.
size_t endOfStartTag (std::string_view text, size_t start, bool& selfClosing) noexcept
{
    auto i = skipSpaces (text, start + 1);
    const auto nameEnd = skipName (text, i);

    if (nameEnd == i)
        return npos;

    for (i = nameEnd;;)
    {
        i = skipSpaces (text, i);

        if (i >= text.size())
            return npos;

        if (text[i] == '>' || text.substr (i).starts_with ("/>"))
        {
            selfClosing = text[i] == '/';
            return i + (selfClosing ? 2 : 1);
        }

        const auto attributeEnd = skipName (text, i);
        if (attributeEnd == i)
            return npos;

        i = skipSpaces (text, attributeEnd);
        if (i >= text.size() || text[i] != '=')
            return npos;

        i = skipSpaces (text, i + 1);
        if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
            return npos;

        i = endOfValue (text, i);
        if (i == npos)
            return npos;
    }
}

// Where the markup at `start` ends, or npos when the text must be refused.
// Tracks the element depth as it goes.
size_t scanMarkup (std::string_view text, size_t start, int& depth, int maxDepth) noexcept
{
    const auto rest = text.substr (start);

    if (rest.starts_with ("<!--"))
        return endOfMarkup (text, start + 4, "-->");

    if (rest.starts_with ("<![CDATA["))
        return endOfMarkup (text, start + 9, "]]>");

    // DOCTYPE, ENTITY and the other DTD declarations: they can pull in other
    // files and expand to any size.
    if (rest.starts_with ("<!"))
        return npos;

    if (rest.starts_with ("<?"))
    {
        // Only outside the document element, where the declaration stands.
        if (depth > 0)
            return npos;

        return endOfMarkup (text, start + 2, "?>");
    }

    if (rest.starts_with ("</"))
    {
        // More closing tags than open elements is not a document.
        if (--depth < 0)
            return npos;

        return endOfMarkup (text, start + 2, ">");
    }

    bool selfClosing = false;
    const auto end = endOfStartTag (text, start, selfClosing);

    if (end == npos || depth + 1 > maxDepth)
        return npos;

    if (! selfClosing)
        ++depth;

    return end;
}
} // namespace

bool isPlainShallowMarkup (const juce::String& text, int maxDepth)
{
    // Scanned as UTF-8: every character the markup is made of is ASCII, and
    // no byte of a well-formed multi-byte sequence can be mistaken for one.
    const auto utf8 = text.toStdString();
    const std::string_view view (utf8);
    int depth = 0;

    if (! isWellFormedUtf8 (view))
        return false;

    for (size_t i = 0; i < view.size();)
    {
        // Unterminated markup is malformed anyway.
        if (view[i] == '<')
            i = scanMarkup (view, i, depth, maxDepth);
        else if (view[i] == '&')
            i = endOfReference (view, i);
        else
            ++i;

        if (i == npos)
            return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, size_t maxBytes, int maxDepth)
{
    const auto data = readSmallRegularFile (file, maxBytes);

    if (! data.has_value())
        return nullptr;

    // Decodes a UTF-16 or UTF-8 byte-order mark the way JUCE's own file
    // loading does.
    return parseUntrustedXml (juce::String::createStringFromData (data->getData(), (int) data->getSize()), maxDepth);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth)
{
    if (! isPlainShallowMarkup (text, maxDepth))
        return nullptr;

    return juce::parseXML (text);
}
} // namespace torvel
