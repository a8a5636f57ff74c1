#pragma once
// The value serialiser's reader: turns the text form that Serializer writes
// (see Serializer.h) back into core::Values.
//
// The text is outside data: anything malformed, truncated, nested deeper than
// kMaxDepth, holding more than kMaxValues values, or naming a class that is not registered with
// SerialClassRegistry raises core::Error with the offset of the fault. Nothing
// in the text can make the reader create any other class, read past the end,
// or recurse without bound. A reference may only name a list, record or
// object that is complete, so the text never builds a value that contains
// itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

namespace platform::format {

class Unserializer {
public:
    static constexpr int kMaxDepth = 256;
    // Every value a text holds (references and the elements of lists, records
    // and objects included) costs tens of bytes in memory for one or two
    // bytes of text: the count bounds what a text can build, not only the
    // bytes it takes.
    static constexpr size_t kMaxValues = size_t{1} << 18;

    explicit Unserializer(std::string text);
    Unserializer(const Unserializer&) = delete;
    Unserializer& operator=(const Unserializer&) = delete;

    // Reads the next value. Raises core::Error on bad data.
    core::Value unserialize();
    // True when the whole text has been read.
    bool atEnd() const noexcept { return _pos >= _text.size(); }

    // The one value of a text; text after it is an error.
    static core::Value run(std::string_view text);

private:
    [[noreturn]] void fail(const std::string& what) const;
    char next();
    char peek() const;
    core::Value readValue();
    int32_t readInt();
    size_t readLength();
    double readFloat();
    std::string readString();
    std::string readStringTagged(const char* what);
    core::Value readArray();
    core::Value readRecord();
    core::Value readCustom();
    core::Value readReference();
    size_t openObject(const core::Ref<core::Object>& o);

    std::string _text;
    size_t _pos = 0;
    int _depth = 0;
    size_t _values = 0;
    // Lists, records and objects in the order of their opening tags, and
    // whether each is complete (a reference to an open one would be a cycle).
    std::vector<core::Ref<core::Object>> _objects;
    std::vector<bool> _complete;
};

}  // namespace platform::format
