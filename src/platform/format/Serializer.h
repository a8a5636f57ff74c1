#pragma once
// The value serialiser: writes core::Values in the platform's serialised text
// form, which saved data (the local store) and the asset manifest use.
//
// The text form is a sequence of values, each starting with a one-letter tag:
//
//   n               null
//   t  f            true, false
//   i<int>          Int in signed decimal: "i42", "i-7"
//   d<float>        Float as the shortest decimal that reads back to the same
//                   double: "d0.5", "d-1e+300", "d3" (a Float that is whole)
//   k  p  m         Float NaN, +infinity, -infinity
//   y<len>:<text>   String: <text> is the string percent-encoded (every byte
//                   other than A-Z a-z 0-9 - _ . ~ becomes %XX, hex digits in
//                   upper case) and <len> is the length of <text> in bytes:
//                   "y5:a%20b"
//   a<values>h      list (core::Array): its elements in order
//   o<fields>g      record (core::Record): for each field in the record's
//                   order, its name as a y-string, then its value
//   C<name><...>g   object of a class registered with SerialClassRegistry:
//                   the type name as a y-string, then whatever the class's
//                   write hook serialised
//   r<n>            the n-th list, record or object of the text again (0 is
//                   the first whose opening tag was written): a shared object
//                   is written once and read back shared
//
// Example: a list of one record {id: "a", path: "assets/a.png", type: "IMAGE"}
// is "aoy2:idy1:ay4:pathy14:assets%2Fa.pngy4:typey5:IMAGEgh".
//
// Values that contain themselves, objects of unregistered classes (functions
// included), and nesting deeper than kMaxDepth raise core::Error.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/Value.h"

namespace platform::format {

class Serializer {
public:
    static constexpr int kMaxDepth = 256;

    Serializer() = default;
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    // Appends one value to the text. Raises core::Error for a value that cannot
    // be written; the text then holds a partial value and must be dropped.
    void serialize(const core::Value& value);

    // The text written so far.
    const std::string& toString() const noexcept { return _buffer; }

    // The text of one value.
    static std::string run(const core::Value& value);

private:
    void writeString(const std::string& s);
    void writeFloat(double f);
    void writeObject(core::Object& o);
    // Answers true when the object was written as a reference to an earlier one.
    bool writeReferenceOrOpen(core::Object& o);

    std::string _buffer;
    int _depth = 0;
    // Every list, record and object written so far, by its reference number.
    std::unordered_map<const core::Object*, size_t> _written;
    // Those still being written: meeting one again means the value contains itself.
    std::unordered_set<const core::Object*> _open;
};

}  // namespace platform::format
