/*
 * Draws text fields into transparent bitmaps and judges the outcome from the pixels. A helper
 * builds a field, the field is rendered through a matrix, an optional colour transform, a blend
 * mode and a clip, and the bitmap is then reduced to a bounding box and a count of the pixels that
 * have alpha. The expected numbers follow from size 8 text that starts after a 2-pixel gutter,
 * with 4 pixels per character and 8 per line. The last test sends the text through
 * BitmapData::draw and through nested sprites, and compares the two pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/TextField.h"

namespace text_field_render_test {

using platform::display::BitmapData;
using platform::display::BlendMode;
using platform::display::raster::Clip;
using platform::geom::ColorTransform;
using platform::geom::Matrix;
using platform::text::FontRegistry;
using platform::text::TextField;
using platform::text::TextFieldAutoSize;
using platform::text::TextFormat;

// Bounding box and count of drawn pixels. The box starts inverted, so the first pixel found sets
// all four edges through min and max. Without ink it stays inverted and its width and height mean
// nothing, so check any() before relying on the edges.
struct Ink {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
    int32_t pixels = 0;
    bool any() const { return pixels > 0; }
};

// Where a transparent bitmap has been drawn on.
Ink inkOf(const BitmapData& bitmap) {
    Ink ink;
    for (int32_t y = 0; y < bitmap.get_height(); ++y)
        for (int32_t x = 0; x < bitmap.get_width(); ++x) {
            // The top byte of the packed pixel is its alpha. An alpha of 1 already counts as ink,
            // and the colour plays no part.
            if ((bitmap.getPixel32(x, y) >> 24) == 0) continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            // One past the pixel keeps the edge exclusive: a single pixel at x = 3 gives left 3
            // and right 4, a width of 1.
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    return ink;
}

// The format goes in before the text so that the text is laid out with it. LEFT auto-sizing fits
// the box to the text, so a test that needs a fixed box switches it off before setting width and
// height.
core::Ref<TextField> field(const std::string& text, int32_t color, double size = 8) {
    auto f = core::make<TextField>();
    f->set_defaultTextFormat(core::make<TextFormat>(FontRegistry::DEFAULT_FONT_NAME, size, color));
    f->set_autoSize(TextFieldAutoSize::LEFT);
    f->set_text(text);
    return f;
}

// Covers the entire bitmap, so that anything cut off in a test using it is cut by the field
// itself.
Clip whole(const BitmapData& b) { return {0, 0, b.get_width(), b.get_height()}; }

// The field is moved to 10, 5, so each limit is offset plus gutter plus box: 10 + 2 + 8 = 20 on
// the right and 5 + 2 + 8 = 15 at the bottom. The checks are inequalities because a glyph need not
// fill its cell.
TEST(TextFieldRenderTest, InkLandsInTheLinesBoxInTheTextColour) {
    auto target = core::make<BitmapData>(60, 30, true, 0);
    auto hi = field("HI", 0xFF2040);
    hi->renderInto(*target, Matrix(1, 0, 0, 1, 10, 5), nullptr, BlendMode::NORMAL, whole(*target));
    const Ink ink = inkOf(*target);
    ASSERT_TRUE(ink.any());
    // The line's box: after the 2-pixel gutter, two 4-pixel advances wide,
    // ascent 6 above the baseline and descent 2 below it.
    EXPECT_GE(ink.left, 10 + 2);
    EXPECT_LE(ink.right, 10 + 2 + 8);
    EXPECT_GE(ink.top, 5 + 2);
    EXPECT_LE(ink.bottom, 5 + 2 + 8);
    // A pixel font at its design size draws whole pixels in the exact colour.
    for (int32_t y = 0; y < target->get_height(); ++y)
        for (int32_t x = 0; x < target->get_width(); ++x) {
            const uint32_t p = target->getPixel32(x, y);
            if (p != 0) {
                // Opaque alpha 0xFF in front of the text colour 0xFF2040. A smoothed edge pixel
                // with partial alpha would fail here.
                EXPECT_EQ(p, 0xFFFF2040u) << x << "," << y;
            }
        }
}

// Doubling both axes turns each pixel into a 2 by 2 block, hence twice the width and height and
// four times the count. The left edge doubles too, because the matrix has no offset and the gutter
// is scaled along with the glyph.
TEST(TextFieldRenderTest, AUniformScaleRendersTheGlyphsLargerAndStillSharp) {
    auto small = core::make<BitmapData>(60, 40, true, 0);
    auto large = core::make<BitmapData>(60, 40, true, 0);
    auto a = field("A", 0xFFFFFF);
    a->renderInto(*small, Matrix(), nullptr, BlendMode::NORMAL, whole(*small));
    a->renderInto(*large, Matrix(2, 0, 0, 2, 0, 0), nullptr, BlendMode::NORMAL, whole(*large));
    const Ink s = inkOf(*small), l = inkOf(*large);
    ASSERT_TRUE(s.any());
    EXPECT_EQ(l.right - l.left, 2 * (s.right - s.left));
    EXPECT_EQ(l.bottom - l.top, 2 * (s.bottom - s.top));
    EXPECT_EQ(l.pixels, 4 * s.pixels);
    EXPECT_EQ(l.left, 2 * s.left);
    for (int32_t y = 0; y < large->get_height(); ++y)
        for (int32_t x = 0; x < large->get_width(); ++x) {
            // Smoothing during the enlargement would leave alphas between 0 and 255 at the glyph
            // edges.
            const uint32_t alpha = large->getPixel32(x, y) >> 24;
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
        }
}

// The first four arguments multiply red, green, blue and alpha, the last four are added. For
// 0xFF8000 red and green pass unchanged, blue becomes 0 * 0 + 255 = 255 and alpha 255 * 0.5 =
// 127.5. The text has no blue of its own, so the blue found must come from the transform.
TEST(TextFieldRenderTest, TheColourTransformActsAfterTheTextColour) {
    auto target = core::make<BitmapData>(40, 20, true, 0);
    auto text = field("W", 0xFF8000);
    const ColorTransform halfAndBlue(1, 1, 0, 0.5, 0, 0, 255, 0);
    text->renderInto(*target, Matrix(), &halfAndBlue, BlendMode::NORMAL, whole(*target));
    const Ink ink = inkOf(*target);
    ASSERT_TRUE(ink.any());
    bool checked = false;
    for (int32_t y = ink.top; y < ink.bottom; ++y)
        for (int32_t x = ink.left; x < ink.right; ++x) {
            const uint32_t p = target->getPixel32(x, y);
            // The ink's box also encloses gaps in and around the glyph, which have no colour to
            // compare.
            if (!p) continue;
            // 127.5 lies between two byte values; the tolerance accepts 126 to 129.
            EXPECT_NEAR(double(p >> 24), 127.5, 1.5);
            EXPECT_EQ((p >> 16) & 0xFF, 0xFFu);
            EXPECT_EQ((p >> 8) & 0xFF, 0x80u);
            EXPECT_EQ(p & 0xFF, 0xFFu);
            checked = true;
        }
    EXPECT_TRUE(checked);

    // A transform that takes all alpha away draws nothing.
    auto clean = core::make<BitmapData>(40, 20, true, 0);
    const ColorTransform invisible(1, 1, 1, 0);
    text->renderInto(*clean, Matrix(), &invisible, BlendMode::NORMAL, whole(*clean));
    EXPECT_FALSE(inkOf(*clean).any());
}

// Two limits are tried in turn: the caller's clip and the field's own box. Eight characters would
// reach 2 + 8 * 4 = 34 pixels, well past both the clip at 12 and the width of 10, so the text
// overruns unless it is cut.
TEST(TextFieldRenderTest, DrawingStaysInsideTheClipAndTheFieldsRectangle) {
    auto text = field("WWWWWWWW", 0xFFFFFF);
    auto clipped = core::make<BitmapData>(60, 20, true, 0);
    text->renderInto(*clipped, Matrix(), nullptr, BlendMode::NORMAL, {0, 0, 12, 20});
    const Ink a = inkOf(*clipped);
    ASSERT_TRUE(a.any());
    EXPECT_LE(a.right, 12);

    // A fixed-size field shows only what lies inside it.
    text->set_autoSize(TextFieldAutoSize::NONE);
    text->set_width(10);
    text->set_height(6);
    auto boxed = core::make<BitmapData>(60, 20, true, 0);
    // Moved by 3, 3, the 10 by 6 field covers x from 3 to 13 and y from 3 to 9. The line's box
    // alone would reach down to 3 + 2 + 8 = 13, so the height has to cut as well.
    text->renderInto(*boxed, Matrix(1, 0, 0, 1, 3, 3), nullptr, BlendMode::NORMAL, whole(*boxed));
    const Ink b = inkOf(*boxed);
    ASSERT_TRUE(b.any());
    EXPECT_GE(b.left, 3);
    EXPECT_LE(b.right, 13);
    EXPECT_LE(b.bottom, 9);
}

// The reused field is compared pixel by pixel with a new one holding the same text, so a leftover
// shows as a difference without the test knowing what the glyphs look like.
TEST(TextFieldRenderTest, AShorterTextDrawsAsInAFieldThatNeverHeldTheLongerOne) {
    // Three full lines, then two of one character each, in a field that
    // keeps its size: nothing of the old lines may show.
    const auto fixedField = [](const std::string& text) {
        auto f = field(text, 0xFFFFFF);
        f->set_autoSize(TextFieldAutoSize::NONE);
        f->set_width(60);
        f->set_height(40);
        return f;
    };
    // Each call draws into a new bitmap, so a difference between two pictures comes from the
    // fields and not from earlier drawing.
    const auto draw = [](const TextField& f) {
        auto picture = core::make<BitmapData>(60, 40, true, 0);
        f.renderInto(*picture, Matrix(), nullptr, BlendMode::NORMAL, whole(*picture));
        return picture;
    };
    auto reused = fixedField("WWWWWWWW\rWWWWWWWW\rWWWWWWWW");
    // Two lines end at 2 + 16 = 18. Ink below that proves the third line was drawn, so there is
    // something to get rid of.
    ASSERT_GT(inkOf(*draw(*reused)).bottom, 2 + 16);
    reused->set_text("W\rW");
    const auto after = draw(*reused);
    const auto fresh = draw(*fixedField("W\rW"));
    ASSERT_TRUE(inkOf(*fresh).any());
    // ASSERT ends the test at the first mismatch instead of reporting up to 2400 pixels.
    for (int32_t y = 0; y < fresh->get_height(); ++y)
        for (int32_t x = 0; x < fresh->get_width(); ++x)
            ASSERT_EQ(after->getPixel32(x, y), fresh->getPixel32(x, y)) << x << "," << y;
}

// The matrix sends a point x, y to 30 - y, 5 + x. The start of the text becomes the top of the
// drawing, and the top of the line becomes its right edge.
TEST(TextFieldRenderTest, ATurnedFieldDrawsItsGlyphsAlongTheTurn) {
    auto target = core::make<BitmapData>(40, 60, true, 0);
    auto text = field("IIIII", 0xFFFFFF);
    // A quarter turn clockwise: the line runs down the bitmap.
    text->renderInto(*target, Matrix(0, 1, -1, 0, 30, 5), nullptr, BlendMode::NORMAL, whole(*target));
    const Ink ink = inkOf(*target);
    ASSERT_TRUE(ink.any());
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    // Five characters are 20 pixels long, so after the gutter they run from y = 7 to 27, and the
    // line's top lies at x = 30 - 2 = 28. Each limit allows one pixel more for the turned edges.
    EXPECT_GE(ink.top, 5 + 2 - 1);
    EXPECT_LE(ink.bottom, 5 + 2 + 20 + 1);
    EXPECT_LE(ink.right, 30 - 2 + 1);
}

// The first string is the three UTF-8 bytes of U+2603. Each character gets its own bitmap, so the
// ink of one cannot hide the absence of another. Only the presence of ink is checked, not its
// shape.
TEST(TextFieldRenderTest, EveryCharacterTheGameShowsHasInk) {
    // The snowman alone, then a few characters of every kind, each on its own.
    for (const char* text : {"\xE2\x98\x83", "A", "z", "0", "!", "?", "%", "(", "-"}) {
        auto target = core::make<BitmapData>(20, 16, true, 0);
        field(text, 0xFFFFFF)->renderInto(*target, Matrix(), nullptr, BlendMode::NORMAL, whole(*target));
        EXPECT_TRUE(inkOf(*target).any()) << text;
    }
}

TEST(TextFieldRenderTest, UnderlinedTextHasALineBelowTheBaseline) {
    auto plain = core::make<BitmapData>(40, 20, true, 0);
    auto under = core::make<BitmapData>(40, 20, true, 0);
    auto text = field("ab", 0xFFFFFF);
    text->renderInto(*plain, Matrix(), nullptr, BlendMode::NORMAL, whole(*plain));
    // The five empty arguments leave the other properties unspecified; the sixth turns the
    // underline on.
    text->setTextFormat(
        core::make<TextFormat>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
    text->renderInto(*under, Matrix(), nullptr, BlendMode::NORMAL, whole(*under));
    // Baseline at 2 + 6: the underline fills a row below it across both
    // characters.
    int32_t row = -1;
    // Finds the first row from 8 to 11 that is opaque from x = 2 to 9, the two 4-pixel cells after
    // the gutter. One gap rules a row out, and row stays -1 if none qualifies, which fails the
    // check below.
    for (int32_t y = 8; y < 12 && row < 0; ++y) {
        bool full = true;
        for (int32_t x = 2; x < 10; ++x) full = full && (under->getPixel32(x, y) >> 24) == 255;
        if (full) row = y;
    }
    EXPECT_GE(row, 8);
    EXPECT_GT(inkOf(*under).pixels, inkOf(*plain).pixels);
}

}  // namespace text_field_render_test

namespace text_field_render_test {

// Text reaches pixels through the display list too: BitmapData::draw of a
// field, and a field inside a half-transparent sprite.
TEST(TextFieldRenderTest, DrawsThroughBitmapDrawAndTheDisplayList) {
    auto hi = field("HI", 0x2040FF);

    auto direct = core::make<BitmapData>(40, 20, true, 0);
    direct->draw(*hi);
    const Ink drawn = inkOf(*direct);
    ASSERT_TRUE(drawn.any());

    // The drawn object's own alpha gives way to the caller's, so the
    // half-transparent sprite sits one level down.
    auto outer = core::make<platform::display::Sprite>();
    auto holder = core::make<platform::display::Sprite>();
    holder->set_alpha(0.5);
    holder->addChild(hi);
    outer->addChild(holder);
    auto nested = core::make<BitmapData>(40, 20, true, 0);
    // Identity matrix, no colour transform and normal blending: the holder's alpha of 0.5 is the
    // one thing meant to differ from the direct drawing.
    platform::display::Renderer::renderObject(*nested, *outer, Matrix(), nullptr, BlendMode::NORMAL, nullptr, false);
    const Ink viaSprite = inkOf(*nested);
    EXPECT_EQ(viaSprite.left, drawn.left);
    // Half alpha is still above 0, so inkOf counts the same pixels in both pictures.
    EXPECT_EQ(viaSprite.pixels, drawn.pixels);
    // The same ink at about half the alpha, in the text's colour.
    for (int32_t y = drawn.top; y < drawn.bottom; ++y)
        for (int32_t x = drawn.left; x < drawn.right; ++x) {
            const uint32_t full = direct->getPixel32(x, y);
            // Only a fully opaque pixel has a known half: 127.5, which is within 1 of 128 whether
            // it ends up as 127 or 128.
            if ((full >> 24) != 0xFF) continue;
            const uint32_t half = nested->getPixel32(x, y);
            EXPECT_NEAR(double(half >> 24), 128.0, 1.0);
            EXPECT_EQ(half & 0xFFFFFF, 0x2040FFu);
        }
}

}  // namespace text_field_render_test
