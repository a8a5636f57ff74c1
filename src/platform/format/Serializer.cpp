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

void Serializer::clear() {
    _buffer.clear();
    _depth = 0;
    // Taken out whole, each entry keeps its room for the next text's objects.
    while (!_written.empty()) _spareEntries.push_back(_written.extract(_written.begin()));
}

void Serializer::serialize(const core::Value& value) {
    // One tag per line reads as the table of the text form.
    // clang-format off
    switch (value.type()) {
        case core::Value::Type::Null: _buffer += 'n'; return;
        case core::Value::Type::Bool: _buffer += value.asBool() ? 't' : 'f'; return;
        case core::Value::Type::Int: _buffer += 'i'; writeNumber(value.asInt()); return;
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

void Serializer::writeNumber(long long n) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, n);
    _buffer.append(text, result.ptr);
}

void Serializer::writeString(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    // The length of the encoded text comes first: counted, then encoded in
    // place.
    size_t encodedLength = 0;
    for (unsigned char c : s) encodedLength += isUnreservedByte(c) ? 1 : 3;
    _buffer += 'y';
    writeNumber(static_cast<long long>(encodedLength));
    _buffer += ':';
    for (unsigned char c : s) {
        if (isUnreservedByte(c)) {
            _buffer += static_cast<char>(c);
        } else {
            _buffer += '%';
            _buffer += kHex[c >> 4];
            _buffer += kHex[c & 15];
        }
    }
}

Serializer::Written* Serializer::writeReferenceOrOpen(core::Object& o) {
    auto it = _written.find(&o);
    if (it != _written.end()) {
        if (it->second.open) throw core::Error("Cannot serialise a value that contains itself");
        _buffer += 'r';
        writeNumber(static_cast<long long>(it->second.number));
        return nullptr;
    }
    const Written entry{_written.size(), true};
    if (_spareEntries.empty()) return &_written.emplace(&o, entry).first->second;
    WrittenObjects::node_type spare = std::move(_spareEntries.back());
    _spareEntries.pop_back();
    spare.key() = &o;
    spare.mapped() = entry;
    return &_written.insert(std::move(spare)).position->second;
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
    Written* written = writeReferenceOrOpen(o);
    if (!written) return;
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
    written->open = false;
}

}  // namespace platform::format
