#pragma once
// Reads JSON text (RFC 8259) into core::Values: objects become core::Records
// with their members in text order (a repeated name keeps its first place and
// its last value), arrays become core::Arrays, strings stay UTF-8, and a
// number written without fraction or exponent that fits in 32 bits becomes an
// Int; every other number becomes a Float.
//
// The text is outside data: malformed JSON, invalid UTF-8, nesting deeper
// than kMaxDepth or more than kMaxValues values (each costs tens of bytes in
// memory for as little as two of text) raises core::Error with the place of
// the fault.

#include <cstddef>
#include <string_view>

#include "core/Value.h"

namespace platform::format {

class JsonReader {
public:
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxValues = size_t{1} << 18;

    static core::Value parse(std::string_view text);
};

}  // namespace platform::format
