/*
 * Checks mainly what Graphics records: drawing calls become a list of fill, line and tile
 * commands, and fill(i), line(i) and tiles(i) count within their own kind, not along the whole
 * list. Curves are stored as flattened points, bounds() follows what was recorded, and clear()
 * empties the record but keeps its buffers for the next frame. One test also draws a shape into a
 * bitmap, to see a curve as the edge of a fill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"

namespace display_graphics_test {

using platform::display::Graphics;
using platform::display::Tilesheet;
using platform::geom::Point;
using Kind = Graphics::Command::Kind;

// Gives the whole sequence at once, so that number and order are checked before a test indexes
// into a command.
std::vector<Kind> kinds(const Graphics& g) {
    std::vector<Kind> out;
    for (const auto& c : g.commands()) out.push_back(c.kind);
    return out;
}

TEST(Graphics, PathFillRecordsContoursClosedOnTheirOwn) {
    Graphics g;
    // The top byte of the colour is dropped; opacity comes from the second argument.
    g.beginFill(0xFF123456, 0.5);
    g.moveTo(0, 0);
    g.lineTo(10, 0);
    g.lineTo(10, 10);
    g.moveTo(20, 20);  // a second contour
    g.lineTo(30, 20);
    g.lineTo(30, 30);
    g.lineTo(20, 30);
    g.moveTo(50, 50);  // two points enclose nothing: dropped
    g.lineTo(60, 60);
    g.endFill();
    ASSERT_EQ(kinds(g), (std::vector<Kind>{Kind::Fill}));
    const auto& f = g.fill(0);
    EXPECT_EQ(f.rgb, 0x123456u);
    EXPECT_EQ(f.alpha, 0.5);
    EXPECT_EQ(f.points.size(), 7u);
    // Each entry is the index one past a contour's last point: points 0 to 2 form the first
    // contour, 3 to 6 the second.
    EXPECT_EQ(f.contourEnds, (std::vector<int32_t>{3, 7}));

    g.lineTo(100, 100);  // neither filling nor stroking: nothing
    g.beginFill(0);
    g.endFill();  // nothing drawn: no command left
    EXPECT_EQ(g.commands().size(), 1u);
}

TEST(Graphics, OpenFillIsDrawableBeforeEndFill) {
    Graphics g;
    g.beginFill(0xFFFFFF);
    g.lineTo(10, 0);  // starts at the pen (0, 0)
    g.lineTo(10, 10);
    // Reading an open fill already shows its contour as ended. The pen's start counts as a point,
    // so two lineTo calls give three.
    const auto& f = g.fill(0);
    EXPECT_EQ(f.points.size(), 3u);
    EXPECT_EQ(f.contourEnds, (std::vector<int32_t>{3}));
}

TEST(Graphics, LineStyleStrokesOverTheFillOfTheSameShape) {
    Graphics g;
    g.lineStyle(2, 0xFF00FF, 0.75);
    g.beginFill(0x00FF00);
    g.drawRect(1, 2, 3, 4);
    g.endFill();
    ASSERT_EQ(kinds(g), (std::vector<Kind>{Kind::Fill, Kind::Line}));
    EXPECT_EQ(g.fill(0).points.size(), 4u);
    const auto& l = g.line(0);
    EXPECT_EQ(l.thickness, 2);
    EXPECT_EQ(l.rgb, 0xFF00FFu);
    EXPECT_EQ(l.alpha, 0.75);
    ASSERT_EQ(l.points.size(), 5u);  // closed outline
    EXPECT_TRUE(l.points.front().equals(l.points.back()));
    // The rectangle covers 1..4 by 2..6; a stroke of 2 adds 1 on each side, giving 0..5 by 1..7.
    EXPECT_TRUE(g.bounds().equals({0, 1, 5, 6}));  // half the thickness outside

    // A thickness of NaN switches the stroke off, so the next lineTo adds no command. Zero,
    // further down, does not.
    g.lineStyle(std::nan(""));
    g.moveTo(0, 0);
    g.lineTo(5, 5);
    EXPECT_EQ(g.commands().size(), 2u);
    g.lineStyle(0);  // a hairline still strokes
    g.lineTo(6, 6);
    g.lineTo(7, 6);
    ASSERT_EQ(g.commands().size(), 3u);
    EXPECT_EQ(g.line(1).points.size(), 3u);
}

TEST(Graphics, CurvesAreFlattenedOntoTheirOutlines) {
    Graphics g;
    g.beginFill(0);
    g.drawCircle(10, 20, 5);
    const auto& circle = g.fill(0).points;
    ASSERT_GE(circle.size(), 12u);
    for (const auto& p : circle) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 5, 1e-9);

    g.clear();
    g.beginFill(0);
    g.drawEllipse(0, 0, 40, 10);
    auto b = g.bounds();
    // A polygon with its points on the ellipse meets the box only if it has a vertex at each of
    // the four extremes, so the tight tolerance also pins where the flattening puts its points.
    EXPECT_NEAR(b.x, 0, 1e-9);
    EXPECT_NEAR(b.y, 0, 1e-9);
    EXPECT_NEAR(b.get_right(), 40, 1e-9);
    EXPECT_NEAR(b.get_bottom(), 10, 1e-9);

    g.clear();
    g.beginFill(0);
    g.drawRoundRect(0, 0, 100, 50, 20);
    b = g.bounds();
    EXPECT_NEAR(b.x, 0, 1e-9);
    EXPECT_NEAR(b.y, 0, 1e-9);
    EXPECT_NEAR(b.get_right(), 100, 1e-9);
    EXPECT_NEAR(b.get_bottom(), 50, 1e-9);
    for (const auto& p : g.fill(0).points) {
        // No point reaches a square corner of the rectangle.
        EXPECT_FALSE((p.x == 0 || p.x == 100) && (p.y == 0 || p.y == 50));
    }
}

TEST(Graphics, CurveToRunsFromThePenAlongTheQuadraticCurve) {
    using platform::display::CapsStyle;
    using platform::display::JointStyle;
    using platform::display::LineScaleMode;
    Graphics g;
    // A full line style is taken; the stroke is recorded as any other.
    g.lineStyle(1, 0xFFFFFF, 1, true, LineScaleMode::NONE, CapsStyle::SQUARE, JointStyle::MITER, 10);
    g.moveTo(0, 0);
    g.curveTo(10, 20, 20, 0);  // the curve (20 t, 40 t (1 - t)), its top at (10, 10)
    ASSERT_EQ(kinds(g), (std::vector<Kind>{Kind::Line}));
    const auto& points = g.line(0).points;
    ASSERT_GE(points.size(), 3u);
    EXPECT_TRUE(points.front().equals({0, 0}));
    EXPECT_TRUE(points.back().equals({20, 0}));  // the anchor itself
    double top = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // x is 20 t on this curve, so t can be read back from each point, which must then lie on
        // the curve itself.
        const double t = points[i].x / 20;
        EXPECT_NEAR(points[i].y, 40 * t * (1 - t), 1e-9) << i;
        if (i > 0 && points[i - 1].x <= 10 && points[i].x >= 10) {
            // Finds the height of the chord at x = 10, whether or not a point falls exactly there.
            const double along = (10 - points[i - 1].x) / (points[i].x - points[i - 1].x);
            top = points[i - 1].y + (points[i].y - points[i - 1].y) * along;
        }
    }
    EXPECT_GE(top, 9.75);  // the chords keep within a quarter pixel of the curve

    // A curve with its control point on the chord is one straight segment,
    // and it starts where the last one ended.
    const size_t before = points.size();
    g.curveTo(30, 0, 40, 0);
    // points still names the stroke already begun, so growing by one shows that no new command was
    // started.
    ASSERT_EQ(points.size(), before + 1);
    EXPECT_TRUE(points.back().equals({40, 0}));

    // In a fill the curve is an edge of the contour.
    auto shape = core::make<platform::display::Shape>();
    shape->get_graphics().beginFill(0xFFFFFF);
    shape->get_graphics().curveTo(10, 20, 20, 0);
    shape->get_graphics().endFill();
    auto bitmap = core::make<platform::display::BitmapData>(20, 12, true, 0);
    bitmap->draw(*shape);
    // The curve peaks at y = 10 and stands at 9.975 over the middle of both columns, so rows 0 to
    // 9 are painted and row 10 is not. The fill closes along y = 0.
    for (int32_t x : {9, 10}) {
        int32_t filled = 0;
        for (int32_t y = 0; y < 12; ++y) filled += bitmap->getPixel32(x, y) != 0;
        EXPECT_EQ(filled, 10) << x;
    }
}

// A call with even one bad number is dropped whole and the pen stays put. What is left is (0, 0),
// (4, 0), (4, 4): one command of three points.
TEST(Graphics, NonFiniteCoordinatesAreIgnored) {
    Graphics g;
    g.beginFill(0);
    g.drawRect(0, 0, std::nan(""), 5);
    g.drawCircle(INFINITY, 0, 5);
    g.moveTo(0, 0);
    g.lineTo(std::nan(""), 1);
    g.curveTo(1, INFINITY, 2, 2);
    g.curveTo(1, 1, std::nan(""), 2);
    g.lineTo(4, 0);
    g.lineTo(4, 4);
    g.endFill();
    ASSERT_EQ(g.commands().size(), 1u);
    EXPECT_EQ(g.fill(0).points.size(), 3u);
}

TEST(Graphics, ClearKeepsStorageAndTileValuesAreCopied) {
    auto sheet = core::make<Tilesheet>(core::make<platform::display::BitmapData>(4, 4));
    sheet->addTileRect({0, 0, 2, 2});
    Graphics g;
    std::vector<double> values = {1, 2, 0, 3, 4, 0};
    // Two equal frames let the buffers reach their working size before their addresses are taken
    // below.
    for (int frame = 0; frame < 2; ++frame) {
        g.clear();
        g.beginFill(0xFF0000);
        g.drawRect(0, 0, 8, 8);
        g.endFill();
        g.appendTiles(sheet, values, true, 0);
    }
    const Point* fillStorage = g.fill(0).points.data();
    const double* tileStorage = g.tileValues(0).data();
    g.clear();
    EXPECT_TRUE(g.commands().empty());
    EXPECT_TRUE(g.bounds().isEmpty());
    g.beginFill(0xFF0000);
    g.drawRect(1, 1, 2, 2);
    g.appendTiles(sheet, values, false, 0);
    EXPECT_EQ(g.fill(0).points.data(), fillStorage);
    EXPECT_EQ(g.tileValues(0).data(), tileStorage);

    values[0] = 99;  // the caller reuses its array at once
    const std::span<const double> kept = g.tileValues(0);
    EXPECT_EQ(std::vector<double>(kept.begin(), kept.end()), (std::vector<double>{1, 2, 0, 3, 4, 0}));
    EXPECT_EQ(g.tiles(0).sheet.get(), sheet.get());
}

TEST(Graphics, TileBatchesOfChangingSizesShareTheStorageOfEarlierFrames) {
    auto sheet = core::make<Tilesheet>(core::make<platform::display::BitmapData>(4, 4));
    sheet->addTileRect({0, 0, 2, 2});
    Graphics g;
    const std::vector<double> big(300, 0.0), small = {1, 2, 0};
    g.appendTiles(sheet, big, false, 0);
    const double* storage = g.tileValues(0).data();
    // Then more batches, smaller and of other sizes, in the same room.
    g.clear();
    // These batches need 50 times 3 values and the last one 150, together exactly the 300 that big
    // took, so they fit without growing. Each append stays a command of its own, which makes 51.
    for (int i = 0; i < 50; ++i) g.appendTiles(sheet, small, false, i % 2);
    g.appendTiles(sheet, std::span<const double>(big).first(150), false, 0);
    EXPECT_EQ(g.tileValues(0).data(), storage);
    ASSERT_EQ(g.commands().size(), 51u);
    EXPECT_EQ(g.tileValues(49)[0], 1);
    EXPECT_EQ(g.tileValues(50).size(), 150u);
    EXPECT_EQ(g.tiles(49).flags, 1);
}

TEST(Graphics, TileBoundsFollowTheRecordTransform) {
    auto sheet = core::make<Tilesheet>(core::make<platform::display::BitmapData>(4, 4));
    Point centre(1, 1);
    sheet->addTileRect({2, 2, 2, 2}, &centre);
    Graphics g;
    const double record[] = {10, 10, 0, 2, 0, 0, 3};  // x, y, id, a, b, c, d
    g.appendTiles(sheet, record, false, Tilesheet::TILE_TRANS_2x2);
    // The tile's corners lie 1 from its centre point in x and y. Scaled by 2 and 3 they reach 2
    // and 3 from (10, 10), which is 8..12 by 7..13.
    EXPECT_TRUE(g.bounds().equals({8, 7, 4, 6}));
}

}  // namespace display_graphics_test
