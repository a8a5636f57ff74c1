#include "platform/net/SharedObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unordered_map>

#include "core/Error.h"
#include "core/Trace.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"
#include "platform/system/FileSystem.h"

namespace platform::net {

CORE_DEFINE_CLASS(SharedObject, "platform.net.SharedObject", core::Object)

namespace {

std::string& storeDirectoryOverride() {
    static std::string path;
    return path;
}

std::unordered_map<std::string, core::Ref<SharedObject>>& storeObjectsByName() {
    static std::unordered_map<std::string, core::Ref<SharedObject>> objects;
    return objects;
}

// The folder whose leftovers this run has removed (see sweepStaleTemporaries).
std::string& sweptStoreFolder() {
    static std::string path;
    return path;
}

bool& storeFolderReadOnly() {
    static bool readOnly = false;
    return readOnly;
}

// A temporary file younger than this may belong to another copy of the game
// writing it right now; a flush takes far less.
constexpr time_t kStaleTemporarySeconds = 60;

std::string errnoText(int error) { return std::strerror(error); }

constexpr std::string_view kStoreSuffix = ".sav";

// A name as a message shows it: control characters as \xNN.
std::string printableStoreName(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The name becomes a file name inside the store folder: nothing in it may
// lead the path anywhere else.
void checkStoreName(const std::string& name) {
    auto refuse = [&](const std::string& why) {
        throw core::Error("Invalid local store name \"" + printableStoreName(name) + "\": " + why);
    };
    if (name.empty()) refuse("a name cannot be empty");
    if (name.size() > SharedObject::kMaxNameLength)
        refuse("a name is at most " + std::to_string(SharedObject::kMaxNameLength) + " bytes long");
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) refuse("a name cannot contain control characters");
        if (c == '/' || c == '\\') refuse("a name cannot contain '/' or '\\'");
    }
    if (name.find("..") != std::string::npos) refuse("a name cannot contain \"..\"");
}

const char* homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    throw core::Error("The local store has no folder: neither XDG_DATA_HOME nor a home folder is set");
}

// The store's folder (see SharedObject::storageDirectory), made in `folder`.
void storeFolderInto(std::string& folder) {
    if (!storeDirectoryOverride().empty()) {
        folder.assign(storeDirectoryOverride());
        return;
    }
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        folder.assign(xdg);
    } else {
        folder.assign(homeFolder());
        folder += "/.local/share";
    }
    folder += "/zorpvroktz";
}

// The file of a checked name in the store's folder, made in `path`.
void storeFileInto(const std::string& folder, const std::string& name, std::string& path) {
    path.assign(folder);
    path += '/';
    path += name;
    path += kStoreSuffix;
}

// Makes the folder and its missing parents, private to the user; each
// parent's path is made in `prefix`.
void makeStoreFolders(const std::string& path, std::string& prefix) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        prefix.assign(path, 0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            throw core::Error("Could not make the local store folder " + prefix + ": " + errnoText(errno));
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw core::Error("The local store folder " + path + " is not a folder");
}

// Why the files of a store folder cannot be reached when a part of its path
// is not a folder.
std::string storeFolderProblem(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return "the local store folder " + folder + " is a file, not a folder";
    return "the local store folder " + folder + " lies inside a file, not a folder";
}

// The whole file, or an explanation in `problem`; `missing` when there is no
// file at all (nothing stored yet, which is no problem); `unreachable` when
// the folder cannot hold one (so there is no file to keep aside either).
std::string readStoreFile(const std::string& path, bool& missing, bool& unreachable, std::string& problem) {
    missing = false;
    unreachable = false;
    // Non-blocking: opening a named pipe to read would wait for a writer that
    // never comes. Whatever opened is examined before a byte is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
        } else if (errno == ENOTDIR) {
            unreachable = true;
            problem = storeFolderProblem(std::filesystem::path(path).parent_path().string());
        } else {
            problem = errnoText(errno);
        }
        return {};
    }
    std::string text;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = errnoText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else if (static_cast<uint64_t>(info.st_size) > SharedObject::kMaxFileSize) {
        problem = "larger than " + std::to_string(SharedObject::kMaxFileSize) + " bytes";
    } else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        problem = errnoText(errno);
    } else {
        char buffer[16384];
        while (true) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = errnoText(errno);
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
            // The file may grow while it is read.
            if (text.size() > SharedObject::kMaxFileSize) {
                problem = "larger than " + std::to_string(SharedObject::kMaxFileSize) + " bytes";
                break;
            }
        }
    }
    ::close(fd);
    return text;
}

