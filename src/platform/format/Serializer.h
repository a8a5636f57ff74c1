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
//
// A serialiser that writes often (the local store's, at every save) is kept
// and cleared between texts: it keeps the room of the earlier ones, so a
// value like one it has written before is written without allocating.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Appends a String value: the same as serialize(core::Value(text)),
    // without copying the text into a value.
    void serializeString(const std::string& text) { writeString(text); }

    // The text written so far.
    const std::string& toString() const noexcept { return _buffer; }

    // Starts a new text, keeping the room of the earlier ones: the text's and
    // the entries of the objects written (also after a value that raised).
    void clear();

    // The text of one value.
    static std::string run(const core::Value& value);

private:
    void writeString(const std::string& s);
    void writeFloat(double f);
    void writeObject(core::Object& o);
    void writeNumber(long long n);

    struct Written {
        size_t number;  // its reference number
        bool open;      // still being written: meeting it again means the value contains itself
    };
    using WrittenObjects = std::unordered_map<const core::Object*, Written>;

    // The entry of the object when it is new, now open; null when it was
    // written as a reference to an earlier one.
    Written* writeReferenceOrOpen(core::Object& o);

    std::string _buffer;
    int _depth = 0;
    // Every list, record and object written so far.
    WrittenObjects _written;
    // The entries of earlier texts, taken out by clear to be filled again.
    std::vector<WrittenObjects::node_type> _spareEntries;
};

}  // namespace platform::format
