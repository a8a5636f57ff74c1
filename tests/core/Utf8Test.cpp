#include <gtest/gtest.h>

#include "core/Utf8.h"

namespace {

TEST(Utf8, EncodesEachLengthAndDecodesItBack) {
    for (char32_t c : {U'A', U'é', U'☃', U'\U0001F600'}) {
        std::string text;
        core::appendUtf8(text, c);
        size_t i = 0;
        EXPECT_EQ(core::decodeUtf8(text, i), c);
        EXPECT_EQ(i, text.size());
    }
}

TEST(Utf8, MalformedBytesDecodeToTheReplacementAndMoveByOne) {
    const std::string cases[] = {
        "\x80",          // stray continuation
        "\xC0\x80",      // overlong form
        "\xED\xA0\x80",  // surrogate
        "\xE2\x98",      // cut off
        "\xFF",          // not a lead byte
    };
    for (const std::string& text : cases) {
        size_t i = 0;
        EXPECT_EQ(core::decodeUtf8(text, i), core::kReplacementCharacter);
        EXPECT_EQ(i, 1u);
    }
}

}  // namespace
