/*
 * Checks the picture paths the game loads from and the colours it makes up. The catalogue is first
 * compared with a full list of ids and paths, then its paths and those built per player are looked
 * up on disk, so a wrong name and a missing file fail in different tests. The remaining tests
 * cover the numbering of the player pictures, the random draws behind a colour, and the same
 * builders called by name with core::Value arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "core/Record.h"
#include "platform/system/Random.h"
#include "utilities/Graphics.h"

namespace graphics_test {

using utilities::Graphics;

TEST(GraphicsTest, EveryIdNamesItsPackagedFile) {
    // Written out in full because the path does not follow from the id by one rule: the folder
    // varies, and so does the file name, as in "splashYav" and yavSplash.png or "holdBackToQuit"
    // and holdbacktoquit.png.
    std::map<std::string, std::string> expected = {
        {"background", "assets/background.png"},
        {"holdBackToQuit", "assets/holdbacktoquit.png"},
        {"laser", "assets/laser.png"},
        {"powerUpDeathray", "assets/powerups/deathray.png"},
        {"powerUpHaste", "assets/powerups/haste.png"},
        {"powerUpHoldposition", "assets/powerups/holdposition.png"},
        {"powerUpRapidfire", "assets/powerups/rapidfire.png"},
        {"powerUpReverse", "assets/powerups/reverse.png"},
        {"powerUpTripleshot", "assets/powerups/tripleshot.png"},
        {"powerUpRandom", "assets/powerups/random.png"},
        {"powerUpShine", "assets/powerups/powerup-shine.png"},
        {"powerUpHeart", "assets/powerups/heart.png"},
        {"singleHearts", "assets/singleHearts.png"},
        {"splashYav", "assets/menu_ouya/yavSplash.png"},
        {"splashQuentarlo", "assets/menu_ouya/splashQuentarlo.png"},
        {"splashZorp", "assets/menu_ouya/splashZorp.png"},
        {"splashVroktz", "assets/menu_ouya/splashVroktz.png"},
        {"splashExclamation", "assets/menu_ouya/splashExclamation.png"},
        {"setupBackdrop", "assets/menu_exhibition/setup.png"},
        {"setupChargeBarBackground", "assets/menu_exhibition/setupChargeBarBackground.png"},
        {"setupControllerLayoutNormal", "assets/menu_exhibition/setupControllerLayoutNormal.png"},
        {"scoreBackground", "assets/menu_ouya/scorePortalBackground.png"},
        {"scoreBackgroundSingle", "assets/menu_ouya/scorePortalBackgroundSingle.png"},
        {"scoreBackgroundSingleMenu", "assets/menu_ouya/scorePortalBackgroundSingleMenu.png"},
    };
    // The rest of the menu pictures are named as their ids.
    for (const char* id : {"mainSingle",
                           "mainMulti",
                           "mainCredits",
                           "mainInstructions",
                           "multiController",
                           "multiAvatarPortals",
                           "multiPlayerIndicators",
                           "multiKnightHeads",
                           "multiBotHeads",
                           "loadingKnightRide",
                           "loadingBar",
                           "loadingBarBack",
                           "loadingHintBar",
                           "loadingFill",
                           "loadingTextBack",
                           "settingsSlider",
                           "scoreMedals",
                           "scoreArrowLeft",
                           "scoreArrowRight",
                           "scoreIcons",
                           "scoreIconFaces"})
        expected[id] = std::string("assets/menu_ouya/") + id + ".png";
    // Named as their ids too, but in a different folder, so a picture moved between the two
    // folders has to move between these lists.
    for (const char* id : {"splashStart", "settingsSave", "settingsReset", "scoreRematch", "scoreRetry",
                           "multiSettings", "multiAddBot", "multiPlay", "singlePlay", "multiJoin", "menuBack"})
        expected[id] = std::string("assets/menu_xbox/") + id + ".png";
    // 24 written out, 21 and 11 from the two loops. An id entered twice above would silently
    // overwrite its earlier path, and the lower count shows it.
    ASSERT_EQ(expected.size(), 56u);

    std::map<std::string, std::string> actual;
    // A map keeps the first of two equal keys without a word, so a repeated id is caught by the
    // result of emplace; the comparison of the maps might not show it.
    for (const Graphics::Entry& e : Graphics::catalogue())
        EXPECT_TRUE(actual.emplace(std::string(e.id), *e.path).second) << "id listed twice: " << e.id;
    // Comparing whole maps fails on an id that is missing, added or given another path. A new
    // picture therefore needs its entry in the expected list and a new count.
    EXPECT_EQ(actual, expected);
}

TEST(GraphicsTest, EveryPathIsAPackagedFile) {
    // The paths are relative, so they are joined to the source folder set by the build; the test
    // does not depend on the directory it is started from.
    const std::filesystem::path root(ZV_SOURCE_DIR);
    for (const Graphics::Entry& e : Graphics::catalogue())
        EXPECT_TRUE(std::filesystem::is_regular_file(root / *e.path)) << e.id << ": " << *e.path;
    // Only ids 0 to 3 are looked up, as the builders also make names for ids outside that range,
    // for which no picture need exist.
    for (int32_t player = 0; player < 4; ++player) {
        // The list deduces one type for all its elements, so a builder with another signature does
        // not compile here.
        for (auto builder : {&Graphics::getSprite, &Graphics::getRespawnSprite, &Graphics::getHasteSprite,
                             &Graphics::getLanceSprite, &Graphics::getDeathraySprite, &Graphics::getParticle,
                             &Graphics::getSetupPlayerReady, &Graphics::getSetupPlayerDim})
            EXPECT_TRUE(std::filesystem::is_regular_file(root / builder(player))) << builder(player);
    }
}

TEST(GraphicsTest, PerPlayerPicturesNumberThePlayersFromOne) {
    struct Case {
        std::string (*builder)(int32_t);
        int32_t player;
        const char* path;
    };
    // The number in the name is the id plus one, with no limit at either end: -1 gives p0, 9 gives
    // p10, and the largest int32_t wraps round to the smallest.
    const Case cases[] = {
        {&Graphics::getSprite, 0, "assets/p1sprite.png"},
        {&Graphics::getSprite, 3, "assets/p4sprite.png"},
        {&Graphics::getRespawnSprite, 1, "assets/p2respawn.png"},
        {&Graphics::getHasteSprite, 3, "assets/powerups/p4haste.png"},
        {&Graphics::getLanceSprite, 2, "assets/p3lance.png"},
        {&Graphics::getLanceSprite, -1, "assets/p0lance.png"},
        {&Graphics::getLanceSprite, 9, "assets/p10lance.png"},
        {&Graphics::getDeathraySprite, 0, "assets/powerups/p1deathray.png"},
        {&Graphics::getParticle, 2, "assets/particles/p3particle.png"},
        {&Graphics::getSetupPlayerReady, 3, "assets/menu_exhibition/p4ready.png"},
        {&Graphics::getSetupPlayerDim, 1, "assets/menu_exhibition/p2dim.png"},
        {&Graphics::getSprite, 2147483647, "assets/p-2147483648sprite.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.builder(c.player), c.path);
}

TEST(GraphicsTest, RandomColorIsOpaqueAndTakesThreeDrawsRedFirst) {
    platform::system::Random::seed(5);
    // Enough for two colours of three draws each.
    double draws[6];
    for (double& d : draws) d = platform::system::Random::uniform();
    // Starts the sequence over, so that the calls below meet the same six numbers.
    platform::system::Random::seed(5);
    for (int call = 0; call < 2; ++call) {
        // Made unsigned before the shifts: an opaque colour is negative as a signed number, and
        // shifting that right by 24 would give -1, not 0xFF.
        const auto color = static_cast<uint32_t>(Graphics::randomColor());
        // The first call is held against draws 0 to 2, the second against 3 to 5. A call that took
        // more or fewer than three would put the second colour out of step.
        const double* d = draws + 3 * call;
        EXPECT_EQ(color >> 24, 0xFFu);
        // A draw is scaled to 255 and rounded to the nearest whole number: 0.5 gives 127.5 + 0.5 =
        // 128. Since a draw stays below 1, the result never reaches 256 and cannot spill into the
        // next channel.
        EXPECT_EQ((color >> 16) & 0xFF, static_cast<uint32_t>(std::floor(d[0] * 255 + 0.5)));
        EXPECT_EQ((color >> 8) & 0xFF, static_cast<uint32_t>(std::floor(d[1] * 255 + 0.5)));
        EXPECT_EQ(color & 0xFF, static_cast<uint32_t>(std::floor(d[2] * 255 + 0.5)));
    }
}

TEST(GraphicsTest, BuildersAsFunctionValues) {
    // The arguments go in as a list of values and the path comes back as one: id 2 gives p3, as in
    // a direct call.
    EXPECT_EQ(Graphics::functionValue("getLanceSprite")->call(std::vector<core::Value>{core::Value(2)}),
              core::Value("assets/p3lance.png"));
    EXPECT_EQ(Graphics::functionValue("getSprite")->call(), core::Value("assets/p1sprite.png")) << "empty id: 0";
    // A null value passed as the id counts as 0, the same as leaving the argument out.
    EXPECT_EQ(Graphics::functionValue("getSetupPlayerDim")->call(std::vector<core::Value>{core::Value()}),
              core::Value("assets/menu_exhibition/p1dim.png"));
    const core::Value color = Graphics::functionValue("randomColor")->call();
    // With the random draws unknown here, only the opaque top byte can be checked.
    EXPECT_EQ(static_cast<uint32_t>(color.asInt()) >> 24, 0xFFu);
    // An unknown name gives an empty function value, which has to be tested before it is called.
    EXPECT_FALSE(Graphics::functionValue("getHelmet"));
}

}  // namespace graphics_test
