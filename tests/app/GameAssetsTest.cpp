// Every picture, sound and text the game loads by path is in the manifest
// the build writes, with the right type, and decodes with the platform's own
// codecs into what its loader expects: pictures hold the frame grid their
// sprites cut them into, sounds have samples, hint files have hints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DefaultAssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "support/TraceCapture.h"

#ifdef ZV_PROGRAM_DIR

namespace {

using platform::assets::AssetType;

struct Picture {
    std::string path;
    int32_t frameWidth, frameHeight;  // 0: the whole picture is one frame
    int32_t frames;                   // the frames its sprites use, at least
};

std::string player(const std::string& before, int32_t p, const std::string& after) {
    return before + std::to_string(p + 1) + after;
}

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        {"assets/background.png", 640, 360, 1},
        {"assets/holdbacktoquit.png", 0, 0, 1},
        {"assets/laser.png", 30, 6, 11},
        {"assets/powerups/powerup-shine.png", 17, 17, 15},
        {"assets/singleHearts.png", 13, 12, 38},
        {"assets/menu_ouya/yavSplash.png", 640, 360, 1},
        {"assets/menu_ouya/splashQuentarlo.png", 640, 360, 1},
        {"assets/menu_ouya/splashZorp.png", 0, 0, 1},
        {"assets/menu_ouya/splashVroktz.png", 0, 0, 1},
        {"assets/menu_ouya/splashExclamation.png", 0, 0, 1},
        {"assets/menu_ouya/mainSingle.png", 144, 144, 1},
        {"assets/menu_ouya/mainMulti.png", 144, 144, 1},
        {"assets/menu_ouya/mainCredits.png", 0, 0, 1},
        {"assets/menu_ouya/mainInstructions.png", 0, 0, 1},
        {"assets/menu_ouya/multiController.png", 0, 0, 1},
        {"assets/menu_ouya/multiAvatarPortals.png", 140, 124, 4},
        {"assets/menu_ouya/multiPlayerIndicators.png", 17, 7, 7},
        {"assets/menu_ouya/multiKnightHeads.png", 47, 53, 4},
        {"assets/menu_ouya/multiBotHeads.png", 47, 53, 4},
        {"assets/menu_ouya/loadingKnightRide.png", 50, 50, 28},
        {"assets/menu_ouya/loadingBar.png", 0, 0, 1},
        {"assets/menu_ouya/loadingBarBack.png", 0, 0, 1},
        {"assets/menu_ouya/loadingHintBar.png", 0, 0, 1},
        {"assets/menu_ouya/loadingFill.png", 0, 0, 1},
        {"assets/menu_ouya/loadingTextBack.png", 0, 0, 1},
        {"assets/menu_ouya/settingsSlider.png", 10, 16, 2},
        {"assets/menu_ouya/scorePortalBackground.png", 402, 60, 4},
        {"assets/menu_ouya/scorePortalBackgroundSingle.png", 0, 0, 1},
        {"assets/menu_ouya/scorePortalBackgroundSingleMenu.png", 0, 0, 1},
        {"assets/menu_ouya/scoreMedals.png", 20, 20, 4},
        {"assets/menu_ouya/scoreArrowLeft.png", 0, 0, 1},
        {"assets/menu_ouya/scoreArrowRight.png", 0, 0, 1},
        {"assets/menu_ouya/scoreIcons.png", 12, 12, 9},
        {"assets/menu_ouya/scoreIconFaces.png", 22, 20, 4},
        {"assets/menu_xbox/splashStart.png", 0, 0, 1},
        {"assets/menu_xbox/settingsSave.png", 220, 40, 1},
        {"assets/menu_xbox/settingsReset.png", 220, 40, 2},
        {"assets/menu_xbox/scoreRematch.png", 220, 40, 1},
        {"assets/menu_xbox/scoreRetry.png", 220, 40, 1},
        {"assets/menu_xbox/multiSettings.png", 0, 0, 1},
        {"assets/menu_xbox/multiAddBot.png", 0, 0, 1},
        {"assets/menu_xbox/multiPlay.png", 0, 0, 1},
        {"assets/menu_xbox/singlePlay.png", 0, 0, 1},
        {"assets/menu_xbox/multiJoin.png", 220, 40, 2},
        {"assets/menu_xbox/menuBack.png", 220, 40, 1},
        {"assets/menu_exhibition/setup.png", 0, 0, 1},
        {"assets/menu_exhibition/setupChargeBarBackground.png", 0, 0, 1},
        {"assets/menu_exhibition/setupControllerLayoutNormal.png", 0, 0, 1},
    };
    for (const char* kind :
         {"deathray", "haste", "holdposition", "rapidfire", "reverse", "tripleshot", "random", "heart"})
        list.push_back({std::string("assets/powerups/") + kind + ".png", 17, 17, 2});
    for (int32_t p = 0; p < 4; ++p) {
        list.push_back({player("assets/p", p, "sprite.png"), 47, 18, 22});
        list.push_back({player("assets/p", p, "respawn.png"), 47, 45, 9});
        list.push_back({player("assets/p", p, "lance.png"), 44, 7, 17});
        list.push_back({player("assets/powerups/p", p, "haste.png"), 33, 10, 13});
        list.push_back({player("assets/powerups/p", p, "deathray.png"), 678, 18, 9});
        list.push_back({player("assets/particles/p", p, "particle.png"), 0, 0, 1});
        list.push_back({player("assets/menu_exhibition/p", p, "ready.png"), 0, 0, 1});
        list.push_back({player("assets/menu_exhibition/p", p, "dim.png"), 0, 0, 1});
    }
    return list;
}

