/*
 * Starts the probe with its stdout on a pipe, hands the output back line by line and collects the
 * exit code. The constructor spawns the child, readLine and finish drain the pipe, and reap calls
 * waitpid and sets exitCode. An exitCode below zero means the child has not been reaped yet, which
 * hasExited and the destructor go by.
 */
#include "ProbeProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace torvel
{
namespace
{
// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;

    for (auto& text : texts)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}
} // namespace

std::string probeProgramPath()
{
    return TORVEL_SETTINGS_PROBE;
}

ProbeProcess::ProbeProcess (const std::vector<std::string>& steps,
                            const std::vector<std::string>& environment,
                            const juce::File& workingFolder)
{
    int pipeEnds[2];

    // Close-on-exec keeps both pipe ends out of the probe; the copy dup2 makes on stdout does not
    // carry the flag and stays open.
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error ("pipe failed");

    std::vector<std::string> arguments { probeProgramPath() };
    arguments.insert (arguments.end(), steps.begin(), steps.end());
    auto environmentCopy = environment;
    auto argv = pointersTo (arguments);
    auto envp = pointersTo (environmentCopy);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);

    if (workingFolder != juce::File())
        posix_spawn_file_actions_addchdir_np (&actions, workingFolder.getFullPathName().toRawUTF8());

    const auto result = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The parent's write end must be closed as well, or read would not report the end of output
    // once the probe exits.
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);
    output = pipeEnds[0];

    if (result != 0)
        throw std::runtime_error ("could not start the probe");
}

ProbeProcess::~ProbeProcess()
{
    // Killed before the wait, because a probe still inside holdLockUntil might not end by itself.
    if (exitCode < 0 && pid > 0)
    {
        ::kill (pid, SIGKILL);
        reap (true);
    }

    if (output >= 0)
        ::close (output);
}

std::string ProbeProcess::readLine()
{
    for (;;)
    {
        // One read may bring several lines or part of one. After "a\nb\nc" the calls return a,
        // then b without reading, and c once its line end or the end of output arrives.
        if (const auto end = pending.find ('\n'); end != std::string::npos)
        {
            auto line = pending.substr (0, end);
            pending.erase (0, end + 1);
            return line;
        }

        char buffer[4096];
        const auto got = ::read (output, buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return std::exchange (pending, {});

        pending.append (buffer, (size_t) got);
    }
}

std::vector<std::string> ProbeProcess::finish()
{
    std::vector<std::string> lines;

    for (auto line = readLine(); ! line.empty(); line = readLine())
        lines.push_back (line);

    reap (true);
    return lines;
}

bool ProbeProcess::hasExited()
{
    return exitCode >= 0 || reap (false);
}

bool ProbeProcess::reap (bool wait)
{
    int status = 0;
    pid_t done;

    do
        done = ::waitpid (pid, &status, wait ? 0 : WNOHANG);
    while (done < 0 && errno == EINTR);

    // With WNOHANG a child still running gives 0, and one reaped before gives -1. Both leave
    // exitCode as it was.
    if (done != pid)
        return false;

    // Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137.
    exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return true;
}

std::vector<std::string> probeEnvironment (const std::string& home, const std::vector<std::string>& extra)
{
    std::vector<std::string> environment { "HOME=" + home,
                                           "PATH=/usr/local/bin:/usr/bin:/bin" };
    environment.insert (environment.end(), extra.begin(), extra.end());
    return environment;
}

std::vector<std::string> runProbe (const std::vector<std::string>& steps,
                                   const std::vector<std::string>& environment,
                                   const juce::File& workingFolder)
{
    ProbeProcess probe (steps, environment, workingFolder);
    auto lines = probe.finish();

    if (probe.getExitCode() != 0)
        throw std::runtime_error ("the probe failed with exit code " + std::to_string (probe.getExitCode()));

    return lines;
}
} // namespace torvel
