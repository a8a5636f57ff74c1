#pragma once
// A new folder of its own under the system's temporary folder ($TMPDIR, or
// /tmp), removed with what it holds when the object goes. Named by mkdtemp,
// so two programs at once (two checkouts, two benchmark runs) never share
// one. For benchmarks and tools, which have no test to belong to; a test
// writes in its own folder (TestFolder.h).
//
// Header-only: the benchmarks include it without linking the tests' support
// library.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix) : _path(make(std::filesystem::temp_directory_path(), prefix)) {}
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& path() const { return _path; }

    // A new folder in PARENT named PREFIX and six characters no other folder
    // there has; empty when none could be made.
    static std::filesystem::path make(const std::filesystem::path& parent, const std::string& prefix) {
        std::string pattern = (parent / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return {};
        return pattern;
    }

private:
    std::filesystem::path _path;
};

}  // namespace testsupport