// What became of a file the store tried to keep aside.
struct KeptAside {
    std::string path;     // where it is now; empty when it was not moved
    std::string problem;  // why it was not
    bool gone = false;    // there was no file to move: nothing is at stake
};

// The copy's name for the reason it is kept: "<file>.corrupt-" or ".kept-".
const char* asideInfix(SharedObject::Aside why) { return why == SharedObject::Aside::Whole ? ".kept-" : ".corrupt-"; }

// Renames the file to the first free "<file>.corrupt-<n>" (or ".kept-<n>").
KeptAside keepStoreFileAside(const std::string& path, SharedObject::Aside why) {
    for (int n = 1; n <= SharedObject::kMaxKeptAside; ++n) {
        std::string aside = path + asideInfix(why) + std::to_string(n);
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (errno != ENOENT) return {{}, "cannot examine " + aside + ": " + errnoText(errno)};
        int error = EACCES;
        if (!storeFolderReadOnly()) error = ::rename(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
        if (error == 0) return {aside, {}};
        return {{}, errnoText(error), error == ENOENT};
    }
    return {
        {},
        std::string("every name up to ") + asideInfix(why) + std::to_string(SharedObject::kMaxKeptAside) + " is taken"};
}

// The end of a trace line or answer about a file that could not be kept aside.
std::string notKeptAside(const std::string& path, const KeptAside& kept) {
    std::string text = "the file " + path + " could not be kept aside (" + kept.problem + ")";
    if (!kept.gone) text += "; it stays as it is, and nothing is written over it until it can be";
    return text;
}

// Removes what crashed flushes left in the store folder: regular files of
// ours named as the atomic writer's temporaries of a "<name>.sav", untouched
// for a while. Nothing else in the folder, and nothing outside it, is touched.
void sweepStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;  // no folder yet, nothing left over
    const int dirFd = ::dirfd(dir);
    const time_t now = std::time(nullptr);
    int removed = 0;
    std::string failures;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const auto target = system::FileSystem::atomicTemporaryTarget(name);
        if (!target || target->size() <= kStoreSuffix.size() || !target->ends_with(kStoreSuffix)) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
        if (now - info.st_mtim.tv_sec < kStaleTemporarySeconds) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        else
            failures += std::string(failures.empty() ? "" : ", ") + entry->d_name + " (" + errnoText(errno) + ")";
    }
    ::closedir(dir);
    if (removed > 0)
        core::trace("Local store: removed " + std::to_string(removed) + " unfinished temporary file" +
                    (removed == 1 ? "" : "s") + " left in " + folder + " by an earlier run");
    if (!failures.empty()) core::trace("Local store: could not remove unfinished temporary files: " + failures);
}

}  // namespace

SharedObject::SharedObject(std::string name) : _name(std::move(name)), _data(core::make<core::Record>()) {
    checkStoreName(_name);
}

core::Ref<SharedObject> SharedObject::getLocal(const std::string& name) {
    checkStoreName(name);
    auto& objects = storeObjectsByName();
    auto it = objects.find(name);
    if (it != objects.end()) return it->second;
    // Once per run and folder, before the first stored object is read.
    if (const std::string folder = storageDirectory(); folder != sweptStoreFolder()) {
        sweptStoreFolder() = folder;
        sweepStaleTemporaries(folder);
    }
    auto object = core::make<SharedObject>(name);
    object->load();
    objects.emplace(name, object);
    return object;
}

