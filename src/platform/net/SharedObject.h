#pragma once
// The local store: named shared objects, each with one persistent data record.
//
// getLocal(name) answers the same object for the same name during a run; its
// data record is read from the store on first use. flush writes the record
// atomically (temporary file, flush, rename); clear deletes the stored data.
// Files live under the game's XDG data directory, one file per name:
// "<name>.sav", holding the record in the value serialiser's text form
// (platform/format/Serializer.h).
//
// A stored file that cannot be read or decoded (anything but a regular file
// included: a pipe there is never waited on) gives an empty record and one
// trace line; the file is kept aside as "<name>.sav.corrupt-<n>", so the next
// flush never overwrites it. When it cannot be kept aside (a folder that
// cannot be written, every such name taken), the file stays where it is and
// every flush tries again first: until it succeeds, flushes are refused, so
// the only copy is never written over. A reader may keep a readable file
// aside the same way, as "<name>.sav.kept-<n>", before a flush writes less
// than it holds (keepFileAside). A flush that fails part-way (or a
// crash during it) leaves the file as it was: only a complete, synced
// temporary file is renamed over it. The temporary files such crashes leave
// ("<name>.sav.tmp-" and six letters or digits, a minute old or more) are
// removed on the first getLocal of a run, with one trace line.
//
// A flush makes its text and its file names in room that the object keeps
// from the flushes before: once it has flushed a record like the one it
// flushes now (or readied a flush of one), it writes without allocating.
//
// A name is a plain file name: empty names, names with '/', '\\', "..", or
// control characters, and names longer than kMaxNameLength are refused.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "core/Record.h"
#include "platform/format/Serializer.h"
#include "platform/system/FileSystem.h"

namespace platform::net {

enum class SharedObjectFlushStatus { FLUSHED, PENDING };

class SharedObject : public core::Object {
    CORE_CLASS(SharedObject)
public:
    static constexpr size_t kMaxNameLength = 200;
    // Larger stored files are taken as corrupt rather than read into memory.
    static constexpr size_t kMaxFileSize = 64u << 20;
    // Files of one name are kept aside as "<name>.sav.corrupt-1" (or
    // ".kept-1") up to this number, which bounds the search for a free name.
    // When every one is taken, keeping aside fails and nothing is written
    // over the file.
    static constexpr int kMaxKeptAside = 1000;

    // Why a stored file is kept aside, which names its copy: it cannot be
    // used as it stands ("<name>.sav.corrupt-<n>"), or it is readable and holds
    // more than the next flush writes ("<name>.sav.kept-<n>").
    enum class Aside { Unusable, Whole };

    // Raises core::Error when the name cannot name a stored object.
    static core::Ref<SharedObject> getLocal(const std::string& name);

    // The persistent record; fields set here are written by flush.
    const core::Ref<core::Record>& get_data() const noexcept { return _data; }

    // Writes the record. minDiskSpace is the size the caller expects to need;
    // answers FLUSHED when written or PENDING when the user must grant space
    // (this store has no quota and never asks, so it answers FLUSHED); raises
    // core::Error when writing fails, when the record holds a value the
    // serialiser cannot write (a function, an object of an unregistered
    // class), or when a stored file that was found unusable is still there and
    // still cannot be kept aside (writing would lose it).
    SharedObjectFlushStatus flush(int32_t minDiskSpace = 0);
    // Makes the room that a flush of a record like `like` takes, writing
    // nothing: a flush of a record of no longer text and no more lists,
    // records and objects then makes no allocation. Raises core::Error as
    // flush would for such a record.
    void readyToFlush(const core::Ref<core::Record>& like);
    // Deletes the stored data and empties the record (the same record object
    // stays in use). Raises core::Error when the file cannot be deleted.
    void clear();
    // For a reader that decoded the stored file but cannot use what it holds
    // as it stands (or, with Aside::Whole, will write less than it holds):
    // keeps the file aside as "<name>.sav.corrupt-<n>", as an undecodable
    // one is (or as "<name>.sav.kept-<n>"), so that the next flush cannot
    // overwrite it. The record in memory stays. Answers what became of the file, for the
    // reader's one trace line: "the file is kept as <path>", or why it could
    // not be (flushes are then refused until it can be, see flush). Until the
    // next flush, further calls answer the same path without moving anything,
    // also when it was loading that kept the file aside.
    std::string keepFileAside(Aside why = Aside::Unusable);

    const std::string& name() const noexcept { return _name; }

    // Where the store keeps its files: $XDG_DATA_HOME/zorpvroktz, else
    // ~/.local/share/zorpvroktz. Tests point it at a temporary folder, used as
    // it is; an empty path restores the default. The folder is made on the
    // first flush. storageDirectory raises core::Error when no home folder is
    // known.
    static void setStorageDirectory(const std::string& path);
    static std::string storageDirectory();
    // The file that holds the named object's data. Raises core::Error for a
    // name the store refuses.
    static std::string filePath(const std::string& name);
    // Forgets the objects answered so far (the next getLocal reads the files).
    static void resetForTests();
    // While set, the store acts as in a folder it may read but not write (no
    // permission, a disk mounted read-only): keeping a file aside and writing
    // one fail with "permission denied". For tests, which may run as the
    // superuser, whom permissions do not stop.
    static void setFolderReadOnlyForTests(bool readOnly);

    // Raises core::Error for a name the store refuses; the record starts empty
    // (getLocal reads the stored one).
    explicit SharedObject(std::string name);

private:
    void load();

    std::string _name;
    core::Ref<core::Record> _data;
    // Where the file read into _data was kept aside; empty when it was not,
    // and again after a flush has written a new file.
    std::string _keptAside;
    // The stored file was to be kept aside (as _asideWhy says) but could not
    // be: it is the only copy, so the next flush keeps it aside first or
    // writes nothing.
    bool _mustKeepAside = false;
    Aside _asideWhy = Aside::Unusable;
    // What a flush makes, kept for the next one: the text, the store's
    // folder, a parent of it, the file's path and the writer's names.
    format::Serializer _serializer;
    struct FlushNames {
        std::string folder;
        std::string prefix;
        std::string file;
        system::FileSystem::AtomicWriteNames atomicWrite;
    } _flushNames;
};

}  // namespace platform::net
