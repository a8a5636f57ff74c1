#pragma once
// Whole-file access for assets and settings read at run time.
//
// Paths are used as given (relative ones against the current directory).
// Nothing here raises: a file that cannot be read answers nothing and leaves
// one trace line naming the file and the reason.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::system {

class FileSystem {
public:
    // The whole file, or nothing when it cannot be read (an empty file gives
    // an empty vector, not nothing).
    static std::optional<std::vector<uint8_t>> readBytes(const std::string& path);
    // The file's modification time in milliseconds since the epoch, or
    // nothing when the file cannot be examined.
    static std::optional<double> modificationTimeMs(const std::string& path);
    // True when the path names an existing regular file.
    static bool exists(const std::string& path);
    // The path made absolute against the current directory (unchanged when
    // that fails).
    static std::string fullPath(const std::string& path);
};

}  // namespace platform::system
