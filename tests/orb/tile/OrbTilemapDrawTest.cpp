// Drawing a tile map: the cells one camera shows, the records written for
// them, the buffers per camera position and their upkeep, and a whole scene
// seen through two cameras, compared with a reference picture.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/SignalFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/tile/GraphicAuto.h"
#include "orb/tile/OrbTilemap.h"
#include "platform/display/PngCodec.h"
#include "support/orb/SpriteScene.h"

namespace orb_tilemap_draw_test {

using orb::OrbCamera;
using orb::OrbG;
using orb::system::layer::DrawStackItem;
using orb::tile::OrbTilemap;
using orb::tile::OrbTilemapBuffer;

// A row of `columns` cells of value 1 (drawn), `rows` times.
std::string filled(int32_t columns, int32_t rows, int32_t value = 1) {
    // Separators go only between cells and between rows, so filled(3, 2) gives "1,1,1\n1,1,1". A
    // break at the end would be read as one more row of zeros and change the map's height.
    std::string text;
    for (int32_t r = 0; r < rows; ++r) {
        if (r > 0) text += '\n';
        for (int32_t c = 0; c < columns; ++c) text += (c > 0 ? "," : "") + std::to_string(value);
    }
    return text;
}

// The engine is declared before the map, so it is built first and goes last; the destructor body
// destroys the map while the engine still stands.
class TilemapDrawTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{200, 100};
    core::Ref<OrbTilemap> map = core::make<OrbTilemap>();

    ~TilemapDrawTest() override { map->destroy(); }

    void load(const std::string& text, int32_t tileSize = 16) {
        map->loadMap(text, orbscene::makeSheet(4, tileSize, tileSize));
    }
    // The tile records the map wrote into the camera in one draw.
    std::vector<std::vector<double>> drawInto(OrbCamera& camera) {
        // Tests call this several times on one map and expect the records of the latest draw only,
        // so the cameras are locked afresh before each draw. The draw covers all cameras in the
        // list; the camera passed in only chooses whose records are read back.
        OrbG::cameras->lock();
        map->draw();
        std::vector<std::vector<double>> records;
        // Records can be spread over several linked stack items. The inner loop is bounded by
        // position, not by the size of drawData, and takes whole records only.
        for (DrawStackItem* item = camera._headOfDrawStack.get(); item; item = item->next.get())
            for (int32_t at = 0; at + DrawStackItem::TILE_VALUES <= item->position; at += DrawStackItem::TILE_VALUES)
                records.emplace_back(item->drawData.begin() + at,
                                     item->drawData.begin() + at + DrawStackItem::TILE_VALUES);
        return records;
    }
};

TEST_F(TilemapDrawTest, ABufferCoversOneScreenAndOneCellMoreWithinTheMap) {
    auto camera = core::make<OrbCamera>(0, 0, 200, 100);
    const struct {
        int32_t tileSize, widthInTiles, heightInTiles;
        double scale;
        int32_t columns, rows;
    } cases[] = {
        {16, 20, 20, 1, 14, 8},                                                // ceil(12.5) + 1, ceil(6.25) + 1
        {16, 10, 5, 1, 10, 5},                                                 // the map is smaller than the view
        {16, 20, 20, 2, 8, 5},  {16, -3, 0, 1, 0, 0}, {0, 20, 20, 1, 20, 20},  // no tile size: the map bounds it
    };
    for (const auto& c : cases) {
        // At scale 2 a cell is 32 pixels wide, so 200 / 32 = 6.25 rounds up to 7, plus one gives 8
        // columns; 100 / 32 = 3.125 gives 5 rows. The extra cell covers a view that starts part
        // way into a cell. A negative map width ends as 0 columns.
        OrbTilemapBuffer buffer(c.tileSize, c.tileSize, c.widthInTiles, c.heightInTiles, camera.get(), c.scale,
                                c.scale);
        EXPECT_EQ(buffer.columns, c.columns) << c.widthInTiles << " at " << c.scale;
        EXPECT_EQ(buffer.rows, c.rows) << c.heightInTiles << " at " << c.scale;
        EXPECT_EQ(buffer.width, std::trunc(c.tileSize * c.columns * c.scale));
        EXPECT_TRUE(buffer.pixelPerfectRender);
    }
}

