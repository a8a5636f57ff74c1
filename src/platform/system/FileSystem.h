#pragma once
// Whole-file access for assets and settings read at run time.
//
// Paths are used as given (relative ones against the current directory).
// Nothing here raises: a file that cannot be read answers nothing and leaves
// one trace line naming the file and the reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

class FileSystem {
public:
    // The whole file, or nothing when it cannot be read (an empty file gives
    // an empty vector, not nothing).
    static std::optional<std::vector<uint8_t>> readBytes(const std::string& path);
    // The same without a trace line, for files longer than `maxBytes` too:
    // nothing, and the reason in `problem`.
    static std::optional<std::vector<uint8_t>> readBytes(const std::string& path, size_t maxBytes,
                                                         std::string& problem);
    // The file's modification time in milliseconds since the epoch, or
    // nothing when the file cannot be examined.
    static std::optional<double> modificationTimeMs(const std::string& path);
    // True when the path names an existing regular file.
    static bool exists(const std::string& path);
    // The path made absolute against the current directory (unchanged when
    // that fails).
    static std::string fullPath(const std::string& path);
    // The absolute folder of the running program's file (from
    // /proc/self/exe, so the working folder does not matter), or nothing
    // when the system does not tell it.
    static std::optional<std::string> programFolder();
    // Writes the whole file so that a crash at any moment leaves either the
    // old or the new content under `path`: the bytes go to a fresh temporary
    // file in the same folder, which is synced and renamed over the target,
    // then the folder is synced so the rename lasts. Answers the reason of a
    // failure (the target is then untouched), or an empty text. The file gets
    // the given permission bits.
    static std::string writeAtomically(const std::string& path, std::span<const uint8_t> bytes, int permissions = 0644);
    // The names writeAtomically makes for a write: the temporary file's and
    // the folder's. A caller that writes often keeps them, so that a write
    // makes them in the room of the earlier ones; `readyFor` makes that room
    // for a target ahead of its first write.
    struct AtomicWriteNames {
        std::string temporary;
        std::string folder;
        void readyFor(const std::string& path);
    };
    // writeAtomically, with its names made in `names`.
    static std::string writeAtomically(const std::string& path, std::span<const uint8_t> bytes, int permissions,
                                       AtomicWriteNames& names);
    // When `fileName` has the form of writeAtomically's temporary files
    // ("<target>.tmp-" and six letters or digits), the target's file name;
    // else nothing. A crash between creating such a file and renaming it
    // leaves it behind.
    static std::optional<std::string_view> atomicTemporaryTarget(std::string_view fileName);
};

}  // namespace platform::system