std::vector<std::string> sounds() {
    std::vector<std::string> list = {
        "assets/sounds/POWERUPS/DEATHRAY.ogg",
        "assets/sounds/POWERUPS/HASTE.ogg",
        "assets/sounds/POWERUPS/HOLDPOSITION.ogg",
        "assets/sounds/POWERUPS/RAPIDFIRE.ogg",
        "assets/sounds/POWERUPS/REVERSE.ogg",
        "assets/sounds/POWERUPS/SPLITSHOT.ogg",
        "assets/sounds/EFFECTS/TINK.ogg",
        "assets/sounds/EFFECTS/DEATH.ogg",
        "assets/sounds/EFFECTS/RESPAWN1.ogg",
        "assets/sounds/EFFECTS/RESPAWN2.ogg",
        "assets/sounds/EFFECTS/RESPAWN3.ogg",
        "assets/sounds/EFFECTS/RESPAWN4.ogg",
        "assets/sounds/EFFECTS/EXPLOSION.ogg",
        "assets/sounds/EFFECTS/ddoublekill.ogg",
        "assets/sounds/EFFECTS/tripplekiolld.ogg",
        "assets/sounds/EFFECTS/KILLINGSPREE.ogg",
        "assets/sounds/EFFECTS/SNIPERSHOT.ogg",
        "assets/sounds/EFFECTS/MATCHPOINT.ogg",
        "assets/sounds/menu/splashYav.ogg",
        "assets/sounds/LOADINGVOVERAVIRAVI.ogg",
        "assets/sounds/THUNDER.ogg",
        "assets/sounds/ZORPJAM.ogg",
        "assets/sounds/SELECTION.ogg",
        "assets/sounds/menu/menuOK.ogg",
        "assets/sounds/menu/blip.ogg",
        "assets/sounds/menu/blip2.ogg",
        "assets/sounds/menu/menuPooh.ogg",
        "assets/sounds/menu/menuNext.ogg",
        "assets/sounds/menu/Ogg/FM 1.ogg",
        "assets/sounds/menu/Ogg/Long Loading.ogg",
        "assets/sounds/beep.ogg",
    };
    const char* notes[5] = {"D", "E", "F#", "A", "B"};
    for (int32_t k = 1; k <= 15; ++k)
        for (const char* size : {"LL", "BL"}) {
            char stem[16];
            std::snprintf(stem, sizeof stem, "%s%02d-%s", size, k, notes[(k - 1) % 5]);
            list.push_back(std::string("assets/sounds/ZORP/") + stem + ".ogg");
        }
    const std::pair<const char*, int32_t> families[] = {
        {"Alias", 4}, {"Arpi", 5},   {"Blurp", 5},   {"Boing", 10},       {"Fmffa", 15},         {"Insect", 2},
        {"Micro", 3}, {"Random", 7}, {"Rhythm", 12}, {"Short Random", 5}, {"Sound Blaster", 15}, {"Surprise", 5},
    };
    for (const auto& [family, count] : families)
        for (int32_t i = 1; i <= count; ++i)
            list.push_back(std::string("assets/sounds/menu/Ogg/") + family + " " + std::to_string(i) + ".ogg");
    for (int32_t i = 1; i <= 5; ++i)
        list.push_back("assets/sounds/menu/Ogg/Surprise " + std::to_string(i) + " Short.ogg");
    return list;
}

