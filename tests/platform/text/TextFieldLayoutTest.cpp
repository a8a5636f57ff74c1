#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"

namespace text_field_layout_test {

using platform::text::FontRegistry;
using platform::text::TextField;
using platform::text::TextFieldAutoSize;
using platform::text::TextFormat;

// In the default font at size 8 a line is 8 pixels (ascent 6, descent 2),
// Latin characters advance 4 pixels and the snowman 8.
core::Ref<TextField> pixelField(const std::string& text, double size = 8) {
    auto field = core::make<TextField>();
    field->set_defaultTextFormat(core::make<TextFormat>(FontRegistry::DEFAULT_FONT_NAME, size, 0xFFFFFF));
    field->set_text(text);
    return field;
}

TEST(TextFieldLayoutTest, AutoSizeWrapsTheTextInTheGutter) {
    auto field = pixelField("SCORE");
    field->set_autoSize(TextFieldAutoSize::LEFT);
    EXPECT_EQ(field->get_textWidth(), 20);
    EXPECT_EQ(field->get_textHeight(), 8);
    EXPECT_EQ(field->get_width(), 24);
    EXPECT_EQ(field->get_height(), 12);
    EXPECT_EQ(field->get_numLines(), 1);

    field->set_text("EASY   \xE2\x98\x83");  // "EASY", three blanks, the snowman
    EXPECT_EQ(field->get_textWidth(), 7 * 4 + 8);
    EXPECT_EQ(field->get_width(), 7 * 4 + 8 + 4);

    // Turned off, autoSize leaves the field at the size the text gave it,
    // and from then on the field keeps its size whatever the text.
    field->set_autoSize(TextFieldAutoSize::NONE);
    EXPECT_EQ(field->get_width(), 7 * 4 + 8 + 4);
    EXPECT_EQ(field->get_height(), 12);
    field->set_text("SCORE SCORE SCORE");
    EXPECT_EQ(field->get_width(), 7 * 4 + 8 + 4);
    field->set_width(200);
    field->set_height(10);
    EXPECT_EQ(field->get_width(), 200);
    EXPECT_EQ(field->get_height(), 10);
}

TEST(TextFieldLayoutTest, AnEmptyFieldMeasuresNothingButHasOneLine) {
    auto field = pixelField("");
    field->set_autoSize(TextFieldAutoSize::LEFT);
    EXPECT_EQ(field->get_textWidth(), 0);
    EXPECT_EQ(field->get_textHeight(), 0);
    EXPECT_EQ(field->get_numLines(), 1);
    EXPECT_EQ(field->get_width(), 4);
    EXPECT_EQ(field->get_height(), 4);
}

TEST(TextFieldLayoutTest, WordWrapBreaksAtSpacesAndLongWordsBetweenCharacters) {
    struct Case {
        const char* text;
        double width;  // the field's, gutters included
        std::vector<double> lineWidths;
    };
    const std::vector<Case> cases = {
        // 36 pixels of room: "AAAA BBBB" fills it exactly, "CCCC" goes down.
        {"AAAA BBBB CCCC", 40, {36, 16}},
        // One pixel less and every word needs a line; the spaces at a
        // break do not count.
        {"AAAA BBBB CCCC", 39, {16, 16, 16}},
        // Blanks past the edge hang instead of wrapping.
        {"AAAA     BBBB", 24, {16, 16}},
        // A word wider than the line breaks between characters.
        {"ABCDEFGHIJ", 20, {16, 16, 8}},
        // Paragraph breaks always break, wrapped or not; an empty paragraph
        // is a line of its own.
        {"AB\r\rCD", 100, {8, 0, 8}},
    };
    for (const auto& c : cases) {
        auto field = pixelField(c.text);
        field->set_wordWrap(true);
        field->set_width(c.width);
        ASSERT_EQ(field->get_numLines(), int32_t(c.lineWidths.size())) << c.text << " in " << c.width;
        for (size_t i = 0; i < c.lineWidths.size(); ++i)
            EXPECT_EQ(field->getLineMetrics(int32_t(i)).width, c.lineWidths[i]) << c.text << " line " << i;
        EXPECT_EQ(field->get_textHeight(), 8.0 * c.lineWidths.size()) << c.text;
    }
}

TEST(TextFieldLayoutTest, LineBreaksAreStoredAsCarriageReturns) {
    auto field = pixelField("");
    field->set_text("A\r\nB\nC\rD");
    EXPECT_EQ(field->get_text(), "A\rB\rC\rD");
    EXPECT_EQ(field->get_numLines(), 4);
    // Without wordWrap a long line stays one line.
    field->set_text("A VERY LONG LINE THAT DOES NOT FIT");
    field->set_width(20);
    EXPECT_EQ(field->get_numLines(), 1);
}

TEST(TextFieldLayoutTest, MalformedUtf8BecomesReplacementCharacters) {
    auto field = pixelField("");
    field->set_text(
        std::string("A\xFF"
                    "B\xE2\x98",
                    5));
    EXPECT_EQ(field->get_text(),
              "A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextFieldLayoutTest, ReplacingTheTextTellsWhetherTheStoredTextChanged) {
    struct Case {
        const char* before;
        const char* after;
        bool changed;
    };
    const Case cases[] = {
        {"SCORE", "SCORE", false},
        {"", "", false},
        {"SCORE", "SCORF", true},
        {"SCORE", "SCO", true},
        {"SCO", "SCORE", true},
        {"SCORE", "", true},
        {"", "A", true},
        {"A\rB", "A\nB", false},
        {"A\rB", "A\r\nB", false},
        {"A\r\nB", "A\r\rB", true},
        {"\xE2\x98\x83", "\xE2\x98\x84", true},
    };
    for (const Case& c : cases) {
        auto field = pixelField(c.before);
        EXPECT_EQ(field->set_text(c.after), c.changed) << c.before << " -> " << c.after;
        auto fresh = pixelField(c.after);
        EXPECT_EQ(field->get_text(), fresh->get_text()) << c.before << " -> " << c.after;
        EXPECT_EQ(field->get_numLines(), fresh->get_numLines()) << c.before << " -> " << c.after;
    }
}

TEST(TextFieldLayoutTest, AlignmentPlacesEachLineInTheField) {
    struct Case {
        const char* align;
        double x;
    };
    // A 100-pixel field leaves 96 pixels of room; "AB" is 8 wide.
    const std::vector<Case> cases = {
        {"left", 2},        {"right", 2 + 96 - 8},
        {"center", 2 + 44}, {"justify", 2},  // a line that ends its paragraph is not stretched
        {"middle", 2},                       // anything else lays out as left
    };
    for (const auto& c : cases) {
        auto field = pixelField("AB");
        field->set_width(100);
        field->setTextFormat(core::make<TextFormat>(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::string(c.align)));
        EXPECT_EQ(field->getLineMetrics(0).x, c.x) << c.align;
    }
    // Centring rounds down to whole pixels: 96 - 12 = 84 leaves 42; 96 - 4
    // leaves 46.
    auto odd = pixelField("A");
    odd->set_width(101);
    odd->setTextFormat(core::make<TextFormat>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, std::nullopt, std::nullopt, std::string("center")));
    EXPECT_EQ(odd->getLineMetrics(0).x, 2 + 46);
}

TEST(TextFieldLayoutTest, JustifiedLinesFillTheRoomExceptTheLast) {
    auto field = pixelField("AA BB CC DD");
    field->set_wordWrap(true);
    field->set_width(4 + 26);  // "AA BB CC" is 32, so "AA BB" (20) is the first line
    field->setTextFormat(core::make<TextFormat>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt, std::string("justify")));
    ASSERT_EQ(field->get_numLines(), 2);
    EXPECT_EQ(field->getLineMetrics(0).width, 26);
    EXPECT_EQ(field->getLineMetrics(1).width, 20);
    EXPECT_EQ(field->getLineMetrics(1).x, 2);
}

