// A stand-in for the platform's local store, for the tests and benchmarks,
// while the store itself is not in the tree. Delete this file when
// src/platform/net/SharedObject.cpp lands (the guard below already steps
// aside for it).
//
// It keeps "stored" records in memory; like the real store it creates the
// storage folder when it writes, and fails with core::Error when it cannot.
#if !__has_include("platform/net/SharedObject.cpp")

#include <filesystem>
#include <map>

#include "core/Error.h"
#include "platform/net/SharedObject.h"

namespace platform::net {
namespace {

std::string& directory() {
    static std::string path = (std::filesystem::temp_directory_path() / "zv-store-stand-in").string();
    return path;
}
std::map<std::string, core::Ref<SharedObject>>& live() {
    static std::map<std::string, core::Ref<SharedObject>> objects;
    return objects;
}
std::map<std::string, std::vector<std::pair<std::string, core::Value>>>& stored() {
    static std::map<std::string, std::vector<std::pair<std::string, core::Value>>> records;
    return records;
}
std::string key(const std::string& name) { return directory() + "/" + name; }

}  // namespace

SharedObject::SharedObject(std::string name) : _name(std::move(name)), _data(core::make<core::Record>()) {}

core::Ref<SharedObject> SharedObject::getLocal(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        throw core::Error("Not a name of a stored object: " + name);
    auto& object = live()[name];
    if (!object) {
        object = core::make<SharedObject>(name);
        for (const auto& [field, value] : stored()[key(name)]) object->_data->set(field, value);
    }
    return object;
}

SharedObjectFlushStatus SharedObject::flush(int32_t) {
    std::error_code error;
    std::filesystem::create_directories(directory(), error);
    if (error || !std::filesystem::is_directory(directory())) throw core::Error("couldnt write " + key(_name));
    stored()[key(_name)] = _data->fields();
    return SharedObjectFlushStatus::FLUSHED;
}

void SharedObject::clear() {
    stored().erase(key(_name));
    _data->clear();
}

void SharedObject::setStorageDirectory(const std::string& path) { directory() = path; }
std::string SharedObject::storageDirectory() { return directory(); }
void SharedObject::resetForTests() { live().clear(); }

CORE_DEFINE_CLASS(SharedObject, "platform.net.SharedObject", core::Object)

}  // namespace platform::net

#endif
