/*
 * Drives a cache entry through its whole life: filing, counting its holders, removal, destruction,
 * and releasing its picture and reading it back. The entry's calls for removal, pictures and texts
 * go through hooks that a FakeLoaders::Scope points at static maps, which start empty for each
 * test. A test files an entry with cached(), changes it through setters or straight through its
 * fields, then looks at the entry and at the fake cache. Fields are written directly where a
 * setter would start a removal too early. The last tests cover texture regions, which refer to an
 * entry without being counted as its holders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/system/layer/TileSheetData.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/FakeLoaderServices.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "orb/util/loaders/TextureRegion.h"
#include "support/ErrorExpectations.h"
#include "support/TraceCapture.h"

namespace cachedgraphics_test {

using loaderstest::FakeLoaders;
using orb::util::loaders::CachedGraphics;
using orb::util::loaders::TextureRegion;
using platform::display::BitmapData;
using platform::geom::Point;
using platform::geom::Rectangle;

// A picture class: its instances, made with no arguments, are bitmaps.
class TestPicture : public BitmapData {
    CORE_CLASS(TestPicture)
public:
    // Width 4 and this colour mark a picture as made by the class, so it can be told from one
    // loaded by asset id.
    TestPicture() : BitmapData(4, 2, true, 0xFF123456) {}
};
CORE_DEFINE_CLASS(TestPicture, "test.loaders.TestPicture", BitmapData)

class CachedGraphicsTest : public ::testing::Test {
protected:
    // An entry made and filed as the cache files them.
    static core::Ref<CachedGraphics> cached(const std::string& key, int32_t width = 8, int32_t height = 8) {
        // The entry carries the same key as its map slot, because removal is asked for by the
        // entry's own key and looked up in the map.
        auto entry = core::make<CachedGraphics>(key, core::make<BitmapData>(width, height));
        FakeLoaders::cache[key] = entry;
        return entry;
    }
    // Looks at the map alone. A test that keeps its own reference can still inspect an entry after
    // this has turned false.
    static bool inCache(const std::string& key) { return FakeLoaders::cache.count(key) > 0; }

    // Being a fixture member, the scope lasts for one test: it empties the static stores before
    // the test body, then puts the earlier hooks back and empties them again.
    FakeLoaders::Scope services;
};

TEST_F(CachedGraphicsTest, NewEntryStartValues) {
    auto bitmap = core::make<BitmapData>(2, 2);
    CachedGraphics entry("k", bitmap);
    EXPECT_EQ(entry.key, "k");
    EXPECT_EQ(entry.bitmap, bitmap);
    EXPECT_EQ(entry.useCount, 0);
    EXPECT_TRUE(entry.destroyOnNoUse);
    EXPECT_FALSE(entry.persist);
    EXPECT_FALSE(entry.isDumped);
    EXPECT_FALSE(entry.get_canBeDumped());
    // The field is read instead of get_tilesheet(), since the getter would make the sheet and hide
    // whether it existed before.
    EXPECT_FALSE(entry._tilesheet) << "made on first read";
    EXPECT_TRUE(CachedGraphics("p", bitmap, true).persist);
}

// Removal on a falling count needs three things at once: a count of 0 or less, persist false and
// destroyOnNoUse true. Every row that stays in the cache breaks exactly one of them.
TEST_F(CachedGraphicsTest, AFallingUseCountRemovesOnlyAPlainEntry) {
    struct Case {
        const char* name;
        bool persist, destroyOnNoUse;
        int32_t count;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"plain at 0", false, true, 0, true},         {"plain below 0", false, true, -1, true},
        {"plain still held", false, true, 1, false},  {"persistent at 0", true, true, 0, false},
        {"kept when unused", false, false, 0, false}, {"kept below 0 too", false, false, -3, false},
    };
    for (const Case& c : cases) {
        core::Ref<CachedGraphics> entry = cached(c.name);
        // Both flags are set as plain fields so that nothing reacts yet. Going through
        // set_destroyOnNoUse(true) with the count still at 0 would remove the entry before the
        // count is tested.
        entry->persist = c.persist;
        entry->destroyOnNoUse = c.destroyOnNoUse;
        EXPECT_EQ(entry->set_useCount(c.count), c.count) << c.name;
        EXPECT_EQ(entry->useCount, c.count) << c.name << ": stored, on a removed entry too";
        EXPECT_EQ(inCache(c.name), !c.removed) << c.name;
        // The bitmap goes because the removal hook erases the entry from the map and then calls
        // destroy() on it. The local reference keeps the emptied object readable here.
        EXPECT_EQ(!entry->bitmap, c.removed) << c.name << ": a removed entry is destroyed";
    }
}

TEST_F(CachedGraphicsTest, HoldersCountThemselves) {
    core::Ref<CachedGraphics> entry = cached("ship");
    // The setter takes the new total, not a step, so holders read the count and write it back: 0,
    // 1, 2, then 1, where the entry must still be cached, and finally 0, where it goes.
    entry->set_useCount(entry->useCount + 1);
    entry->set_useCount(entry->useCount + 1);
    entry->set_useCount(entry->useCount - 1);
    EXPECT_TRUE(inCache("ship"));
    EXPECT_EQ(entry->useCount, 1);
    entry->set_useCount(entry->useCount - 1);
    EXPECT_FALSE(inCache("ship"));
    EXPECT_EQ(FakeLoaders::removed, std::vector<std::string>{"ship"});
    entry->set_useCount(-1);
    EXPECT_EQ(FakeLoaders::removed.size(), 1u) << "a destroyed entry has no key to remove";
}

TEST_F(CachedGraphicsTest, AnEntryOutlivesTheRemovalItStarts) {
    // The reference returned by cached() ends with this statement, which leaves a raw pointer to
    // an entry that only the map owns.
    CachedGraphics* entry = cached("only the cache holds it").get();
    // The case depends on this: a second reference would keep the entry alive and the removal
    // would no longer release it in the middle of the setter.
    ASSERT_EQ(entry->refCount(), 1);
    entry->set_useCount(0);  // the cache lets go of its last reference inside
    // Only the map is checked, by key. The raw pointer must not be used any more, as the entry may
    // have been freed during the call above.
    EXPECT_FALSE(inCache("only the cache holds it"));
}

// This setter tests the count for exactly 0, whereas set_useCount also acts below 0. With a count
// of -1, switching the flag on therefore leaves the entry cached.
TEST_F(CachedGraphicsTest, SettingDestroyOnNoUseRemovesAnUnusedEntry) {
    struct Case {
        const char* name;
        bool persist;
        int32_t count;
        bool value, removed;
    };
    const std::vector<Case> cases = {
        {"unused", false, 0, true, true},         {"count below 0 is not exactly 0", false, -1, true, false},
        {"held", false, 2, true, false},          {"persistent", true, 0, true, false},
        {"switched off", false, 0, false, false},
    };
    for (const Case& c : cases) {
        core::Ref<CachedGraphics> entry = cached(c.name);
        entry->persist = c.persist;
        // Written as a field, because set_useCount(0) or set_useCount(-1) could remove the entry
        // by itself before the flag is switched.
        entry->useCount = c.count;
        entry->destroyOnNoUse = false;
        EXPECT_EQ(entry->set_destroyOnNoUse(c.value), c.value) << c.name;
        EXPECT_EQ(entry->destroyOnNoUse, c.value) << c.name;
        EXPECT_EQ(inCache(c.name), !c.removed) << c.name;
    }
    // Count 0, not persistent and just switched to destroy would be enough for a removal, so the
    // missing key alone must hold it back.
    auto keyless = core::make<CachedGraphics>(std::nullopt, core::make<BitmapData>(1, 1));
    keyless->set_destroyOnNoUse(true);
    EXPECT_TRUE(keyless->bitmap) << "an entry without a key removes nothing";
}

TEST_F(CachedGraphicsTest, DestroyReleasesWhatTheEntryOwns) {
    // The picture and the text have to be in the stores before the atlas is made further down,
    // because its constructor reads both.
    FakeLoaders::pictures["atlas.png"] = core::make<BitmapData>(4, 4);
    FakeLoaders::texts["atlas.json"] = R"({"frames": [{"filename": "a", "frame": {"x": 0, "y": 0, "w": 2, "h": 2},
        "sourceSize": {"w": 2, "h": 2}, "spriteSourceSize": {"x": 0, "y": 0}}]})";
    core::Ref<CachedGraphics> entry = cached("k", 16, 16);
    entry->assetsKey = "k";
    entry->assetsClass = &TestPicture::staticClass();
    // Persistence and a count of 3 would prevent removal through the setters. A direct destroy()
    // must release everything regardless of them.
    entry->persist = true;
    entry->useCount = 3;
    entry->data = core::make<orb::util::loaders::TexturePackerData>("atlas.json", "atlas.png");
    // These extra references keep the atlas, bitmap and sheet alive after the entry lets go, so
    // the test can see that each was ended and not merely dropped.
    core::Ref<orb::util::loaders::TexturePackerData> atlas = entry->data;
    core::Ref<BitmapData> bitmap = entry->bitmap;
    core::Ref<orb::system::layer::TileSheetData> sheet = entry->get_tilesheet();

    entry->destroy();
    EXPECT_TRUE(bitmap->isDisposed());
    EXPECT_FALSE(entry->bitmap);
    EXPECT_FALSE(entry->data);
    EXPECT_TRUE(atlas->frames.empty()) << "the atlas description is destroyed";
    EXPECT_FALSE(sheet->tileSheet) << "the tile-sheet data is destroyed";
    EXPECT_FALSE(entry->_tilesheet);
    EXPECT_FALSE(entry->key);
    EXPECT_FALSE(entry->assetsKey);
    EXPECT_EQ(entry->assetsClass, nullptr);
    EXPECT_TRUE(entry->persist) << "flags and count keep their values";
    EXPECT_EQ(entry->useCount, 3);
    // A second call finds the references already null and has to get through without failing.
    entry->destroy();
}

// An entry emptied at a state switch while an object that lives on still
// holds it: it has no picture left and hands out no tile sheet, so its holder
// draws nothing instead of reaching into a sheet over no bitmap.
TEST_F(CachedGraphicsTest, ADestroyedEntryHandsOutNoTileSheet) {
    core::Ref<CachedGraphics> entry = cached("survivor");
    // Stands for the surviving holder. The removal hook never looks at the count, so it destroys
    // the entry all the same.
    entry->useCount = 1;
    // A sheet is made first, so that the null result later shows the old one was given up as well
    // as no new one being made.
    entry->get_tilesheet();
    FakeLoaders::removeFromCache("survivor");
    EXPECT_EQ(entry->get_tilesheet(), nullptr);
    EXPECT_EQ(entry->get_tilesheet(), nullptr) << "and keeps making none";
    // Callers still get a region object rather than null, but its size comes out as 0 because
    // there is no bitmap to take a size from.
    core::Ref<TextureRegion> region = entry->getRegionForFrame("anything");
    EXPECT_EQ(region->region->width, 0);
}

TEST_F(CachedGraphicsTest, TheTileSheetIsMadeOnFirstRead) {
    core::Ref<CachedGraphics> entry = cached("k");
    core::Ref<orb::system::layer::TileSheetData> sheet = entry->get_tilesheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->bitmap, entry->bitmap);
    EXPECT_EQ(entry->get_tilesheet(), sheet);
    // Reading the property by name has to lead to the very object the getter made, not to a second
    // sheet.
    EXPECT_EQ(core::getProperty(*entry, "tilesheet").as<orb::system::layer::TileSheetData>(), sheet);
}

TEST_F(CachedGraphicsTest, DumpedPicturesAreReadAgainWithTheirTileIds) {
    // The asset is filled with green, so a green pixel after undump() shows that the new bitmap
    // came from the asset store.
    FakeLoaders::pictures["hero.png"] = core::make<BitmapData>(32, 16, true, 0xFF00FF00);
    core::Ref<CachedGraphics> entry = cached("hero.png", 32, 16);
    core::Ref<orb::system::layer::TileSheetData> sheet = entry->get_tilesheet();
    // The id is taken before the dump and compared after the reload, because code that draws keeps
    // such ids and would otherwise point at the wrong tile.
    const int32_t tile = sheet->addTileRect(Rectangle(16, 0, 16, 16), Point(8, 8));

    entry->dump();
    EXPECT_FALSE(entry->isDumped) << "a picture that cannot be read again is never dumped";

    // An asset id gives the entry a source to read from, and that is what turns get_canBeDumped()
    // true.
    entry->assetsKey = "hero.png";
    EXPECT_TRUE(entry->get_canBeDumped());
    core::Ref<BitmapData> before = entry->bitmap;
    entry->dump();
    entry->dump();
    EXPECT_TRUE(entry->isDumped);
    EXPECT_EQ(entry->bitmap, before) << "the bitmap object stays";

    entry->undump();
    EXPECT_FALSE(entry->isDumped);
    EXPECT_NE(entry->bitmap, before);
    EXPECT_EQ(entry->bitmap->getPixel32(0, 0), 0xFF00FF00u);
    // The sheet object held since before the dump is pointed at the new bitmap instead of being
    // replaced, so whoever holds it needs no update.
    EXPECT_EQ(sheet->bitmap, entry->bitmap) << "the tile-sheet data gets the new pixels";
    EXPECT_EQ(sheet->tileSheet->image(), entry->bitmap);
    EXPECT_EQ(sheet->addTileRect(Rectangle(16, 0, 16, 16), Point(8, 8)), tile) << "and keeps its ids";

    // The undump() above already counted one read, so the counter starts over to measure only the
    // calls that follow.
    FakeLoaders::pictureReads = 0;
    entry->undump();
    EXPECT_EQ(FakeLoaders::pictureReads, 0) << "nothing to do unless dumped";

    entry->dump();
    // On a dumped entry this reads the picture back and then dumps it once more, hence one read
    // and a flag that is still set.
    entry->onContext();
    EXPECT_EQ(FakeLoaders::pictureReads, 1);
    EXPECT_TRUE(entry->isDumped) << "read again, then released again";
}

TEST_F(CachedGraphicsTest, ATileSheetAskedOfADumpedEntryComesAfterARead) {
    FakeLoaders::pictures["a"] = core::make<BitmapData>(4, 4, true, 0xFF0000FF);
    core::Ref<CachedGraphics> entry = cached("a");
    entry->assetsKey = "a";
    entry->dump();
    // Asking for the sheet reads the picture back first, so the sheet is built over the reloaded
    // bitmap. Its width of 4 is the asset's, while the entry was filed with 8.
    core::Ref<orb::system::layer::TileSheetData> sheet = entry->get_tilesheet();
    EXPECT_EQ(FakeLoaders::pictureReads, 1);
    EXPECT_EQ(sheet->bitmap, entry->bitmap);
    EXPECT_EQ(entry->bitmap->get_width(), 4);
}

TEST_F(CachedGraphicsTest, APictureThatCannotBeReadAgainStaysDumped) {
    // No picture is stored under this id, so the load hook answers null although the entry counts
    // as one that can be dumped.
    core::Ref<CachedGraphics> entry = cached("gone.png");
    entry->assetsKey = "gone.png";
    core::Ref<BitmapData> old = entry->bitmap;
    entry->dump();
    testsupport::TraceCapture trace;
    entry->undump();
    EXPECT_TRUE(entry->isDumped) << "not reported as read back";
    EXPECT_EQ(entry->bitmap, old);
    EXPECT_TRUE(trace.contains("gone.png"));

    entry->onContext();
    EXPECT_TRUE(entry->isDumped);
    EXPECT_TRUE(entry->get_tilesheet()) << "the old bitmap still serves";
}

TEST_F(CachedGraphicsTest, PicturesComeBackFromTheirClassOrAssetId) {
    CachedGraphics entry("k", core::make<BitmapData>(1, 1));
    // With neither a class nor an asset id there is no source, and the answer is null.
    EXPECT_FALSE(entry.getBitmapFromSystem());

    FakeLoaders::pictures["id"] = core::make<BitmapData>(3, 3);
    entry.assetsKey = "id";
    EXPECT_EQ(entry.getBitmapFromSystem()->get_width(), 3);

    // The asset id stays set, so both sources are available and the width tells them apart: 4 from
    // the class, 3 from the id.
    entry.assetsClass = &TestPicture::staticClass();
    core::Ref<BitmapData> made = entry.getBitmapFromSystem();
    ASSERT_TRUE(made) << "the class comes first";
    EXPECT_EQ(made->get_width(), 4);
    EXPECT_EQ(made->getPixel32(0, 0), 0xFF123456u);

    entry.assetsClass = &orb::util::OrbPoint::staticClass();
    // The id "id" would still give a picture, but a class that is set decides alone: a wrong class
    // gives null and there is no falling back to the id.
    EXPECT_FALSE(entry.getBitmapFromSystem()) << "a class whose instances are not bitmaps";
}

TEST_F(CachedGraphicsTest, RegionsForFrames) {
    core::Ref<CachedGraphics> entry = cached("sheet", 64, 32);
    // The fractions and the negative height show how the sides become integers: 10.9 gives 10, and
    // -4.5 gives -4 where rounding down would give -5.
    entry->get_tilesheet()->addSpriteSheetFrame(Rectangle(12.7, 3.2, 10.9, -4.5), Point(0, 0));
    // The sheet makes up the name of a grid frame itself, so the test reads it back instead of
    // assuming its form.
    const std::string name = entry->get_tilesheet()->frameNames[0];

    core::Ref<TextureRegion> known = entry->getRegionForFrame(name);
    EXPECT_EQ(known->data, entry);
    EXPECT_EQ(known->region->startX, 12) << "truncated toward zero";
    EXPECT_EQ(known->region->startY, 3);
    EXPECT_EQ(known->region->width, 10);
    EXPECT_EQ(known->region->height, -4);
    EXPECT_EQ(known->region->tileWidth, 0);

    core::Ref<TextureRegion> unknown = entry->getRegionForFrame("no such frame");
    EXPECT_EQ(unknown->region->startX, 0);
    EXPECT_EQ(unknown->region->width, 64) << "the whole picture";
    EXPECT_EQ(unknown->region->height, 32);
}

TEST_F(CachedGraphicsTest, TextureRegions) {
    core::Ref<CachedGraphics> entry = cached("k", 40, 30);
    TextureRegion whole(entry);
    EXPECT_EQ(whole.region->width, 40) << "size 0 is the whole picture";
    EXPECT_EQ(whole.region->height, 30);
    // Width and height are settled separately: -5 is replaced by the picture's 40, while 7 is kept
    // as given.
    TextureRegion negative(entry, 0, 0, 0, 0, 0, 0, -5, 7);
    EXPECT_EQ(negative.region->width, 40);
    EXPECT_EQ(negative.region->height, 7);

    // Eight different numbers, so that a clone which swapped or skipped a field would fail the
    // comparison below.
    auto part = core::make<TextureRegion>(entry, 1, 2, 3, 4, 5, 6, 7, 8);
    core::Ref<TextureRegion> copy = part->clone();
    EXPECT_EQ(copy->data, entry);
    EXPECT_NE(copy->region, part->region) << "a region of its own";
    const auto& a = *part->region;
    const auto& b = *copy->region;
    EXPECT_EQ(std::vector<int32_t>(
                  {a.startX, a.startY, a.tileWidth, a.tileHeight, a.spacingX, a.spacingY, a.width, a.height}),
              std::vector<int32_t>(
                  {b.startX, b.startY, b.tileWidth, b.tileHeight, b.spacingX, b.spacingY, b.width, b.height}));
    EXPECT_EQ(entry->useCount, 0) << "regions are not holders";

    // Held on its own to show that destroy() only lets go of the region and leaves its numbers
    // alone.
    core::Ref<orb::system::layer::Region> region = part->region;
    part->destroy();
    EXPECT_FALSE(part->data);
    EXPECT_FALSE(part->region);
    EXPECT_TRUE(entry->bitmap) << "the entry is not destroyed";
    EXPECT_EQ(region->width, 7);

    // A region cannot do without an entry, since its default size is taken from the entry's
    // bitmap. The null must end in an error naming both words.
    testsupport::expectErrorWith([] { TextureRegion nothing(nullptr); }, {"TextureRegion", "cache entry"});
}

}  // namespace cachedgraphics_test
