#pragma once
// Number rules shared by every layer: the text of numbers, the Float-to-Int
// conversion and 32-bit wrapping arithmetic done without signed overflow.

#include <cstdint>
#include <string>

namespace core {

// A Float as text: ten significant digits, trailing zeros and point dropped,
// exponent form for very small or large magnitudes (C's "%.10g"); NaN is "nan",
// infinities are "inf" and "-inf".
std::string formatFloat(double value);
// An Int as plain signed decimal.
std::string formatInt(int32_t value);

// Float to Int: truncation toward zero; outside the 32-bit range the value is
// first truncated to a 64-bit integer and its low 32 bits are the result.
// NaN, infinities and magnitudes beyond the 64-bit range give 0, as the
// processor's 64-bit conversion does (its "indefinite" value has zero low bits).
int32_t floatToInt(double value) noexcept;
// Rounding: floor(x + 0.5), then floatToInt.
int32_t roundToInt(double value) noexcept;

// 32-bit wrapping arithmetic.
constexpr int32_t wrapInt(int64_t v) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
constexpr int32_t wrapAdd(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrapSub(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t wrapMul(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t wrapNeg(int32_t a) noexcept { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// Shifts by the low five bits of the count, as 32-bit machine shifts do.
constexpr int32_t shiftLeft(int32_t a, int32_t n) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31));
}
constexpr int32_t shiftRightArith(int32_t a, int32_t n) noexcept { return a >> (n & 31); }
constexpr int32_t shiftRightLogical(int32_t a, int32_t n) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) >> (n & 31));
}

// Parses a decimal or 0x-hex integer / a float the way the C library does;
// `ok` is false when nothing could be read.
int32_t parseInt(const std::string& text, bool* ok = nullptr);
double parseFloat(const std::string& text, bool* ok = nullptr);

}  // namespace core
