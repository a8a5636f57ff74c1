/*
 * Follows a packed atlas from its JSON text to frames that can be drawn. Making a
 * TexturePackerData reads the text by its id, turns each entry into a TextureAtlasFrame and caches
 * the picture; a TileSheetData over that picture then turns the atlas frames into frames with tile
 * ids. The stores of FakeLoaders supply text and picture, so they have to be filled before the
 * atlas is made, except where a late read is the point. Bad input is expected to cost as little as
 * possible: a trace line, and at worst the entry concerned or an empty list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/frames/OrbRotatedFrame.h"
#include "orb/util/loaders/FakeLoaderServices.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "support/TraceCapture.h"

namespace texturepackerdata_test {

using loaderstest::FakeLoaders;
using orb::system::layer::TileSheetData;
using orb::system::layer::frames::FrameType;
using orb::system::layer::frames::OrbFrame;
using orb::system::layer::frames::OrbSpriteFrames;
using orb::util::loaders::TextureAtlasFrame;
using orb::util::loaders::TexturePackerData;
using platform::display::BitmapData;

// Three packed pictures: a plain one, one stored turned and trimmed, and one
// whose description leaves out every member it can.
const char* const kAtlas = R"({
  "frames": [
    {"filename": "plain", "frame": {"x": 1, "y": 2, "w": 3, "h": 4}, "rotated": false, "trimmed": false,
     "sourceSize": {"w": 3, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0, "w": 3, "h": 4}},
    {"filename": "turned", "frame": {"x": 10, "y": 20, "w": 30, "h": 40}, "rotated": true, "trimmed": true,
     "sourceSize": {"w": 34, "h": 44}, "spriteSourceSize": {"x": 2, "y": 3}},
    {"filename": "bare", "frame": {"x": 5}, "sourceSize": {}, "spriteSourceSize": {"y": 1.5}}
  ],
  "meta": {"image": "ignored.png"}
})";

class TexturePackerDataTest : public ::testing::Test {
protected:
    // Runs after the services member has emptied the stores, so what is put in here is all that a
    // test begins with.
    void SetUp() override {
        FakeLoaders::pictures["atlas.png"] = core::make<BitmapData>(64, 64);
        FakeLoaders::texts["atlas.json"] = kAtlas;
    }
    FakeLoaders::Scope services;
};

TEST_F(TexturePackerDataTest, ReadsEveryEntry) {
    auto atlas = core::make<TexturePackerData>("atlas.json", "atlas.png");
    EXPECT_EQ(atlas->description, "atlas.json");
    EXPECT_EQ(atlas->assetName, "atlas.png");
    ASSERT_EQ(atlas->frames.size(), 3u);
    ASSERT_EQ(FakeLoaders::cache.count("atlas.png"), 1u) << "the picture is cached under its id";
    // The atlas and the cache entry share one bitmap object, so the atlas makes no copy of the
    // pixels.
    EXPECT_EQ(atlas->asset, FakeLoaders::cache["atlas.png"]->bitmap);
    EXPECT_EQ(FakeLoaders::cache["atlas.png"]->useCount, 0) << "without taking a use count";

    const TextureAtlasFrame& plain = *atlas->frames[0];
    EXPECT_EQ(plain.name, "plain");
    EXPECT_TRUE(plain.frame->equals({1, 2, 3, 4}));
    EXPECT_FALSE(plain.rotated);
    EXPECT_FALSE(plain.trimmed);
    EXPECT_EQ(plain.additionalAngle, 0);
    EXPECT_EQ(plain.sourceSize->x, 3);
    EXPECT_EQ(plain.sourceSize->y, 4);

    const TextureAtlasFrame& turned = *atlas->frames[1];
    EXPECT_TRUE(turned.rotated);
    EXPECT_TRUE(turned.trimmed);
    // The text gives w 30 and h 40, the size of the upright picture. Inside the atlas it lies on
    // its side, so the area to cut out is 40 wide and 30 high at the same corner.
    EXPECT_TRUE(turned.frame->equals({10, 20, 40, 30})) << "stored turned: w and h swap";
    EXPECT_EQ(turned.additionalAngle, -90);
    EXPECT_EQ(turned.offset->x, 2);
    EXPECT_EQ(turned.offset->y, 3);

    testsupport::TraceCapture trace;
    const TextureAtlasFrame& bare = *atlas->frames[2];
    EXPECT_FALSE(bare.rotated) << "missing flags read false";
    EXPECT_FALSE(bare.trimmed);
    EXPECT_TRUE(bare.frame->equals({5, 0, 0, 0})) << "missing numbers read 0";
    EXPECT_EQ(bare.sourceSize->x, 0);
    EXPECT_EQ(bare.offset->x, 0);
    // Offsets keep their fraction; only the missing x turned into 0.
    EXPECT_EQ(bare.offset->y, 1.5);

    atlas->parseData();
    EXPECT_EQ(atlas->frames.size(), 3u) << "a second read changes nothing";
    // The same frame object is still in place, so references taken before a repeated parseData()
    // stay valid.
    EXPECT_EQ(atlas->frames[0].get(), &plain);
}

TEST_F(TexturePackerDataTest, AMissingIdReadsNothing) {
    EXPECT_TRUE(core::make<TexturePackerData>(std::nullopt, "atlas.png")->frames.empty());
    EXPECT_TRUE(core::make<TexturePackerData>("atlas.json", std::nullopt)->frames.empty());
    // The first atlas did have a picture id, so the check for both ids has to come before the
    // picture is asked for.
    EXPECT_TRUE(FakeLoaders::cache.empty());
}

// Outside data that does not have the expected shape: a clear trace line, and
// the frames that could be read.
TEST_F(TexturePackerDataTest, MalformedDescriptions) {
    // Expected frame count and a piece of the expected trace line for one faulty text.
    struct Case {
        const char* name;
        const char* text;  // null: the text asset is missing
        size_t frames;
        const char* traced;
    };
    // Three degrees of damage: text without a usable list gives no frames, an entry that is no
    // object or has no proper name is skipped, and a named entry with bad or missing members is
    // kept with default values. For [3, {"filename": "b"}] that means entry 0 is reported and one
    // frame remains.
    const std::vector<Case> cases = {
        {"missing text", nullptr, 0, "could not be read"},
        {"not JSON", "{\"frames\": [", 0, "is not JSON"},
        {"empty text", "", 0, "is not JSON"},
        {"an array at the top", "[1, 2]", 0, "no \"frames\" list"},
        {"no frames member", "{\"meta\": {}}", 0, "no \"frames\" list"},
        {"frames by name", "{\"frames\": {\"a\": {\"frame\": {\"x\": 0}}}}", 0, "no \"frames\" list"},
        {"an entry that is not an object", "{\"frames\": [3, {\"filename\": \"b\"}]}", 1, "entry 0 has no"},
        {"an entry without a name", "{\"frames\": [{\"frame\": {\"x\": 0}}]}", 0, "\"filename\""},
        {"a name that is not text", "{\"frames\": [{\"filename\": 7}]}", 0, "\"filename\""},
        {"missing objects", "{\"frames\": [{\"filename\": \"b\"}]}", 1, "no \"sourceSize\" object"},
        {"a number that is text", R"({"frames": [{"filename": "b", "frame": {"x": "12"}}]})", 1,
         "\"frame\".\"x\" is not a number"},
        {"a flag that is a number", R"({"frames": [{"filename": "b", "rotated": 1}]})", 1,
         "\"rotated\" is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the text of the previous row, so that a row with a null text really finds nothing
        // under the id.
        FakeLoaders::texts.erase("bad.json");
        if (c.text) FakeLoaders::texts["bad.json"] = c.text;
        // Has to start before the atlas is made, because the constructor does the reading and
        // writes the trace lines.
        testsupport::TraceCapture trace;
        auto atlas = core::make<TexturePackerData>("bad.json", "atlas.png");
        EXPECT_EQ(atlas->frames.size(), c.frames);
        EXPECT_TRUE(trace.contains(c.traced)) << (trace.lines.empty() ? "no trace" : trace.lines[0]);
        // The line must also name the description, otherwise nobody could tell which asset is at
        // fault.
        EXPECT_TRUE(trace.contains("bad.json"));
        // Even a frame read from a bare name has its rectangle and both points, so code that uses
        // frames may read them without testing for null.
        for (const auto& frame : atlas->frames) {
            EXPECT_TRUE(frame->frame);
            EXPECT_TRUE(frame->sourceSize && frame->offset);
        }
    }
}

TEST_F(TexturePackerDataTest, WithoutItsPictureTheAtlasStillReadsItsFrames) {
    // The load hook now answers null and nothing is cached, but the frames come from the text
    // alone and are still complete.
    FakeLoaders::pictures.clear();
    auto atlas = core::make<TexturePackerData>("atlas.json", "atlas.png");
    EXPECT_FALSE(atlas->asset);
    EXPECT_EQ(atlas->frames.size(), 3u);
}

// Records the order in which its frames are destroyed.
class TracedAtlasFrame : public TextureAtlasFrame {
public:
    // The string is borrowed, not owned, and has to outlive every call of destroy() on the frame.
    TracedAtlasFrame(std::string* order, char tag) : _order(order), _tag(tag) {}
    void destroy() override {
        *_order += _tag;
        TextureAtlasFrame::destroy();
    }

private:
    std::string* _order;
    char _tag;
};

TEST_F(TexturePackerDataTest, DestroyEndsTheFramesLastToFirst) {
    auto atlas = core::make<TexturePackerData>("atlas.json", "atlas.png");
    core::Ref<TextureAtlasFrame> first = atlas->frames[0];
    // Kept so that the point can be examined after its frame has let go of it.
    core::Ref<orb::util::OrbPoint> size = first->sourceSize;
    std::string order;
    // The real frame stands last, so it is destroyed first and leaves no tag; the three others
    // then write c, b, a.
    atlas->frames = {core::make<TracedAtlasFrame>(&order, 'a'), core::make<TracedAtlasFrame>(&order, 'b'),
                     core::make<TracedAtlasFrame>(&order, 'c'), first};
    atlas->destroy();
    EXPECT_EQ(order, "cba");
    EXPECT_TRUE(atlas->frames.empty());
    EXPECT_FALSE(atlas->assetName);
    EXPECT_FALSE(atlas->description);
    EXPECT_FALSE(atlas->asset);
    EXPECT_FALSE(first->name);
    EXPECT_FALSE(first->sourceSize);
    // A point given back to the pool could be handed out again and changed while this reference
    // still reads it.
    EXPECT_FALSE(size->_inPool) << "dropped, not given back";
    EXPECT_TRUE(first->trimmed == false && first->additionalAngle == 0);
    ASSERT_EQ(FakeLoaders::cache.count("atlas.png"), 1u) << "the picture stays cached";
    EXPECT_FALSE(FakeLoaders::cache["atlas.png"]->bitmap->isDisposed());
}

TEST_F(TexturePackerDataTest, FramesOfAnAtlas) {
    auto atlas = core::make<TexturePackerData>("atlas.json", "atlas.png");
    auto data = core::make<TileSheetData>(atlas->asset);
    core::Ref<OrbSpriteFrames> set = data->getTexturePackerFrames(*atlas);
    // The set is named after the picture and not after the description, which is what lets a
    // second description find it below.
    EXPECT_EQ(set->name, "atlas.png");
    EXPECT_EQ(data->orbSpriteFrames.at("atlas.png"), set);
    ASSERT_EQ(set->frames.size(), 3u);
    EXPECT_EQ(set->framesHash.at("turned"), set->frames[1]);

    const OrbFrame& plain = *set->frames[0];
    EXPECT_EQ(plain.name, "plain");
    EXPECT_EQ(plain.type, FrameType::REGULAR);
    // Half of the 3 by 4 frame, kept as a fraction: 1.5 and 2.
    EXPECT_EQ(plain.center->x, 1.5);
    EXPECT_EQ(plain.center->y, 2);
    EXPECT_EQ(data->tileSheet->getTileRect(plain.tileID)->x, 1);

    const OrbFrame& turned = *set->frames[1];
    EXPECT_EQ(turned.type, FrameType::ROTATED);
    EXPECT_NE(dynamic_cast<const orb::system::layer::frames::OrbRotatedFrame*>(&turned), nullptr);
    EXPECT_TRUE(turned.frame->equals({10, 20, 40, 30}));
    EXPECT_NE(&*turned.frame, &*atlas->frames[1]->frame) << "a copy of the atlas rectangle";
    // Stored size is 40 by 30. The frame is drawn turned back, so the axes trade places: x is 30 /
    // 2 + 2 = 17 and y is 40 / 2 + 3 = 23.
    EXPECT_EQ(turned.center->x, 15 + 2) << "half the stored height plus the offset";
    EXPECT_EQ(turned.center->y, 20 + 3) << "half the stored width plus the offset";
    EXPECT_EQ(turned.additionalAngle, -90);
    EXPECT_TRUE(turned.trimmed);
    EXPECT_EQ(turned.sourceSize->x, 34);
    EXPECT_EQ(turned.offset->y, 3);
    EXPECT_NE(turned.offset, atlas->frames[1]->offset) << "points of its own";
    ASSERT_TRUE(data->tileSheet->tileIDs);
    // The key lists the stored rectangle and then the tile's centre, 40 / 2 = 20 and 30 / 2 = 15.
    // The trim offset is in the frame's centre only, not in the tile's.
    EXPECT_EQ(data->tileSheet->tileIDs->at("10_20_40_30_20_15")->id, turned.tileID)
        << "the tile is centred on the stored rectangle";

    // Loaded again through the same picture, even by another description.
    FakeLoaders::texts["other.json"] = R"({"frames": []})";
    auto other = core::make<TexturePackerData>("other.json", "atlas.png");
    // The second description has no frames at all, yet the set of three comes back, since the
    // lookup by picture name succeeds before any frames are made.
    EXPECT_EQ(data->getTexturePackerFrames(*other), set);
    EXPECT_EQ(data->addTexturePackerFrame(*atlas->frames[0]).get(), &plain) << "frames are found by name";
    EXPECT_EQ(data->framesArr.size(), 3u);

    // Grid frames and atlas frames share the maps.
    data->getSpriteSheetFrames(orb::system::layer::Region(0, 0, 32, 32, 0, 0, 64, 64));
    EXPECT_EQ(data->orbSpriteFrames.size(), 2u);
    // A 64 by 64 area in tiles of 32 by 32 adds 2 * 2 = 4 grid frames to the 3 from the atlas.
    EXPECT_EQ(data->framesArr.size(), 7u);
}

TEST_F(TexturePackerDataTest, FramesOfADescriptionNotYetRead) {
    auto atlas = core::make<TexturePackerData>("later.json", "atlas.png");
    EXPECT_TRUE(atlas->frames.empty());
    // The text arrives only after the constructor has found nothing, so the frames can come only
    // from a second attempt at reading.
    FakeLoaders::texts["later.json"] = kAtlas;
    auto data = core::make<TileSheetData>(atlas->asset);
    EXPECT_EQ(data->getTexturePackerFrames(*atlas)->frames.size(), 3u) << "read when asked for its frames";
}

}  // namespace texturepackerdata_test
