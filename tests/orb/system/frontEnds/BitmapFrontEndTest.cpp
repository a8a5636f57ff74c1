/*
 * Exercises the graphics cache: how strings, bitmaps, classes, regions and dynamic values become
 * entries, and under which key an entry is found again. The fixture installs a counting library as
 * the default asset library, so a test can tell a cached answer from a new request. The front end
 * is a member and starts empty for each test, while the asset system is global and has to be reset
 * afterwards. The last tests look at what survives a clear, a removal by key and a sweep of unused
 * entries.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Record.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/TextureRegion.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "support/TraceCapture.h"

namespace bitmap_front_end_test {

using orb::system::frontEnds::BitmapFrontEnd;
using orb::util::loaders::CachedGraphics;
using platform::display::BitmapData;

// Handed to the cache as a class, not as an object, so it must be constructible without arguments.
// The width of 4 is what the test reads back to see that an instance was made.
class TestPicture : public BitmapData {
    CORE_CLASS(TestPicture)
public:
    TestPicture() : BitmapData(4, 2, true, 0xFF00FF00u) {}
};
CORE_DEFINE_CLASS(TestPicture, "orbtest.TestPicture", BitmapData)

// Answers pictures by asset id and counts the requests.
class PictureLibrary : public platform::assets::AssetLibrary {
public:
    // The stored bitmap itself is handed out, not a copy, so repeated requests for one id share
    // their pixels.
    std::map<std::string, core::Ref<BitmapData>> pictures;
    int requests = 0;
    bool exists(const std::string& id, std::optional<platform::assets::AssetType>) const override {
        return pictures.count(id) > 0;
    }
    core::Ref<BitmapData> getBitmapData(const std::string& id) override {
        // Counted before the lookup, so requests for unknown ids count too.
        ++requests;
        auto found = pictures.find(id);
        return found == pictures.end() ? nullptr : found->second;
    }
};

class BitmapFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = core::make<PictureLibrary>();
        library->pictures["assets/a.png"] = core::make<BitmapData>(32, 16, true, 0xFFFF0000u);
        library->pictures["assets/b.png"] = core::make<BitmapData>(16, 8, true, 0xFF0000FFu);
        // A lambda cannot capture a member by name, so a local copy is made; the factory then
        // holds its own reference to the library and does not depend on the fixture.
        core::Ref<PictureLibrary> served = library;
        platform::assets::Assets::setDefaultLibraryFactory([served] { return served; });
    }
    // The default library is global state; without the reset it would still be set when the next
    // test starts.
    void TearDown() override { platform::assets::Assets::reset(); }

    BitmapFrontEnd cache;
    core::Ref<PictureLibrary> library;
};

TEST_F(BitmapFrontEndTest, PlainPicturesAreKeyedBySizeAndSignedColour) {
    auto white = cache.create(16, 16, static_cast<int32_t>(0xFFFFFFFFu));
    // The colour is printed as a signed number: 0xFFFFFFFF is -1 and, below, 0xFF000000 is
    // -16777216.
    EXPECT_EQ(white->key, "16x16:-1");
    EXPECT_EQ(cache.create(16, 16, static_cast<int32_t>(0xFFFFFFFFu)), white);
    EXPECT_EQ(cache.create(8, 4, static_cast<int32_t>(0xFF000000u))->key, "8x4:-16777216");
    auto second = cache.create(16, 16, static_cast<int32_t>(0xFFFFFFFFu), true);
    EXPECT_NE(second, white);
    // The last 0 is not part of the colour. The base key "16x16:-1" is taken, so the unique flag
    // appends the first counter value, 0.
    EXPECT_EQ(second->key, "16x16:-10");
    EXPECT_EQ(second->bitmap->getPixel32(3, 3), 0xFFFFFFFFu);
    // A given key is taken as it is, even with the unique flag.
    EXPECT_EQ(cache.create(2, 2, 0, true, "mine")->key, "mine");
    // "mine" is already held by the 2x2 picture, so the size 9x9 and the colour 5 are ignored and
    // the old entry comes back.
    EXPECT_EQ(cache.create(9, 9, 5, true, "mine"), cache.get("mine"));
}

TEST_F(BitmapFrontEndTest, UniqueKeysCountUpFromTheBase) {
    // A free base is used without a number; counting starts at 0 once the base itself is taken.
    EXPECT_EQ(cache.getUniqueKey(), "pixels");
    cache.create(1, 1, 0, false, "pixels");
    EXPECT_EQ(cache.getUniqueKey(), "pixels0");
    cache.create(1, 1, 0, false, "pixels0");
    EXPECT_EQ(cache.getUniqueKey(), "pixels1");
    EXPECT_EQ(cache.getUniqueKey("text"), "text");
    // Nothing is reserved: asking twice gives the same key.
    EXPECT_EQ(cache.getUniqueKey(), "pixels1");
}

TEST_F(BitmapFrontEndTest, AssetIdsAreKeysAndFrameSizesAddASuffix) {
    auto whole = cache.add("assets/a.png");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->key, "assets/a.png");
    EXPECT_EQ(whole->assetsKey, "assets/a.png");
    EXPECT_EQ(cache.add(std::string("assets/a.png")), whole);
    // Two adds but one request: the second was answered from the cache by its key.
    EXPECT_EQ(library->requests, 1);

    auto framed = cache.addWithSpaces("assets/a.png", 16, 16);
    ASSERT_TRUE(framed);
    // The key is the asset id, then the frame size, then the spacing, which is 1 by 1 when not
    // given. The suffix keeps the spaced copy apart from the plain picture of the same asset.
    EXPECT_EQ(framed->key, "assets/a.pngFrameSize:16_16_Spacing:1_1");
    EXPECT_EQ(cache.addWithSpaces("assets/b.png", 0, 16, 2, 3)->key, "assets/b.pngFrameSize:0_16_Spacing:2_3");
    // The asset system's own cache is not filled by the graphics cache.
    EXPECT_FALSE(platform::assets::Assets::cache().hasBitmapData("assets/a.png"));

    // The plain id is taken, so the unique entry gets a 0 appended. It carries no asset key and
    // has a bitmap of its own, so drawing on it leaves the shared picture alone.
    auto unique = cache.add("assets/a.png", true);
    EXPECT_EQ(unique->key, "assets/a.png0");
    EXPECT_FALSE(unique->assetsKey);
    EXPECT_NE(unique->bitmap, whole->bitmap);
}

TEST_F(BitmapFrontEndTest, SpacedFramesKeepTheirSizeAndGainTransparentGaps) {
    // Two 16x16 frames side by side, red then green, so that a pixel's colour tells which frame it
    // came from.
    auto picture = core::make<BitmapData>(32, 16, true, 0);
    picture->fillRect({0, 0, 16, 16}, 0xFFFF0000u);
    picture->fillRect({16, 0, 16, 16}, 0xFF00FF00u);
    auto spaced = cache.addWithSpaces(picture, 16, 16);
    ASSERT_TRUE(spaced);
    // Each frame is followed by one gap pixel: 32 + 2 columns * 1 = 34 wide, and 16 + 1 row * 1 =
    // 17 high.
    EXPECT_EQ(spaced->bitmap->get_width(), 34);
    EXPECT_EQ(spaced->bitmap->get_height(), 17);
    EXPECT_EQ(spaced->bitmap->getPixel32(0, 0), 0xFFFF0000u);
    // Column 16 is the gap after the first frame, so the second frame moves from x = 16 to x = 17.
    // Row 16 is the gap below both.
    EXPECT_EQ(spaced->bitmap->getPixel32(16, 0), 0u);
    EXPECT_EQ(spaced->bitmap->getPixel32(17, 0), 0xFF00FF00u);
    EXPECT_EQ(spaced->bitmap->getPixel32(17, 16), 0u);

    // Frames wider than the picture: no column fits, the copy stays empty.
    auto narrow = core::make<BitmapData>(16, 8, true, 0xFFFFFFFFu);
    auto empty = cache.addWithSpaces(narrow, 20, 0);
    ASSERT_TRUE(empty);
    // 16 / 20 gives no column, so no gap is added to the width. The frame height of 0 counts as
    // one row of the full height, giving 8 + 1 = 9.
    EXPECT_EQ(empty->bitmap->get_width(), 16);
    EXPECT_EQ(empty->bitmap->get_height(), 9);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(empty->bitmap->getPixel32(x, y), 0u) << x << "," << y;
}

TEST_F(BitmapFrontEndTest, BitmapsShareTheirEntryAndDifferentBitmapsNeverDo) {
    auto first = core::make<BitmapData>(4, 4, true, 0xFF111111u);
    auto second = core::make<BitmapData>(4, 4, true, 0xFF222222u);
    auto entry = cache.add(first);
    // A bitmap brings no name, so it gets a generated key. It is recognised later by identity: the
    // second bitmap has the same size but is unknown until it is added.
    EXPECT_EQ(entry->key, "pixels");
    EXPECT_EQ(entry->bitmap, first);
    EXPECT_EQ(cache.add(first), entry);
    EXPECT_EQ(cache.getCacheKeyFor(first.get()), "pixels");
    EXPECT_EQ(cache.getCacheKeyFor(second.get()), std::nullopt);
    EXPECT_EQ(cache.add(second)->key, "pixels0");

    // Cut into frames, each bitmap still gets its own picture.
    auto third = core::make<BitmapData>(4, 4, true, 0xFF333333u);
    auto fourth = core::make<BitmapData>(4, 4, true, 0xFF444444u);
    // Neither bitmap was added before, and both have the same size, frames and spacing. A key
    // built from those alone would give the fourth bitmap the third one's picture, which the pixel
    // check would show.
    auto thirdSpaced = cache.addWithSpaces(third, 2, 2);
    auto fourthSpaced = cache.addWithSpaces(fourth, 2, 2);
    EXPECT_NE(thirdSpaced, fourthSpaced);
    EXPECT_EQ(fourthSpaced->bitmap->getPixel32(0, 0), 0xFF444444u);

    // With the unique flag even a known bitmap gets a new entry, and that entry works on a copy.
    auto unique = cache.add(first, true);
    EXPECT_NE(unique, entry);
    EXPECT_NE(unique->bitmap, first);
}

TEST_F(BitmapFrontEndTest, EntriesClassesRegionsAndDynamicValuesAreKindsOfGraphic) {
    auto outside = core::make<CachedGraphics>("outside", core::make<BitmapData>(2, 2, true, 0));
    // A finished entry is passed straight through and is not registered, so its key stays unknown
    // to the cache.
    EXPECT_EQ(cache.add(outside), outside);
    EXPECT_FALSE(cache.checkCache("outside"));

    auto fromClass = cache.add(TestPicture::staticClass());
    ASSERT_TRUE(fromClass);
    EXPECT_EQ(fromClass->key, "orbtest.TestPicture");
    EXPECT_EQ(fromClass->assetsClass, &TestPicture::staticClass());
    EXPECT_EQ(fromClass->bitmap->get_width(), 4);

    // A region stands for the entry it was made from: adding it gives that entry, and the spaced
    // copy takes its key from the entry's key.
    auto region = core::make<orb::util::loaders::TextureRegion>(fromClass);
    EXPECT_EQ(cache.add(region), fromClass);
    EXPECT_EQ(cache.addWithSpaces(region, 2, 2)->key, "orbtest.TestPictureFrameSize:2_2_Spacing:1_1");

    EXPECT_EQ(cache.add(core::Value("assets/b.png"))->key, "assets/b.png");
    EXPECT_EQ(cache.add(core::Value(fromClass)), fromClass);
    // Values that hold no kind of graphic give null rather than an error.
    EXPECT_FALSE(cache.add(core::Value(42)));
    EXPECT_FALSE(cache.add(core::Value(core::make<core::Record>())));
    EXPECT_FALSE(cache.add(nullptr));

    // A held key answers whatever the graphic is.
    EXPECT_EQ(cache.add("assets/a.png", false, std::string("orbtest.TestPicture")), fromClass);
}

TEST_F(BitmapFrontEndTest, AGraphicWithoutAPictureIsNotCached) {
    // Created before the failing calls so that it catches their traces.
    testsupport::TraceCapture trace;
    EXPECT_FALSE(cache.add("assets/missing.png"));
    EXPECT_FALSE(cache.add(core::Record::staticClass()));
    EXPECT_TRUE(trace.contains("does not make a picture"));
    EXPECT_TRUE(trace.contains("assets/missing.png"));
    EXPECT_FALSE(cache.checkCache("assets/missing.png"));
}

TEST_F(BitmapFrontEndTest, ClearingKeepsPersistentEntriesAndTheWhitePixel) {
    auto plain = cache.create(2, 2, 0);
    auto kept = cache.create(3, 3, 0);
    kept->persist = true;
    // Puts the same bitmap into the asset system's cache under the same key, to show that clearing
    // drops it there as well.
    platform::assets::Assets::cache().setBitmapData("2x2:0", plain->bitmap);
    CachedGraphics* white = cache.get_whitePixel();
    cache.clearCache();
    EXPECT_FALSE(cache.checkCache("2x2:0"));
    // The local reference keeps the object alive after its removal; the emptied key shows that the
    // entry was destroyed and not just unlisted.
    EXPECT_FALSE(plain->key);
    EXPECT_FALSE(platform::assets::Assets::cache().hasBitmapData("2x2:0"));
    EXPECT_EQ(cache.get("3x3:0"), kept);
    EXPECT_EQ(cache.get_whitePixel(), white);
    EXPECT_EQ(white->key, "whitePixel");
    EXPECT_TRUE(white->persist);
    EXPECT_EQ(white->bitmap->getPixel32(1, 1), 0xFFFFFFFFu);
    // The white pixel is held outside the keyed entries, so clearing does not reach it and its key
    // cannot be looked up.
    EXPECT_FALSE(cache.checkCache("whitePixel"));

    // No key and an unknown key are both ignored, which leaves the one persistent entry.
    cache.remove(std::nullopt);
    cache.remove(std::string("nothing"));
    EXPECT_EQ(cache._cache.size(), 1u);
    // Persistence protects from clearing, not from removal by key.
    cache.remove(std::string("3x3:0"));
    EXPECT_TRUE(cache._cache.empty());
}

TEST_F(BitmapFrontEndTest, UnusedEntriesGoUnlessTheyPersistOrMayStay) {
    // The colours 1, 2 and 3 differ just to give three keys. This entry keeps its initial use
    // count and flags, so the sweep takes it.
    auto unused = cache.create(1, 1, 1);
    auto used = cache.create(1, 1, 2);
    used->useCount = 2;
    auto stays = cache.create(1, 1, 3);
    stays->destroyOnNoUse = false;
    cache.clearUnused();
    EXPECT_FALSE(cache.checkCache("1x1:1"));
    EXPECT_TRUE(cache.checkCache("1x1:2"));
    EXPECT_TRUE(cache.checkCache("1x1:3"));
}

}  // namespace bitmap_front_end_test
