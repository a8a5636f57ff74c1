#pragma once
// The local store: named shared objects, each with one persistent data record.
//
// getLocal(name) answers the same object for the same name during a run; its
// data record is read from the store on first use. flush writes the record
// atomically (temporary file, flush, rename); clear deletes the stored data.
// Files live under the game's XDG data directory, one file per name.

#include <string>

#include "core/Object.h"
#include "core/Record.h"

namespace platform::net {

enum class SharedObjectFlushStatus { FLUSHED, PENDING };

class SharedObject : public core::Object {
    CORE_CLASS(SharedObject)
public:
    // Raises core::Error when the name cannot name a stored object.
    static core::Ref<SharedObject> getLocal(const std::string& name);

    // The persistent record; fields set here are written by flush.
    const core::Ref<core::Record>& get_data() const noexcept { return _data; }

    // Writes the record. minDiskSpace is the size the caller expects to need;
    // answers FLUSHED when written or PENDING when the user must grant space;
    // raises core::Error when writing fails.
    SharedObjectFlushStatus flush(int32_t minDiskSpace = 0);
    // Deletes the stored data and empties the record.
    void clear();

    const std::string& name() const noexcept { return _name; }

    // Where the store keeps its files; tests point it at a temporary folder.
    static void setStorageDirectory(const std::string& path);
    static std::string storageDirectory();
    // Forgets the objects answered so far (the next getLocal reads the files).
    static void resetForTests();

    explicit SharedObject(std::string name);

private:
    std::string _name;
    core::Ref<core::Record> _data;
};

}  // namespace platform::net
