#pragma once

// Runs the command-line host on the built module and collects its report.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include <sys/wait.h>

namespace torvel::test
{
// The host's "key=value" lines by key; other lines (messages, the
// plug-in's own output) under "output.<n>".
using Report = std::map<std::string, std::string>;

// `prefix` goes before the host's path (an environment or a runner such as
// the X server script), `arguments` after the module's.
inline Report runHost (const std::string& arguments, int* exitCode = nullptr, const std::string& prefix = {})
{
    const std::string command = prefix + " '" + TORVEL_HOST_PATH + "' '" + TORVEL_VST3_PATH + "' " + arguments + " 2>&1";
    FILE* pipe = popen (command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error ("cannot run the host");

    Report report;
    char line[4096];
    while (fgets (line, sizeof line, pipe) != nullptr)
    {
        std::string text (line);
        while (! text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();

        // The host's output is read here, not shown: an assertion the
        // module or the host logs must still fail the test.
        if (text.find ("JUCE Assertion failure") != std::string::npos)
            ADD_FAILURE() << text;

        const auto equals = text.find ('=');
        if (equals != std::string::npos)
            report[text.substr (0, equals)] = text.substr (equals + 1);
        else
            report["output." + std::to_string (report.size())] = text;
    }

    const int status = pclose (pipe);
    if (exitCode != nullptr)
        *exitCode = WEXITSTATUS (status);
    return report;
}
} // namespace torvel::test
