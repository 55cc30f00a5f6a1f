#include "UntrustedXml.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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

// Just past the terminator that closes the markup at `start`, or npos.
size_t endOfMarkup (std::string_view text, size_t start, std::string_view terminator)
{
    const auto found = text.find (terminator, start);
    return found == std::string_view::npos ? found : found + terminator.size();
}

// Just past the '>' that closes the tag at `start`, skipping any '>' inside
// quoted attribute values; npos when the tag never closes.
size_t endOfTag (std::string_view text, size_t start, bool& selfClosing)
{
    char quote = 0;

    for (auto i = start + 1; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            selfClosing = text[i - 1] == '/';
            return i + 1;
        }
    }

    return std::string_view::npos;
}

// Where the markup at `start` ends, or npos when the text must be refused.
// Tracks the element depth as it goes.
size_t scanMarkup (std::string_view text, size_t start, int& depth, int maxDepth)
{
    const auto rest = text.substr (start);

    if (rest.starts_with ("<!--"))
        return endOfMarkup (text, start, "-->");

    if (rest.starts_with ("<![CDATA["))
        return endOfMarkup (text, start, "]]>");

    // DOCTYPE, ENTITY and the other DTD declarations: they can pull in other
    // files and expand to any size.
    if (rest.starts_with ("<!"))
        return std::string_view::npos;

    if (rest.starts_with ("<?"))
        return endOfMarkup (text, start, "?>");

    if (rest.starts_with ("</"))
    {
        --depth;
        return endOfMarkup (text, start, ">");
    }

    bool selfClosing = false;
    const auto end = endOfTag (text, start, selfClosing);

    if (depth + 1 > maxDepth)
        return std::string_view::npos;

    if (! selfClosing)
        ++depth;

    return end;
}
} // namespace

bool isPlainShallowMarkup (const juce::String& text, int maxDepth)
{
    // Scanned as UTF-8: every character the markup is made of is ASCII, and
    // no byte of a multi-byte sequence can be mistaken for one.
    const auto utf8 = text.toStdString();
    const std::string_view view (utf8);
    int depth = 0;

    for (auto i = view.find ('<'); i != std::string_view::npos; i = view.find ('<', i))
    {
        // Unterminated markup is malformed anyway.
        i = scanMarkup (view, i, depth, maxDepth);

        if (i == std::string_view::npos)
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