TEST_F(TilemapDrawTest, RecordsForTheVisibleCellsOfTheViewOnly) {
    // Value 0 is invisible with the default draw index: only 1s are drawn.
    load("1,0,1\n0,1,0");
    OrbCamera& camera = *OrbG::camera;
    const auto records = drawInto(camera);
    ASSERT_EQ(records.size(), 3u);
    const double a = 1.01;
    // Slot 2 is compared with itself here, so this line fixes only the other seven values; the
    // identifier is checked against the map's own table at the end of the test.
    EXPECT_EQ(records[0], (std::vector<double>{0, 0, records[0][2], a, 0, 0, a, 1}));
    // Records follow the cells row by row, skipping undrawn ones: the second is column 2 of the
    // first row (2 * 16 = 32), the third is column 1 of the second row (16, 16).
    EXPECT_EQ(records[1][0], 32);
    EXPECT_EQ(records[2][0], 16);
    EXPECT_EQ(records[2][1], 16);
    EXPECT_EQ(map->_rectIDs[0], static_cast<int32_t>(records[0][2]));
}

TEST_F(TilemapDrawTest, TheBlockStaysInsideTheMapWhereverTheCameraLooks) {
    load(filled(40, 4));
    OrbCamera& camera = *OrbG::camera;
    // A scroll left of the map would ask for negative columns; the block is held at column 0
    // instead.
    camera.scroll->set(-100, 0);
    drawInto(camera);
    ASSERT_EQ(map->_buffers.size(), 1u);
    EXPECT_EQ(map->_buffers[0]->columns, 14);
    EXPECT_EQ(map->_buffers[0]->x, 0);
    // Far past the right edge the block stops at column 40 - 14 = 26, so it still holds 14 full
    // columns. All 4 rows are drawn, as the map is lower than the 8 rows the view could take.
    camera.scroll->set(10000, 0);
    const auto records = drawInto(camera);
    // The last 14 columns.
    EXPECT_EQ(map->_buffers[0]->x, 26 * 16);
    EXPECT_EQ(records.size(), 14u * 4);
    // 40.5 / 16 is a little over 2, so the first drawn column is 2, at map x 32. On screen that is
    // -8.5, kept as a fraction without pixel-perfect rendering and floored to -9 with it.
    camera.scroll->set(40.5, 0);
    map->set_pixelPerfectRender(false);
    EXPECT_EQ(drawInto(camera)[0][0], 32 - 40.5);
    map->set_pixelPerfectRender(true);
    // Checked before the next draw: the setter must reach buffers that already exist, not just
    // those made later.
    EXPECT_TRUE(map->_buffers[0]->pixelPerfectRender);
    EXPECT_EQ(drawInto(camera)[0][0], std::floor(32 - 40.5));
}

TEST_F(TilemapDrawTest, HiddenCamerasGetNoBufferAndTheNextStillDraws) {
    load(filled(4, 2));
    OrbCamera& first = *OrbG::camera;
    first.visible = false;
    auto second = core::make<OrbCamera>(0, 0, 32, 16);
    OrbG::cameras->add(second);
    // This one draw serves both cameras: it must pass over the hidden one and carry on to the
    // second.
    EXPECT_TRUE(drawInto(first).empty());
    EXPECT_EQ(drawInto(*second).size(), 6u);  // 3 of the 4 columns fit, with the one more
    ASSERT_EQ(map->_buffers.size(), 2u);
    // The hidden camera keeps an empty slot, so that an index into _buffers stays equal to the
    // camera's position in the list.
    EXPECT_EQ(map->_buffers[0], nullptr);
    EXPECT_EQ(map->_buffers[1]->columns, 3);
}

TEST_F(TilemapDrawTest, AResizeRebuildsOnlyTheBuffersWhoseCountsChanged) {
    load(filled(40, 40));
    OrbCamera& first = *OrbG::camera;
    auto second = core::make<OrbCamera>(0, 0, 64, 64);
    OrbG::cameras->add(second);
    drawInto(first);
    // Holding references keeps the old buffers alive, so a rebuilt one cannot turn up at the same
    // address and compare equal by accident.
    const core::Ref<OrbTilemapBuffer> kept0 = map->_buffers[0], kept1 = map->_buffers[1];
    // The dispatched size has no bearing on the counts, which come from each camera's own size.
    // Neither camera has changed yet, so both buffers must survive.
    OrbG::signals->gameResized->dispatch(640, 480);
    EXPECT_EQ(map->_buffers[0], kept0);
    EXPECT_EQ(map->_buffers[1], kept1);
    // The width alone changes: 128 / 16 + 1 = 9 columns where there were 5.
    second->setSize(128, 64);
    OrbG::signals->gameResized->dispatch(640, 480);
    EXPECT_EQ(map->_buffers[0], kept0);
    EXPECT_NE(map->_buffers[1], kept1);
    EXPECT_EQ(map->_buffers[1]->columns, 9);

    // A scale change reaches the size and every buffer at once.
    map->scale->set_x(2);
    // Nothing is drawn or dispatched after the scale change, so these values come from the scale's
    // own notification. With 32-pixel cells the first camera needs ceil(200 / 32) + 1 = 8 columns
    // and the second 128 / 32 + 1 = 5.
    EXPECT_EQ(map->_scaledTileWidth, 32);
    EXPECT_EQ(map->get_width(), 40 * 32);
    EXPECT_EQ(map->_buffers[0]->columns, 8);
    EXPECT_EQ(map->_buffers[1]->columns, 5);
    map->updateBuffers();
    EXPECT_TRUE(map->_buffers.empty());
}