TEST(TextFieldLayoutTest, MarginsIndentAndLeadingShapeTheParagraph) {
    auto field = pixelField("AAAA BBBB");
    field->set_wordWrap(true);
    field->set_width(4 + 3 + 16 + 5);  // margins 3 and 5 leave 16: one word a line
    field->setTextFormat(core::make<TextFormat>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, 3.0, 5.0, 0.0,
                                                2.0));
    ASSERT_EQ(field->get_numLines(), 2);
    EXPECT_EQ(field->getLineMetrics(0).x, 2 + 3);
    EXPECT_EQ(field->getLineMetrics(1).x, 2 + 3);
    EXPECT_EQ(field->getLineMetrics(0).height, 10);
    // Leading separates lines; the last one's is not counted.
    EXPECT_EQ(field->get_textHeight(), 8 + 2 + 8);

    // The indent moves only a paragraph's first line, and takes room from it.
    field->setTextFormat(core::make<TextFormat>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, 4.0));
    ASSERT_EQ(field->get_numLines(), 3);  // "AAAA" no longer fits after the indent
    EXPECT_EQ(field->getLineMetrics(0).x, 2 + 3 + 4);
    EXPECT_EQ(field->getLineMetrics(1).x, 2 + 3);

    // Under autoSize the width takes in the margins and indent.
    auto autoField = pixelField("AB");
    autoField->set_autoSize(TextFieldAutoSize::LEFT);
    autoField->setTextFormat(core::make<TextFormat>(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, 3.0, 5.0, 1.0));
    EXPECT_EQ(autoField->get_width(), 4 + 3 + 5 + 1 + 8);
}

