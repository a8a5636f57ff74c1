/*
 * Checks a text object that renders its field into a bitmap held in the graphics cache. Setters
 * store their value and mark the text dirty, and the next draw renders once for all the changes
 * made before it. CountingText overrides the two virtual steps of a render, so tests can count
 * renders and see where each copy of the field lands. Other tests read the finished bitmap from
 * cachedGraphics, which needs a render first. Cache keys and the life of old pictures are checked
 * through the same cache entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/text/OrbTextFormat.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "platform/filters/BitmapFilter.h"
#include "support/orb/SpriteScene.h"

namespace orb_text_test {

using orb::text::OrbText;
using orb::text::OrbTextFormat;

// Logs each render and where each copy of the field was drawn, its own
// render at construction included.
class CountingText : public OrbText {
public:
    explicit CountingText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "")
        : OrbText(TextDeferred{}) {
        constructText(x, y, fieldWidth, text, 8, true);
    }
    int renders = 0;
    std::vector<std::pair<double, double>> copies;
    void regenGraphics() override {
        ++renders;
        // Cleared before the base render, because that render calls drawField for each copy; the
        // list therefore describes the last render alone.
        copies.clear();
        OrbText::regenGraphics();
    }

protected:
    void drawField() override {
        // The matrix holds the offset of the copy about to be drawn, so it is read before the base
        // draws.
        copies.emplace_back(_matrix.tx, _matrix.ty);
        OrbText::drawField();
    }
};

class Filter : public platform::filters::BitmapFilter {
public:
    // The class adds no state, so a new object is a full clone.
    core::Ref<BitmapFilter> clone() const override { return core::make<Filter>(); }
};

class OrbTextTest : public ::testing::Test {
protected:
    // Built anew for each test, so the tests can expect the first text they make to get the key
    // "text".
    orbscene::EngineSetup engine;
};

// The pixels of the text's picture, row by row.
std::vector<uint32_t> pixelsOf(const OrbText& text) {
    const platform::display::BitmapData& picture = *text.cachedGraphics->bitmap;
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < picture.get_height(); ++y)
        for (int32_t x = 0; x < picture.get_width(); ++x) pixels.push_back(picture.getPixel32(x, y));
    return pixels;
}

TEST_F(OrbTextTest, ATextIsRenderedOnceAtConstructionUnderAKeyOfItsOwn) {
    auto first = core::make<CountingText>(10, 20, 0, "Hello");
    auto second = core::make<CountingText>(0, 0, 100, "Hi");
    auto third = core::make<CountingText>();
    // The first free key is plain "text"; while it is taken, the next texts get "text0" and
    // "text1".
    EXPECT_EQ(first->cachedGraphics->key, "text");
    EXPECT_EQ(second->cachedGraphics->key, "text0");
    EXPECT_EQ(third->cachedGraphics->key, "text1");
    EXPECT_TRUE(first->cachedGraphics->destroyOnNoUse);
    EXPECT_EQ(first->renders, 1);
    EXPECT_FALSE(first->dirty);
    EXPECT_EQ(first->x, 10);
    EXPECT_EQ(first->allowCollisions, 0);
    EXPECT_FALSE(first->moves);

    // Without a field width the field follows its text and does not wrap.
    EXPECT_TRUE(first->get_autoSize());
    EXPECT_FALSE(first->get_wordWrap());
    // The field is 4 pixels wider than its text: "Hello" is 5 * 4 = 20 wide and its field 24.
    const double fieldWidth = first->get_textField()->get_textWidth() + 4;
    EXPECT_EQ(first->get_fieldWidth(), fieldWidth);
    EXPECT_EQ(first->frameWidth, static_cast<int32_t>(fieldWidth));
    EXPECT_EQ(first->frameHeight, static_cast<int32_t>(first->get_textField()->get_textHeight() + 4));
    EXPECT_EQ(first->width, first->frameWidth);

    EXPECT_FALSE(second->get_autoSize());
    // A given field width turns auto size off and wrapping on, and the frame takes that width
    // whatever the text needs.
    EXPECT_TRUE(second->get_wordWrap());
    EXPECT_EQ(second->get_fieldWidth(), 100);
    EXPECT_EQ(second->frameWidth, 100);

    // An empty text waits for its first draw; the render keeps the height.
    EXPECT_EQ(third->renders, 0);
    EXPECT_TRUE(third->dirty);
    EXPECT_EQ(third->frameWidth, 1);
    EXPECT_EQ(third->frameHeight, 1);
    third->draw();
    EXPECT_EQ(third->renders, 1);
    EXPECT_EQ(third->frameHeight, 1);
    // The empty text is 0 wide, so the 4 extra pixels alone remain.
    EXPECT_EQ(third->frameWidth, 4);
}

TEST_F(OrbTextTest, TheDefaultFontMeasuresItsTextInWholePixels) {
    // The default font at its design size: 4 pixels a Latin letter, 8 high.
    const struct {
        const char* text;
        int32_t width, height;
    } cases[] = {{"A", 8, 12}, {"Hello", 24, 12}, {"HI THERE", 36, 12}, {"two\rlines", 24, 20}};
    // Both sides gain 4 pixels. For "two\rlines" the longer line gives 5 * 4 + 4 = 24, and two
    // lines of 8 give 2 * 8 + 4 = 20.
    for (const auto& c : cases) {
        auto text = core::make<OrbText>(0, 0, 0, c.text);
        EXPECT_EQ(text->frameWidth, c.width) << c.text;
        EXPECT_EQ(text->frameHeight, c.height) << c.text;
    }
}

TEST_F(OrbTextTest, ChangesRenderOnceAtTheNextDrawAndOnlyWhenTheyChangeSomething) {
    auto text = core::make<CountingText>(0, 0, 0, "Score");
    text->draw();
    text->draw();
    EXPECT_EQ(text->renders, 1);

    // Text and colour already have these values, so of the four calls before the draw the first
    // set_bold alone causes the render.
    text->set_text("Score");
    text->set_color(0xFFFFFF);
    text->set_bold(false);  // unset reads false, yet setting it counts as a change
    text->set_bold(false);
    text->draw();
    EXPECT_EQ(text->renders, 2);

    text->set_text("Score");
    text->set_italic(false);
    text->set_wordWrap(false);
    text->setBorderStyle(OrbText::BORDER_NONE, 0xFF0000, 3, 0.5);  // no border: the values wait
    text->draw();
    EXPECT_EQ(text->renders, 3) << "set_italic from unset is a change";
    text->set_text("Score");
    text->set_wordWrap(false);
    text->set_borderColor(0x00FF00);
    text->clearFilters();
    text->draw();
    EXPECT_EQ(text->renders, 3);

    // Size, font, alignment and setFormat always re-render.
    for (auto change : {+[](OrbText& t) { t.set_size(8); }, +[](OrbText& t) { t.set_alignment("left"); },
                        +[](OrbText& t) { t.setFormat(); }, +[](OrbText& t) { t.set_alpha(0.5); }}) {
        // The unary plus turns each lambda into a plain function pointer, which gives the list a
        // single element type. The count is taken before each change, so the cases do not depend
        // on one another.
        const int before = text->renders;
        change(*text);
        text->draw();
        EXPECT_EQ(text->renders, before + 1);
    }

    // Several changes between two draws cost one render; an invisible
    // (alpha 0) text is not rendered at all.
    text->set_text("A");
    text->set_text("AB");
    text->set_size(16);
    text->draw();
    // Three renders up to the loop, four in it and one for the three changes above make 8.
    EXPECT_EQ(text->renders, 8);
    // The new alpha and the new text both stay pending, since draw skips a text with alpha 0
    // before it renders.
    text->set_alpha(0);
    text->set_text("C");
    text->draw();
    EXPECT_EQ(text->renders, 8);
}

TEST_F(OrbTextTest, ARenderKeepsItsCacheEntryUnlessTheSizeChanges) {
    auto text = core::make<OrbText>(0, 0, 0, "ABC");
    // This reference keeps the entry readable after the cache has let it go.
    core::Ref<orb::util::loaders::CachedGraphics> entry = text->cachedGraphics;
    text->set_text("XYZ");
    text->draw();
    // Both texts have three letters and so the same 16 x 12 picture, which is drawn over in place.
    EXPECT_EQ(text->cachedGraphics, entry);
    text->set_text("WXYZ");
    text->draw();
    EXPECT_NE(text->cachedGraphics, entry);
    // The fourth letter makes the picture 20 wide. The old entry is destroyed first, which frees
    // the key "text" for the new one.
    EXPECT_EQ(text->cachedGraphics->key, "text");
    EXPECT_FALSE(entry->key) << "the old entry was destroyed";
    EXPECT_EQ(orb::OrbG::bitmap->get("text"), text->cachedGraphics);
}

// A text that keeps its last picture puts a picture of the new size in
// place of its own at a change of size and keeps the last one in the cache
// while it lives, to take back (cleared) when it goes back to that size; a
// third size lets the older of the two go.
TEST_F(OrbTextTest, ATextThatKeepsItsLastPictureTakesItBackAtItsSize) {
    auto text = core::make<OrbText>(0, 0, 0, "ABC");
    // Set before the first change of size, as that change decides whether the old entry is kept or
    // destroyed.
    text->keepLastPicture = true;
    core::Ref<orb::util::loaders::CachedGraphics> entry = text->cachedGraphics;
    text->set_text("XYZ");
    text->draw();

    // Six letters make 6 * 4 + 4 = 28 pixels against the 16 of three, so a second entry is needed.
    text->set_text("WWWWWW");
    text->draw();
    const core::Ref<orb::util::loaders::CachedGraphics> wide = text->cachedGraphics;
    EXPECT_NE(wide, entry);
    EXPECT_EQ(orb::OrbG::bitmap->get(*wide->key), wide);
    ASSERT_TRUE(entry->key) << "the last picture is kept";
    EXPECT_EQ(orb::OrbG::bitmap->get(*entry->key), entry);

    // A new text with content is rendered at construction, so its pixels can be read without a
    // draw. They are copied out before the temporary text goes, and serve as the picture that a
    // reused bitmap must match.
    const std::vector<uint32_t> freshPixels = pixelsOf(*core::make<OrbText>(0, 0, 0, "CBA"));
    text->set_text("CBA");
    text->draw();
    EXPECT_EQ(text->cachedGraphics, entry) << "back to its size, the text takes its last picture back";
    EXPECT_EQ(pixelsOf(*text), freshPixels) << "nothing of what it showed before is left in it";
    text->set_text("WWWWWW");
    text->draw();
    EXPECT_EQ(text->cachedGraphics, wide);

    // At 12 * 4 + 4 = 52 pixels this is the third size: the wide picture becomes the last one and
    // the first has no place left.
    text->set_text("WWWWWWWWWWWW");
    text->draw();
    EXPECT_FALSE(entry->key) << "the older of the two went";
    text->destroy();
    // The wide picture was held only as the last one at this point, so its null key shows that
    // destroy releases that one too.
    EXPECT_FALSE(wide->key) << "a destroyed text gives back both";
}

// The last picture comes back only at the whole size it had: a text as
// wide but of another number of lines, or of as many lines but another
// width, takes a picture of its own.
TEST_F(OrbTextTest, ATextTakesItsLastPictureBackOnlyAtItsWidthAndLines) {
    const struct {
        const char* name;
        const char* other;
    } cases[] = {
        {"as wide, two lines", "ABC\nABC"},
        {"one line, wider", "WWWWWW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = core::make<OrbText>(0, 0, 0, "ABC");
        text->keepLastPicture = true;
        text->draw();
        const core::Ref<orb::util::loaders::CachedGraphics> first = text->cachedGraphics;
        // One letter gives an 8 x 12 picture, which makes the 16 x 12 one of "ABC" the last
        // picture that the next text could take back.
        text->set_text("W");
        text->draw();
        ASSERT_NE(text->cachedGraphics, first);
        // "ABC\nABC" needs 16 x 20 and "WWWWWW" 28 x 12, so each differs from the kept 16 x 12 in
        // one side. Comparing a single side would wrongly reuse it in one of the two cases.
        text->set_text(c.other);
        text->draw();
        EXPECT_NE(text->cachedGraphics, first);
        // The text's sizes are floating point and the bitmap's are whole, so they are converted
        // before the comparison.
        EXPECT_EQ(text->cachedGraphics->bitmap->get_height(), core::floatToInt(text->height));
        EXPECT_EQ(text->cachedGraphics->bitmap->get_width(), core::floatToInt(text->width));
        text->destroy();
    }
}

TEST_F(OrbTextTest, ColourKeepsTwentyFourBitsInTheFormatNotInATint) {
    auto text = core::make<CountingText>(0, 0, 0, "Red");
    // The top byte is dropped before the colour is stored, so 0xFFC4C4C4 and 0xC4C4C4 are the same
    // colour and setting the second afterwards is no change.
    EXPECT_EQ(text->set_color(static_cast<int32_t>(0xFFC4C4C4)), 0xC4C4C4);
    EXPECT_EQ(text->color, 0xC4C4C4);
    EXPECT_EQ(text->_defaultFormat->color, 0xC4C4C4);
    // The colour goes into the text format and is rendered into the glyphs; tinting the sprite as
    // well would apply it twice.
    EXPECT_FALSE(text->isColored);
    text->draw();
    const int renders = text->renders;
    text->set_color(0xC4C4C4);
    EXPECT_FALSE(text->dirty);

    text->set_color(0xFF0000);
    text->draw();
    EXPECT_EQ(text->renders, renders + 1);
    // Every glyph pixel of the picture is red.
    const auto& picture = *text->cachedGraphics->bitmap;
    int32_t ink = 0;
    for (int32_t y = 0; y < picture.get_height(); ++y)
        for (int32_t x = 0; x < picture.get_width(); ++x) {
            const uint32_t p = picture.getPixel32(x, y);
            // Clear pixels carry no glyph, so their colour is not checked.
            if (p >> 24 == 0) continue;
            ++ink;
            EXPECT_EQ(p & 0xFFFFFF, 0xFF0000u) << x << ", " << y;
        }
    EXPECT_GT(ink, 10);
}

TEST_F(OrbTextTest, AlignmentTextsAndTheWholePixelCentringOfOneLine) {
    auto text = core::make<CountingText>(0, 0, 100, "Hi");
    // Names are matched exactly: "CENTER" and "middle" are unknown and fall back to "left", as
    // null does. "center" stands last because the layout checks below need it to be in force.
    const std::pair<std::optional<std::string>, std::string> alignments[] = {
        {"CENTER", "left"},     {"middle", "left"}, {std::nullopt, "left"},
        {"justify", "justify"}, {"right", "right"}, {"center", "center"},
    };
    for (const auto& [given, stored] : alignments) {
        text->set_alignment(given);
        EXPECT_EQ(text->get_alignment(), stored) << given.value_or("null");
    }
    text->draw();
    // One centred line: laid out from the left, moved by whole pixels.
    const double textWidth = text->get_textField()->get_textWidth();
    ASSERT_EQ(text->copies.size(), 1u);
    // "Hi" is 8 pixels wide, so the offset is (100 - 8) / 2 = 46. The floor keeps glyphs on whole
    // pixels when the space left over is odd.
    EXPECT_EQ(text->copies[0].first, std::floor((100 - textWidth) * 0.5));
    // The field lays the line out from the left, since centring there as well would move it twice.
    EXPECT_EQ(text->_formatAdjusted->align, "left");

    // Two lines are centred by the field itself.
    text->set_text("Hi\rthere");
    text->draw();
    ASSERT_EQ(text->copies.size(), 1u);
    EXPECT_EQ(text->copies[0].first, 0);
}

TEST_F(OrbTextTest, BordersAndShadowsDrawTheirExactCopies) {
    using Copies = std::vector<std::pair<double, double>>;
    // Size times quality, cut to a whole number but at least 1, gives the number of passes, and
    // the size is divided evenly among them. Size 3 at quality 0.5 gives 1.5, so one pass at
    // distance 3; size 2 at quality 0 still gets one pass at 2. The text itself comes last, so
    // that it lies on top, and an unknown style such as 7 draws the text alone.
    const struct {
        int32_t style;
        double size, quality;
        Copies copies;
    } cases[] = {
        {OrbText::BORDER_OUTLINE, 1, 1, {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}}},
        {OrbText::BORDER_OUTLINE_FAST, 1, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}}},
        {OrbText::BORDER_SHADOW, 1, 1, {{1, 1}, {0, 0}}},
        {OrbText::BORDER_SHADOW, 2, 1, {{1, 1}, {2, 2}, {0, 0}}},
        {OrbText::BORDER_OUTLINE_FAST, 3, 0.5, {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {0, 0}}},
        {OrbText::BORDER_OUTLINE_FAST, 2, 0, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {0, 0}}},
        {OrbText::BORDER_SHADOW, 0.5, 1, {{0.5, 0.5}, {0, 0}}},
        {7, 2, 1, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " / " + std::to_string(c.size) + " / " + std::to_string(c.quality));
        auto text = core::make<CountingText>(0, 0, 0, "Go");
        // Set before the draw, which renders again and so replaces the copy logged at
        // construction.
        text->setBorderStyle(c.style, 0x000000, c.size, c.quality);
        text->draw();
        EXPECT_EQ(text->copies, c.copies);
    }

    // Two passes of the outline: eight copies at 1, eight at 2, then the text.
    auto text = core::make<CountingText>(0, 0, 0, "Go");
    text->setBorderStyle(OrbText::BORDER_OUTLINE, 0, 2, 1);
    text->draw();
    ASSERT_EQ(text->copies.size(), 17u);
    // The first pass fills indices 0 to 7, so index 8 is the top left copy of the second pass.
    EXPECT_EQ(text->copies[8], (std::pair<double, double>{-2, -2}));
    EXPECT_EQ(text->copies[16], (std::pair<double, double>{0, 0}));

    // A shadow offset other than (1, 1) moves the text instead.
    text->setBorderStyle(OrbText::BORDER_SHADOW, 0, 2, 1);
    text->shadowOffset->set(2, 0);
    text->draw();
    // After the last shadow copy at (2, 2) the text steps back by the offset times the size: 2 - 2
    // * 2 = -2 across and 2 - 0 * 2 = 2 down. With the usual (1, 1) the same step ends at (0, 0).
    EXPECT_EQ(text->copies, (Copies{{1, 1}, {2, 2}, {-2, 2}}));
}

TEST_F(OrbTextTest, TheOutlineIsDrawnInTheBorderColourUnderTheText) {
    auto text = core::make<OrbText>(0, 0, 0, "I");
    text->setBorderStyle(OrbText::BORDER_OUTLINE, 0x0000FF);
    text->draw();
    const auto& picture = *text->cachedGraphics->bitmap;
    // Pixels are compared whole, alpha included, so partly transparent ones count for neither
    // colour.
    int32_t white = 0, blue = 0;
    for (int32_t y = 0; y < picture.get_height(); ++y)
        for (int32_t x = 0; x < picture.get_width(); ++x) {
            const uint32_t p = picture.getPixel32(x, y);
            if (p == 0xFFFFFFFF) ++white;
            if (p == 0xFF0000FF) ++blue;
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(blue, white) << "an outline surrounds each glyph pixel";
}

TEST_F(OrbTextTest, BorderSettingsAreClampedAndOnlyMarkWithABorder) {
    auto text = core::make<OrbText>(0, 0, 0, "Go");
    // Quality is held between 0 and 1, and the setter returns the limited value.
    EXPECT_EQ(text->set_borderQuality(-1), 0);
    EXPECT_EQ(text->borderQuality, 0);
    EXPECT_EQ(text->set_borderQuality(2), 1);
    EXPECT_EQ(text->set_borderColor(static_cast<int32_t>(0xFF123456)), 0x123456);
    // Without a border style the size is stored but nothing visible changes, so no render is asked
    // for. Choosing a style afterwards marks the text, and the stored values then take effect.
    text->set_borderSize(4);
    EXPECT_FALSE(text->dirty);
    EXPECT_EQ(text->borderSize, 4);
    text->set_borderStyle(OrbText::BORDER_SHADOW);
    EXPECT_TRUE(text->dirty);
}

TEST_F(OrbTextTest, RangeFormatRecords) {
    OrbTextFormat plain(static_cast<int32_t>(0xFF00FF00));
    EXPECT_EQ(plain.format->color, 0x00FF00);
    // Font and size stay null, which means the record sets nothing but the colour.
    EXPECT_FALSE(plain.format->font);
    EXPECT_FALSE(plain.format->size);
    EXPECT_EQ(plain.borderColor, 0);
    EXPECT_EQ(plain.start, -1);
    EXPECT_EQ(plain.end, -1);
    // A start below 0 becomes -1, the value for no start, while 0 is a real position and is kept.
    EXPECT_EQ(OrbTextFormat(std::nullopt, std::nullopt, std::nullopt, std::nullopt, -5).start, -1);
    EXPECT_EQ(OrbTextFormat(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0).start, 0);

    auto text = core::make<OrbText>(0, 0, 0, "ABCD");
    auto a = core::make<OrbTextFormat>(0xFF0000), b = core::make<OrbTextFormat>(0x00FF00),
         c = core::make<OrbTextFormat>(0x0000FF);
    // Added out of order on purpose: each record must be put in by its start, not at the end.
    text->addFormat(c, 3, 4);
    text->addFormat(a, 0, 1);
    text->addFormat(b, 1, 2);
    EXPECT_EQ(text->_formats, (std::vector<core::Ref<OrbTextFormat>>{a, b, c})) << "kept sorted by start";
    text->draw();
    text->removeFormat(a);
    // Removal moves the last record into the gap instead of shifting the rest, so the list is no
    // longer in order of start after it.
    EXPECT_EQ(text->_formats, (std::vector<core::Ref<OrbTextFormat>>{c, b})) << "the last takes its place";
    text->draw();
    text->removeFormat(a);
    EXPECT_TRUE(text->dirty) << "even a record that is not there marks the text";

    text->clearFormats();
    EXPECT_TRUE(text->_formats.empty());
    // The test's own reference keeps the record itself alive, so its emptied format can be seen.
    EXPECT_FALSE(b->format) << "cleared records are destroyed";
}

// The colours of the glyph pixels in each quarter of a four-letter text.
std::vector<uint32_t> quarterColours(const OrbText& text) {
    const auto& picture = *text.cachedGraphics->bitmap;
    std::vector<uint32_t> colours(4, 0);
    for (int32_t y = 0; y < picture.get_height(); ++y)
        for (int32_t x = 2; x < 18; ++x) {
            const uint32_t p = picture.getPixel32(x, y);
            if (p >> 24 == 0xFF) colours[static_cast<size_t>((x - 2) / 4)] = p & 0xFFFFFF;
        }
    return colours;
}

TEST_F(OrbTextTest, ARangeCoversItsCharactersWithinTheText) {
    auto text = core::make<OrbText>(0, 0, 0, "HHHH");
    // The end is exclusive and is limited to the length of the text, so 2 to 5 covers letters 2
    // and 3 of the four.
    text->addFormat(core::make<OrbTextFormat>(0xFF0000, true), 2, 5);
    text->draw();
    EXPECT_EQ(quarterColours(*text), (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0xFF0000, 0xFF0000}));

    // A range that starts at or past the end stops the ranges after it too.
    auto late = core::make<OrbText>(0, 0, 0, "HHHH");
    late->addFormat(core::make<OrbTextFormat>(0x00FF00), 0, 1);
    // Start 4 equals the length of the text, so applying ranges stops here. As records are sorted
    // by start, those after it begin at 4 or later too, and the first letter alone is coloured.
    late->addFormat(core::make<OrbTextFormat>(0x0000FF), 4, 9);
    late->addFormat(core::make<OrbTextFormat>(0xFF0000), 9, 10);
    late->addFormat(core::make<OrbTextFormat>(0xFF0000), 4, 9);
    late->draw();
    EXPECT_EQ(quarterColours(*late), (std::vector<uint32_t>{0x00FF00, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
}

TEST_F(OrbTextTest, FiltersWidenThePictureAndMarkOnlyOnAChange) {
    auto text = core::make<OrbText>(0, 0, 0, "Go");
    const int32_t width = text->frameWidth, height = text->frameHeight;
    auto filter = core::make<Filter>();
    // This filter was never added, so the text must not be marked for a render.
    text->removeFilter(filter);
    EXPECT_FALSE(text->dirty);
    text->addFilter(filter, 6, 4);
    EXPECT_TRUE(text->dirty);
    text->draw();
    // The two numbers given with the filter are added to the frame: 12 + 6 = 18 wide and 12 + 4 =
    // 16 high.
    EXPECT_EQ(text->frameWidth, width + 6);
    EXPECT_EQ(text->frameHeight, height + 4);
    EXPECT_EQ(text->get_textField()->get_filters().size(), 1u);
    text->removeFilter(filter);
    EXPECT_TRUE(text->dirty);
    text->draw();
    // The list is already empty after the removal, so clearing it is no change.
    text->clearFilters();
    EXPECT_FALSE(text->dirty);
    EXPECT_EQ(text->_widthInc, 6) << "the increments stay";
}

TEST_F(OrbTextTest, ADestroyedTextDoesNothingMoreAndGivesBackItsPicture) {
    auto text = core::make<OrbText>(0, 0, 100, "Bye");
    text->destroy();
    EXPECT_FALSE(text->get_textField());
    EXPECT_FALSE(orb::OrbG::bitmap->checkCache("text"));
    // From here each call meets a text without its field and has to return a plain value instead
    // of reaching into it.
    text->calcFrame(true);
    EXPECT_EQ(text->get_fieldWidth(), 0);
    EXPECT_FALSE(text->get_autoSize());
    // The setter hands back the value it was given although there is no field left to take it.
    EXPECT_EQ(text->set_fieldWidth(50), 50);
    EXPECT_EQ(text->get_text(), "");
    // A second destroy finds the parts already released and must do nothing.
    text->destroy();
}

TEST_F(OrbTextTest, TheDefaultFormatCopyLeavesOutMarginsAndLeading) {
    auto text = core::make<OrbText>(0, 0, 0, "Go", 16);
    auto copy = text->dtfCopy();
    EXPECT_EQ(copy->size, 16);
    EXPECT_EQ(copy->font, "Orb Pixel Small");
    EXPECT_EQ(copy->color, 0xFFFFFF);
    // Unset values stay null in the copy, so a format made from it does not override margins or
    // leading.
    EXPECT_FALSE(copy->leftMargin);
    EXPECT_FALSE(copy->leading);
    EXPECT_EQ(text->get_size(), 16);
    EXPECT_TRUE(text->get_embedded());
    text->set_systemFont("Arial");
    // Asked of the field directly and before get_embedded, because that getter itself turns
    // embedded fonts on again.
    EXPECT_FALSE(text->get_textField()->get_embedFonts());
    EXPECT_EQ(text->get_font(), "Arial");
    EXPECT_TRUE(text->get_embedded());
    EXPECT_TRUE(text->get_textField()->get_embedFonts()) << "reading embedded switches back";
}

}  // namespace orb_text_test
