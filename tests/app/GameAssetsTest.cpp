// Every picture, sound, tune and text the game's catalogues name is in the
// manifest the build writes, with the right type, and decodes with the
// platform's own codecs into what its loader expects: pictures hold the frame
// grid their sprites cut them into, sounds have samples, hint files have
// hints. The lists come from the catalogues themselves, so an id added there
// without its file fails here.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DefaultAssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "support/TraceCapture.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

#ifdef ZV_PROGRAM_DIR

namespace game_assets_test {

using platform::assets::AssetType;
using utilities::Graphics;

// The frame grid a loader cuts a picture into: the frame size and the
// number of frames its sprites play, at least.
struct Grid {
    int32_t frameWidth, frameHeight, frames;
};

// By catalogue id, or by the name of a per-player builder. A picture not
// listed here is shown whole.
const std::map<std::string, Grid> kGrids = {
    {"background", {640, 360, 1}},         {"laser", {30, 6, 11}},
    {"powerUpShine", {17, 17, 15}},        {"singleHearts", {13, 12, 38}},
    {"powerUpDeathray", {17, 17, 2}},      {"powerUpHaste", {17, 17, 2}},
    {"powerUpHoldposition", {17, 17, 2}},  {"powerUpRapidfire", {17, 17, 2}},
    {"powerUpReverse", {17, 17, 2}},       {"powerUpTripleshot", {17, 17, 2}},
    {"powerUpRandom", {17, 17, 2}},        {"powerUpHeart", {17, 17, 2}},
    {"splashYav", {640, 360, 1}},          {"splashQuentarlo", {640, 360, 1}},
    {"mainSingle", {144, 144, 1}},         {"mainMulti", {144, 144, 1}},
    {"multiAvatarPortals", {140, 124, 4}}, {"multiPlayerIndicators", {17, 7, 7}},
    {"multiKnightHeads", {47, 53, 4}},     {"multiBotHeads", {47, 53, 4}},
    {"loadingKnightRide", {50, 50, 28}},   {"settingsSlider", {10, 16, 2}},
    {"scoreBackground", {402, 60, 4}},     {"scoreMedals", {20, 20, 4}},
    {"scoreIcons", {12, 12, 9}},           {"scoreIconFaces", {22, 20, 4}},
    {"settingsSave", {220, 40, 1}},        {"settingsReset", {220, 40, 2}},
    {"scoreRematch", {220, 40, 1}},        {"scoreRetry", {220, 40, 1}},
    {"multiJoin", {220, 40, 2}},           {"menuBack", {220, 40, 1}},
    {"getSprite", {47, 18, 22}},           {"getRespawnSprite", {47, 45, 9}},
    {"getLanceSprite", {44, 7, 17}},       {"getHasteSprite", {33, 10, 13}},
    {"getDeathraySprite", {678, 18, 9}},
};

struct Picture {
    std::string name;  // the catalogue id or the builder's name
    std::string path;
};

// Every catalogue entry, then every per-player picture of the four players.
std::vector<Picture> pictures() {
    std::vector<Picture> list;
    for (const Graphics::Entry& e : Graphics::catalogue()) list.push_back({std::string(e.id), *e.path});
    const std::pair<const char*, std::string (*)(int32_t)> builders[] = {
        {"getSprite", &Graphics::getSprite},
        {"getRespawnSprite", &Graphics::getRespawnSprite},
        {"getHasteSprite", &Graphics::getHasteSprite},
        {"getLanceSprite", &Graphics::getLanceSprite},
        {"getDeathraySprite", &Graphics::getDeathraySprite},
        {"getParticle", &Graphics::getParticle},
        {"getSetupPlayerReady", &Graphics::getSetupPlayerReady},
        {"getSetupPlayerDim", &Graphics::getSetupPlayerDim},
    };
    for (const auto& [name, builder] : builders)
        for (int32_t player = 0; player < 4; ++player) list.push_back({name, builder(player)});
    return list;
}

// The tunes the manifest files as music; every other sound id is an effect.
const std::set<std::string> kMusicIds = {"soundtrack", "soundtrackLoopPart", "soundtrackMenu"};

// The loading screen's hint files (one hint per line).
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

TEST_F(GameAssetsTest, EveryGridBelongsToAPicture) {
    // A grid whose id left the catalogue would check nothing.
    std::set<std::string> names;
    for (const Picture& p : pictures()) names.insert(p.name);
    for (const auto& [name, grid] : kGrids) EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(GameAssetsTest, PicturesDecodeWithTheirFrameGrids) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(p.name + ": " + p.path);
        expectType(p.path, AssetType::IMAGE);
        auto bitmap = library.getBitmapData(p.path);
        ASSERT_TRUE(bitmap);
        const int32_t w = bitmap->get_width(), h = bitmap->get_height();
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        const auto grid = kGrids.find(p.name);
        if (grid == kGrids.end()) continue;
        const Grid& g = grid->second;
        // Frames are cut left to right, top to bottom: the picture must be a
        // whole grid of them, with at least as many as the sprites play.
        EXPECT_EQ(w % g.frameWidth, 0);
        EXPECT_EQ(h % g.frameHeight, 0);
        EXPECT_GE((w / g.frameWidth) * (h / g.frameHeight), g.frames);
        // And the sheet is not blank.
        bool anyPainted = false;
        for (int32_t y = 0; y < h && !anyPainted; ++y)
            for (int32_t x = 0; x < w && !anyPainted; ++x) anyPainted = (bitmap->getPixel32(x, y) >> 24) != 0;
        EXPECT_TRUE(anyPainted);
    }
}

TEST_F(GameAssetsTest, SoundsAndMusicDecode) {
    testsupport::TraceCapture trace;
    std::set<std::string> catalogued;
    for (const utilities::Sound::Entry& e : utilities::Sound::catalogue()) {
        SCOPED_TRACE(std::string(e.id) + ": " + *e.path);
        catalogued.insert(*e.path);
        expectType(*e.path, kMusicIds.count(std::string(e.id)) ? AssetType::MUSIC : AssetType::SOUND);
        auto sound = library.getSound(*e.path);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->error(), "");
        EXPECT_GT(sound->get_length(), 20);
    }
    EXPECT_TRUE(trace.lines.empty());
    // The random groups play catalogued files only.
    for (const utilities::Sound::Group& g : utilities::Sound::groups())
        for (const std::string& path : *g.paths) EXPECT_TRUE(catalogued.count(path)) << g.name << ": " << path;
    // The soundtrack's loop is long enough to carry a match.
    EXPECT_GT(library.getSound(utilities::Sound::soundtrackLoopPart)->get_length(), 20000);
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

}  // namespace game_assets_test

#endif
