#include "platform/format/Serializer.h"

#include <charconv>
#include <cmath>
#include <typeindex>
#include <typeinfo>

#include "core/Error.h"
#include "core/Record.h"
#include "platform/format/NestingGuard.h"
#include "platform/format/SerialClassRegistry.h"

namespace platform::format {
namespace {

bool isUnreservedByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

}  // namespace

std::string Serializer::run(const core::Value& value) {
    Serializer s;
    s.serialize(value);
    return s._buffer;
}

void Serializer::serialize(const core::Value& value) {
    // One tag per line reads as the table of the text form.
    // clang-format off
    switch (value.type()) {
        case core::Value::Type::Null: _buffer += 'n'; return;
        case core::Value::Type::Bool: _buffer += value.asBool() ? 't' : 'f'; return;
        case core::Value::Type::Int:
            _buffer += 'i';
            _buffer += std::to_string(value.asInt());
            return;
        case core::Value::Type::Float: writeFloat(value.asFloat()); return;
        case core::Value::Type::String: writeString(*value.stringPtr()); return;
        case core::Value::Type::Object: writeObject(*value.objectPtr()); return;
    }
    // clang-format on
}

void Serializer::writeFloat(double f) {
    if (std::isnan(f)) {
        _buffer += 'k';
    } else if (std::isinf(f)) {
        _buffer += f > 0 ? 'p' : 'm';
    } else {
        // The shortest form that reads back as the same double, independent of
        // the C locale's decimal point.
        char text[32];
        auto result = std::to_chars(text, text + sizeof text, f);
        _buffer += 'd';
        _buffer.append(text, result.ptr);
    }
}

void Serializer::writeString(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(s.size());
    for (unsigned char c : s) {
        if (isUnreservedByte(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    _buffer += 'y';
    _buffer += std::to_string(encoded.size());
    _buffer += ':';
    _buffer += encoded;
}

bool Serializer::writeReferenceOrOpen(core::Object& o) {
    if (_open.count(&o)) throw core::Error("Cannot serialise a value that contains itself");
    auto it = _written.find(&o);
    if (it != _written.end()) {
        _buffer += 'r';
        _buffer += std::to_string(it->second);
        return true;
    }
    size_t number = _written.size();
    _written.emplace(&o, number);
    _open.insert(&o);
    return false;
}

void Serializer::writeObject(core::Object& o) {
    // Exact types only: a subclass of a list or record written as its base would
    // come back as another class.
    const std::type_index type(typeid(o));
    const SerialClassRegistry::Entry* custom = SerialClassRegistry::findByType(type);
    const bool isArray = type == std::type_index(typeid(core::Array));
    const bool isRecord = type == std::type_index(typeid(core::Record));
    if (!custom && !isArray && !isRecord)
        throw core::Error("Cannot serialise an object of class " + o.classInfo().name() +
                          ": only lists, records and classes registered with the serialiser can be written");

    NestingGuard guard(_depth);
    if (_depth > kMaxDepth)
        throw core::Error("Cannot serialise a value nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (writeReferenceOrOpen(o)) return;
    if (custom) {
        _buffer += 'C';
        writeString(custom->typeName);
        // A copy runs: a hook may register its class again, replacing itself.
        const SerialClassRegistry::WriteHook write = custom->write;
        write(o, *this);
        _buffer += 'g';
    } else if (isArray) {
        _buffer += 'a';
        // By index, re-reading the length: a hook may not change the list, but
        // nothing here may read past its end if one does.
        auto& list = static_cast<core::Array&>(o);
        for (size_t i = 0; i < list.items.size(); ++i) serialize(core::Value(list.items[i]));
        _buffer += 'h';
    } else {
        _buffer += 'o';
        auto& record = static_cast<core::Record&>(o);
        for (size_t i = 0; i < record.fields().size(); ++i) {
            auto field = record.fields()[i];
            writeString(field.first);
            serialize(field.second);
        }
        _buffer += 'g';
    }
    _open.erase(&o);
}

}  // namespace platform::format
