/*
 * Decodes the tagged text by recursive descent over one string and one cursor, _pos. Each value
 * enters through readValue, which applies the depth and count limits and picks a reader by tag;
 * lists, records and registered objects call back into it for their contents. Containers get a
 * number when they open and are marked complete when they close, which is what references are
 * checked against. Errors leave through fail, which reports the cursor, so many readers move it
 * back to the faulty spot first.
 */
#include "platform/format/Unserializer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <typeindex>
#include <typeinfo>

#include "core/Error.h"
#include "core/Record.h"
#include "platform/format/NestingGuard.h"
#include "platform/format/SerialClassRegistry.h"

namespace platform::format {
namespace {

// Takes both letter cases, though the writer emits upper case; -1 marks a byte that is no hex
// digit.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// How a byte of bad data is named in a message: printable as itself.
std::string describeByte(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[u >> 4] + kHex[u & 15];
}

}  // namespace

Unserializer::Unserializer(std::string text) : _text(std::move(text)) {}

core::Value Unserializer::run(std::string_view text) {
    // The reader owns a copy of the text, so the view need not outlive this call.
    Unserializer u{std::string(text)};
    core::Value v = u.unserialize();
    if (!u.atEnd()) u.fail("unexpected data after the value");
    return v;
}

void Unserializer::fail(const std::string& what) const {
    throw core::Error("Invalid serialised data at offset " + std::to_string(_pos) + ": " + what);
}

char Unserializer::next() {
    if (atEnd()) fail("unexpected end of data");
    return _text[_pos++];
}

char Unserializer::peek() const {
    if (atEnd()) fail("unexpected end of data");
    return _text[_pos];
}

// Read hooks come in here in the middle of readCustom, so their values share the cursor, the
// limits and the object numbers of the enclosing text.
core::Value Unserializer::unserialize() { return readValue(); }

core::Value Unserializer::readValue() {
    NestingGuard guard(_depth);
    if (_depth > kMaxDepth) fail("values nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // Counted before the tag is read, so the value over the limit is refused before anything is
    // built for it.
    if (++_values > kMaxValues) fail("more than " + std::to_string(kMaxValues) + " values");
    size_t tagPos = _pos;
    char tag = next();
    // One tag per line reads as the table of the text form.
    // clang-format off
    switch (tag) {
        case 'n': return core::Value();
        case 't': return core::Value(true);
        case 'f': return core::Value(false);
        case 'k': return core::Value(std::numeric_limits<double>::quiet_NaN());
        case 'p': return core::Value(std::numeric_limits<double>::infinity());
        case 'm': return core::Value(-std::numeric_limits<double>::infinity());
        case 'i': return core::Value(readInt());
        case 'd': return core::Value(readFloat());
        case 'y': return core::Value(readString());
        case 'a': return readArray();
        case 'o': return readRecord();
        case 'C': return readCustom();
        case 'r': return readReference();
        default:
            // Back onto the tag, so the offset in the message names the unknown byte and not the
            // one after it.
            _pos = tagPos;
            fail("unknown tag " + describeByte(tag));
    }
    // clang-format on
}

int32_t Unserializer::readInt() {
    size_t start = _pos;
    bool negative = !atEnd() && _text[_pos] == '-';
    if (negative) ++_pos;
    int64_t magnitude = 0;
    size_t digits = 0;
    while (!atEnd() && isDecimalDigit(_text[_pos])) {
        // Eleven digits already exceed any 32-bit value: stop before int64 could overflow.
        if (++digits > 11) fail("integer out of range");
        // Held in 64 bits and without its sign, so the digits of -2147483648 fit before they are
        // negated and range-checked.
        magnitude = magnitude * 10 + (_text[_pos++] - '0');
    }
    if (digits == 0) {
        _pos = start;
        fail("integer expected");
    }
    int64_t v = negative ? -magnitude : magnitude;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        _pos = start;
        fail("integer out of range");
    }
    return static_cast<int32_t>(v);
}

size_t Unserializer::readLength() {
    size_t start = _pos;
    size_t n = 0;
    size_t digits = 0;
    while (!atEnd() && isDecimalDigit(_text[_pos])) {
        n = n * 10 + static_cast<size_t>(_text[_pos++] - '0');
        ++digits;
        // A length can never exceed what is left of the text; stopping here
        // also keeps n far from overflowing.
        if (n > _text.size()) break;
    }
    if (digits == 0) fail("length expected");
    // The extra 1 leaves room for the ':' still to come, and min keeps the subtraction from
    // wrapping at the end of the text. In "y5:a%20b" the cursor stands at 2 of 8 bytes, so 8 - 3 =
    // 5 bytes may follow and a length of 5 just fits.
    if (n > _text.size() - std::min(_pos + 1, _text.size())) {
        _pos = start;
        fail("string length " + std::string(_text, start, std::min<size_t>(digits, 20)) +
             " runs past the end of the data");
    }
    return n;
}

double Unserializer::readFloat() {
    size_t start = _pos;
    while (!atEnd()) {
        char c = _text[_pos];
        // None of these characters is a tag or a closing letter, so a number ends by itself where
        // the next item starts: "d1d2" splits into 1 and 2.
        if (!isDecimalDigit(c) && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') break;
        ++_pos;
    }
    double v = 0;
    const char* first = _text.data() + start;
    const char* last = _text.data() + _pos;
    auto result = std::from_chars(first, last, v);
    // The whole run must parse. "1-2" is gathered as one run, but from_chars stops at the '-', so
    // result.ptr falls short of last and the float is malformed.
    if (start == _pos || result.ec != std::errc() || result.ptr != last) {
        _pos = start;
        // The serialiser writes infinities as tags, so an out-of-range number
        // was never written by it.
        fail(result.ec == std::errc::result_out_of_range ? "float out of range" : "malformed float");
    }
    return v;
}

std::string Unserializer::readString() {
    size_t length = readLength();
    if (next() != ':') {
        --_pos;
        fail("':' expected after a string length");
    }
    // readLength made sure the text holds `length` more bytes.
    std::string out;
    out.reserve(length);
    // The length counts encoded bytes, so the end is fixed before decoding and the result may be
    // shorter than the reserved room.
    size_t end = _pos + length;
    while (_pos < end) {
        char c = _text[_pos];
        if (c != '%') {
            out += c;
            ++_pos;
            continue;
        }
        // Both digits must lie before end, or an escape cut off by the length would take bytes of
        // the next item. For "%20" hi is 2 and lo is 0, which gives byte 32, a space.
        int hi = _pos + 2 < end ? hexDigitValue(_text[_pos + 1]) : -1;
        int lo = _pos + 2 < end ? hexDigitValue(_text[_pos + 2]) : -1;
        if (hi < 0 || lo < 0) fail("bad percent escape in a string");
        out += static_cast<char>(hi * 16 + lo);
        _pos += 3;
    }
    return out;
}

// Reads names straight from the text, not through readValue, so field and class names do not count
// towards the value limit. The word passed in says in the error which name was missing.
std::string Unserializer::readStringTagged(const char* what) {
    if (atEnd() || _text[_pos] != 'y') {
        if (atEnd()) fail("unexpected end of data");
        fail(std::string(what) + " expected (a string)");
    }
    ++_pos;
    return readString();
}

// Must run before the contents are read: numbers follow the order of opening tags, as in the
// serialiser. In "aahr1h" the outer list is 0 and the inner 1, so r1 repeats the inner list. Both
// vectors grow together and share the index.
size_t Unserializer::openObject(const core::Ref<core::Object>& o) {
    _objects.push_back(o);
    _complete.push_back(false);
    return _objects.size() - 1;
}

core::Value Unserializer::readArray() {
    auto list = core::make<core::Array>();
    size_t number = openObject(list);
    while (peek() != 'h') list->push(readValue());
    ++_pos;
    _complete[number] = true;
    return core::Value(list);
}

core::Value Unserializer::readRecord() {
    auto record = core::make<core::Record>();
    size_t number = openObject(record);
    // On truncated text peek raises, so the loop cannot run past the end looking for its 'g'.
    while (peek() != 'g') {
        std::string name = readStringTagged("field name");
        record->set(name, readValue());
    }
    ++_pos;
    _complete[number] = true;
    return core::Value(record);
}

core::Value Unserializer::readCustom() {
    size_t namePos = _pos;
    std::string typeName = readStringTagged("class name");
    const SerialClassRegistry::Entry* entry = SerialClassRegistry::findByName(typeName);
    if (!entry) {
        _pos = namePos;
        fail("class " + typeName + " is not registered with the serialiser");
    }
    core::Ref<core::Object> object = entry->factory();
    const core::Object* made = object.get();
    // The hook made by the registry's template casts to the registered class without a check, so
    // the exact type is confirmed before the hook runs. Testing for null first keeps typeid off a
    // null pointer.
    if (!made || std::type_index(typeid(*made)) != entry->type) {
        _pos = namePos;
        fail("the factory of class " + typeName + " did not make an object of that class");
    }
    size_t number = openObject(object);
    // A copy runs: a hook may register its class again, replacing itself.
    const SerialClassRegistry::ReadHook read = entry->read;
    read(*object, *this);
    // Catches a hook that reads fewer values than were written. One that reads too many meets the
    // 'g' as a tag and fails in readValue.
    if (next() != 'g') {
        --_pos;
        fail("class " + typeName + " left data of its own unread");
    }
    _complete[number] = true;
    return core::Value(object);
}

core::Value Unserializer::readReference() {
    size_t start = _pos;
    int32_t number = readInt();
    // The sign is tested first, since a negative number cast to size_t would turn into a huge
    // index.
    if (number < 0 || static_cast<size_t>(number) >= _objects.size()) {
        _pos = start;
        fail("reference to object " + std::to_string(number) + ", which does not exist");
    }
    // Refuses "ar0h", where list 0 is still open when its own element refers to it.
    if (!_complete[static_cast<size_t>(number)]) {
        _pos = start;
        fail("reference to object " + std::to_string(number) + ", which encloses it");
    }
    // Hands out the same object again, not a copy, so sharing in the written value survives the
    // round trip.
    return core::Value(_objects[static_cast<size_t>(number)]);
}

}  // namespace platform::format
