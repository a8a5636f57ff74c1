/*
 * Checks how the engine's assets are fetched and made: the default font, pictures and sounds by
 * id, the sound cache and the logo. A recording library stands in as the default one, so a test
 * can compare the exact ids that reach it and their order. The logo tests need no library; they
 * draw the shape into a bitmap and compare single pixels, then the whole picture with the embedded
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/system/GraphicLogo.h"
#include "orb/system/OrbAssets.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/media/Sound.h"
#include "platform/text/FontRegistry.h"

namespace orb_assets_test {

using orb::system::OrbAssets;
using platform::display::BitmapData;

// Remembers every id it is asked for.
class RecordingLibrary : public platform::assets::AssetLibrary {
public:
    std::vector<std::string> asked;
    // What list() answers, whichever asset type is asked for; a test fills it to decide which
    // sounds exist.
    std::vector<std::string> sounds;
    // Claims that every id exists, so no request is turned away before it is recorded.
    bool exists(const std::string&, std::optional<platform::assets::AssetType>) const override { return true; }
    core::Ref<BitmapData> getBitmapData(const std::string& id) override {
        asked.push_back(id);
        return core::make<BitmapData>(1, 1);
    }
    core::Ref<platform::media::Sound> getSound(const std::string& id) override {
        asked.push_back(id);
        return core::make<platform::media::Sound>();
    }
    std::vector<std::string> list(std::optional<platform::assets::AssetType>) const override { return sounds; }
};

class OrbAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::assets::Assets::reset();
        platform::assets::Assets::registerLibrary("default", library);
    }
    void TearDown() override {
        platform::assets::Assets::reset();
        // The sound front end is global and outlives the fixture, so sounds cached here would
        // otherwise still be there for the next test.
        orb::OrbG::sound->_soundCache.clear();
    }
    core::Ref<RecordingLibrary> library = core::make<RecordingLibrary>();
};

TEST_F(OrbAssetsTest, InitRegistersTheEmbeddedDefaultFontUnderItsName) {
    // Emptying the registry first proves that init() itself registers the font, not an earlier
    // test.
    platform::text::FontRegistry::reset();
    EXPECT_FALSE(platform::text::FontRegistry::find(OrbAssets::FONT_DEFAULT));
    OrbAssets::init();
    auto font = platform::text::FontRegistry::find("Orb Pixel Small");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->get_fontName(), OrbAssets::FONT_DEFAULT);
    EXPECT_EQ(OrbAssets::FONT_DEBUGGER, "Arial");
}

TEST_F(OrbAssetsTest, PicturesAreReadAfreshAndSoundsTakeTheOggExtension) {
    OrbAssets::getBitmapData("assets/a.png");
    OrbAssets::getBitmapData("assets/a.png");
    OrbAssets::getSound("assets/sounds/beep");
    // The extension is added without looking at the id, so one that already ends in .ogg is asked
    // for as .ogg.ogg.
    OrbAssets::getSound("assets/sounds/beep.ogg");
    EXPECT_EQ(library->asked, (std::vector<std::string>{"assets/a.png", "assets/a.png", "assets/sounds/beep.ogg",
                                                        "assets/sounds/beep.ogg.ogg"}));
}

TEST_F(OrbAssetsTest, CacheSoundsLoadsEverySoundAssetIntoTheSoundFrontEnd) {
    OrbAssets::cacheSounds();
    // With no sounds listed, caching leaves the cache empty.
    EXPECT_TRUE(orb::OrbG::sound->_soundCache.empty());
    library->sounds = {"assets/sounds/a.ogg", "assets/sounds/b.ogg"};
    OrbAssets::cacheSounds();
    EXPECT_EQ(orb::OrbG::sound->_soundCache.size(), 2u);
    // The listed ids already carry their extension and reach the library unchanged, without the
    // second .ogg that getSound would add.
    EXPECT_EQ(library->asked, library->sounds);
}

// The logo drawn by our renderer into a transparent 100 x 100 picture.
core::Ref<BitmapData> drawnLogo() {
    auto drawing = core::make<platform::display::Sprite>();
    OrbAssets::drawLogo(drawing->get_graphics());
    // Pixels the drawing does not cover keep the value 0, which is how the notches are recognised.
    auto picture = core::make<BitmapData>(100, 100, true, 0x00000000);
    picture->draw(*drawing);
    return picture;
}

TEST(OrbAssetsLogoTest, TheLogoIsFivePiecesWithNotchesBetweenTheCorners) {
    auto logo = drawnLogo();
    const struct {
        int32_t x, y;
        uint32_t color;
    } samples[] = {
        {50, 50, 0xFF00B922}, {5, 5, 0xFFFFC132},  {94, 5, 0xFFF5274E},  {5, 94, 0xFF3641FF},  {94, 94, 0xFF04CDFB},
        {50, 3, 0x00000000},  {3, 50, 0x00000000}, {96, 50, 0x00000000}, {50, 96, 0x00000000},
    };
    // The five coloured samples hit the centre and the four corner pieces; the four zero samples
    // lie in the notches, halfway along each edge.
    for (const auto& s : samples) EXPECT_EQ(logo->getPixel32(s.x, s.y), s.color) << s.x << ", " << s.y;
    // Along the side the centre shares with the top-left piece (x + y = 63),
    // the pixels on and next to it are opaque: no gap between the pieces.
    for (int32_t x = 16; x <= 46; x += 3)
        for (int32_t y : {61 - x, 62 - x, 63 - x}) EXPECT_EQ(logo->getPixel32(x, y) >> 24, 0xFFu) << x << ", " << y;
}

TEST(OrbAssetsLogoTest, TheEmbeddedLogoIsTheDrawingAsOurRendererMakesIt) {
    auto embedded = core::make<orb::system::GraphicLogo>();
    // The sizes must match before the loop below reads 100 x 100 pixels from both pictures.
    ASSERT_EQ(embedded->get_width(), 100);
    ASSERT_EQ(embedded->get_height(), 100);
    auto logo = drawnLogo();
    // Differences are counted and checked once, so a stale picture gives one failure instead of up
    // to 10000.
    int32_t differing = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x)
            if (embedded->getPixel32(x, y) != logo->getPixel32(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "remake it with scripts/make-engine-assets";
}

}  // namespace orb_assets_test
