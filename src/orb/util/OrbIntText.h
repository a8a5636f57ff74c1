#pragma once
// The leading integer of a piece of text, as the engine's text formats read
// their numbers (tile map rows, replay lines): "0x" or "0X" at the very start
// makes the rest hexadecimal; otherwise blanks are skipped, a sign is taken
// and decimal digits are read up to the first other character. Text with no
// digit where one is wanted has no value. Numbers too large for 32 bits wrap,
// as the engine's integer arithmetic does.
//
// Works on views, so a reader can take cells out of a large text without
// copying them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orb::util {

class OrbIntText {
public:
    OrbIntText() = delete;

    static std::optional<int32_t> parse(std::string_view text) noexcept {
        size_t i = 0;
        const size_t n = text.size();
        if (n >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            uint32_t value = 0;
            bool any = false;
            for (i = 2; i < n; ++i) {
                const int digit = hexDigit(text[i]);
                if (digit < 0) break;
                value = value * 16u + static_cast<uint32_t>(digit);
                any = true;
            }
            if (!any) return std::nullopt;
            return static_cast<int32_t>(value);
        }
        while (i < n && isBlank(text[i])) ++i;
        bool negative = false;
        if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        uint32_t value = 0;
        bool any = false;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value * 10u + static_cast<uint32_t>(text[i] - '0');
            any = true;
        }
        if (!any) return std::nullopt;
        return static_cast<int32_t>(negative ? 0u - value : value);
    }

    // 0 where there is no value.
    static int32_t parseOrZero(std::string_view text) noexcept { return parse(text).value_or(0); }

private:
    static bool isBlank(char c) noexcept {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static int hexDigit(char c) noexcept {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

}  // namespace orb::util
