/*
 * Converts between numbers and text and narrows doubles to 32-bit integers. roundToInt goes
 * through floatToInt, and both floatToInt and parseInt end in wrapInt, so a value too wide for 32
 * bits keeps its low 32 bits.
 */
#include "core/Number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace core {

std::string formatFloat(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string formatInt(int32_t value) { return std::to_string(value); }

int32_t floatToInt(double value) noexcept {
    // Casting a double outside the int64_t range is undefined, so the test comes first; written as
    // a negated conjunction, it also sends NaN to 0.
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
    return wrapInt(static_cast<int64_t>(value));
}

// Halves go up: 2.5 gives 3 and -2.5 gives -2.
int32_t roundToInt(double value) noexcept { return floatToInt(std::floor(value + 0.5)); }

int32_t parseInt(const std::string& text, bool* ok) {
    const char* begin = text.c_str();
    // Decimal, or hexadecimal after "0x": a leading zero is not octal.
    const char* p = begin;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, base);
    bool read = end != begin;
    if (ok) *ok = read;
    // "4294967295" fits the 64-bit read and wraps to -1.
    return read ? wrapInt(v) : 0;
}

double parseFloat(const std::string& text, bool* ok) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    bool read = end != begin;
    if (ok) *ok = read;
    return read ? v : std::nan("");
}

}  // namespace core
