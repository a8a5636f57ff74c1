/*
 * Reads and writes whole files through the system's file calls and hands file errors back as
 * return values. A read checks the file's type and size first, then counts the bytes as they
 * arrive, so the limit also holds for a file that grows meanwhile. A write fills a temporary file
 * beside the target and renames it into place. The same two constants build that temporary name
 * and recognise one left behind.
 */
#include "platform/system/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/Trace.h"

namespace platform::system {

namespace {
// mkostemp replaces the six X with letters and digits.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr size_t kTemporaryUniqueLength = 6;

void traceFailure(const char* what, const std::string& path, const std::string& reason) {
    core::trace(std::string("could not ") + what + " \"" + path + "\": " + reason);
}
}  // namespace

std::optional<std::vector<uint8_t>> FileSystem::readBytes(const std::string& path) {
    std::string problem;
    auto bytes = readBytes(path, SIZE_MAX, problem);
    if (!bytes) traceFailure("read", path, problem);
    return bytes;
}

std::optional<std::vector<uint8_t>> FileSystem::readBytes(const std::string& path, size_t maxBytes,
                                                          std::string& problem) {
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    // stat follows symbolic links, so a link to a regular file passes. Folders, devices and pipes
    // stop here, before an open that could block on a pipe.
    if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        problem = tooLarge;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    // Read to the end rather than trusting the size: the file may change
    // between the status query and the read.
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    // The last chunk is usually short: read then fails but gcount is above zero. A file of 70000
    // bytes comes as 65536, then 4464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Subtracting cannot wrap, since bytes never grows past maxBytes; adding the chunk to the
        // size could.
        if (static_cast<size_t>(in.gcount()) > maxBytes - bytes.size()) {
            problem = tooLarge;
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    // Reaching the end sets only the eof and fail bits; bad means the read itself broke.
    if (in.bad()) {
        problem = "read error";
        return std::nullopt;
    }
    return bytes;
}

std::optional<double> FileSystem::modificationTimeMs(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        traceFailure("examine", path, std::strerror(errno));
        return std::nullopt;
    }
    // Whole milliseconds: the nanoseconds are cut, not rounded, so 1999999 ns adds 1.
    return static_cast<double>(info.st_mtim.tv_sec) * 1000.0 + static_cast<double>(info.st_mtim.tv_nsec / 1000000);
}

bool FileSystem::exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FileSystem::fullPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    // Normalising works on the text alone: "/a/b/../c" becomes "/a/c" even if b is a symbolic link
    // or does not exist.
    return error ? path : full.lexically_normal().string();
}

std::optional<std::string> FileSystem::programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute() || !program.has_parent_path()) return std::nullopt;
    return program.parent_path().string();
}

// For "data/a.bin" this gives "data/a.bin.tmp-XXXXXX" and the folder "data".
void FileSystem::AtomicWriteNames::readyFor(const std::string& path) {
    // mkostemp fills in the six X of the temporary file's name.
    temporary.assign(path);
    temporary += kTemporaryInfix;
    temporary.append(kTemporaryUniqueLength, 'X');
    // The folder as the path's parent: "." for a bare file name, "/" for a
    // file in the root.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        folder.assign(".");
    else
        folder.assign(path, 0, slash == 0 ? 1 : slash);
}

std::string FileSystem::writeAtomically(const std::string& path, std::span<const uint8_t> bytes, int permissions) {
    AtomicWriteNames names;
    return writeAtomically(path, bytes, permissions, names);
}

std::string FileSystem::writeAtomically(const std::string& path, std::span<const uint8_t> bytes, int permissions,
                                        AtomicWriteNames& names) {
    // Needed before each write, even to the same path, because mkostemp overwrites the X in place
    // and needs them fresh.
    names.readyFor(path);
    std::string& temporary = names.temporary;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return std::string("cannot create a temporary file beside ") + path + ": " + std::strerror(errno);
    int error = 0;
    // A write may take only part of the bytes, so the loop goes on from where it stopped. A result
    // of zero counts as EIO, or the loop might never end.
    for (size_t written = 0; !error && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<size_t>(n);
    }
    // mkostemp creates the file for its owner only; fchmod sets the exact bits, which the umask
    // does not reduce.
    if (!error && ::fchmod(fd, static_cast<mode_t>(permissions)) != 0) error = errno;
    // Must come before the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    if (!error && ::fsync(fd) != 0) error = errno;
    // Closes after a failure too, but keeps the first error as the reason.
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return std::string("cannot write ") + path + ": " + std::strerror(error);
    }
    const int folderFd = ::open(names.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        // The new content is in place; a folder that cannot be synced only
        // weakens the guarantee against power loss, so it is not an error.
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return std::string();
}

std::optional<std::string_view> FileSystem::atomicTemporaryTarget(std::string_view fileName) {
    const size_t suffix = kTemporaryInfix.size() + kTemporaryUniqueLength;
    // A name that is nothing but the suffix has no target, hence <= and not <.
    if (fileName.size() <= suffix) return std::nullopt;
    const size_t infixAt = fileName.size() - suffix;
    if (fileName.substr(infixAt, kTemporaryInfix.size()) != kTemporaryInfix) return std::nullopt;
    for (char c : fileName.substr(infixAt + kTemporaryInfix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
    // "a.cfg.tmp-Ab12Z9" has 16 characters and a suffix of 11, so the first 5, "a.cfg", are the
    // target. The view points into the caller's text.
    return fileName.substr(0, infixAt);
}

}  // namespace platform::system
