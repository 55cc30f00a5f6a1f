/*
 * Turns outside text or a file into an XML tree, or into null when a check fails. The file route
 * checks type and size on the open descriptor, reads the bytes into memory and hands them to the
 * text route. That route scans the raw characters for declarations and nesting depth, and the
 * recursive JUCE parser runs only after both scans pass.
 */
#include "UntrustedXml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UntrustedXml
{
// This searches the whole text without regard to context, so a match inside a comment or CDATA
// section is refused too.
bool hasDeclarations (const juce::String& text)
{
    return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
}

// One forward pass with a counter and no recursion, so the input's depth cannot exhaust the stack
// here. For <a><b/></a>, a raises depth to 1, b sets deepest to 2 without raising depth, and </a>
// returns it to 0; the result is 2.
int nestingDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
    auto p = text.getCharPointer();

    // Leaves p just after the terminator, or at the end of the text when there is none, which also
    // ends the outer loop.
    auto skipPast = [&p] (const char* terminator) {
        const int length = (int) strlen (terminator);
        while (! p.isEmpty())
        {
            if (p.compareUpTo (juce::CharPointer_ASCII (terminator), length) == 0)
            {
                p += length;
                return;
            }
            ++p;
        }
    };

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        // The longer markers must be tested first, because "<!" also matches the start of comments
        // and CDATA, whose content may hold '>' or tags that must not count.
        if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)
            skipPast ("-->");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
            skipPast ("]]>");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0 || p.compareUpTo (juce::CharPointer_ASCII ("<!"), 2) == 0)
            skipPast (">");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("</"), 2) == 0)
        {
            // Clamped so that stray closing tags cannot push the count below zero and hide the
            // same number of levels later.
            depth = std::max (0, depth - 1);
            skipPast (">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values
            // and see whether it closes itself.
            juce::juce_wchar quote = 0, previous = 0;
            ++p;
            while (! p.isEmpty())
            {
                const auto c = *p;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
                previous = c;
                ++p;
            }
            if (! p.isEmpty())
                ++p;
            deepest = std::max (deepest, depth + 1);
            // The last character before '>' decides: a '/' there means the element closed itself
            // and has no children to count.
            if (previous != '/')
                ++depth;
        }
    }
    return deepest;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (hasDeclarations (text) || nestingDepth (text) > maximumDepth)
        return nullptr;

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, size_t maxBytes)
{
    // Non-blocking, so a FIFO or a device cannot hang the caller; only a
    // regular file within the size limit is read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;

    struct stat info {};
    // Checking the descriptor rather than the path ties the result to the very file that is read
    // below.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || (size_t) info.st_size > maxBytes)
    {
        ::close (fd);
        return nullptr;
    }

    juce::MemoryBlock data;
    // The spare byte reveals an oversized file: total can exceed maxBytes only if more than the
    // limit was there.
    data.setSize (maxBytes + 1);
    size_t total = 0;
    while (total < data.getSize())
    {
        const auto got = ::read (fd, static_cast<char*> (data.getData()) + total, data.getSize() - total);
        if (got <= 0)
            break;
        total += (size_t) got;
    }
    ::close (fd);

    // A file that grew past the limit while being read is refused too.
    if (total > maxBytes)
        return nullptr;

    return parse (juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) total));
}
} // namespace UntrustedXml
