/*
 * Keeps one process-wide list of entries that tie a type name to an exact C++ type, a factory and
 * a pair of hooks. Adding checks the arguments first, then looks the list up by name and by type,
 * so a refused call leaves the list as it was. Both lookups walk the list and hand out pointers
 * into it.
 */
#include "platform/format/SerialClassRegistry.h"

#include <memory>
#include <vector>

#include "core/Error.h"

namespace platform::format {
namespace {

// Entries are few and registered once; a list keeps their addresses stable
// (unique_ptr) for the pointers that findByName / findByType hand out.
std::vector<std::unique_ptr<SerialClassRegistry::Entry>>& serialClassEntries() {
    // Built on the first call, so a static initialiser in another source file can register before
    // this file's own statics would be ready.
    static std::vector<std::unique_ptr<SerialClassRegistry::Entry>> entries;
    return entries;
}

}  // namespace

void SerialClassRegistry::add(std::string typeName, std::type_index type, core::Factory factory, WriteHook write,
                              ReadHook read) {
    if (typeName.empty()) throw core::Error("A serialisable class needs a non-empty type name");
    if (!factory)
        throw core::Error("Class " + typeName +
                          " cannot be registered with the serialiser: it needs a factory that makes it with no "
                          "arguments");
    if (!write || !read) throw core::Error("Class " + typeName + " needs both a write hook and a read hook");

    Entry* byName = const_cast<Entry*>(findByName(typeName));
    const Entry* byType = findByType(type);
    if (byName && byName->type != type)
        throw core::Error("The serial type name " + typeName + " is already registered for another class");
    // Past this check both lookups gave the same entry or both gave null. A type held under "A"
    // and added as "B" has byName null and byType set, and stops here.
    if (byType && byType != byName)
        throw core::Error("This class is already registered with the serialiser as " + byType->typeName);
    if (byName) {
        // Overwritten in place, so pointers handed out earlier stay valid and see the new hooks.
        byName->factory = factory;
        byName->write = std::move(write);
        byName->read = std::move(read);
        return;
    }
    serialClassEntries().push_back(
        std::make_unique<Entry>(Entry{std::move(typeName), type, factory, std::move(write), std::move(read)}));
}

const SerialClassRegistry::Entry* SerialClassRegistry::findByName(std::string_view typeName) {
    for (const auto& e : serialClassEntries())
        if (e->typeName == typeName) return e.get();
    return nullptr;
}

const SerialClassRegistry::Entry* SerialClassRegistry::findByType(std::type_index type) {
    for (const auto& e : serialClassEntries())
        if (e->type == type) return e.get();
    return nullptr;
}

}  // namespace platform::format