void SharedObject::load() {
    const std::string path = filePath(_name);
    bool missing = false, unreachable = false;
    std::string problem;
    std::string text = readStoreFile(path, missing, unreachable, problem);
    if (missing) return;
    if (unreachable) {
        core::trace("Local store: could not read \"" + printableStoreName(_name) + "\" from " + path + " (" + problem +
                    "); starting with empty data");
        return;
    }
    if (problem.empty()) {
        try {
            auto record = format::Unserializer::run(text).as<core::Record>();
            if (record) {
                _data = record;
                return;
            }
            problem = "it holds no record";
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    const KeptAside kept = keepStoreFileAside(path, Aside::Unusable);
    _keptAside = kept.path;
    _mustKeepAside = kept.path.empty() && !kept.gone;
    _asideWhy = Aside::Unusable;
    core::trace("Local store: could not read \"" + printableStoreName(_name) + "\" from " + path + " (" + problem +
                "); starting with empty data; " +
                (kept.path.empty() ? notKeptAside(path, kept) : "the file is kept as " + kept.path));
}

void SharedObject::readyToFlush(const core::Ref<core::Record>& like) {
    // Written and cleared, the text leaves its room and the entries of its
    // objects for the flush.
    _serializer.clear();
    _serializer.serialize(core::Value(like));
    _serializer.clear();
    storeFolderInto(_flushNames.folder);
    // The folder's parents, made there one by one, are no longer than it.
    _flushNames.prefix.reserve(_flushNames.folder.size());
    storeFileInto(_flushNames.folder, _name, _flushNames.file);
    _flushNames.atomicWrite.readyFor(_flushNames.file);
}

SharedObjectFlushStatus SharedObject::flush(int32_t /*minDiskSpace*/) {
    // Encoding first: a record that cannot be written leaves the file alone.
    // The text and the names are made in the room of the earlier flushes
    // (or of readyToFlush).
    _serializer.clear();
    _serializer.serialize(core::Value(_data));
    const std::string& text = _serializer.toString();
    std::string& folder = _flushNames.folder;
    storeFolderInto(folder);
    makeStoreFolders(folder, _flushNames.prefix);
    const std::string& path = _flushNames.file;
    storeFileInto(folder, _name, _flushNames.file);
    // The folder may have become writable, or a name free, since the file was
    // to be kept aside: it is kept aside now, or nothing is written over it.
    if (_mustKeepAside) {
        const bool whole = _asideWhy == Aside::Whole;
        const KeptAside kept = keepStoreFileAside(path, _asideWhy);
        if (!kept.path.empty())
            core::trace(std::string("Local store: the ") + (whole ? "" : "unusable ") + "file of \"" +
                        printableStoreName(_name) + "\" is kept " + (whole ? "whole " : "") + "as " + kept.path +
                        " before it is written anew");
        else if (!kept.gone)
            throw core::Error(
                "Refused to write the local store file " + path +
                (whole ? ": the file there could not be kept aside whole (" + kept.problem +
                             "), and writing over it would lose what it holds beyond what is written"
                       : ": the unusable file there could not be kept aside (" + kept.problem + ") and would be lost"));
        _mustKeepAside = false;
    }
    // Atomic: a crash at any moment leaves the old or the new data, never a
    // mix; the folder is private, and so is the file.
    const std::string problem = storeFolderReadOnly()
                                    ? errnoText(EACCES)
                                    : system::FileSystem::writeAtomically(
                                          path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                          0600, _flushNames.atomicWrite);
    if (!problem.empty()) throw core::Error("Could not write the local store file " + path + ": " + problem);
    _keptAside.clear();
    return SharedObjectFlushStatus::FLUSHED;
}

void SharedObject::clear() {
    std::string path = filePath(_name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw core::Error("Could not delete the local store file " + path + ": " + errnoText(errno));
    // Deleting was asked for: there is no file left to keep aside.
    _mustKeepAside = false;
    _data->clear();
}

std::string SharedObject::keepFileAside(Aside why) {
    if (!_keptAside.empty()) return "the file is kept as " + _keptAside;
    const std::string path = filePath(_name);
    const KeptAside kept = keepStoreFileAside(path, why);
    _keptAside = kept.path;
    _mustKeepAside = kept.path.empty() && !kept.gone;
    _asideWhy = why;
    return kept.path.empty() ? notKeptAside(path, kept) : "the file is kept as " + kept.path;
}

void SharedObject::setStorageDirectory(const std::string& path) { storeDirectoryOverride() = path; }

std::string SharedObject::storageDirectory() {
    std::string folder;
    storeFolderInto(folder);
    return folder;
}

std::string SharedObject::filePath(const std::string& name) {
    checkStoreName(name);
    std::string path;
    storeFileInto(storageDirectory(), name, path);
    return path;
}

void SharedObject::resetForTests() {
    storeObjectsByName().clear();
    sweptStoreFolder().clear();
}

void SharedObject::setFolderReadOnlyForTests(bool readOnly) { storeFolderReadOnly() = readOnly; }

}  // namespace platform::net
