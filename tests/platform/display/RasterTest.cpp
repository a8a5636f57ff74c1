/*
 * Checks the software raster's image drawing and polygon filling by drawing into small bitmaps and
 * comparing the resulting pixels with values worked out by hand or by a second route. Image tests
 * mostly go through draw(), which takes the entire source and the entire destination; tests of
 * part rectangles or clips call raster::drawImage themselves. Polygon tests hand points, contour
 * ends, colour and alpha straight to raster::fillPolygon. A pixel belongs to a shape when its
 * centre lies inside, and many of the expected counts rest on that rule. Each test makes its own
 * bitmaps, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/display/BitmapFixtures.h"
#include "platform/display/PixelOps.h"
#include "platform/display/Raster.h"
#include "support/TraceCapture.h"

namespace platform::display {
namespace raster_test {

using geom::Matrix;
using geom::Point;
using geom::Rectangle;

using fixtures::countChanged;
using fixtures::makeBitmap;
using fixtures::numbered;

// A clip is left, top, right, bottom with the far edges excluded, not a width and height. For a
// clip starting at 0, 0 the two readings give the same numbers, so the size can be passed as it
// is.
raster::Clip whole(const BitmapData& b) { return {0, 0, b.get_width(), b.get_height()}; }

// Takes the source's full rectangle and clips to the full destination, so a test that passes a
// matrix alone sees the effect of that matrix alone. The defaults are nearest sampling, normal
// blending and no tint.
void draw(BitmapData& dest, const BitmapData& src, const Matrix& m, bool smooth = false,
          BlendMode blend = BlendMode::NORMAL, const geom::ColorTransform& ct = {}) {
    raster::drawImage(dest, src, src.get_rect(), m, raster::Tint{ct}, blend, whole(dest), smooth);
}

// Smoothing must make no difference here: at scale 1 with a whole-number offset each destination
// centre falls on a source centre, so there is nothing to blend.
TEST(RasterDrawImage, UnscaledDrawAtIntegerOffsetCopiesExactly) {
    auto src = numbered(3, 2);
    for (bool smooth : {false, true}) {
        auto dest = makeBitmap(8, 6);
        draw(*dest, *src, Matrix(1, 0, 0, 1, 2, 1), smooth);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dest->getPixel32(x + 2, y + 1), src->getPixel32(x, y));
        // The loop above looks at the six target pixels; this count shows that no seventh pixel
        // was touched.
        EXPECT_EQ(countChanged(*dest, 0), 6) << "smooth " << smooth;
    }
}

// The destination is ten pixels larger than the scaled image each way, so a column or row too many
// would land inside the bitmap and be counted instead of being clipped away unseen.
TEST(RasterDrawImage, OnePixelScaledToTheFrameCoversItExactly) {
    auto src = makeBitmap(1, 1, 0xFF336699);
    for (bool smooth : {false, true}) {
        auto dest = makeBitmap(650, 370);
        draw(*dest, *src, Matrix(640, 0, 0, 360, 0, 0), smooth);
        EXPECT_EQ(countChanged(*dest, 0), 640 * 360);
        for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 359}, {639, 359}, {320, 180}})
            EXPECT_EQ(dest->getPixel32(x, y), 0xFF336699u);
        // The first column and the first row past the image must be untouched, because the far
        // edge is excluded.
        EXPECT_EQ(dest->getPixel32(640, 0), 0u);
        EXPECT_EQ(dest->getPixel32(0, 360), 0u);
    }
}

TEST(RasterDrawImage, QuarterTurnPlacesEveryPixel) {
    auto src = numbered(3, 2);
    Matrix m;
    // The cosine of this angle comes out as a tiny number and not exactly zero, so the draw has to
    // cope with a matrix that is a hair off a true quarter turn.
    m.rotate(std::numbers::pi / 2);  // (x, y) -> (-y, x)
    m.translate(2, 0);
    auto dest = makeBitmap(6, 6);
    draw(*dest, *src, m);
    // The centre of source pixel (x, y) goes to (2 - (y + 0.5), x + 0.5), which is (1.5 - y, x +
    // 0.5), hence pixel (1 - y, x). Source (0, 0) lands on (1, 0).
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dest->getPixel32(1 - y, x), src->getPixel32(x, y));
    EXPECT_EQ(countChanged(*dest, 0), 6);
}

TEST(RasterDrawImage, NegativeScalesMirror) {
    auto src = numbered(3, 2);
    // The flags say which axes the matrix mirrors, so that the loop can work out where a pixel
    // went. A mirrored axis needs a translation by the image's size to bring it back into view:
    // with scale -1 and offset 3, the centre 0.5 goes to 2.5, so column 0 becomes column 2.
    struct Case {
        Matrix m;
        int mirrorX, mirrorY;
    } cases[] = {
        {Matrix(-1, 0, 0, 1, 3, 0), 1, 0}, {Matrix(1, 0, 0, -1, 0, 2), 0, 1}, {Matrix(-1, 0, 0, -1, 3, 2), 1, 1}};
    for (const auto& c : cases) {
        auto dest = makeBitmap(3, 2);
        draw(*dest, *src, c.m);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(dest->getPixel32(c.mirrorX ? 2 - x : x, c.mirrorY ? 1 - y : y), src->getPixel32(x, y));
    }
}

TEST(RasterDrawImage, TintAppliesMultipliersAndOffsets) {
    auto src = makeBitmap(1, 1, 0xFF804020);
    auto dest = makeBitmap(1, 1);
    // Red is 128 * 0.5 + 10 = 74, or 0x4A; green 0x40 is unchanged; blue 0x20 doubles to 0x40. The
    // offset is added after the multiplication, since the other order would give 69.
    draw(*dest, *src, Matrix(), false, BlendMode::NORMAL, geom::ColorTransform(0.5, 1, 2, 1, 10, 0, 0, 0));
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFF4A4040u);
}

TEST(RasterDrawImage, AlphaMultiplierOverOpaqueAndTransparent) {
    auto src = makeBitmap(1, 1, 0xFFFFFFFF);
    // Half of 255 is 127.5 and is rounded up, so the alpha becomes 0x80 in both draws below.
    const geom::ColorTransform half(1, 1, 1, 0.5);
    auto opaque = makeBitmap(1, 1, 0xFF000000);
    draw(*opaque, *src, Matrix(), false, BlendMode::NORMAL, half);
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF808080u);
    auto clear = makeBitmap(1, 1, 0);
    draw(*clear, *src, Matrix(), false, BlendMode::NORMAL, half);
    // Pixels are stored with their colour not multiplied by alpha: over nothing, white stays
    // 0xFFFFFF and the lower alpha alone records the fade.
    EXPECT_EQ(clear->getPixel32(0, 0), 0x80FFFFFFu);
}

TEST(RasterDrawImage, TintedDrawMatchesColourTransformThenMerge) {
    // The draw loop fuses tint and blend; the bitmap operations apply them
    // one after the other. Both must give the same bytes.
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same pixels on every
    // run, so a failure can be repeated.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto src = makeBitmap(64, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 64; ++x) src->setPixel32(x, y, next());
    // Random alphas seldom hit the two extremes, so one opaque pixel and one clear pixel that
    // still carries a colour are put in by hand.
    src->setPixel32(0, 0, 0xFF123456);
    src->setPixel32(1, 0, 0x00FFFFFF);
    // No tint, an uneven tint with fading, one with red removed, and one whose alpha is so low
    // that rounding decides most of the result.
    const geom::ColorTransform tints[] = {{}, {0.9, 0.6, 1.0, 0.8}, {0.0, 1.0, 0.33, 1.0}, {0.5, 0.5, 0.5, 0.01}};
    for (const auto& tint : tints) {
        for (bool opaqueDest : {true, false}) {
            auto fused = makeBitmap(64, 4), stepwise = makeBitmap(64, 4);
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 64; ++x) {
                    // The same value goes into both bitmaps, so any difference afterwards comes
                    // from the drawing. Setting the top byte makes the destination opaque while
                    // its colour stays random.
                    const uint32_t d = next() | (opaqueDest ? 0xFF000000u : 0);
                    fused->setPixel32(x, y, d);
                    stepwise->setPixel32(x, y, d);
                }
            draw(*fused, *src, Matrix(), false, BlendMode::NORMAL, tint);
            // The colour transform changes its bitmap in place, so it works on a copy; the source
            // is needed untinted for the remaining tints.
            auto tinted = src->clone();
            tinted->colorTransform(tinted->get_rect(), tint);
            // The last argument asks for the pixels to be merged by alpha. A plain copy would
            // replace the destination and could not match the blended draw.
            stepwise->copyPixels(*tinted, tinted->get_rect(), Point(), nullptr, nullptr, true);
            EXPECT_EQ(fixtures::allPixels(*fused), fixtures::allPixels(*stepwise))
                << tint.redMultiplier << " " << tint.alphaMultiplier << " opaque " << opaqueDest;
        }
    }
}

// Sources of one colour throughout, and sources drawn at their own scale,
// take shorter paths through the draw loop: every pixel they cover must come
// out as the composite of the tinted sample over what was there, for opaque,
// clear and partly transparent sources and destinations, at the source's
// scale (spans starting anywhere), doubled and turned.
TEST(RasterDrawImage, OneColourAndUnscaledSourcesCompositeEachPixelAsTheGeneralLoop) {
    uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    struct Source {
        const char* what;
        core::Ref<BitmapData> bitmap;
    };
    auto filled = [](uint32_t argb) { return makeBitmap(7, 5, argb); };
    // Runs of four opaque, four clear and mixed pixels, at every alignment.
    auto runs = makeBitmap(23, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 23; ++x) {
            // Blocks of four pixels cycle through opaque, clear and mixed, and each row starts one
            // block further on. In row 0, columns 0 to 3 are opaque, 4 to 7 clear and 8 to 11
            // mixed; row 1 starts with clear ones.
            const uint32_t kind = (x / 4 + y) % 3;
            const uint32_t rgb = next() & 0xFFFFFF;
            // Clear pixels keep a random colour, so a path that lets the colour of a clear pixel
            // through would show up as a mismatch.
            runs->setPixel32(x, y, kind == 0 ? (0xFF000000u | rgb) : kind == 1 ? rgb : (next() & 0xFF000000u) | rgb);
        }
    const Source sources[] = {{"opaque fill", filled(0xFF3366CC)},
                              {"partly transparent fill", filled(0x80FF8040)},
                              {"clear fill", filled(0x00FFFFFF)},
                              {"runs", runs}};
    const geom::ColorTransform tints[] = {{}, {0.9, 0.6, 1.0, 0.8}, {1, 1, 1, 0.5}, {0.5, 0.5, 0.5, 1, 10, 0, 0, 0}};
    struct Placement {
        const char* what;
        Matrix m;
    };
    // The offsets keep even the 23 pixel wide source wholly inside the 52 x 50 destination:
    // doubled it ends at 1 + 46 = 47, and turned it runs down from row 1 to row 24.
    const Placement placements[] = {{"at its scale", Matrix(1, 0, 0, 1, 3, 2)},
                                    {"at its scale, mirrored", Matrix(-1, 0, 0, 1, 30, 2)},
                                    {"doubled", Matrix(2, 0, 0, 2, 1, 1)},
                                    {"a quarter turn", Matrix(0, 1, -1, 0, 20, 1)}};
    for (const Source& source : sources) {
        for (const auto& tint : tints) {
            // The expected pixel is built from the single-pixel tint and composite functions, so
            // this test shows that the draw loop agrees with them, not that their arithmetic is
            // right.
            const pixel::FixedTint fixed = pixel::FixedTint::from(tint);
            for (const Placement& placement : placements) {
                for (uint32_t destAlpha : {0xFF000000u, 0x00000000u, 0x90000000u}) {
                    SCOPED_TRACE(std::string(source.what) + ", " + placement.what + ", tint alpha " +
                                 std::to_string(tint.alphaMultiplier) + ", destination alpha " +
                                 std::to_string(destAlpha >> 24));
                    auto dest = makeBitmap(52, 50);
                    for (int32_t y = 0; y < 50; ++y)
                        for (int32_t x = 0; x < 52; ++x) dest->setPixel32(x, y, destAlpha | (next() & 0xFFFFFF));
                    // The expected value is a composite over what was there before, which the draw
                    // overwrites.
                    const auto before = dest->clone();
                    draw(*dest, *source.bitmap, placement.m, false, BlendMode::NORMAL, tint);
                    // The check walks over destination pixels and asks which source pixel each one
                    // shows, so it needs the matrix from destination to source. Walking this way
                    // also covers the pixels that must stay unchanged.
                    Matrix inverse = placement.m;
                    inverse.invert();
                    int mismatches = 0;
                    for (int32_t y = 0; y < 50; ++y)
                        for (int32_t x = 0; x < 52; ++x) {
                            // Every placement maps pixel centres onto pixel centres.
                            const Point at = inverse.transformPoint(Point(x + 0.5, y + 0.5));
                            // The floor matters left of and above the image. When doubled,
                            // destination column 0 maps to (0.5 - 1) / 2 = -0.25; a bare cast
                            // would cut that to 0 and count it as inside, while the floor gives
                            // -1. Columns 1 and 2 map to 0.25 and 0.75, both source column 0.
                            const auto sx = static_cast<int32_t>(std::floor(at.x));
                            const auto sy = static_cast<int32_t>(std::floor(at.y));
                            const uint32_t d = before->getPixel32(x, y);
                            uint32_t want = d;
                            if (sx >= 0 && sy >= 0 && sx < source.bitmap->get_width() &&
                                sy < source.bitmap->get_height())
                                want = pixel::composite<BlendMode::NORMAL>(
                                    d, fixed.apply(source.bitmap->getPixel32(sx, sy)));
                            // Reports the first three wrong pixels of a combination by position;
                            // the check after the loops gives the total, so a broken path doesn't
                            // flood the log with thousands of lines.
                            if (dest->getPixel32(x, y) != want && ++mismatches <= 3)
                                ADD_FAILURE() << "pixel " << x << ", " << y;
                        }
                    EXPECT_EQ(mismatches, 0);
                }
            }
        }
    }
}

TEST(RasterDrawImage, PartlyTransparentOverPartlyTransparent) {
    auto src = makeBitmap(1, 1, 0x80FF0000);
    auto dest = makeBitmap(1, 1, 0x800000FF);
    draw(*dest, *src, Matrix());
    // The source covers 128/255 and lets 127/255 of the destination's alpha through: 128 + 64 =
    // 192, or 0xC0. Red's share of that is about two thirds (0xAA), and blue has the remaining
    // third (0x55).
    EXPECT_EQ(dest->getPixel32(0, 0), 0xC0AA0055u);
}

TEST(RasterDrawImage, BlendModesOnAKnownBackground) {
    // Worked for red, 0xC0 over 0x40: add passes 255 and stops at 0xFF, multiply gives 192 * 64 /
    // 255 = 48 (0x30), and screen gives 192 + 64 - 48 = 208 (0xD0). With source alpha 0x80 the
    // result lies halfway between the background and the full effect.
    struct Case {
        BlendMode mode;
        uint32_t source, expected;
    } cases[] = {
        {BlendMode::NORMAL, 0xFFC0A040, 0xFFC0A040},   {BlendMode::ADD, 0xFFC0A040, 0xFFFFC0C0},
        {BlendMode::MULTIPLY, 0xFFC0A040, 0xFF301420}, {BlendMode::SCREEN, 0xFFC0A040, 0xFFD0ACA0},
        {BlendMode::NORMAL, 0x80C0A040, 0xFF806060},   {BlendMode::ADD, 0x80C0A040, 0xFFA070A0},
        {BlendMode::MULTIPLY, 0x00C0A040, 0xFF402080},
    };
    for (const auto& c : cases) {
        auto dest = makeBitmap(1, 1, 0xFF402080);
        auto src = makeBitmap(1, 1, c.source);
        draw(*dest, *src, Matrix(), false, c.mode);
        EXPECT_EQ(dest->getPixel32(0, 0), c.expected) << int(c.mode) << " " << std::hex << c.source;
        // Over nothing every mode shows the source as it is.
        auto empty = makeBitmap(1, 1, 0);
        draw(*empty, *src, Matrix(), false, c.mode);
        // A source with zero alpha leaves the empty pixel at 0 in full; its colour is not carried
        // over.
        EXPECT_EQ(empty->getPixel32(0, 0), c.source >> 24 ? c.source : 0u);
    }
}

TEST(RasterDrawImage, ClipLimitsTheDraw) {
    auto src = makeBitmap(4, 4, 0xFFFFFFFF);
    auto dest = makeBitmap(4, 4);
    // The clip runs from 1 up to but not including 3 on both axes, so 2 x 2 pixels of the 4 x 4
    // source remain.
    raster::drawImage(*dest, *src, src->get_rect(), Matrix(), {}, BlendMode::NORMAL, {1, 1, 3, 3}, false);
    EXPECT_EQ(countChanged(*dest, 0), 4);
    EXPECT_EQ(dest->getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(dest->getPixel32(2, 2), 0xFFFFFFFFu);
}

TEST(RasterDrawImage, SourceRectangleSelectsAndDoesNotBleed) {
    // A 2x1 part of a 4x1 strip, magnified: its neighbours never show.
    auto src = makeBitmap(4, 1);
    // Green and blue are the selected part. Both the red pixel on the left and the white one on
    // the right have a full red channel, which the wanted two lack, so the mask below catches
    // bleeding from either side.
    const uint32_t strip[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int32_t x = 0; x < 4; ++x) src->setPixel32(x, 0, strip[x]);
    auto dest = makeBitmap(8, 4);
    // Source x 1..3 maps to destination x 0..8.
    raster::drawImage(*dest, *src, Rectangle(1, 0, 2, 1), Matrix(4, 0, 0, 4, -4, 0), {}, BlendMode::NORMAL,
                      whole(*dest), true);
    // Smoothing is on, so samples near the part's ends would reach for a neighbour if they were
    // not held to the rectangle. Column 0 samples at 1 + 0.5 / 4 = 1.125, left of green's centre
    // at 1.5, and must stay pure green.
    for (int32_t x = 0; x < 8; ++x) {
        const uint32_t p = dest->getPixel32(x, 0);
        EXPECT_EQ(p & 0xFF0000u, 0u) << x;  // no red from the left neighbour
        EXPECT_EQ(p >> 24, 0xFFu);
    }
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(dest->getPixel32(7, 3), 0xFF0000FFu);
}

TEST(RasterDrawImage, PartsDrawnThroughOneMatrixMeetWithoutSeamOrOverlap) {
    // Half-transparent, so a pixel covered twice would show.
    auto src = makeBitmap(8, 8, 0x80FFFFFF);
    // A turn, uneven scales and fractional offsets make the parts' edges cross pixels at odd
    // places, where rounding each part separately would leave gaps or double hits.
    Matrix m;
    m.rotate(0.37);
    m.scale(2.3, 1.7);
    m.translate(9.25, 3.5);
    auto single = makeBitmap(32, 32, 0xFF000000), parts = makeBitmap(32, 32, 0xFF000000);
    draw(*single, *src, m);
    for (double y : {0, 3})
        for (double x : {0, 5})
            raster::drawImage(*parts, *src, Rectangle(x, y, x ? 3 : 5, y ? 5 : 3), m, {}, BlendMode::NORMAL,
                              {0, 0, 32, 32}, false);
    // The four parts split the source at x 5 and y 3. Black shows through a gap, and white at half
    // alpha laid on twice comes out brighter, so equal pixels rule out both.
    EXPECT_EQ(fixtures::allPixels(*parts), fixtures::allPixels(*single));
    // Guards against two blank pictures passing as equal. The image covers about 64 * 2.3 * 1.7 =
    // 250 pixels before clipping.
    EXPECT_GT(countChanged(*single, 0xFF000000), 100);
}

TEST(RasterDrawImage, NearestAndSmoothingOnATwoByTwoSource) {
    auto src = makeBitmap(2, 2);
    src->setPixel32(0, 0, 0xFF000000);
    src->setPixel32(1, 0, 0xFFFF0000);
    src->setPixel32(0, 1, 0xFF0000FF);
    src->setPixel32(1, 1, 0xFFFFFFFF);
    auto nearest = makeBitmap(8, 8), smooth = makeBitmap(8, 8);
    draw(*nearest, *src, Matrix(4, 0, 0, 4, 0, 0), false);
    draw(*smooth, *src, Matrix(4, 0, 0, 4, 0, 0), true);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(nearest->getPixel32(x, y), src->getPixel32(x / 4, y / 4));
    // Corners are the source pixels themselves; in between, a blend.
    EXPECT_EQ(smooth->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(smooth->getPixel32(7, 7), 0xFFFFFFFFu);
    // Column 2 has its centre at 2.5 / 4 = 0.625 in the source, 0.125 past the centre of the black
    // pixel. Column 5 is at 1.375, so seven eighths of the way to red. Columns before the first
    // centre or after the last take the edge pixel unmixed.
    EXPECT_EQ(smooth->getPixel32(2, 0), 0xFF1F0000u);  // an eighth of the way to red
    EXPECT_EQ(smooth->getPixel32(5, 0), 0xFFDF0000u);
}

TEST(RasterDrawImage, SmoothingWeighsTransparentNeighboursByAlpha) {
    // A transparent black pixel next to opaque white must not grey the edge.
    auto src = makeBitmap(2, 1);
    src->setPixel32(0, 0, 0x00000000);
    src->setPixel32(1, 0, 0xFFFFFFFF);
    auto dest = makeBitmap(8, 4);
    draw(*dest, *src, Matrix(4, 0, 0, 4, 0, 0), true);
    for (int32_t x = 0; x < 8; ++x) {
        const uint32_t p = dest->getPixel32(x, 0);
        // Colour means something only where there is some alpha. Wherever there is, it must be
        // pure white, since the clear neighbour may lower the alpha but not darken the colour.
        if (p >> 24) {
            EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu) << x;
        }
    }
    EXPECT_EQ(dest->getPixel32(0, 0), 0u);
}

TEST(RasterDrawImage, BadInputDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto src = makeBitmap(4, 4, 0xFFFFFFFF);
    // Each entry breaks one thing and leaves the other argument usable, so a failure names the
    // check that let it through. All of them must end without a pixel drawn.
    struct Case {
        const char* name;
        Rectangle rect;
        Matrix m;
    } cases[] = {
        {"NaN in the matrix", src->get_rect(), Matrix(nan, 0, 0, 1, 0, 0)},
        {"infinite translation", src->get_rect(), Matrix(1, 0, 0, 1, inf, 0)},
        {"singular matrix", src->get_rect(), Matrix(1, 1, 1, 1, 0, 0)},
        {"zero scale", src->get_rect(), Matrix(0, 0, 0, 1, 0, 0)},
        {"absurd translation", src->get_rect(), Matrix(1, 0, 0, 1, 1e300, -1e300)},
        {"vanishing scale", src->get_rect(), Matrix(1e-12, 0, 0, 1e-12, 0, 0)},
        {"rectangle outside the source", Rectangle(10, 10, 4, 4), Matrix()},
        {"negative rectangle", Rectangle(0, 0, -4, 4), Matrix()},
        {"NaN rectangle", Rectangle(nan, 0, 4, 4), Matrix()},
    };
    for (const auto& c : cases) {
        auto dest = makeBitmap(8, 8);
        raster::drawImage(*dest, *src, c.rect, c.m, {}, BlendMode::NORMAL, whole(*dest), true);
        EXPECT_EQ(countChanged(*dest, 0), 0) << c.name;
    }
    // Bitmaps without pixels on either side, and an empty or inverted clip.
    testsupport::TraceCapture trace;
    auto none = makeBitmap(0, 0);
    auto dest = makeBitmap(4, 4);
    raster::drawImage(*dest, *none, Rectangle(0, 0, 1, 1), Matrix(), {}, BlendMode::NORMAL, whole(*dest), false);
    // The clip passed here is larger than the empty destination, so the draw must also limit
    // itself to the bitmap's own size.
    raster::drawImage(*none, *src, src->get_rect(), Matrix(), {}, BlendMode::NORMAL, {0, 0, 4, 4}, false);
    // Left 3 is beyond right 1, which counts as an empty area and not as one to be swapped round.
    raster::drawImage(*dest, *src, src->get_rect(), Matrix(), {}, BlendMode::NORMAL, {3, 3, 1, 1}, false);
    EXPECT_EQ(countChanged(*dest, 0), 0);
}

TEST(RasterDrawImage, HugeScalesStayInsideTheBitmap) {
    auto src = numbered(4, 4);
    // The scaled image gets up to 4e15 pixels wide, far beyond a 32-bit integer, so the range must
    // be clipped before it is converted. The point is that the draw returns and keeps within the
    // 16 x 16 pixels.
    for (double s : {1e6, 1e12, -1e15}) {
        auto dest = makeBitmap(16, 16);
        draw(*dest, *src, Matrix(s, 0, 0, s, 8, 8));
        EXPECT_LE(countChanged(*dest, 0), 16 * 16);
    }
}

TEST(RasterFillPolygon, RectangleCoversPixelCentresInside) {
    auto dest = makeBitmap(6, 5);
    const Point rect[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    raster::fillPolygon(*dest, rect, {}, 0xFF0000, 1.0, BlendMode::NORMAL, whole(*dest));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(dest->getPixel32(x, y), (x >= 1 && x < 4 && y >= 1 && y < 3) ? 0xFFFF0000u : 0u) << x << "," << y;
    // A sliver that covers only one pixel centre.
    auto thin = makeBitmap(4, 1);
    // From 0.6 to 2.4 only the centre 1.5 is inside; 0.5 and 2.5 just miss.
    const Point sliver[] = {{0.6, 0}, {2.4, 0}, {2.4, 1}, {0.6, 1}};
    raster::fillPolygon(*thin, sliver, {}, 0xFFFFFF, 1.0, BlendMode::NORMAL, whole(*thin));
    EXPECT_EQ(countChanged(*thin, 0), 1);
    EXPECT_EQ(thin->getPixel32(1, 0), 0xFFFFFFFFu);
}

TEST(RasterFillPolygon, EvenOddLeavesTheHole) {
    auto dest = makeBitmap(6, 6);
    const Point squares[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {2, 2}, {4, 2}, {4, 4}, {2, 4}};
    // Each entry is the index one past a contour's last point: points 0 to 3 make the outer
    // square, 4 to 7 the inner one. Both are wound the same way, so only the even-odd rule, not a
    // winding count, leaves the hole open.
    const int32_t ends[] = {4, 8};
    raster::fillPolygon(*dest, squares, ends, 0x00FF00, 1.0, BlendMode::NORMAL, whole(*dest));
    EXPECT_EQ(countChanged(*dest, 0), 36 - 4);
    EXPECT_EQ(dest->getPixel32(2, 2), 0u);
    EXPECT_EQ(dest->getPixel32(3, 3), 0u);
    EXPECT_EQ(dest->getPixel32(1, 1), 0xFF00FF00u);
}

TEST(RasterFillPolygon, FillsThatShareAnEdgeSplitItsPixelsExactly) {
    // A square cut along its diagonal into two triangles, both wound
    // clockwise, so each runs along the diagonal the other way. Pixel centres
    // lie exactly on the diagonal; at these sizes a crossing computed from
    // one end or the other differs in the last bit, which left the corner
    // pixel to neither triangle (6) or gave one pixel to both (5).
    for (int32_t n : {5, 6}) {
        const double s = n;
        const Point upperRight[] = {{0, 0}, {s, 0}, {s, s}};
        const Point lowerLeft[] = {{0, 0}, {s, s}, {0, s}};
        // Counts for each pixel how many of the two triangles filled it. Exactly 1 everywhere
        // means no gap (0) and no overlap (2). Each triangle gets a fresh bitmap, so one can't
        // hide the other.
        std::vector<int> cover(size_t(n * n), 0);
        for (const auto& triangle : {std::span<const Point>(upperRight), std::span<const Point>(lowerLeft)}) {
            auto part = makeBitmap(n, n);
            raster::fillPolygon(*part, triangle, {}, 0xFFFFFF, 1.0, BlendMode::NORMAL, whole(*part));
            const auto pixels = fixtures::allPixels(*part);
            for (size_t i = 0; i < pixels.size(); ++i) cover[i] += pixels[i] != 0;
        }
        for (int32_t i = 0; i < n * n; ++i) EXPECT_EQ(cover[size_t(i)], 1) << n << ": " << i % n << "," << i / n;
    }
}

TEST(RasterFillPolygon, AlphaBlendAndClip) {
    auto dest = makeBitmap(4, 4, 0xFF000000);
    const Point rect[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // The clip takes columns 0 and 1 only, so the later add meets two backgrounds: 0x80 + 0x40 =
    // 0xC0 on the left and 0x00 + 0x40 = 0x40 on the right.
    raster::fillPolygon(*dest, rect, {}, 0xFFFFFF, 0.5, BlendMode::NORMAL, {0, 0, 2, 4});
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFF808080u);
    EXPECT_EQ(dest->getPixel32(1, 3), 0xFF808080u);
    EXPECT_EQ(dest->getPixel32(2, 0), 0xFF000000u);
    raster::fillPolygon(*dest, rect, {}, 0x404040, 1.0, BlendMode::ADD, whole(*dest));
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFFC0C0C0u);
    EXPECT_EQ(dest->getPixel32(3, 3), 0xFF404040u);
}

TEST(RasterFillPolygon, ARectangleTakesItsFastPathWithTheScannedPixels) {
    // The same rectangle with an extra corner on its top edge is no longer
    // four corners and is scanned edge by edge: both must fill alike.
    struct Case {
        double x0, y0, x1, y1;
        double alpha;
        BlendMode blend;
        raster::Clip clip;
    };
    // Besides plain rectangles there are corners given in reverse order, edges far outside the
    // bitmap, a sliver from 2.2 to 2.4 that holds no pixel centre, a clip whose left lies beyond
    // its right, and coordinates of 1e300.
    const Case cases[] = {
        {1, 1, 7, 5, 1.0, BlendMode::NORMAL, {0, 0, 9, 7}},
        {0.5, 0.49, 6.5, 5.51, 1.0, BlendMode::NORMAL, {0, 0, 9, 7}},
        {7.3, 6.2, 0.7, 0.6, 0.5, BlendMode::NORMAL, {0, 0, 9, 7}},
        {-3, -2, 20, 30, 1.0, BlendMode::ADD, {0, 0, 9, 7}},
        {-3, -2, 20, 30, 0.7, BlendMode::SCREEN, {2, 1, 6, 5}},
        {2.2, 1.1, 2.4, 6.0, 1.0, BlendMode::NORMAL, {0, 0, 9, 7}},
        {1, 1, 7, 5, 1.0, BlendMode::MULTIPLY, {5, 0, 3, 7}},
        {1e300, 1, -1e300, 5, 1.0, BlendMode::NORMAL, {0, 0, 9, 7}},
    };
    for (const Case& c : cases) {
        // A partly transparent start makes alpha, colour and blend mode all affect the result, so
        // a difference between the two paths can't vanish under an opaque fill.
        auto fast = makeBitmap(9, 7, 0x80336699), scanned = makeBitmap(9, 7, 0x80336699);
        const Point corners[] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
        // Names the first corner again at the end and starts at another corner, which must still
        // be recognised as a rectangle.
        const Point closed[] = {{c.x0, c.y1}, {c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
        const Point extra[] = {{c.x0, c.y0}, {(c.x0 + c.x1) / 2, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
        raster::Clip box;
        // True tells that the shape is a rectangle, not that it has pixels: it is expected for the
        // sliver and the inverted clip as well.
        EXPECT_TRUE(raster::rectanglePixels(*fast, corners, {}, c.clip, box));
        EXPECT_TRUE(raster::rectanglePixels(*fast, closed, {}, c.clip, box));
        // Makes sure that the comparison picture really comes from the edge scan; were this shape
        // recognised too, the test would compare the fast path with itself.
        EXPECT_FALSE(raster::rectanglePixels(*fast, extra, {}, c.clip, box));
        raster::fillPolygon(*scanned, extra, {}, 0x20C040, c.alpha, c.blend, c.clip);
        for (const auto& shape : {std::span<const Point>(corners), std::span<const Point>(closed)}) {
            // Each shape is filled on a fresh copy, since a second blended fill on the same pixels
            // would add to the first.
            auto copy = fast->clone();
            raster::fillPolygon(*copy, shape, {}, 0x20C040, c.alpha, c.blend, c.clip);
            EXPECT_EQ(fixtures::allPixels(*copy), fixtures::allPixels(*scanned)) << c.x0 << "," << c.y0;
        }
    }
    // A turned square is not a rectangle of the fast path.
    auto dest = makeBitmap(4, 4);
    raster::Clip box;
    // It has four corners of equal distance like a square, so the corner count is not enough: the
    // sides must run along the axes.
    const Point diamond[] = {{2, 0}, {4, 2}, {2, 4}, {0, 2}};
    EXPECT_FALSE(raster::rectanglePixels(*dest, diamond, {}, whole(*dest), box));
}

TEST(RasterFillPolygon, BadInputDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto dest = makeBitmap(4, 4);
    const Point withNan[] = {{0, 0}, {nan, 0}, {4, 4}};
    raster::fillPolygon(*dest, withNan, {}, 0xFFFFFF, 1.0, BlendMode::NORMAL, whole(*dest));
    const Point two[] = {{0, 0}, {4, 4}};
    raster::fillPolygon(*dest, two, {}, 0xFFFFFF, 1.0, BlendMode::NORMAL, whole(*dest));
    const Point tri[] = {{0, 0}, {4, 0}, {0, 4}};
    // Claims five points where there are three, so the fill must check the ends against the points
    // before reading them.
    const int32_t badEnds[] = {5};
    raster::fillPolygon(*dest, tri, badEnds, 0xFFFFFF, 1.0, BlendMode::NORMAL, whole(*dest));
    raster::fillPolygon(*dest, tri, {}, 0xFFFFFF, 0.0, BlendMode::NORMAL, whole(*dest));
    // NaN fails every ordered comparison, so a test such as alpha <= 0 would let it pass; it needs
    // to be caught in its own right.
    raster::fillPolygon(*dest, tri, {}, 0xFFFFFF, nan, BlendMode::NORMAL, whole(*dest));
    EXPECT_EQ(countChanged(*dest, 0), 0);
    // Enormous coordinates are clipped, not overflowed.
    const Point huge[] = {{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}};
    raster::fillPolygon(*dest, huge, {}, 0xFFFFFF, 1.0, BlendMode::NORMAL, whole(*dest));
    // The shape surrounds the bitmap, so all 4 x 4 pixels are filled; drawing nothing would be
    // wrong here.
    EXPECT_EQ(countChanged(*dest, 0), 16);
}

}  // namespace raster_test
}  // namespace platform::display