TEST(TextFieldLayoutTest, SetTextFormatOverARangeChangesTheMetricsOfThoseCharactersOnly) {
    auto field = pixelField("ABCD");
    field->set_autoSize(TextFieldAutoSize::LEFT);
    auto big = core::make<TextFormat>(std::nullopt, 16.0);
    field->setTextFormat(big, 2, 4);
    EXPECT_EQ(field->get_textWidth(), 2 * 4 + 2 * 8);
    EXPECT_EQ(field->get_textHeight(), 16);  // the line takes its tallest character
    EXPECT_EQ(field->getLineMetrics(0).ascent, 12);

    // beginIndex -1 is the whole text; endIndex -1 the one character at beginIndex.
    field->setTextFormat(core::make<TextFormat>(std::nullopt, 8.0));
    EXPECT_EQ(field->get_textWidth(), 16);
    field->setTextFormat(big, 0, -1);
    EXPECT_EQ(field->get_textWidth(), 8 + 3 * 4);

    // Indices beyond the text are held to it; an empty or reversed range does nothing.
    field->setTextFormat(big, 3, 100);
    EXPECT_EQ(field->get_textWidth(), 8 + 2 * 4 + 8);
    field->setTextFormat(core::make<TextFormat>(std::nullopt, 8.0), 2, 2);
    field->setTextFormat(core::make<TextFormat>(std::nullopt, 8.0), 3, 1);
    EXPECT_EQ(field->get_textWidth(), 8 + 2 * 4 + 8);

    // Setting the text gives every character the default format again.
    field->set_text("ABCD");
    EXPECT_EQ(field->get_textWidth(), 16);
}

TEST(TextFieldLayoutTest, IndicesCountBytesOfTheUtf8Text) {
    // The snowman takes three bytes: byte 3 is the "A" after it.
    auto field = pixelField(
        "\xE2\x98\x83"
        "AB");
    field->set_autoSize(TextFieldAutoSize::LEFT);
    EXPECT_EQ(field->get_textWidth(), 8 + 4 + 4);
    field->setTextFormat(core::make<TextFormat>(std::nullopt, 16.0), 3, 4);
    EXPECT_EQ(field->get_textWidth(), 8 + 8 + 4);
    // A range starting inside a character leaves that character alone.
    field->setTextFormat(core::make<TextFormat>(std::nullopt, 16.0), 1, 3);
    EXPECT_EQ(field->get_textWidth(), 8 + 8 + 4);
}

TEST(TextFieldLayoutTest, TheDefaultFormatAppliesToTextSetAfterIt) {
    auto field = pixelField("AB");
    field->set_autoSize(TextFieldAutoSize::LEFT);
    field->set_defaultTextFormat(core::make<TextFormat>(std::nullopt, 16.0));
    EXPECT_EQ(field->get_textWidth(), 8);  // the text already there keeps its format
    field->set_text("AB");
    EXPECT_EQ(field->get_textWidth(), 16);
    // Reading it gives a copy with every attribute set.
    auto format = field->get_defaultTextFormat();
    EXPECT_EQ(format->size, 16.0);
    EXPECT_EQ(format->font, std::string("Orb Pixel Small"));
    EXPECT_EQ(format->color, 0xFFFFFF);
    EXPECT_EQ(format->bold, false);
    EXPECT_EQ(format->align, std::string("left"));
    format->size = 32.0;
    EXPECT_EQ(field->get_defaultTextFormat()->size, 16.0);
}

TEST(TextFieldLayoutTest, ManyFormatChangesDoNotPileUp) {
    auto field = pixelField("COLOUR");
    for (int32_t i = 0; i < 1000; ++i)
        field->setTextFormat(core::make<TextFormat>(std::nullopt, std::nullopt, i), 0, 3);
    field->setTextFormat(core::make<TextFormat>(std::nullopt, 16.0), 3, 6);
    field->set_autoSize(TextFieldAutoSize::LEFT);
    EXPECT_EQ(field->get_textWidth(), 3 * 4 + 3 * 8);
}

}  // namespace text_field_layout_test
