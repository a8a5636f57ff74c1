/*
 * Checks the pixel operations of `BitmapData` by comparing whole bitmaps with lists of 0xAARRGGBB
 * values written row by row. The tests share no state: they build small bitmaps with the fixtures,
 * call an operation and read the result back through `allPixels` or single pixel reads. Bitmaps
 * from `numbered` hold 0xFF000000 plus sixteen times the row plus the column, so an expected value
 * such as 0xFF000012 names the source pixel at x 2, y 1. Recurring themes are clipping at the
 * edges, opaque bitmaps whose alpha stays 0xFF, and operations whose source and destination are
 * the same bitmap.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapFixtures.h"
#include "support/TraceCapture.h"

namespace platform::display {
namespace bitmap_data_test {

using geom::Point;
using geom::Rectangle;

using fixtures::makeBitmap;
using fixtures::numbered;

TEST(BitmapData, BadSizesMakeAnEmptyBitmapAndOneTraceLine) {
    const std::pair<int32_t, int32_t> sizes[] = {
        {0, 4}, {4, 0}, {-1, 4}, {4, -7}, {BitmapData::kMaxSide + 1, 1}, {1, std::numeric_limits<int32_t>::max()}};
    for (auto [w, h] : sizes) {
        // The capture must exist before the bitmap does, since the line is traced during
        // construction. A new capture for each size keeps the expected count at one.
        testsupport::TraceCapture trace;
        auto b = makeBitmap(w, h, 0xFFFFFFFF);
        EXPECT_EQ(trace.lines.size(), 1u) << w << " x " << h;
        EXPECT_EQ(b->get_width(), 0);
        EXPECT_EQ(b->get_height(), 0);
        EXPECT_EQ(b->data(), nullptr);
        // Everything on it is a harmless no-op.
        b->fillRect(Rectangle(0, 0, 4, 4), 0xFF);
        b->setPixel32(0, 0, 1);
        b->floodFill(0, 0, 1);
        EXPECT_EQ(b->getPixel32(0, 0), 0u);
        EXPECT_TRUE(b->getVector(Rectangle(0, 0, 4, 4)).empty());
        EXPECT_EQ(b->clone()->get_width(), 0);
    }
}

TEST(BitmapData, OpaqueBitmapsKeepAlphaFull) {
    auto b = makeBitmap(2, 2, 0x00123456, false);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF123456u);
    b->setPixel32(1, 0, 0x10ABCDEF);
    b->fillRect(Rectangle(0, 1, 1, 1), 0);
    b->setVector(Rectangle(1, 1, 1, 1), {0x00000001});
    // An alpha multiplier of 0 would make the pixels transparent on a bitmap with alpha. It runs
    // last and over the whole bitmap, so the alpha of all four pixels is put to the test after the
    // other ways of writing.
    b->colorTransform(b->get_rect(), geom::ColorTransform(1, 1, 1, 0));
    EXPECT_EQ(fixtures::allPixels(*b), (std::vector<uint32_t>{0xFF123456, 0xFFABCDEF, 0xFF000000, 0xFF000001}));
}

TEST(BitmapData, PixelAccessOutsideReadsZeroAndWritesNothing) {
    auto b = makeBitmap(2, 2, 0x80FFFFFF);
    // In a 2 x 2 bitmap an unchecked (2, 0) would land on index 2, which is pixel (0, 1), so x and
    // y need separate range checks rather than one on the index. The smallest int32_t stands for
    // coordinates on which index arithmetic could overflow.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {std::numeric_limits<int32_t>::min(), 0}}) {
        EXPECT_EQ(b->getPixel32(x, y), 0u);
        EXPECT_EQ(b->getPixel(x, y), 0u);
        // Writing 0 over a fill of 0x80FFFFFF makes a stray write visible in the comparison after
        // the loop.
        b->setPixel32(x, y, 0);
        b->setPixel(x, y, 0);
    }
    EXPECT_EQ(fixtures::allPixels(*b), std::vector<uint32_t>(4, 0x80FFFFFF));
    // setPixel changes the colour and keeps the alpha; getPixel drops alpha.
    b->setPixel(1, 1, 0xFF123456);
    EXPECT_EQ(b->getPixel32(1, 1), 0x80123456u);
    EXPECT_EQ(b->getPixel(1, 1), 0x123456u);
}

TEST(BitmapData, CloneIsIndependentAndDisposeIsFinal) {
    auto b = numbered(3, 2);
    auto copy = b->clone();
    b->setPixel32(0, 0, 0);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(fixtures::allPixels(*copy).size(), 6u);
    b->dispose();
    // Disposing a second time must be harmless.
    b->dispose();
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->get_width(), 0);
    EXPECT_EQ(b->getPixel32(1, 1), 0u);
    // A disposed bitmap is accepted as destination and as source, and either way nothing is
    // copied. Pixel (1, 1) of the clone therefore still holds 0xFF000011 after all three calls.
    b->copyPixels(*copy, copy->get_rect(), Point());
    copy->copyPixels(*b, Rectangle(0, 0, 3, 2), Point());
    copy->draw(*b);
    EXPECT_EQ(copy->getPixel32(1, 1), 0xFF000011u);
    EXPECT_TRUE(b->clone()->isDisposed());
}

TEST(BitmapData, FillRectIsClippedAndTruncated) {
    auto b = makeBitmap(4, 3);
    // The bottom edge lies at -2 + 3.9 = 1.9 and is cut to 1, so row 1 stays untouched; rounding
    // would have filled it.
    b->fillRect(Rectangle(-2, -2, 4, 3.9), 0x11223344);  // covers x 0..1, y 0
    b->fillRect(Rectangle(3, 2, 100, 100), 0x55667788);
    // Converting NaN or 1e300 straight to an int32_t is undefined in C++, so such rectangles have
    // to be dealt with before any cast. No pixel may change here.
    b->fillRect(Rectangle(std::numeric_limits<double>::quiet_NaN(), 0, 1e300, -1), 0xFF);
    EXPECT_EQ(fixtures::allPixels(*b),
              (std::vector<uint32_t>{0x11223344, 0x11223344, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x55667788}));
}

TEST(BitmapData, CopyPixelsClipsToBothBitmaps) {
    auto src = numbered(4, 4);
    // Clipping the source rectangle moves the destination along with it. In the second case the
    // left edge -1 maps to x 0, so source column 0 lands at x 1 and the first destination pixel
    // stays 0. In the third, the point (-2, 1) drops source columns 0 and 1, and columns 2 and 3
    // land at x 0 and 1.
    struct Case {
        Rectangle rect;
        Point at;
        std::vector<uint32_t> expected;  // the 3x3 destination
    } cases[] = {
        {Rectangle(1, 1, 2, 2), Point(0, 0), {0xFF000011, 0xFF000012, 0, 0xFF000021, 0xFF000022, 0, 0, 0, 0}},
        // The rectangle reaches outside the source: only its inside is copied.
        {Rectangle(-1, 3, 3, 3), Point(0, 0), {0, 0xFF000030, 0xFF000031, 0, 0, 0, 0, 0, 0}},
        // The destination point is partly outside the destination.
        {Rectangle(0, 0, 4, 4), Point(-2, 1), {0, 0, 0, 0xFF000002, 0xFF000003, 0, 0xFF000012, 0xFF000013, 0}},
        {Rectangle(0, 0, 4, 4), Point(3, 0), std::vector<uint32_t>(9, 0)},
    };
    for (const auto& c : cases) {
        auto dest = makeBitmap(3, 3);
        dest->copyPixels(*src, c.rect, c.at);
        EXPECT_EQ(fixtures::allPixels(*dest), c.expected)
            << c.rect.x << "," << c.rect.y << " at " << c.at.x << "," << c.at.y;
    }
}

TEST(BitmapData, CopyPixelsAlphaHandling) {
    auto src = makeBitmap(2, 1, 0x80FF0000);
    src->setPixel32(1, 0, 0x00FFFFFF);
    // Without merging the source replaces the destination, alpha and all.
    auto plain = makeBitmap(2, 1, 0xFF0000FF);
    plain->copyPixels(*src, src->get_rect(), Point());
    EXPECT_EQ(fixtures::allPixels(*plain), (std::vector<uint32_t>{0x80FF0000, 0x00FFFFFF}));
    // Merging blends it over.
    auto merged = makeBitmap(2, 1, 0xFF0000FF);
    merged->copyPixels(*src, src->get_rect(), Point(), nullptr, nullptr, true);
    // Source alpha is 0x80, or 128 of 255: red gives 128 (0x80), the blue below keeps 127 (0x7F),
    // and alpha adds up to 255. The second source pixel has alpha 0, so its white leaves no trace.
    EXPECT_EQ(fixtures::allPixels(*merged), (std::vector<uint32_t>{0xFF80007F, 0xFF0000FF}));
    // An opaque destination takes the colours and stays opaque.
    auto opaque = makeBitmap(2, 1, 0xFF0000FF, false);
    // The colours are taken unblended, so even the fully transparent white pixel arrives as opaque
    // white.
    opaque->copyPixels(*src, src->get_rect(), Point());
    EXPECT_EQ(fixtures::allPixels(*opaque), (std::vector<uint32_t>{0xFFFF0000, 0xFFFFFFFF}));
    // An alpha bitmap scales the source alpha, read from alphaPoint onwards;
    // pixels beyond the alpha bitmap are not copied.
    auto mask = makeBitmap(3, 1, 0);
    mask->setPixel32(1, 0, 0x80000000);
    mask->setPixel32(2, 0, 0xFF000000);
    auto solid = makeBitmap(3, 1, 0xFF00FF00);
    auto masked = makeBitmap(3, 1, 0x11111111);
    const Point from(1, 0);
    // Destination x 0 reads mask x 1 and gets alpha 0x80, x 1 reads mask x 2 and gets 0xFF. x 2
    // would need mask x 3, which does not exist, so it keeps 0x11111111.
    masked->copyPixels(*solid, solid->get_rect(), Point(), mask.get(), &from);
    EXPECT_EQ(fixtures::allPixels(*masked), (std::vector<uint32_t>{0x8000FF00, 0xFF00FF00, 0x11111111}));
}

TEST(BitmapData, CopyPixelsWithinOneBitmapBehavesLikeMemmove) {
    // The four moves go down and right, up and left, straight down, and straight left. No single
    // copying order suits them all: moving down, for instance, has to start at the bottom row or
    // use a buffer, or rows would be overwritten before they are read.
    struct Case {
        Rectangle rect;
        Point at;
    } cases[] = {{Rectangle(0, 0, 3, 3), Point(1, 1)},
                 {Rectangle(1, 1, 3, 3), Point(0, 0)},
                 {Rectangle(0, 0, 4, 3), Point(0, 1)},
                 {Rectangle(1, 0, 3, 4), Point(0, 0)}};
    for (bool merge : {false, true}) {
        for (const auto& c : cases) {
            auto b = numbered(4, 4);
            auto expected = numbered(4, 4);
            const auto before = b->clone();
            // The reference result is copied from a separate clone, where source and destination
            // cannot overlap.
            expected->copyPixels(*before, c.rect, c.at, nullptr, nullptr, merge);
            b->copyPixels(*b, c.rect, c.at, nullptr, nullptr, merge);
            EXPECT_EQ(fixtures::allPixels(*b), fixtures::allPixels(*expected))
                << c.at.x << "," << c.at.y << " merge " << merge;
        }
    }
}

TEST(BitmapData, CopyChannelMovesOneChannel) {
    auto src = makeBitmap(2, 1, 0xFF112233);
    src->setPixel32(1, 0, 0x80445566);
    auto dest = makeBitmap(2, 1, 0xFFAABBCC);
    dest->copyChannel(*src, src->get_rect(), Point(), BitmapDataChannel::RED, BitmapDataChannel::ALPHA);
    EXPECT_EQ(fixtures::allPixels(*dest), (std::vector<uint32_t>{0x11AABBCC, 0x44AABBCC}));
    // The source is two pixels wide, but from x 1 only its first fits. That pixel's alpha 0xFF
    // replaces the blue 0xCC, and the alpha 0x44 from the copy before stays.
    dest->copyChannel(*src, src->get_rect(), Point(1, 0), BitmapDataChannel::ALPHA, BitmapDataChannel::BLUE);
    EXPECT_EQ(dest->getPixel32(1, 0), 0x44AABBFFu);
    // An opaque bitmap keeps its alpha; a channel must be a single channel bit.
    auto opaque = makeBitmap(1, 1, 0xFF000000, false);
    opaque->copyChannel(*src, src->get_rect(), Point(), BitmapDataChannel::RED, BitmapDataChannel::ALPHA);
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF000000u);
    // 3 has two bits set, and 16 is a single bit that belongs to no channel; source and
    // destination channel are both checked.
    EXPECT_THROW(dest->copyChannel(*src, src->get_rect(), Point(), 3, BitmapDataChannel::RED), core::Error);
    EXPECT_THROW(dest->copyChannel(*src, src->get_rect(), Point(), BitmapDataChannel::RED, 16), core::Error);
}

TEST(BitmapData, ThresholdComparesMaskedValues) {
    auto src = makeBitmap(4, 1);
    // The low bytes rise from 0x10 to 0x40 for the ordering tests under mask 0xFF, while the
    // alphas vary independently for the tests under mask 0xFF000000. Three values have the top bit
    // set and would be negative if compared as signed numbers.
    const uint32_t values[] = {0x00000010, 0xFF000020, 0x80000030, 0xFFFFFF40};
    for (int32_t x = 0; x < 4; ++x) src->setPixel32(x, 0, values[x]);
    struct Case {
        const char* op;
        uint32_t threshold, mask;
        int32_t count;
        std::vector<uint32_t> expected;  // with colour 1 and copySource false
    } cases[] = {
        {"<", 0x30, 0xFF, 2, {1, 1, 0xEE, 0xEE}},
        {"<=", 0x30, 0xFF, 3, {1, 1, 1, 0xEE}},
        {">", 0x30, 0xFF, 1, {0xEE, 0xEE, 0xEE, 1}},
        {">=", 0x30, 0xFF, 2, {0xEE, 0xEE, 1, 1}},
        {"==", 0xFF000000, 0xFF000000, 2, {0xEE, 1, 0xEE, 1}},
        {"!=", 0xFF000000, 0xFF000000, 2, {1, 0xEE, 1, 0xEE}},
        // Unsigned comparison: 0xFF... is the largest.
        {">", 0x7FFFFFFF, 0xFFFFFFFF, 3, {0xEE, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto dest = makeBitmap(4, 1, 0xEE);
        EXPECT_EQ(dest->threshold(*src, src->get_rect(), Point(), c.op, c.threshold, 1, c.mask), c.count) << c.op;
        EXPECT_EQ(fixtures::allPixels(*dest), c.expected) << c.op;
    }
    auto dest = makeBitmap(4, 1, 0xEE);
    // With copySource, pixels that fail the test are taken from the source instead of keeping the
    // destination's 0xEE.
    EXPECT_EQ(dest->threshold(*src, src->get_rect(), Point(), "<", 0x30, 1, 0xFF, true), 2);
    EXPECT_EQ(fixtures::allPixels(*dest), (std::vector<uint32_t>{1, 1, 0x80000030, 0xFFFFFF40}));
    EXPECT_THROW(dest->threshold(*src, src->get_rect(), Point(), "=<", 0), core::Error);
    // Within one bitmap, every test reads the pixels as they were.
    auto self = makeBitmap(3, 1, 5);
    // The count is what reveals a wrong reading order. Working in place from the left, x 1 would
    // already be 6 when tested, fail, and be copied as 6: the same pixels, but a count of 1
    // instead of 2.
    EXPECT_EQ(self->threshold(*self, Rectangle(0, 0, 2, 1), Point(1, 0), "==", 5, 6, 0xFFFFFFFF, true), 2);
    EXPECT_EQ(fixtures::allPixels(*self), (std::vector<uint32_t>{5, 6, 6}));
}

TEST(BitmapData, FloodFillStaysWithinItsRegion) {
    // Walls of colour 1 split the bitmap; diagonal neighbours do not connect.
    auto b = makeBitmap(5, 4, 0);
    for (int32_t y = 0; y < 4; ++y) b->setPixel32(2, y, 1);
    b->setPixel32(1, 1, 1);
    b->setPixel32(0, 2, 1);
    b->setPixel32(1, 3, 1);
    // The fill reaches (0, 0), (1, 0) and (0, 1). The empty pixel (1, 2) touches (0, 1) only at a
    // corner, so it stays 0.
    b->floodFill(0, 0, 7);
    EXPECT_EQ(fixtures::allPixels(*b), (std::vector<uint32_t>{7, 7, 1, 0, 0,  //
                                                              7, 1, 1, 0, 0,  //
                                                              1, 0, 1, 0, 0,  //
                                                              0, 1, 1, 0, 0}));
    b->floodFill(-1, 0, 9);
    // When old and new colour are equal, filled pixels still look unfilled, so a fill that looks
    // for the old colour might never end.
    b->floodFill(0, 0, 7);  // same colour: nothing to do
    EXPECT_EQ(b->getPixel32(0, 3), 0u);
}

TEST(BitmapData, FloodFillOfALargeMazeNeedsNoRecursion) {
    // A serpentine path through a 2000 x 2000 bitmap: every even row, and one
    // gap in each wall row between them, alternating sides.
    const int32_t n = 2000;
    auto b = makeBitmap(n, n, 0);
    // Row 1 is walled from x 0 to 1998 with its gap at x 1999, row 3 from x 1 to 1999 with its gap
    // at x 0. The open pixels thus form one long path, along which a call per pixel would nest far
    // too deep for the stack.
    for (int32_t y = 1; y < n; y += 2) b->fillRect(Rectangle(y % 4 == 1 ? 0 : 1, y, n - 1, 1), 1);
    b->floodFill(0, 0, 2);
    int64_t filled = 0;
    for (uint32_t p : fixtures::allPixels(*b)) filled += p == 2;
    // The 1000 even rows give 2,000,000 pixels and the 1000 wall rows one gap each, 2,001,000 in
    // all.
    EXPECT_EQ(filled, int64_t(n) * n / 2 + n / 2);
    EXPECT_EQ(b->getPixel32(n - 1, n - 2), 2u);
}

TEST(BitmapData, VectorsAndBytes) {
    auto b = numbered(3, 2);
    // The rectangle is clipped to columns 1 and 2 of both rows, so four values come back rather
    // than 25.
    EXPECT_EQ(b->getVector(Rectangle(1, 0, 5, 5)),
              (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000011, 0xFF000012}));
    // Bytes come out with alpha first, then red, green and blue.
    EXPECT_EQ(b->getPixels(Rectangle(2, 1, 1, 1)), (std::vector<uint8_t>{0xFF, 0, 0, 0x12}));
    b->setVector(Rectangle(0, 0, 2, 1), {0xA, 0xB});
    EXPECT_EQ(b->getVector(Rectangle(0, 0, 3, 1)), (std::vector<uint32_t>{0xA, 0xB, 0xFF000002}));
    testsupport::TraceCapture trace;
    // One value for three pixels: it goes to the first, the others keep theirs, and the shortage
    // is traced once.
    b->setVector(Rectangle(0, 1, 3, 1), {0xC});
    EXPECT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(b->getVector(Rectangle(0, 1, 3, 1)), (std::vector<uint32_t>{0xC, 0xFF000011, 0xFF000012}));
}

TEST(BitmapData, ColorTransformOfARectangle) {
    auto b = makeBitmap(2, 1, 0xFF808080);
    // Red halves from 0x80 to 0x40, green is unchanged, blue would be 128 - 200 and stops at 0,
    // and alpha 127.5 rounds up to 0x80. The pixel at x 0 lies outside the rectangle.
    b->colorTransform(Rectangle(1, 0, 1, 1), geom::ColorTransform(0.5, 1, 1, 0.5, 0, 0, -200, 0));
    EXPECT_EQ(fixtures::allPixels(*b), (std::vector<uint32_t>{0xFF808080, 0x80408000}));
}

TEST(BitmapData, DrawOfABitmap) {
    auto src = numbered(2, 2);
    auto dest = makeBitmap(4, 4);
    const geom::Matrix shift(1, 0, 0, 1, 1, 1);
    const Rectangle clip(0, 0, 2.4, 4);
    const geom::ColorTransform red(1, 1, 1, 1, 255, 0, 0, 0);
    // The shift puts source (0, 0) at (1, 1), and the offset of 255 fills its red. Source (1, 0)
    // would land at (2, 1), but the clip ends at x 2.4 and a partly covered column is not drawn.
    dest->draw(*src, &shift, &red, BlendMode::NORMAL, &clip);
    EXPECT_EQ(dest->getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(dest->getPixel32(1, 2), 0xFFFF0010u);
    EXPECT_EQ(dest->getPixel32(2, 1), 0u);  // outside the clip
    // Drawing a bitmap into itself reads what was there before.
    auto self = numbered(2, 1);
    const geom::Matrix right(1, 0, 0, 1, 1, 0);
    // Pixel 0 lands on pixel 1, whose own value would land at x 2 and is clipped. Drawing does not
    // clear pixel 0, so both end as 0xFF000000.
    self->draw(*self, &right);
    EXPECT_EQ(fixtures::allPixels(*self), (std::vector<uint32_t>{0xFF000000, 0xFF000000}));
}

}  // namespace bitmap_data_test
}  // namespace platform::display
