#pragma once
// The classes that the value serialiser may write and rebuild, each under a
// type name of its own ("utilities.HighScoreObject").
//
// Stored data never names a class to create: the decoder makes only objects
// of classes registered here, through the factory given at registration, and
// fills them through the class's read hook. A class writes its contents with
// its write hook, which calls Serializer::serialize once per value; the read
// hook calls Unserializer::unserialize the same number of times, in the same
// order.
//
// Registration happens once per class, usually from a static initialiser of
// the class's own source file; the registry lives for the whole run.

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "core/ClassInfo.h"
#include "core/Object.h"

namespace platform::format {

class Serializer;
class Unserializer;

class SerialClassRegistry {
public:
    using WriteHook = std::function<void(core::Object&, Serializer&)>;
    using ReadHook = std::function<void(core::Object&, Unserializer&)>;

    struct Entry {
        std::string typeName;
        std::type_index type;  // the exact dynamic type written under typeName
        core::Factory factory;
        WriteHook write;
        ReadHook read;
    };

    // Registers a class under its type name. Registering the same type under
    // the same name again replaces its hooks. Raises core::Error for an empty
    // name, a missing factory or hook, or a name or type already registered
    // for another class or name.
    static void add(std::string typeName, std::type_index type, core::Factory factory, WriteHook write, ReadHook read);

    // A class with the member hooks customSerialize(Serializer&) and
    // customUnserialize(Unserializer&), made with no arguments through its
    // reflection factory unless another factory is given.
    template <class T>
    static void add(std::string typeName, core::Factory factory = core::factoryFor<T>()) {
        add(
            std::move(typeName), std::type_index(typeid(T)), factory,
            [](core::Object& o, Serializer& s) { static_cast<T&>(o).customSerialize(s); },
            [](core::Object& o, Unserializer& u) { static_cast<T&>(o).customUnserialize(u); });
    }

    // Null when nothing is registered under the name / for the exact type.
    static const Entry* findByName(std::string_view typeName);
    static const Entry* findByType(std::type_index type);
};

}  // namespace platform::format