const std::vector<std::string> kMusic = {"assets/sounds/MUSIC/soundtrack.ogg",
                                         "assets/sounds/MUSIC/soundtrack-endloop.ogg",
                                         "assets/sounds/MUSIC/soundtrack-menu.ogg"};
const std::vector<std::string> kHints = {"assets/hints/common.txt", "assets/hints/medium.txt", "assets/hints/rare.txt",
                                         "assets/hints/uberrare.txt"};

class GameAssetsTest : public ::testing::Test {
protected:
    DefaultAssetLibrary library{std::string(ZV_PROGRAM_DIR) + "/manifest", {}};

    void expectType(const std::string& id, AssetType type) {
        ASSERT_TRUE(library.type.count(id)) << id << " is not in the manifest";
        EXPECT_EQ(library.type.at(id), type) << id;
    }
};

TEST_F(GameAssetsTest, PicturesDecodeWithTheirFrameGrids) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(p.path);
        expectType(p.path, AssetType::IMAGE);
        auto bitmap = library.getBitmapData(p.path);
        ASSERT_TRUE(bitmap);
        const int32_t w = bitmap->get_width(), h = bitmap->get_height();
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        if (p.frameWidth == 0) continue;
        // Frames are cut left to right, top to bottom: the picture must be a
        // whole grid of them, with at least as many as the sprites play.
        EXPECT_EQ(w % p.frameWidth, 0);
        EXPECT_EQ(h % p.frameHeight, 0);
        EXPECT_GE((w / p.frameWidth) * (h / p.frameHeight), p.frames);
        // And the sheet is not blank.
        bool anyPainted = false;
        for (int32_t y = 0; y < h && !anyPainted; ++y)
            for (int32_t x = 0; x < w && !anyPainted; ++x) anyPainted = (bitmap->getPixel32(x, y) >> 24) != 0;
        EXPECT_TRUE(anyPainted);
    }
}

TEST_F(GameAssetsTest, SoundsAndMusicDecode) {
    testsupport::TraceCapture trace;
    std::vector<std::pair<std::string, AssetType>> all;
    for (const std::string& s : sounds()) all.push_back({s, AssetType::SOUND});
    for (const std::string& m : kMusic) all.push_back({m, AssetType::MUSIC});
    for (const auto& [path, type] : all) {
        SCOPED_TRACE(path);
        expectType(path, type);
        auto sound = library.getSound(path);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->error(), "");
        EXPECT_GT(sound->get_length(), 20);
    }
    EXPECT_TRUE(trace.lines.empty());
    // The soundtrack's loop is long enough to carry a match.
    EXPECT_GT(library.getSound(kMusic[1])->get_length(), 20000);
}

TEST_F(GameAssetsTest, HintFilesHoldOneHintPerLine) {
    for (const std::string& path : kHints) {
        SCOPED_TRACE(path);
        expectType(path, AssetType::TEXT);
        auto bytes = library.getBytes(path);
        ASSERT_TRUE(bytes);
        const std::string text(bytes->begin(), bytes->end());
        ASSERT_FALSE(text.empty());
        // No empty line anywhere, the last one included: the loading screen
        // would show an empty hint.
        EXPECT_EQ(text.find("\n\n"), std::string::npos);
        EXPECT_NE(text.back(), '\n');
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
}

}  // namespace

#endif
