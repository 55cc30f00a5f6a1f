#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace torvel
{
// The settings probe run as a child process with exactly the environment
// given (nothing is inherited, so the test machine's locale and home never
// leak in), its output read line by line.
class ProbeProcess
{
public:
    ProbeProcess (const std::vector<std::string>& steps,
                  const std::vector<std::string>& environment,
                  const juce::File& workingFolder = {});
    ~ProbeProcess();

    // The next line of output without its line end; empty at the end.
    std::string readLine();

    // Reads the rest of the output and waits for the exit.
    std::vector<std::string> finish();

    bool hasExited();
    int getExitCode() const noexcept { return exitCode; }

private:
    pid_t pid = -1;
    int output = -1;
    int exitCode = -1;
    std::string pending;

    bool reap (bool wait);

    JUCE_DECLARE_NON_COPYABLE (ProbeProcess)
};

// The environment for a probe: HOME (any text, even an empty or relative
// one), a PATH for the system tools and the given extra "NAME=value" entries.
std::vector<std::string> probeEnvironment (const std::string& home, const std::vector<std::string>& extra = {});

// Runs the probe to its end and returns its output lines.
std::vector<std::string> runProbe (const std::vector<std::string>& steps,
                                   const std::vector<std::string>& environment,
                                   const juce::File& workingFolder = {});

// The path of the probe program.
std::string probeProgramPath();
} // namespace torvel