TEST_F(TilemapDrawTest, AReloadedSmallerMapDrawsWithinItselfThroughOldBuffers) {
    load(filled(40, 40));
    OrbCamera& camera = *OrbG::camera;
    camera.scroll->set(300, 300);
    drawInto(camera);
    // The buffer was sized for 14 x 8 cells and the scroll still points at 300, 300, while the new
    // map is only 48 x 32 pixels. Both the origin and the extent must be cut to the new map, or
    // cells outside its data would be read.
    load(filled(3, 2));
    EXPECT_EQ(drawInto(camera).size(), 6u);
}

TEST_F(TilemapDrawTest, ACellBecomesASpriteOfItsTile) {
    map->setPosition(5, 7);
    load("1,2\n3,0", 8);
    auto sprite = map->tileToOrbSprite(1, 0);
    EXPECT_EQ(sprite->x, 13);
    EXPECT_EQ(sprite->y, 7);
    // Frame 2 of the sheet: a white top-left pixel over the frame's colour.
    EXPECT_EQ(sprite->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu);
    // Frames lie side by side, 8 pixels each, so pixel 3 of frame 2 is column 2 * 8 + 3 = 19 of
    // the sheet.
    EXPECT_EQ(sprite->get_pixels()->getPixel32(3, 3), orbscene::makeSheet(4, 8, 8)->getPixel32(19, 3));
    EXPECT_EQ(map->getTile(1, 0), 0);
    // By default the converted cell is replaced with 0, as checked above; passing -1 leaves its
    // value in place.
    map->tileToOrbSprite(0, 1, -1);
    EXPECT_EQ(map->getTile(0, 1), 3);
    // An empty cell gives a clear sprite.
    EXPECT_EQ(map->tileToOrbSprite(1, 1)->get_pixels()->getPixel32(3, 3) >> 24, 0u);
}

TEST(TilemapPictureTest, AnAutoTiledSceneThroughTwoCameras) {
    orbscene::EngineSetup engine{96, 48};
    auto state = core::make<orb::OrbState>();
    auto map = core::make<OrbTilemap>();
    map->loadMap(std::string("0,0,0,0,0,0,0,0,0,0,0,0\n"
                             "0,1,1,1,0,0,0,1,0,0,0,0\n"
                             "0,1,1,1,0,0,1,1,1,0,0,0\n"
                             "0,1,1,1,0,0,0,1,0,0,1,0\n"
                             "0,0,0,0,0,0,0,0,0,1,1,1\n"
                             "1,1,1,1,1,1,1,1,1,1,1,1"),
                 &orb::tile::GraphicAuto::staticClass(), 0, 0, OrbTilemap::AUTO);
    state->add(map);
    // The two views share the 96 x 48 frame: this one fills the left half at zoom 1, and the other
    // shows 24 x 24 pixels at zoom 2 from x 48, which fills the right half.
    auto main = core::make<OrbCamera>(0, 0, 48, 48, 1);
    main->bgColor = static_cast<int32_t>(0xFF000000);
    main->scroll->set(3, 2);
    // The reset swaps the engine's default camera for this one, so only the two cameras of the
    // scene are rendered.
    OrbG::cameras->reset(main);
    auto zoomed = core::make<OrbCamera>(48, 0, 24, 24, 2);
    zoomed->bgColor = static_cast<int32_t>(0xFF102030);
    zoomed->scroll->set(44, 14);
    OrbG::cameras->add(zoomed);
    orbscene::drawState(*state);
    core::Ref<platform::display::BitmapData> frame = orbscene::renderCameras(96, 48);

    const std::string reference =
        (std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "orb" / "data" / "tilemap_scene.png").string();
    core::Ref<platform::display::BitmapData> expected = platform::display::PngCodec::load(reference);
    // With no reference to load, the rendered frame is saved before the assertion ends the test,
    // so that there is a picture to look at.
    if (!expected) platform::display::PngCodec::save(*frame, "actual_tilemap_scene.png");
    ASSERT_NE(expected, nullptr);
    // Differing pixels are counted and reported once, rather than with a failure for each of the
    // 4608 pixels.
    int differences = 0;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 96; ++x)
            if (frame->getPixel32(x, y) != expected->getPixel32(x, y)) ++differences;
    if (differences > 0) platform::display::PngCodec::save(*frame, "actual_tilemap_scene.png");
    EXPECT_EQ(differences, 0);
    state->destroy();
}

}  // namespace orb_tilemap_draw_test
