/*
 * Pins how core turns numbers into text, narrows floats to 32 bits, rounds, wraps integer
 * arithmetic and parses text. The float text and narrowing cases sit in tables, and each failure
 * prints the input that caused it. The wrapping rules are static_asserts, so breaking one stops
 * the build. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Number.h"

namespace number_test {

TEST(Number, FloatTextFollowsTenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.3"},
        {3.141592653589793, "3.141592654"},
        {1e21, "1e+21"},
        {1234567890123.0, "1.23456789e+12"},
        {0.00001, "1e-05"},
        {std::nan(""), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(core::formatFloat(c.value), c.text) << c.value;
}

TEST(Number, IntTextIsSignedDecimal) {
    EXPECT_EQ(core::formatInt(static_cast<int32_t>(0xFFFFFFFFu)), "-1");
    EXPECT_EQ(core::formatInt(2147483647), "2147483647");
}

TEST(Number, FloatToIntTruncatesThenKeepsLow32Bits) {
    struct Case {
        double value;
        int32_t expected;
    };
    // The fraction goes first, then the low 32 bits are read as signed: 4294967301 - 4294967296 =
    // 5, and -2147483649 + 4294967296 = 2147483647. 1e300 is a multiple of 2^32, so its low bits
    // are 0.
    const Case cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, 2147483647},
        {2147483648.0, -2147483647 - 1},
        {4294967296.0 + 5.0, 5},
        {-2147483649.0, 2147483647},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1e300, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(core::floatToInt(c.value), c.expected) << c.value;
}

TEST(Number, RoundingIsFloorOfValuePlusHalf) {
    EXPECT_EQ(core::roundToInt(2.5), 3);
    // A tie goes up, not away from zero: -2.5 + 0.5 is exactly -2, while -2.6 + 0.5 = -2.1 floors
    // to -3.
    EXPECT_EQ(core::roundToInt(-2.5), -2);
    EXPECT_EQ(core::roundToInt(-2.6), -3);
}

TEST(Number, WrappingArithmeticNeverOverflows) {
    constexpr int32_t max = 2147483647;
    constexpr int32_t min = -max - 1;
    static_assert(core::wrapAdd(max, 1) == min);
    static_assert(core::wrapSub(min, 1) == max);
    static_assert(core::wrapMul(65536, 65536) == 0);
    static_assert(core::wrapMul(max, 2) == -2);
    static_assert(core::wrapNeg(min) == min);
    // The shift count is taken modulo 32, so 33 shifts by 1.
    static_assert(core::shiftLeft(1, 33) == 2);
    static_assert(core::shiftRightLogical(-1, 28) == 15);
    static_assert(core::shiftRightArith(-16, 2) == -4);
    SUCCEED();
}

TEST(Number, ParsingReportsUnreadableText) {
    bool ok = true;
    EXPECT_EQ(core::parseInt("0x10", &ok), 16);
    EXPECT_TRUE(ok);
    EXPECT_EQ(core::parseInt("010"), 10);  // a leading zero is not octal
    EXPECT_EQ(core::parseInt("-0x10"), -16);
    // ok is still true from the first parse, so the check below shows that a failed parse writes
    // the flag.
    core::parseInt("abc", &ok);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(core::parseFloat("2.5e1", &ok), 25.0);
    EXPECT_TRUE(std::isnan(core::parseFloat("", &ok)));
    EXPECT_FALSE(ok);
}

}  // namespace number_test
