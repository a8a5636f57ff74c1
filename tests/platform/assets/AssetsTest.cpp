/*
 * Runs the static asset system against real files in a test folder, through a FileAssetLibrary
 * registered as "default". A request goes by id and type: the picture and sound cache may answer
 * it, otherwise the library loads the file, and what cannot be had gives null and a trace line.
 * The library also keeps decoded pixels of its own, so the tests separate two layers, shared
 * pictures from the cache and fresh copies made by the library. Assets and FontRegistry keep
 * static state, which is why both are reset before and after each test. Change reports travel from
 * the library to the asset system, which empties its cache and tells its listeners.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/FileAssetLibrary.h"
#include "platform/display/PngCodec.h"
#include "platform/text/FontRegistry.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"
#include "support/media/TestOgg.h"

namespace assets_test {

using platform::assets::Assets;
using platform::assets::AssetType;
using platform::assets::FileAssetLibrary;
using platform::display::BitmapData;
using platform::display::PngCodec;
namespace fs = std::filesystem;

// Registers assets that load and two pictures that do not: one file whose bytes are no PNG, and
// one id whose file is never written.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::reset();
        platform::text::FontRegistry::reset();
        dir = testsupport::testFolder();
        library = core::make<FileAssetLibrary>();
        auto red = core::make<BitmapData>(3, 2, true, 0xFFFF0000);
        library->add("assets/red.png", write("red.png", PngCodec::encode(*red)), AssetType::IMAGE);
        auto blue = core::make<BitmapData>(1, 1, true, 0xFF0000FF);
        library->add("assets/blue.png", write("blue.png", PngCodec::encode(*blue)), AssetType::IMAGE);
        library->add("assets/broken.png", write("broken.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'}), AssetType::IMAGE);
        library->add("assets/hints/common.txt", write("common.txt", {'O', 'N', 'E', '\n', 'T', 'W', 'O', '\n'}),
                     AssetType::TEXT);
        library->add("assets/sounds/beep.ogg", write("beep.ogg", testsupport::encodeTone({.frames = 4410})),
                     AssetType::SOUND);
        library->add("assets/music.ogg", write("music.ogg", testsupport::encodeTone({.frames = 4410})),
                     AssetType::MUSIC);
        // Adding an id does not need its file to exist. The failure shows up only when the picture
        // is asked for.
        library->add("assets/gone.png", (dir / "never-written.png").string(), AssetType::IMAGE);
        Assets::registerLibrary("default", library);
    }
    void TearDown() override {
        Assets::reset();
        platform::text::FontRegistry::reset();
    }
    // Writes a file, replacing one of the same name, and returns its path. Tests use that to
    // change red.png under a library that already knows the path. The stream is a temporary that
    // closes at the end of its statement, so the bytes are in place on return.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }

    fs::path dir;
    core::Ref<FileAssetLibrary> library;
};

TEST_F(AssetsTest, AssetsOfEveryKindComeFromTheDefaultLibrary) {
    const auto red = Assets::getBitmapData("assets/red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->get_width(), 3);
    // The last pixel of the 3 by 2 picture, so the whole of it must have been decoded.
    EXPECT_EQ(red->getPixel32(2, 1), 0xFFFF0000u);

    EXPECT_EQ(Assets::getText("assets/hints/common.txt"), std::string("ONE\nTWO\n"));
    // Two words of three letters with a line break each, 8 bytes, which also shows that line ends
    // are not converted.
    EXPECT_EQ(Assets::getBytes("assets/hints/common.txt")->size(), 8u);
    EXPECT_EQ(Assets::getPath("assets/red.png"), (dir / "red.png").string());

    const auto beep = Assets::getSound("assets/sounds/beep.ogg");
    ASSERT_TRUE(beep);
    // The tone was encoded with 4410 frames, which must come out as a length of 100.
    EXPECT_DOUBLE_EQ(beep->get_length(), 100);
    // Sounds and music stand in for each other; sounds asked for by id read
    // through the asset system.
    EXPECT_TRUE(Assets::getMusic("assets/sounds/beep.ogg"));
    EXPECT_TRUE(Assets::getSound("assets/music.ogg"));
    EXPECT_TRUE(platform::media::Sound::fromAsset("assets/sounds/beep.ogg"));
}

TEST_F(AssetsTest, AMissingAssetGivesNullAndOneTraceLine) {
    struct Case {
        const char* what;
        // Turns each kind of result into a plain yes or no, so that getters with different return
        // types fit one table.
        std::function<bool()> got;  // whether something came back
    };
    const std::vector<Case> cases = {
        {"picture", [] { return bool(Assets::getBitmapData("assets/none.png")); }},
        {"sound", [] { return bool(Assets::getSound("assets/none.ogg")); }},
        {"music", [] { return bool(Assets::getMusic("assets/none.ogg")); }},
        {"font", [] { return bool(Assets::getFont("assets/none.ttf")); }},
        {"text", [] { return bool(Assets::getText("assets/none.txt")); }},
        {"bytes", [] { return bool(Assets::getBytes("assets/none.bin")); }},
        {"sound by id", [] { return bool(platform::media::Sound::fromAsset("assets/none.ogg")); }},
        // Known ids of another type are missing as the type asked for.
        {"text as picture", [] { return bool(Assets::getBitmapData("assets/hints/common.txt")); }},
        {"picture as sound", [] { return bool(Assets::getSound("assets/red.png")); }},
    };
    for (const auto& c : cases) {
        // A new capture for every row, so the count covers this request alone. Exactly one line
        // means that no layer repeats the report of another.
        testsupport::TraceCapture trace;
        EXPECT_FALSE(c.got()) << c.what;
        EXPECT_EQ(trace.lines.size(), 1u) << c.what;
    }
    testsupport::TraceCapture trace;
    Assets::getBitmapData("assets/none.png");
    EXPECT_TRUE(trace.contains("There is no IMAGE asset with an ID of \"assets/none.png\""));
}

TEST_F(AssetsTest, AnUnreadableFileGivesNullAndOneTraceLine) {
    // Two ways to fail behind a known id, unreadable content and an absent file, have to look the
    // same to the caller.
    for (const char* id : {"assets/broken.png", "assets/gone.png"}) {
        testsupport::TraceCapture trace;
        EXPECT_FALSE(Assets::getBitmapData(id)) << id;
        EXPECT_EQ(trace.lines.size(), 1u) << id;
    }
}

TEST_F(AssetsTest, TypesServeAsTheLibraryAllows) {
    struct Case {
        const char* id;
        // Without a type the question is only whether the id is known at all.
        std::optional<AssetType> type;
        bool exists;
    };
    const std::vector<Case> cases = {
        {"assets/red.png", AssetType::IMAGE, true},
        {"assets/red.png", AssetType::SOUND, false},
        {"assets/red.png", AssetType::BINARY, true},
        {"assets/red.png", std::nullopt, true},
        {"assets/sounds/beep.ogg", AssetType::MUSIC, true},
        {"assets/music.ogg", AssetType::SOUND, true},
        {"assets/none.png", std::nullopt, false},
        {platform::text::FontRegistry::DEFAULT_FONT_RESOURCE, AssetType::FONT, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Assets::exists(c.id, c.type), c.exists) << c.id;
    // The pictures were added as red, blue, broken, gone, so the list is expected in order of id.
    // The two bad pictures are in it, because listing does not try to load them.
    EXPECT_EQ(Assets::list(AssetType::IMAGE),
              (std::vector<std::string>{"assets/blue.png", "assets/broken.png", "assets/gone.png", "assets/red.png"}));
    // Sound listings hold sounds and music, and never the embedded font.
    EXPECT_EQ(Assets::list(AssetType::SOUND), (std::vector<std::string>{"assets/music.ogg", "assets/sounds/beep.ogg"}));
}

TEST_F(AssetsTest, ThePictureCacheAnswersTheSamePictureUntilItsEntryIsDropped) {
    const auto first = Assets::getBitmapData("assets/red.png");
    const auto blue = Assets::getBitmapData("assets/blue.png");
    EXPECT_EQ(Assets::getBitmapData("assets/red.png"), first);
    EXPECT_TRUE(Assets::cache().hasBitmapData("assets/red.png"));

    // A request that does not use the cache loads afresh and leaves it be.
    const auto fresh = Assets::getBitmapData("assets/red.png", false);
    // Skipping the cache works both ways: another object is returned, and the next line shows that
    // it did not take the place of the cached one.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(Assets::getBitmapData("assets/red.png"), first);

    // Dropping one entry reloads that picture only.
    Assets::cache().removeBitmapData("assets/red.png");
    const auto reloaded = Assets::getBitmapData("assets/red.png");
    EXPECT_NE(reloaded, first);
    // Blue was loaded before the drop and must still be the same object, which a cache emptied as
    // a whole could not give.
    EXPECT_EQ(Assets::getBitmapData("assets/blue.png"), blue);

    // Switched off, the cache is neither read nor filled.
    Assets::cache().set_enabled(false);
    EXPECT_NE(Assets::getBitmapData("assets/red.png"), reloaded);
    // Empties what was filed before the switch, so that hasBitmapData() below can only turn true
    // if the disabled cache was filled.
    Assets::cache().clear();
    Assets::getBitmapData("assets/red.png");
    EXPECT_FALSE(Assets::cache().hasBitmapData("assets/red.png"));
    Assets::cache().set_enabled(true);
    const auto kept = Assets::getBitmapData("assets/red.png");
    // Switched on again, the cache fills from the first request and answers the second.
    EXPECT_EQ(Assets::getBitmapData("assets/red.png"), kept);

    // Sounds share the cache's rules.
    const auto beep = Assets::getSound("assets/sounds/beep.ogg");
    EXPECT_EQ(Assets::getSound("assets/sounds/beep.ogg"), beep);
    EXPECT_NE(Assets::getSound("assets/sounds/beep.ogg", false), beep);
}

// Every fresh picture is the caller's own and is exactly what decoding the
// file gives now, though the library decodes a file's bytes only once.
TEST_F(AssetsTest, AFreshPictureIsTheCallersOwnAndFollowsItsFile) {
    // Compares size, transparency, disposal and every pixel, since two separate objects are never
    // equal as references.
    const auto same = [](const BitmapData& a, const BitmapData& b) {
        return a.get_width() == b.get_width() && a.get_height() == b.get_height() &&
               a.get_transparent() == b.get_transparent() && a.isDisposed() == b.isDisposed() &&
               a.getVector(a.get_rect()) == b.getVector(b.get_rect());
    };
    // Mixes opaque, half transparent and fully transparent pixels, where a copy that mishandled
    // alpha would show.
    std::vector<uint32_t> pattern = {0xFF102030, 0x80FFFFFF, 0x00000000, 0x7F00FF00, 0xFFFF0000, 0x01020304};
    auto patterned = core::make<BitmapData>(3, 2, true, 0);
    patterned->setVector(patterned->get_rect(), pattern);
    const auto file = write("red.png", PngCodec::encode(*patterned));
    // The reference is what the decoder makes of this file rather than the pattern itself, so any
    // change made by encoding falls on both sides.
    const auto decoded = PngCodec::load(file);

    const auto first = Assets::getBitmapData("assets/red.png", false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(same(*first, *decoded));
    // Painting over the first picture, and then into the cached one, would spoil the second fresh
    // picture if either shared pixels with the library's decoded copy.
    first->fillRect(first->get_rect(), 0xFF00FF00);
    const auto cached = Assets::getBitmapData("assets/red.png");
    cached->setPixel32(0, 0, 0xFFFFFFFF);
    const auto second = Assets::getBitmapData("assets/red.png", false);
    EXPECT_NE(second, first);
    EXPECT_TRUE(same(*second, *decoded));
    // Three requests have been made by now, but one decoded picture is held: 3 * 2 pixels of 4
    // bytes, 24 in all.
    EXPECT_EQ(library->decodedBytes(), 3u * 2u * 4u);

    // A file written again gives its new picture, with or without a report.
    write("red.png", PngCodec::encode(*core::make<BitmapData>(4, 4, true, 0x80123456)));
    // No change was reported, so the library itself has to notice that the file is no longer the
    // one it decoded.
    const auto rewritten = Assets::getBitmapData("assets/red.png", false);
    EXPECT_EQ(rewritten->get_width(), 4);
    EXPECT_EQ(rewritten->getPixel32(3, 3), 0x80123456u);
    // The new pixels replace the old ones: 4 * 4 * 4 = 64 bytes, not 64 + 24.
    EXPECT_EQ(library->decodedBytes(), 4u * 4u * 4u);
    library->reportChange();
    // A change report drops the decoded pixels at once, without waiting for the next request.
    EXPECT_EQ(library->decodedBytes(), 0u);
    write("red.png", PngCodec::encode(*patterned));
    EXPECT_TRUE(same(*Assets::getBitmapData("assets/red.png", false), *decoded));

    // A picture that cannot be decoded fails alike every time and is not kept.
    const size_t kept = library->decodedBytes();
    // Two rounds, because a failure remembered from the first could otherwise turn the second into
    // a silent null or a different message.
    for (int32_t round = 0; round < 2; ++round) {
        testsupport::TraceCapture trace;
        EXPECT_FALSE(Assets::getBitmapData("assets/broken.png", false)) << round;
        EXPECT_TRUE(trace.contains("PNG: cannot decode picture: not a PNG picture (7 bytes)")) << round;
        EXPECT_EQ(trace.lines.size(), 1u) << round;
    }
    // Nor is a good picture whose file went bad.
    write("red.png", {'n', 'o', 'p', 'e'});
    EXPECT_FALSE(Assets::getBitmapData("assets/red.png", false));
    // The outdated pixels must go when the new content fails to decode: 24 - 24 leaves 0 bytes.
    EXPECT_EQ(library->decodedBytes(), kept - 3u * 2u * 4u);
}

TEST_F(AssetsTest, ALibrarysChangeReportEmptiesTheCacheAndIsPassedOn) {
    // Fills the cache, so that there is an entry for the report to clear away.
    const auto first = Assets::getBitmapData("assets/red.png");
    int32_t changes = 0;
    Assets::addEventListener("change", [&](platform::events::Event& e) {
        EXPECT_EQ(e.type, "change");
        ++changes;
    });
    library->reportChange();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Assets::cache().hasBitmapData("assets/red.png"));
    // A different object proves the reload; the file itself has not changed.
    EXPECT_NE(Assets::getBitmapData("assets/red.png"), first);
}

TEST_F(AssetsTest, TheDefaultLibraryIsMadeOnFirstUseOnce) {
    // The fixture has already registered a default library, which has to go so that the factory is
    // needed.
    Assets::reset();
    int32_t made = 0;
    Assets::setDefaultLibraryFactory([&] {
        ++made;
        return core::Ref<platform::assets::AssetLibrary>(library);
    });
    // Setting the factory must not run it; the first request does.
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(Assets::getBitmapData("assets/red.png"));
    EXPECT_TRUE(Assets::exists("assets/blue.png"));
    // Two requests, one call: the library that was made is kept and serves from then on.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Assets::getLibrary("default"), library);
    // It now reports its changes to the asset system.
    int32_t changes = 0;
    Assets::addEventListener("change", [&](platform::events::Event&) { ++changes; });
    // The report reaches the listener only if the asset system attached itself to the library when
    // the factory made it, as no registration was done by hand.
    library->reportChange();
    EXPECT_EQ(changes, 1);
}

TEST_F(AssetsTest, EmbeddedResourcesAreAssetsToo) {
    // Registering null takes the program's library away, so whatever is found from here on comes
    // from the embedded resources.
    Assets::registerLibrary("default", nullptr);
    const std::string id = platform::text::FontRegistry::DEFAULT_FONT_RESOURCE;
    const auto font = Assets::getFont(id);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->get_fontName(), "Orb Pixel Small");
    // A font read as an asset can be named in text formats.
    EXPECT_EQ(platform::text::FontRegistry::find("Orb Pixel Small"), font);
    // Asking again gives the same font object, the one the registry also answers by name.
    EXPECT_EQ(Assets::getFont(id), font);
    EXPECT_GT(Assets::getBytes(id)->size(), 1000u);
    // The program's library comes first when it has the id.
    EXPECT_FALSE(Assets::exists("assets/red.png"));
}

}  // namespace assets_test
