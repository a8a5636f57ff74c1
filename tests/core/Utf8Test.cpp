/*
 * Checks UTF-8 encoding and decoding against each other, at the edges of each encoded length and
 * on malformed input. decodeUtf8 reads at an index and moves it forward, so the tests check the
 * index as well as the code point.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Utf8.h"

namespace utf8_test {

TEST(Utf8, EncodesEachLengthAndDecodesItBack) {
    // One character for each encoded length, from one byte to four.
    for (char32_t c : {U'A', U'é', U'☃', U'\U0001F600'}) {
        std::string text;
        core::appendUtf8(text, c);
        size_t i = 0;
        EXPECT_EQ(core::decodeUtf8(text, i), c);
        EXPECT_EQ(i, text.size());
    }
}

TEST(Utf8, EachLengthEndsAndStartsAtItsBoundary) {
    const struct {
        char32_t c;
        const char* bytes;
    } cases[] = {
        {0x0000, "\x00"},
        {0x007F, "\x7F"},
        {0x0080, "\xC2\x80"},
        {0x07FF, "\xDF\xBF"},
        {0x0800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.c));
        // U+0000 encodes as a single zero byte, which a search for the terminator would measure as
        // length 0.
        const std::string expected(c.bytes, c.c == 0 ? 1 : std::char_traits<char>::length(c.bytes));
        // The leading character shows that encoding appends to the text and that decoding can
        // start past index 0.
        std::string text = "<";
        core::appendUtf8(text, c.c);
        EXPECT_EQ(text, "<" + expected);
        size_t i = 1;
        EXPECT_EQ(core::decodeUtf8(text, i), c.c);
        EXPECT_EQ(i, text.size());
    }
    // Each boundary's code point written one length longer than it needs, and
    // the first code point past the last.
    for (const std::string& text : {std::string("\xC1\xBF"), std::string("\xE0\x9F\xBF"),
                                    std::string("\xF0\x8F\xBF\xBF"), std::string("\xF4\x90\x80\x80")}) {
        // C1 BF would carry 0x7F, which fits in one byte, and F4 90 80 80 would carry 0x110000.
        size_t i = 0;
        EXPECT_EQ(core::decodeUtf8(text, i), core::kReplacementCharacter) << text.size() << " bytes";
        EXPECT_EQ(i, 1u);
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
        // Only one byte is skipped, even when more follow, so decoding resumes at the very next
        // byte.
        EXPECT_EQ(i, 1u);
    }
}

}  // namespace utf8_test
