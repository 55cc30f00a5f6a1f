#include "UserPlatform.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace torvel
{
namespace
{
// The home folder the way JUCE expands "~": $HOME when it is set, even to an
// empty text, otherwise the password database.
juce::String rawHomePath()
{
    if (const char* home = std::getenv ("HOME"))
        return juce::String::fromUTF8 (home);

    passwd entry {};
    passwd* found = nullptr;
    std::array<char, 4096> buffer {};

    if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return juce::String::fromUTF8 (found->pw_dir);

    return {};
}

// An empty or relative home would make JUCE build the per-user folders at the
// filesystem root or under the host's working folder, where nothing of ours
// belongs.
bool hasUsableHome()
{
    const auto home = rawHomePath();
    return home.startsWithChar ('/') && ! juce::File (home).isRoot();
}

juce::File perUserFolder (juce::File::SpecialLocationType type)
{
    if (! hasUsableHome())
        return {};

    const auto folder = juce::File::getSpecialLocation (type);
    return folder.isRoot() ? juce::File() : folder;
}

juce::File findExecutableOnPath (const juce::String& program)
{
    const char* path = std::getenv ("PATH");

    if (path == nullptr)
        return {};

    for (const auto& entry : juce::StringArray::fromTokens (juce::String::fromUTF8 (path), ":", ""))
    {
        // Empty and relative entries would search the host's working folder.
        if (! entry.startsWithChar ('/'))
            continue;

        const auto candidate = juce::File (entry).getChildFile (program);

        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

// Runs in the forked child. The child starts the opener and leaves at once,
// so the opener is adopted by init, which reaps it however long the file
// manager keeps it running. Only async-signal-safe calls are allowed here,
// because the host has other threads.
[[noreturn]] void startOrphanedOpener (const char* program, char* const* arguments)
{
    const auto opener = ::fork();

    if (opener == 0)
    {
        // The host's thread may block signals; the file manager should not
        // inherit that.
        sigset_t noSignals;
        sigemptyset (&noSignals);
        sigprocmask (SIG_SETMASK, &noSignals, nullptr);

        ::execv (program, arguments);
        ::_exit (127);
    }

    ::_exit (opener > 0 ? 0 : 1);
}

bool reapStarter (pid_t starter)
{
    for (;;)
    {
        int status = 0;

        if (::waitpid (starter, &status, 0) == starter)
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;

        // A host that ignores SIGCHLD has its children reaped for it.
        if (errno != EINTR)
            return errno == ECHILD;
    }
}
} // namespace

namespace UserPlatform
{
juce::File getApplicationDataFolder()
{
    return perUserFolder (juce::File::userApplicationDataDirectory);
}

juce::File getDocumentsFolder()
{
    return perUserFolder (juce::File::userDocumentsDirectory);
}

juce::String getUserLanguageCode()
{
    // The order in which the C library picks the language for messages. The
    // locale itself is never switched: that would change how the host
    // prints and parses numbers.
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = std::getenv (variable);

        if (value == nullptr || *value == 0)
            continue;

        const std::string_view locale (value);
        const auto language = locale.substr (0, locale.find_first_of ("_.@"));

        if (language == "C" || language == "POSIX")
            return {};

        return juce::String::fromUTF8 (language.data(), (int) language.size());
    }

    return {};
}

bool openInFileManager (const juce::File& folder)
{
    const auto opener = findExecutableOnPath ("xdg-open");

    if (opener == juce::File())
        return false;

    // The path goes to xdg-open as a plain argument, never through a shell,
    // where a folder name holding "$(...)" would run as a command. Everything
    // the child needs is built before the fork.
    auto program = opener.getFullPathName().toStdString();
    auto path = folder.getFullPathName().toStdString();
    std::string name ("xdg-open");
    std::array<char*, 3> arguments { name.data(), path.data(), nullptr };

    const auto starter = ::fork();

    if (starter < 0)
        return false;

    if (starter == 0)
        startOrphanedOpener (program.c_str(), arguments.data());

    return reapStarter (starter);
}
} // namespace UserPlatform
} // namespace torvel
