#pragma once
// The game's saved data: one value per named slot ("playername",
// "zorpvroktztop5"), kept across runs in the platform's local store. A slot
// is the local shared object of that name; the value lives in the field
// "data" of its record.
//
// A class without instances, used on the game's thread. Every call opens the
// slot again (the store answers the same object for a name during a run).

#include <string>

#include "core/Value.h"
#include "platform/net/SharedObject.h"

namespace utilities {

class DataHandler {
public:
    DataHandler() = delete;

    // The slot opened by the latest save or load; null before the first.
    static core::Ref<platform::net::SharedObject> so;

    // Replaces the slot's value and writes it. Answers false when the write
    // failed or was refused (one trace line: "couldnt write...", the slot, its
    // file and why; the value stays in memory and the next successful save
    // writes it). A slot name the store refuses raises core::Error.
    static bool save(const std::string& name, const core::Value& value);
    // Makes the room that saving `value` (or one like it) in the slot takes,
    // writing nothing and leaving the slot's value as it is: the save then
    // makes no allocation. What cannot be readied (a value the store cannot
    // write, no folder for the store) is left for the save to report.
    static void readyToSave(const std::string& name, const core::Value& value);
    // The value last saved under the name, or null when there is none (never
    // saved, or a stored file that could not be read: the store keeps such a
    // file aside and says so on the trace).
    static core::Value load(const std::string& name);
    // For a reader that cannot use what the slot holds as it stands: keeps
    // the stored file aside (see SharedObject::keepFileAside), so that no
    // later save overwrites the only copy, and answers what became of it for
    // the reader's trace line.
    static std::string keepAside(const std::string& name);
    // The same for a reader whose slot is valid but holds more than the next
    // save writes: the file is kept aside whole, under a name that does not
    // call it unusable.
    static std::string keepWholeAside(const std::string& name);

private:
    static std::string keepFileAside(const std::string& name, platform::net::SharedObject::Aside why);
};

}  // namespace utilities
