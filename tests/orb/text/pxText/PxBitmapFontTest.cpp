/*
 * Exercises bitmap fonts from loading to drawing. A font is filled either from a glyph sheet,
 * whose rectangles are found in the pixels and named in order by a string, or from a picture with
 * an XML description. Both routes end in the same glyph table, which the width and render checks
 * then read. Each load replaces what the font held before, and several tests reuse one font to
 * show it. Named fonts sit in a static store shared by the whole process, so the fixture empties
 * it after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/text/pxText/PxBitmapFont.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"
#include "support/TraceCapture.h"
#include "support/orb/SpriteScene.h"

namespace px_bitmap_font_test {

using orb::text::pxText::PxBitmapFont;
using platform::display::BitmapData;
using platform::geom::Rectangle;

// Opaque and not zero, so a test can tell a background pixel that was cleared to 0 from one left
// alone.
constexpr uint32_t kBackground = 0xFF202020;

// A glyph sheet on a dark background with solid white glyphs of the given
// widths (height 5), one pixel apart in one band starting at (1, 1).
core::Ref<BitmapData> sheet(const std::vector<int32_t>& widths) {
    // Nothing checks the fit: the widths plus one pixel each must stay within the 39 columns right
    // of x = 1.
    auto picture = core::make<BitmapData>(40, 10, true, kBackground);
    int32_t x = 1;
    for (int32_t w : widths) {
        picture->fillRect(Rectangle(x, 1, w, 5), 0xFFFFFFFF);
        // The extra pixel leaves a background column between glyphs. Widths {3, 2} start at x = 1
        // and x = 1 + 3 + 1 = 5.
        x += w + 1;
    }
    return picture;
}

// The rectangles as (x, y, width, height) lists.
std::vector<std::vector<double>> boxes(const std::vector<Rectangle>& rects) {
    std::vector<std::vector<double>> result;
    for (const auto& r : rects) result.push_back({r.x, r.y, r.width, r.height});
    return result;
}

// The engine member is built anew for each test and outlives TearDown, so the store is emptied
// while the engine still exists.
class PxBitmapFontTest : public ::testing::Test {
protected:
    void TearDown() override { PxBitmapFont::clearStorage(); }
    orbscene::EngineSetup engine;
};

TEST_F(PxBitmapFontTest, AGlyphSheetIsReadInBandsAndNamedByTheGlyphString) {
    auto font = core::make<PxBitmapFont>();
    auto picture = sheet({3, 2});
    font->loadPixelizer(picture, "AB");
    EXPECT_EQ(boxes(*font->_tileRects), (std::vector<std::vector<double>>{{1, 1, 3, 5}, {5, 1, 2, 5}}));
    EXPECT_EQ(font->get_numLetters(), 2);
    EXPECT_EQ(font->getFontHeight(), 5);
    EXPECT_EQ(font->_glyphs.at('A')->xadvance, 3);
    EXPECT_EQ(font->_glyphs.at('B')->xadvance, 2);
    EXPECT_NE(font->_glyphs.at('A')->tileID, font->_glyphs.at('B')->tileID);
    // Loading edits the caller's picture in place, which is why the test keeps its own reference
    // to it.
    EXPECT_EQ(picture->getPixel32(0, 0), 0u) << "the background became transparent";
    EXPECT_EQ(picture->getPixel32(1, 1), 0xFFFFFFFFu);
    ASSERT_TRUE(font->cachedGraphics);
    EXPECT_EQ(font->cachedGraphics->key, "font");
    EXPECT_EQ(font->cachedGraphics->useCount, 1);
    EXPECT_EQ(font->get_pixels(), picture.get());
}

TEST_F(PxBitmapFontTest, GlyphStringsShorterOrLongerThanTheSheet) {
    auto font = core::make<PxBitmapFont>();
    font->loadPixelizer(sheet({2, 2, 2}), "X");
    // The second and third glyphs have no character left in the string, so both are filed under
    // code 0 and the later one replaces the earlier.
    EXPECT_EQ(font->_glyphs.size(), 2u) << "X, and code 0 twice";
    EXPECT_EQ(font->get_numLetters(), 3) << "a replaced glyph still counts";
    EXPECT_TRUE(font->_glyphs.count(0));

    font->loadPixelizer(sheet({2}), "XYZ");
    EXPECT_EQ(font->_glyphs.size(), 1u);
    EXPECT_FALSE(font->_glyphs.count('Y'));

    // A sheet whose corner pixel is glyph-coloured takes that as background.
    auto corner = core::make<BitmapData>(10, 10, true, 0xFFFFFFFF);
    // The white corner makes white the background, so this black square is the one glyph found.
    corner->fillRect(Rectangle(2, 2, 2, 2), 0xFF000000);
    font->loadPixelizer(corner, "Q");
    EXPECT_EQ(boxes(*font->_tileRects), (std::vector<std::vector<double>>{{2, 2, 2, 2}}));

    // A null picture still drops the glyphs and the cached graphic of the previous load.
    font->loadPixelizer(nullptr, "Q");
    EXPECT_TRUE(font->_glyphs.empty());
    EXPECT_FALSE(font->cachedGraphics);
}

TEST_F(PxBitmapFontTest, WidthsCountAdvancesAndSpacingBetweenEveryCharacter) {
    auto font = core::make<PxBitmapFont>();
    font->loadPixelizer(sheet({3, 4}), "ab");
    const struct {
        const char* text;
        int32_t spacing;
        double scale;
        int32_t width;
    } cases[] = {{"", 2, 1, 0}, {"a", 2, 1, 3}, {"ab", 2, 1, 9}, {"a?", 2, 1, 5}, {"ab", 0, 1.5, 11}};
    // "ab" with spacing 2 is 3 + 2 + 4 = 9. In "a?" the unknown character adds no advance, but the
    // gap before it counts: 3 + 2 = 5. At scale 1.5, 7 becomes 10.5 and is reported as 11.
    for (const auto& c : cases)
        EXPECT_EQ(font->getTextWidth(c.text, c.spacing, c.scale), c.width) << c.text << " " << c.scale;

    std::vector<double> records;
    // Each drawn glyph takes six numbers, so b starts at index 6 and its x is at index 7. Unlike
    // in the width, the unknown character adds no spacing here: 10 + 3 + 2 = 15.
    font->render(records, "a?b", 0xFF8000, 0xFFFFFF, 1, 10, 20, 2, 1);
    ASSERT_EQ(records.size(), 12u) << "nothing for a character without a glyph";
    EXPECT_EQ(records[1], 10);
    EXPECT_EQ(records[2], 20);
    EXPECT_EQ(records[3], 255);
    EXPECT_EQ(records[4], 128);
    EXPECT_EQ(records[5], 0);
    EXPECT_EQ(records[7], 15) << "advance 3 and spacing 2";

    records.clear();
    // With the last argument false, colours come as fractions of 1 instead of 0 to 255. Red 0xFF
    // combined with 0x80 gives 128 / 255.
    font->render(records, "a", 0xFF8000, 0x808080, 1, 0, 0, 0, 1, false);
    EXPECT_EQ(records[3], 128 / 255.0);
    records.clear();
    font->render(records, "", 0, 0, 1, 0, 0, 0, 1);
    EXPECT_TRUE(records.empty());
}

TEST_F(PxBitmapFontTest, AnXmlDescriptionListsTheGlyphs) {
    const std::string description = R"(<?xml version="1.0"?>
<font>
  <info face="test"/>
  <chars count="4">
    <char id="65" x="0" y="0" width="5" height="7" xoffset="1" yoffset="2" xadvance="6"/>
    <char id="32" x="6" y="0" width="1" height="1" xoffset="0" yoffset="5" xadvance="3"/>
    <char id="66" x="8" y="0" width="9" height="7" xoffset="2" yoffset="-1" xadvance="4"/>
    <char id="67" x="20" y="0" width="4" height="900"/>
  </chars>
</font>)";
    auto font = core::make<PxBitmapFont>();
    font->loadAngelCode(core::make<BitmapData>(32, 16), description);
    ASSERT_EQ(font->_glyphs.size(), 4u);
    EXPECT_EQ(font->_glyphs.at('A')->xoffset, 1);
    EXPECT_EQ(font->_glyphs.at('A')->yoffset, 2);
    EXPECT_EQ(font->_glyphs.at('A')->xadvance, 6);
    EXPECT_EQ(font->_glyphs.at(' ')->yoffset, 1) << "a space sits at 1 whatever it says";
    EXPECT_EQ(font->_glyphs.at('B')->xadvance, 9) << "wider than its advance: its width, no offset";
    EXPECT_EQ(font->_glyphs.at('B')->xoffset, 0);
    // The advance reads 0, which is less than the width of 4, so the width rule applied to B above
    // sets it to 4.
    EXPECT_EQ(font->_glyphs.at('C')->xadvance, 4) << "missing attributes read 0";
    EXPECT_EQ(*font->_glyphString, "A BC");
    // The height is the largest yoffset plus glyph height. A gives 2 + 7 = 9, while C's 900 is cut
    // to the picture's 16 and wins.
    EXPECT_EQ(font->getFontHeight(), 16) << "a glyph taller than the picture is held to it";
}

TEST_F(PxBitmapFontTest, OffsetsAndAdvancesAtTheEndsOfTheIntegersWrapInsteadOfFaulting) {
    const std::string description = R"(<font><chars>
    <char id="65" x="0" y="0" width="5" height="7" xoffset="2147483647" yoffset="2147483647" xadvance="2147483647"/>
    <char id="66" x="0" y="0" width="5" height="3" yoffset="-2147483648" xadvance="2147483647"/>
    <char id="67" x="0" y="0" width="2" height="4" yoffset="1" xadvance="2"/>
  </chars></font>)";
    auto font = core::make<PxBitmapFont>();
    font->loadAngelCode(core::make<BitmapData>(32, 16), description);
    ASSERT_EQ(font->_glyphs.size(), 3u);
    // A's 2147483647 + 7 wraps to a negative number and B's sum is negative anyway, which leaves C
    // with 1 + 4 = 5.
    EXPECT_EQ(font->getFontHeight(), 5) << "the wrapped sums count for nothing";
    // The result goes unchecked because only completing matters: the two advances together exceed
    // 32 bits.
    font->getTextWidth("AB", 1);
    std::vector<double> drawData;
    font->render(drawData, "ABC", 0xFFFFFF, 0, 1, 0, 0, 0, 1);
    ASSERT_EQ(drawData.size(), 18u);
    EXPECT_EQ(drawData[2], 2147483647.0);
    // Index 13 is the x of the third glyph, C, after the advances of A and B.
    EXPECT_EQ(drawData[13], 2.0 * 2147483647) << "the pen moves in doubles";
}

TEST_F(PxBitmapFontTest, AMalformedDescriptionGivesOneTraceLineAndAnEmptyFont) {
    auto font = core::make<PxBitmapFont>();
    // Starting with a glyph means the first bad description must also remove what was loaded
    // earlier.
    font->loadPixelizer(sheet({2}), "a");
    testsupport::TraceCapture trace;
    for (const char* text : {"<font><chars><char id=\"65\"", "<font><chars></font>", "not xml at all <", ""}) {
        // The capture gathers lines across loads, so it is emptied to count one per description.
        trace.lines.clear();
        font->loadAngelCode(core::make<BitmapData>(8, 8), std::string(text));
        EXPECT_TRUE(font->_glyphs.empty()) << text;
        EXPECT_EQ(trace.lines.size(), 1u) << text;
    }
    // Well-formed without glyphs: no glyphs, the picture still cached.
    font->loadAngelCode(core::make<BitmapData>(8, 8), std::string("<font><info/></font>"));
    EXPECT_TRUE(font->_glyphs.empty());
    EXPECT_TRUE(font->cachedGraphics);
    font->loadAngelCode(nullptr, std::string("<font/>"));
    EXPECT_FALSE(font->cachedGraphics);
}

TEST_F(PxBitmapFontTest, TheStoreIsEmptiedAtEveryResetAndDisposesItsFonts) {
    PxBitmapFont::clearStorage();
    EXPECT_TRUE(PxBitmapFont::_storedFonts.empty());
    auto font = core::make<PxBitmapFont>();
    font->loadPixelizer(sheet({2}), "a");
    PxBitmapFont::store("small", font);
    EXPECT_EQ(PxBitmapFont::fetch("small"), font);
    EXPECT_FALSE(PxBitmapFont::fetch("large"));
    // The local reference keeps the font object alive after the store lets go of it, so its
    // disposed state can be inspected below.
    orb::OrbG::reset();
    EXPECT_FALSE(PxBitmapFont::fetch("small"));
    EXPECT_TRUE(font->_glyphs.empty());
    EXPECT_FALSE(font->cachedGraphics);
    EXPECT_EQ(font->getTextWidth("aa"), 0);
    EXPECT_FALSE(font->get_pixels());
}

}  // namespace px_bitmap_font_test
