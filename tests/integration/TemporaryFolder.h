#pragma once

// A fresh folder of the test's own under the system's temporary folder,
// removed with everything in it when the object goes: a home for the
// plug-in's settings and themes, so that they start from their defaults and
// the user's own are never touched. Standard library only, as the rest of
// the host side.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace torvel::test
{
class TemporaryFolder
{
public:
    // Named `prefix` followed by a unique ending.
    explicit TemporaryFolder (const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp (pattern.data()) != nullptr)
            folder = pattern;
    }

    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    bool exists() const noexcept { return ! folder.empty(); }
    const std::filesystem::path& path() const noexcept { return folder; }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

private:
    std::filesystem::path folder;
};
} // namespace torvel::test
