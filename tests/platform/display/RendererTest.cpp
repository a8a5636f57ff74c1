/*
 * Checks whole rendered frames: display objects are put on a stage, drawing commands are recorded
 * in their graphics, and the renderer's output is compared pixel by pixel. Scene holds the usual
 * set-up of stage, sprite, tile sheet and renderer, and picture() turns an area of the frame into
 * letters, so that expected results can be written as small drawings. The renderer hands out a
 * reference to a frame that it reuses, so pixels must be read or copied before the next render.
 * The last tests cover what is carried from one frame to the next: clearing around an opaque first
 * rectangle, and the kept backdrop.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/BackdropPicture.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "support/SanitizerAllocations.h"

namespace renderer_test {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::display::BlendMode;
using platform::display::Renderer;
using platform::display::Shape;
using platform::display::Sprite;
using platform::display::Stage;
using platform::display::StageScaleMode;
using platform::display::Tilesheet;
using platform::geom::Point;
using platform::geom::Rectangle;

// Alpha is the top byte, then red, green and blue. Commands such as beginFill take the colour
// without alpha, so 0xFF0000 there shows up as kRed in the frame.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Channels may differ by one step of rounding.
::testing::AssertionResult near(uint32_t actual, uint32_t expected) {
    // Compares byte by byte, alpha included. Comparing the packed numbers would not work, as a
    // step of one in red changes the whole by 0x10000.
    for (int shift = 0; shift < 32; shift += 8) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// The pixels of a window-sized frame as rows of text, one letter per pixel,
// so a failing picture shows itself.
std::string picture(const BitmapData& frame, int32_t x0, int32_t y0, int32_t w, int32_t h) {
    // The area is given in window pixels as a corner and a size. Each row ends in a line break,
    // the last one too, so the expected texts must do the same.
    std::string out;
    for (int32_t y = y0; y < y0 + h; ++y) {
        for (int32_t x = x0; x < x0 + w; ++x) {
            switch (frame.getPixel32(x, y)) {
                case kRed:
                    out += 'r';
                    break;
                case kGreen:
                    out += 'g';
                    break;
                case kBlue:
                    out += 'b';
                    break;
                case kWhite:
                    out += 'W';
                    break;
                case kBlack:
                    out += '.';
                    break;
                // Only exact matches get a letter, so a pixel that is slightly blended shows as a
                // question mark and fails the comparison.
                default:
                    out += '?';
                    break;
            }
        }
        out += '\n';
    }
    return out;
}

// Each match adds 1, as a bool counts as 0 or 1. Counting a colour over the full frame also finds
// pixels drawn where no one looked for them.
int32_t countPixels(const BitmapData& frame, uint32_t color) {
    int32_t n = 0;
    for (int32_t y = 0; y < frame.get_height(); ++y)
        for (int32_t x = 0; x < frame.get_width(); ++x) n += frame.getPixel32(x, y) == color;
    return n;
}

// A small window with a black stage, one sprite and a 2 x 2 tile picture:
//   r g
//   b W
// registered as tile 0 with its centre in the middle.
struct Scene {
    core::Ref<Stage> stage;
    core::Ref<Sprite> sprite = core::make<Sprite>();
    core::Ref<BitmapData> image = core::make<BitmapData>(2, 2, true, 0);
    core::Ref<Tilesheet> sheet;
    // Each scene has a renderer of its own, so no frame or kept picture passes from one case to
    // the next.
    Renderer renderer;

    explicit Scene(int32_t w = 8, int32_t h = 8) : stage(core::make<Stage>(w, h, 0x000000)) {
        // Without scaling, one stage unit is one window pixel, and the positions in the tests can
        // be read straight off the frame.
        stage->set_scaleMode(StageScaleMode::NO_SCALE);
        stage->addChild(sprite);
        image->setPixel32(0, 0, kRed);
        image->setPixel32(1, 0, kGreen);
        image->setPixel32(0, 1, kBlue);
        image->setPixel32(1, 1, kWhite);
        sheet = core::make<Tilesheet>(image);
        Point centre(1, 1);
        // With the centre at (1, 1) a tile drawn at (4, 4) covers pixels 3 and 4 on both axes.
        // Tiles registered without a centre are placed by their top left corner instead.
        sheet->addTileRect({0, 0, 2, 2}, &centre);
    }
    const BitmapData& render() { return renderer.renderStage(*stage); }
    // Adds a rectangle to what the sprite's graphics already hold and doesn't clear them, so a
    // test that wants a new picture must call clear() first.
    void fillRect(Sprite& s, double x, double y, double w, double h, uint32_t rgb = 0xFFFFFF, double alpha = 1) {
        s.get_graphics().beginFill(rgb, alpha);
        s.get_graphics().drawRect(x, y, w, h);
        s.get_graphics().endFill();
    }
};

TEST(Renderer, TilePlacementRotationAndFlips) {
    // The four numbers are the tile's matrix, applied about its centre. For the quarter turn (0,
    // 1, -1, 0) a point (x, y) goes to (-y, x), so red at (-0.5, -0.5) moves to (0.5, -0.5), the
    // top right.
    const struct {
        const char* what;
        double a, b, c, d;
        const char* expected;  // the 2 x 2 pixels at (3, 3)
    } cases[] = {
        {"as is", 1, 0, 0, 1, "rg\nbW\n"},
        {"quarter turn clockwise", 0, 1, -1, 0, "br\nWg\n"},
        {"flipped horizontally", -1, 0, 0, 1, "gr\nWb\n"},
        {"flipped vertically", 1, 0, 0, -1, "bW\nrg\n"},
        {"half turn", -1, 0, 0, -1, "Wb\ngr\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        // With these flags a record is x, y, tile number, the four matrix numbers and a last 1.
        // The record's length must fit the flags, since records follow each other without a
        // separator.
        const double record[] = {4, 4, 0, c.a, c.b, c.c, c.d, 1};
        s.sheet->drawTiles(s.sprite->get_graphics(), record, false, 0x18);
        const BitmapData& frame = s.render();
        EXPECT_EQ(picture(frame, 3, 3, 2, 2), c.expected);
        // The tile covers four of the 64 pixels, and the rest must still show the black stage.
        EXPECT_EQ(countPixels(frame, kBlack), 64 - 4);
    }
}

TEST(Renderer, SmoothingFlagOfTheBatchReachesThePixels) {
    for (bool smooth : {false, true}) {
        Scene s(16, 4);
        // The top row (red, green) stretched four times: smoothing blends
        // the two colours where they meet, nearest sampling never does.
        auto sheet = core::make<Tilesheet>(s.image);
        // This tile has no centre and takes the top row only, so blue and white can't get into the
        // count of mixed pixels below.
        sheet->addTileRect({0, 0, 2, 1});
        const double record[] = {0, 0, 0, 4, 0, 0, 1, 1};
        sheet->drawTiles(s.sprite->get_graphics(), record, smooth, 0x18);
        const BitmapData& frame = s.render();
        int32_t mixed = 0;
        // The stretched tile fills columns 0 to 7 of row 0, red first and then green. Any other
        // colour there must come from blending the two.
        for (int32_t x = 0; x < 8; ++x) mixed += frame.getPixel32(x, 0) != kRed && frame.getPixel32(x, 0) != kGreen;
        // Checks both directions: blended pixels must appear with the flag and must be absent
        // without it.
        EXPECT_EQ(mixed > 0, smooth);
    }
}

TEST(Renderer, TileCentreLandsOnThePositionThroughTheObjectsTransform) {
    Scene s;
    // The sprite's scale applies to the tile's position as well as its size: x 1 becomes 2 + 2 * 1
    // = 4, and the tile is 4 pixels wide, from 2 to 6. Height and y stay as they are.
    s.sprite->set_x(2);
    s.sprite->set_scaleX(2);
    const double record[] = {1, 3, 0, 1, 0, 0, 1, 1};
    s.sheet->drawTiles(s.sprite->get_graphics(), record, false, 0x18);
    // Centre at sprite (1, 3) = window (4, 3); the tile is 4 x 2 pixels.
    EXPECT_EQ(picture(s.render(), 2, 2, 4, 2), "rrgg\nbbWW\n");
}

TEST(Renderer, OnePixelTileScaledToTheWholeStageCoversItExactly) {
    Scene s(650, 370);
    auto one = core::make<BitmapData>(1, 1, true, kWhite);
    auto sheet = core::make<Tilesheet>(one);
    Point centre(0.5, 0.5);
    sheet->addTileRect({0, 0, 1, 1}, &centre);
    // The centre is half a pixel in, which the scale turns into 320 and 180, so the tile's top
    // left corner falls exactly on 0, 0.
    const double record[] = {320, 180, 0, 640, 0, 0, 360, 1};
    sheet->drawTiles(s.sprite->get_graphics(), record, false, 0x18);
    const BitmapData& frame = s.render();
    // The window is larger than the scaled tile, so a row or column too many would raise this
    // count and not disappear at the window's edge.
    EXPECT_EQ(countPixels(frame, kWhite), 640 * 360);
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 359}, {639, 359}}) EXPECT_EQ(frame.getPixel32(x, y), kWhite);
    EXPECT_EQ(frame.getPixel32(640, 0), kBlack);
    EXPECT_EQ(frame.getPixel32(0, 360), kBlack);
}

TEST(Renderer, TileTintAndAlphaCombineWithTheObjectsAlphaAndColourTransform) {
    // All factors multiply: three alphas of 0.5 leave 0.125, and 255 * 0.125 is about 32, or 0x20.
    // In the last two rows the tile's tint and the object's red multiplier each remove channels,
    // and both removals must show.
    const struct {
        const char* what;
        double r, g, b, tileAlpha, objectAlpha, parentAlpha, objectRedMultiplier;
        uint32_t white;  // what the white pixel becomes over black
    } cases[] = {
        {"no tint", 1, 1, 1, 1, 1, 1, 1, kWhite},
        {"tint to yellow", 1, 1, 0, 1, 1, 1, 1, 0xFFFFFF00},
        {"tile alpha", 1, 1, 1, 0.5, 1, 1, 1, 0xFF808080},
        {"tile, object and parent alpha multiply", 1, 1, 1, 0.5, 0.5, 0.5, 1, 0xFF202020},
        {"object colour transform after the tint", 0, 1, 1, 1, 1, 1, 0, 0xFF00FFFF},
        {"tint and object colour transform", 1, 0, 1, 1, 1, 1, 0, 0xFF0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        auto parent = core::make<Sprite>();
        s.stage->addChild(parent);
        // The scene had put the sprite directly on the stage; moving it under the new parent is
        // what lets the parent's alpha reach it.
        parent->addChild(s.sprite);
        parent->set_alpha(c.parentAlpha);
        s.sprite->set_alpha(c.objectAlpha);
        platform::geom::ColorTransform ct;
        ct.redMultiplier = c.objectRedMultiplier;
        // Set after the alpha, with its own alpha multiplier left alone. The expected 0x20 holds
        // only if the alpha set before survives this; if it were reset, the result would be 0x40.
        s.sprite->set_colorTransform(ct);
        // These flags call for three colour factors between the matrix and the alpha, which makes
        // the record eleven numbers long.
        const double record[] = {4, 4, 0, 1, 0, 0, 1, c.r, c.g, c.b, c.tileAlpha};
        s.sheet->drawTiles(s.sprite->get_graphics(), record, false, 0x1C);
        // The tile's centre is at (4, 4), so this pixel is its lower right one, the white one.
        // Several multiplications are rounded on the way, hence the tolerance.
        EXPECT_TRUE(near(s.render().getPixel32(4, 4), c.white));
    }
}

TEST(Renderer, BlendModesOfBatchesAndObjects) {
    // Add gives 0x80 + 0x40 = 0xC0, multiply 128 * 64 / 255 = 32 (0x20), and screen 128 + 64 - 32
    // = 160 (0xA0). The last row sets the two ways against each other: 0xC0 shows that the batch
    // wins, 0x20 would mean the object did.
    const struct {
        const char* what;
        int32_t batchBits;
        BlendMode objectMode;
        uint32_t expected;  // 0x808080 drawn over 0x404040
    } cases[] = {
        {"normal", 0, BlendMode::NORMAL, 0xFF808080},
        {"add bit", Tilesheet::TILE_BLEND_ADD, BlendMode::NORMAL, 0xFFC0C0C0},
        {"multiply bit", Tilesheet::TILE_BLEND_MULTIPLY, BlendMode::NORMAL, 0xFF202020},
        {"screen bit", Tilesheet::TILE_BLEND_SCREEN, BlendMode::NORMAL, 0xFFA0A0A0},
        {"object add", 0, BlendMode::ADD, 0xFFC0C0C0},
        {"object screen", 0, BlendMode::SCREEN, 0xFFA0A0A0},
        {"batch bits override the object", Tilesheet::TILE_BLEND_ADD, BlendMode::MULTIPLY, 0xFFC0C0C0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.stage->set_color(0x404040);
        auto gray = core::make<BitmapData>(2, 2, true, 0xFF808080);
        auto sheet = core::make<Tilesheet>(gray);
        sheet->addTileRect({0, 0, 2, 2});
        s.sprite->set_blendMode(c.objectMode);
        const double record[] = {3, 3, 0, 1, 0, 0, 1, 1};
        // The blend bits share one number with the flags that describe the record, so they can be
        // added without changing the record's layout.
        sheet->drawTiles(s.sprite->get_graphics(), record, false, 0x18 | c.batchBits);
        const BitmapData& frame = s.render();
        EXPECT_TRUE(near(frame.getPixel32(3, 3), c.expected));
        // This is the pixel just left of the tile and must keep the plain stage colour.
        EXPECT_EQ(frame.getPixel32(2, 3), 0xFF404040u);
    }
}

TEST(Renderer, VectorFillsTakeTheObjectsBlendModeAndChildrenInheritIt) {
    Scene s;
    s.stage->set_color(0x404040);
    s.fillRect(*s.sprite, 0, 0, 2, 2, 0x808080);
    // The child gets no blend mode of its own, so any adding seen in its pixels must come from the
    // parent.
    auto child = core::make<Shape>();
    child->get_graphics().beginFill(0x808080);
    child->get_graphics().drawRect(4, 0, 2, 2);
    s.sprite->addChild(child);
    s.sprite->set_blendMode(BlendMode::ADD);
    const BitmapData& frame = s.render();
    EXPECT_TRUE(near(frame.getPixel32(0, 0), 0xFFC0C0C0));
    EXPECT_TRUE(near(frame.getPixel32(4, 0), 0xFFC0C0C0));
    // Lies between the two rectangles, at columns 2 and 3, where nothing is drawn.
    EXPECT_EQ(frame.getPixel32(2, 0), 0xFF404040u);
}

TEST(Renderer, ScrollRectanglesClipAndShiftTheirContent) {
    Scene s;
    // Content covers the window; only the scroll rectangle shows.
    s.sprite->get_graphics().beginFill(0xFFFFFF);
    s.sprite->get_graphics().drawRect(0, 0, 8, 8);
    s.sprite->get_graphics().endFill();
    s.sheet->drawTiles(s.sprite->get_graphics(), std::vector<double>{3, 3, 0, 1, 0, 0, 1, 1}, false, 0x18);
    // The rectangle's top left corner is moved to the sprite's origin, so content at (2, 2)
    // appears at the sprite's position (1, 1). The rectangle both clips and shifts.
    s.sprite->set_scrollRect(Rectangle(2, 2, 3, 3));
    s.sprite->set_x(1);
    s.sprite->set_y(1);
    // Content (2..4, 2..4) at window (1..3, 1..3); the tile's r g b W sit at
    // content (2..3, 2..3).
    EXPECT_EQ(picture(s.render(), 0, 0, 5, 5),
              ".....\n"
              ".rgW.\n"
              ".bWW.\n"
              ".WWW.\n"
              ".....\n");
}

TEST(Renderer, NestedAndTurnedScrollRectangles) {
    Scene s;
    auto inner = core::make<Sprite>();
    // The content reaches far beyond each rectangle on every side, so the shape that shows is that
    // of the clipping alone.
    s.fillRect(*inner, -100, -100, 200, 200);
    s.sprite->addChild(inner);
    s.sprite->set_scrollRect(Rectangle(0, 0, 6, 6));
    inner->set_scrollRect(Rectangle(0, 0, 4, 4));
    inner->set_x(4);
    inner->set_y(4);
    // The child's rectangle runs past its parent's: the overlap shows.
    EXPECT_EQ(countPixels(s.render(), kWhite), 4);
    EXPECT_EQ(picture(s.render(), 4, 4, 2, 2), "WW\nWW\n");

    Scene t(20, 20);
    t.fillRect(*t.sprite, -100, -100, 200, 200);
    t.sprite->set_scrollRect(Rectangle(0, 0, 4, 4));
    t.sprite->set_rotation(45);
    t.sprite->set_x(10);
    t.sprite->set_y(4);
    // A turned rectangle clips to its axis-aligned bounds: the diamond spans
    // x 10 -+ 2 sqrt 2 and y 4 to 4 + 4 sqrt 2, so pixel centres 7.5..12.5
    // and 4.5..9.5 are in, corners of the box included.
    const BitmapData& frame = t.render();
    for (int32_t y = 4; y < 10; ++y)
        for (int32_t x = 7; x < 13; ++x) EXPECT_EQ(frame.getPixel32(x, y), kWhite) << x << "," << y;
    // Six columns by six rows. The loops above prove these pixels are filled, and the count proves
    // that there are no others.
    EXPECT_EQ(countPixels(frame, kWhite), 36);
}

TEST(Renderer, ShowAllScalesTheStageIntoTheWindowWithBars) {
    // The scale is the smaller of the two ratios, and the rest is split evenly. For 800 x 600
    // these are 1.25 and 1.67, so the picture is 360 * 1.25 = 450 high with (600 - 450) / 2 = 75
    // above and below. For 1000 x 360 the scale is 1 and 180 is left on each side.
    const struct {
        int32_t w, h;
        int32_t left, top, right, bottom;  // the picture's area in the window
    } cases[] = {
        {1280, 720, 0, 0, 1280, 720},
        {800, 600, 0, 75, 800, 525},    // letterbox
        {1000, 360, 180, 0, 820, 360},  // pillarbox
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // No scale mode is set here, unlike in Scene, so this also pins down that a new stage fits
        // its picture into the window.
        auto stage = core::make<Stage>(640, 360, 0x0000FF);
        auto sprite = core::make<Sprite>();
        stage->addChild(sprite);
        sprite->get_graphics().beginFill(0xFFFFFF);
        sprite->get_graphics().drawRect(0, 0, 640, 360);
        // Content outside the stage does not spill into the bars.
        sprite->get_graphics().drawRect(-50, -50, 40, 40);
        sprite->get_graphics().drawRect(650, 370, 40, 40);
        stage->setWindowSize(c.w, c.h);
        Renderer renderer;
        const BitmapData& frame = renderer.renderStage(*stage);
        ASSERT_EQ(frame.get_width(), c.w);
        ASSERT_EQ(frame.get_height(), c.h);
        // White outside the picture's area would make this count too high, and a gap inside would
        // make it too low.
        EXPECT_EQ(countPixels(frame, kWhite), (c.right - c.left) * (c.bottom - c.top));
        EXPECT_EQ(frame.getPixel32(c.left, c.top), kWhite);
        EXPECT_EQ(frame.getPixel32(c.right - 1, c.bottom - 1), kWhite);
        // The bars are painted in the stage's colour, and every pixel that is not picture belongs
        // to them.
        EXPECT_EQ(countPixels(frame, kBlue), c.w * c.h - (c.right - c.left) * (c.bottom - c.top));
    }
}

TEST(Renderer, InvisibleAndTransparentObjectsAndLines) {
    Scene s;
    auto hidden = core::make<Sprite>();
    s.fillRect(*hidden, 0, 0, 8, 8);
    // The child is visible and opaque itself, so it must disappear through its parent, first by
    // the visible flag and then by zero alpha.
    auto child = core::make<Sprite>();
    s.fillRect(*child, 0, 0, 8, 8);
    hidden->addChild(child);
    s.stage->addChild(hidden);
    hidden->set_visible(false);
    EXPECT_EQ(countPixels(s.render(), kBlack), 64);
    hidden->set_visible(true);
    hidden->set_alpha(0);
    EXPECT_EQ(countPixels(s.render(), kBlack), 64);
    // Taken away so that the lines below are seen alone.
    s.stage->removeChild(hidden.get());

    // A 2-pixel line with square ends, and a hairline.
    s.sprite->get_graphics().lineStyle(2, 0xFFFFFF);
    s.sprite->get_graphics().moveTo(1, 2);
    s.sprite->get_graphics().lineTo(6, 2);
    // A thickness of zero still draws one row of pixels; at y 5.5 it runs through the centres of
    // row 5.
    s.sprite->get_graphics().lineStyle(0, 0xFF0000);
    s.sprite->get_graphics().moveTo(0, 5.5);
    s.sprite->get_graphics().lineTo(8, 5.5);
    EXPECT_EQ(picture(s.render(), 0, 0, 8, 7),
              "........\n"
              "WWWWWWW.\n"
              "WWWWWWW.\n"
              "........\n"
              "........\n"
              "rrrrrrrr\n"
              "........\n");
}

TEST(Renderer, StrokesThinnerThanAPixelAreDrawnAsHairlines) {
    // In the last case two units at a scale of 0.25 are half a pixel on screen, so it is the
    // thickness after scaling that decides.
    struct Case {
        const char* what;
        double thickness;
        double scale;  // of the sprite; the line runs from (1, 2.2) to (6, 2.2) on the stage
    } cases[] = {
        {"hairline", 0, 1},
        {"a tenth of a pixel", 0.1, 1},
        {"two pixels at a quarter", 2, 0.25},
    };
    for (const auto& c : cases) {
        Scene s;
        s.sprite->set_scaleX(c.scale);
        s.sprite->set_scaleY(c.scale);
        s.sprite->get_graphics().lineStyle(c.thickness, 0xFFFFFF);
        // Dividing by the scale cancels the sprite's scaling, so all cases draw the same line on
        // the stage and share one expected picture.
        s.sprite->get_graphics().moveTo(1 / c.scale, 2.2 / c.scale);
        s.sprite->get_graphics().lineTo(6 / c.scale, 2.2 / c.scale);
        // The result is that of a line one pixel wide with square ends: it spans 0.5 to 6.5, so
        // pixel 0 with its centre on the near edge is in and pixel 6 on the far edge is out. At y
        // 2.2 it reaches from 1.7 to 2.7 and holds the centre of row 2 only.
        EXPECT_EQ(picture(s.render(), 0, 1, 8, 3),
                  "........\n"
                  "WWWWWW..\n"
                  "........\n")
            << c.what;
    }
}

TEST(Renderer, BitmapsDrawAtTheirPlace) {
    Scene s;
    auto bitmap = core::make<Bitmap>(s.image);
    bitmap->set_x(5);
    bitmap->set_y(1);
    bitmap->set_scaleY(2);
    s.stage->addChild(bitmap);
    // Doubled in height, each row of the image shows twice.
    EXPECT_EQ(picture(s.render(), 5, 1, 2, 4), "rg\nrg\nbW\nbW\n");
    // The bitmap object stays on the stage while its pixels are gone. Rendering must go on and
    // draw nothing for it.
    s.image->dispose();
    EXPECT_EQ(countPixels(s.render(), kBlack), 64);
}

TEST(Renderer, RenderObjectIgnoresTheObjectsOwnTransform) {
    Scene s;
    s.fillRect(*s.sprite, 0, 0, 2, 2);
    // Both settings would spoil the result if they were used: x 100 lies outside the 4 x 4 target,
    // and an alpha of 0.1 would leave dark grey instead of white.
    s.sprite->set_x(100);
    s.sprite->set_alpha(0.1);
    auto target = core::make<BitmapData>(4, 4, false, kBlack);
    platform::geom::Matrix m(1, 0, 0, 1, 1, 1);
    target->draw(*s.sprite, &m);
    EXPECT_EQ(picture(*target, 0, 0, 4, 4), "....\n.WW.\n.WW.\n....\n");

    auto clipped = core::make<BitmapData>(4, 4, false, kBlack);
    // The clip is in the target's pixels, not the object's. The fill covers 1 to 3 there and the
    // clip 0 to 2, so pixel (1, 1) alone remains.
    Rectangle clip(0, 0, 2, 2);
    Renderer::renderObject(*clipped, *s.sprite, m, nullptr, BlendMode::NORMAL, &clip, false);
    EXPECT_EQ(picture(*clipped, 0, 0, 4, 4), "....\n.W..\n....\n....\n");
}

TEST(Renderer, FrameIsReusedWhileTheWindowKeepsItsSize) {
    Scene s;
    const BitmapData* first = &s.render();
    s.sprite->set_x(1);
    // Compares addresses: the second render must write into the same frame. Callers that hold on
    // to the reference therefore see the new picture, not the old one.
    EXPECT_EQ(&s.render(), first);
    s.stage->setWindowSize(10, 8);
    const BitmapData& resized = s.render();
    EXPECT_EQ(resized.get_width(), 10);
    // The new frame must be filled over its full 10 x 8 pixels, including the two added columns.
    EXPECT_EQ(countPixels(resized, kBlack), 80);
}

}  // namespace renderer_test

namespace renderer_test {

TEST(Renderer, TheStageColourShowsWhereverTheFirstOpaqueRectangleDoesNotCover) {
    // The clear is done only around a first opaque rectangle: what the last
    // frame left outside it must still go, and what is drawn after it, or
    // instead of it, must land on the stage colour.
    Scene s(8, 6);
    s.stage->set_color(0x0000FF);
    // Added after the scene's sprite, so it is drawn later and its white square lies on top of the
    // rectangle that is painted first.
    auto over = core::make<Sprite>();
    s.stage->addChild(over);
    s.fillRect(*s.sprite, 0, 0, 8, 6, 0xFF0000);
    s.fillRect(*over, 5, 1, 2, 2, 0xFFFFFF);
    EXPECT_EQ(picture(s.render(), 0, 0, 8, 6), "rrrrrrrr\nrrrrrWWr\nrrrrrWWr\nrrrrrrrr\nrrrrrrrr\nrrrrrrrr\n");

    s.sprite->get_graphics().clear();
    // Edges that lie exactly on pixel centres: the left edge at 1.5 takes in column 1, the right
    // edge at 4.5 leaves out column 4, and rows go from 0 to 3 by the same rule. The cleared part
    // has to follow this rounding, or a line of the old red would remain.
    s.fillRect(*s.sprite, 1.5, 0.5, 3, 4, 0x00FF00);
    EXPECT_EQ(picture(s.render(), 0, 0, 8, 6), "bgggbbbb\nbgggbWWb\nbgggbWWb\nbgggbbbb\nbbbbbbbb\nbbbbbbbb\n");

    // Half transparent: blended over the stage colour, not over the old frame.
    s.sprite->get_graphics().clear();
    s.fillRect(*s.sprite, 0, 0, 8, 6, 0xFF0000, 0.5);
    // Half red over blue gives about 0x80 red and 0x7F blue. Blending over the last frame would
    // bring in its green here and there, or leave no blue.
    EXPECT_TRUE(near(s.render().getPixel32(0, 0), 0xFF80007F));

    // Nothing drawn first but a bitmap: cleared all over first.
    s.sprite->get_graphics().clear();
    over->get_graphics().clear();
    auto bitmap = core::make<Bitmap>(s.image);
    s.stage->addChild(bitmap);
    EXPECT_EQ(picture(s.render(), 0, 0, 4, 3), "rgbb\nbWbb\nbbbb\n");
}

}  // namespace renderer_test

namespace renderer_test {

// A backdrop (an opaque ground over the whole window, two tiles, then the
// mark) is put back from the pixels kept only while drawing it again would
// give those very pixels: after each change the frame is the one drawn
// without the mark; a backdrop whose ground still hides the window is kept
// anew and put back from the next frame on. A tile drawn after the mark is
// drawn every frame.
TEST(Renderer, AKeptBackdropIsPutBackOnlyWhileItIsDrawnTheSame) {
    using platform::display::BackdropPicture;
    // What one frame draws: the ground's colour, the tiles below the mark and the tile above it.
    // Batches here use plain records of x, y and tile number. The second record below the mark
    // names tile 1, which the sheet doesn't have at first.
    struct Drawing {
        uint32_t ground = 0x000000;
        std::vector<double> under = {2, 2, 0, 1, 4, 1};
        std::vector<double> over = {6, 4, 0};
    };
    // The first flag says whether the frame right after the change can still use the kept picture;
    // the second says whether the one after that can. A false first and true second flag means
    // that the picture was taken anew in between.
    struct Case {
        const char* change;
        void (*apply)(Scene&, Drawing&);
        bool sameBackdrop;
        bool stillKept;
    };
    const Case cases[] = {
        {"a tile under the mark moves", [](Scene&, Drawing& d) { d.under[0] = 3; }, false, true},
        {"the ground changes colour", [](Scene&, Drawing& d) { d.ground = 0x0000FF; }, false, true},
        {"the sheet's picture is painted", [](Scene& s, Drawing&) { s.image->setPixel32(0, 0, kBlue); }, false, true},
        {"the sheet's picture is written in place", [](Scene& s, Drawing&) { s.image->data()[1] = kRed; }, false, true},
        {"a tile the batch names is added to the sheet",
         [](Scene& s, Drawing&) {
             // Becomes tile 1, the number that the batch under the mark already names. The
             // commands stay the same, so the change has to be noticed in the sheet.
             s.sheet->addTileRect({0, 0, 1, 2});
         },
         false, true},
        {"the object is scaled", [](Scene& s, Drawing&) { s.sprite->set_scaleX(2); }, false, true},
        {"the object is tinted",
         [](Scene& s, Drawing&) {
             s.sprite->set_colorTransform({0.5, 1, 1, 1});
         },
         false, true},
        // The ground no longer covers the window, or no longer hides it.
        {"the object moves", [](Scene& s, Drawing&) { s.sprite->set_x(1); }, false, false},
        {"the object fades", [](Scene& s, Drawing&) { s.sprite->set_alpha(0.5); }, false, false},
        {"only the tile over the mark moves", [](Scene&, Drawing& d) { d.over[1] = 1; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Scene s(8, 6);
        // Differs from each ground colour used, so the stage shows up where a moved or faded
        // ground stops hiding it.
        s.stage->set_color(0x00FF00);
        Drawing d;
        // Records the commands afresh each time, as a program drawing every frame would. It
        // returns a copy of the pixels, because the next render writes into the same frame.
        auto frame = [&](bool marked) {
            auto& g = s.sprite->get_graphics();
            g.clear();
            s.fillRect(*s.sprite, 0, 0, 8, 6, d.ground);
            s.sheet->drawTiles(g, d.under);
            // What has been recorded up to here is the backdrop; the batch after it is drawn anew
            // each time.
            if (marked) g.markBackdrop();
            s.sheet->drawTiles(g, d.over);
            return s.render().getVector({0, 0, 8, 6});
        };
        const BackdropPicture& kept = s.sprite->get_graphics().backdropPicture();
        // The unmarked frame is the reference, drawn without any kept picture. The order in which
        // the two arguments are evaluated is not fixed, but the count below holds either way: the
        // first marked frame is kept and the second puts it back.
        EXPECT_EQ(frame(true), frame(false));
        EXPECT_EQ(frame(true), frame(false));
        ASSERT_EQ(kept.timesPutBack(), 1);
        const std::vector<uint32_t> before = frame(false);
        c.apply(s, d);
        const std::vector<uint32_t> after = frame(false);
        // A change that made no difference to the pixels would let a stale backdrop pass
        // unnoticed.
        EXPECT_NE(after, before) << "the change shows";
        // This is the frame where a stale picture would do harm: the mark is back, while the kept
        // pixels date from before the change.
        EXPECT_EQ(frame(true), after);
        // One put back before the change, plus one if the backdrop is unaffected by it. The flags
        // count as 0 or 1.
        const int64_t putBack = 1 + c.sameBackdrop;
        EXPECT_EQ(kept.timesPutBack(), putBack);
        EXPECT_EQ(frame(true), after);
        // For a moved tile the count goes 1, 1, 2: redrawn and kept, then put back. For a moved
        // object it stays at 1, as a ground that doesn't hide the window isn't kept. For the tile
        // over the mark it goes 1, 2, 3.
        EXPECT_EQ(kept.timesPutBack(), putBack + c.stillKept);
    }
}

TEST(Renderer, ABackdropCopyMadeAheadTakesItsFirstBackdropWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    Scene s(16, 12);
    auto& g = s.sprite->get_graphics();
    // Every kind of command, tiles of two record layouts among them; the
    // mark comes last once it is shown.
    auto frame = [&](bool marked) {
        g.clear();
        s.fillRect(*s.sprite, 0, 0, 16, 12, 0x000000);
        g.lineStyle(1, 0xFFFFFF);
        g.moveTo(1, 1);
        g.lineTo(14, 9);
        g.lineTo(3, 10);
        g.lineStyle(-1);
        s.sheet->drawTiles(g, std::vector<double>{2, 2, 0, 6, 2, 0, 10, 2, 0});
        // Two records of five numbers, with a scale and an alpha after the tile number, next to
        // the batch above with three numbers per record.
        s.sheet->drawTiles(g, std::vector<double>{4, 8, 0, 2, 0.5, 12, 8, 0, 1, 0.5}, false,
                           Tilesheet::TILE_SCALE | Tilesheet::TILE_ALPHA);
        if (marked) g.markBackdrop();
        // The count starts after the commands are recorded, so the vectors made for them are left
        // out and only the rendering is measured.
        const int64_t before = testsupport::allocationsSoFar();
        s.render();
        return testsupport::allocationsSoFar() - before;
    };
    // Asked for before the measured frames, so that whatever it has to set up is done by then.
    g.backdropPicture();
    // Two frames without the mark let the renderer's own buffers grow to size first. What the
    // marked frame allocates would then be due to keeping the backdrop.
    frame(false);
    frame(false);
    // The first marked frame, which has to store both the pixels and the commands they came from,
    // and must do so in memory it already has.
    EXPECT_EQ(frame(true), 0);
    // Kept from then on.
    EXPECT_EQ(frame(true), 0);
    // Shows that the backdrop was really kept and used; a renderer that ignored the mark would
    // also allocate nothing.
    EXPECT_EQ(g.backdropPicture().timesPutBack(), 1);
}

}  // namespace renderer_test
