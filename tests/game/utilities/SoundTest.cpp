/*
 * Holds the sound catalogue and the functions that pick and play sounds to tables written out by
 * hand. The fixture's recorder collects every sound played with its path, volume and flags, so a
 * test calls Sound, reads the list and clears it before the next case. Which laser note is played
 * depends on shared state, namely the speed values in Globals and the seeded random generator, so
 * both are set to a known start before each test. The catalogue tests compare ids, paths and
 * groups with an independent map and look the files up on disk.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "platform/system/Random.h"
#include "support/game/RecordingSounds.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"

namespace sound_test {

using utilities::Globals;
using utilities::Sound;

// googletest builds a new fixture object for each test, so the recorder starts empty. The speed
// values are static and outlive the object, hence the reset on both sides of a test.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        // A fixed seed makes the draws repeat from run to run, so the checks that count or collect
        // random picks give the same result each time.
        platform::system::Random::seed(3);
    }
    void TearDown() override { Globals::resetForTests(); }
    testsupport::RecordingSounds sounds;
};

// The catalogue as the packaged files are named, built independently of it.
std::map<std::string, std::string> expectedCatalogue() {
    std::map<std::string, std::string> ids;
    const char* notes[] = {"D", "E", "F#", "A", "B"};
    // The five notes repeat through the fifteen lasers: k = 3 takes index 2, giving 03-F#, and k =
    // 15 takes 14 % 5 = 4, giving 15-B. LL files belong to the plain ids and BL files to the ids
    // ending in big.
    for (int k = 1; k <= 15; ++k) {
        // The longest stem is five characters, such as 03-F#, so it fits with its terminator.
        char stem[16];
        std::snprintf(stem, sizeof stem, "%02d-%s", k, notes[(k - 1) % 5]);
        ids["laser" + std::to_string(k)] = std::string("assets/sounds/ZORP/LL") + stem + ".ogg";
        ids["laser" + std::to_string(k) + "big"] = std::string("assets/sounds/ZORP/BL") + stem + ".ogg";
    }
    for (const char* p : {"deathray", "haste", "holdposition", "rapidfire", "reverse", "splitshot"}) {
        std::string upper(p);
        // toupper is undefined for negative values other than EOF, and plain char may be signed,
        // so the character goes through unsigned char first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ids[p] = "assets/sounds/POWERUPS/" + upper + ".ogg";
    }
    // Ids are unique but paths need not be: the four coloured death ids share DEATH.ogg. That is
    // why the map is keyed by id.
    const std::pair<const char*, const char*> single[] = {
        {"death", "EFFECTS/TINK.ogg"},
        {"deathBlue", "EFFECTS/DEATH.ogg"},
        {"deathYellow", "EFFECTS/DEATH.ogg"},
        {"deathGreen", "EFFECTS/DEATH.ogg"},
        {"deathPink", "EFFECTS/DEATH.ogg"},
        {"respawnBlue", "EFFECTS/RESPAWN1.ogg"},
        {"respawnYellow", "EFFECTS/RESPAWN2.ogg"},
        {"respawnGreen", "EFFECTS/RESPAWN3.ogg"},
        {"respawnPink", "EFFECTS/RESPAWN4.ogg"},
        {"explosion", "EFFECTS/EXPLOSION.ogg"},
        {"doubleKill", "EFFECTS/ddoublekill.ogg"},
        {"tripleKill", "EFFECTS/tripplekiolld.ogg"},
        {"killingSpree", "EFFECTS/KILLINGSPREE.ogg"},
        {"sniperShot", "EFFECTS/SNIPERSHOT.ogg"},
        {"matchPoint", "EFFECTS/MATCHPOINT.ogg"},
        {"splashYav", "menu/splashYav.ogg"},
        {"loadingVoveraviravi", "LOADINGVOVERAVIRAVI.ogg"},
        {"endScreenSound", "THUNDER.ogg"},
        {"splashScreenSound", "ZORPJAM.ogg"},
        {"menuNav", "SELECTION.ogg"},
        {"menuOk", "menu/menuOK.ogg"},
        {"menuMoveSelection", "menu/blip.ogg"},
        {"menuSelect", "menu/blip2.ogg"},
        {"menuNavigateScreens", "menu/menuPooh.ogg"},
        {"menuSelectAlt", "menu/menuNext.ogg"},
        {"menuFM1", "menu/Ogg/FM 1.ogg"},
        {"menuLongLoading", "menu/Ogg/Long Loading.ogg"},
        {"soundtrack", "MUSIC/soundtrack.ogg"},
        {"soundtrackLoopPart", "MUSIC/soundtrack-endloop.ogg"},
        {"soundtrackMenu", "MUSIC/soundtrack-menu.ogg"},
    };
    for (auto [id, path] : single) ids[id] = std::string("assets/sounds/") + path;
    // The first word goes into the id and the second into the file name. They differ where the
    // file name has a space: menuShortRandom2 is "Short Random 2.ogg".
    for (const auto& [word, file, count] :
         std::initializer_list<std::tuple<std::string, std::string, int>>{{"Alias", "Alias", 4},
                                                                          {"Arpi", "Arpi", 5},
                                                                          {"Blurp", "Blurp", 5},
                                                                          {"Boing", "Boing", 10},
                                                                          {"Fmffa", "Fmffa", 15},
                                                                          {"Insect", "Insect", 2},
                                                                          {"Micro", "Micro", 3},
                                                                          {"Random", "Random", 7},
                                                                          {"Rhythm", "Rhythm", 12},
                                                                          {"ShortRandom", "Short Random", 5},
                                                                          {"SoundBlaster", "Sound Blaster", 15},
                                                                          {"Surprise", "Surprise", 5}}) {
        for (int k = 1; k <= count; ++k)
            ids["menu" + word + std::to_string(k)] =
                "assets/sounds/menu/Ogg/" + file + " " + std::to_string(k) + ".ogg";
    }
    // These have the number in the middle of the file name but at the end of the id, so the loop
    // above cannot build them.
    for (int k = 1; k <= 5; ++k)
        ids["menuSurpriseShort" + std::to_string(k)] =
            "assets/sounds/menu/Ogg/Surprise " + std::to_string(k) + " Short.ogg";
    return ids;
}

TEST_F(SoundTest, EveryIdNamesItsPackagedFile) {
    const auto expected = expectedCatalogue();
    // 30 lasers, 6 power-ups, 30 single sounds, 88 numbered menu sounds and 5 short surprises make
    // 159. A smaller size would mean that two entries of this table collided on one id.
    ASSERT_EQ(expected.size(), 159u);
    std::map<std::string, std::string> actual;
    for (const Sound::Entry& e : Sound::catalogue()) {
        // emplace refuses an id that is already there. Without this check the map would swallow a
        // repeated entry and the comparison below could still pass.
        EXPECT_TRUE(actual.emplace(std::string(e.id), *e.path).second) << "id listed twice: " << e.id;
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(Sound::laser3, "assets/sounds/ZORP/LL03-F#.ogg");
    EXPECT_EQ(Sound::laser15big, "assets/sounds/ZORP/BL15-B.ogg");
}

TEST_F(SoundTest, GroupsHoldTheirFamilyInNumberOrder) {
    const auto ids = expectedCatalogue();
    // The order counts here, because groups are matched by position as well as by name.
    const std::pair<std::string, int> families[] = {
        {"Alias", 4},         {"Arpi", 5},     {"Blurp", 5},        {"Boing", 10},  {"Fmffa", 15},
        {"Insect", 2},        {"Micro", 3},    {"Random", 7},       {"Rhythm", 12}, {"ShortRandom", 5},
        {"SoundBlaster", 15}, {"Surprise", 5}, {"SurpriseShort", 5}};
    ASSERT_EQ(Sound::groups().size(), std::size(families));
    for (size_t g = 0; g < std::size(families); ++g) {
        const auto& [word, count] = families[g];
        const Sound::Group& group = Sound::groups()[g];
        EXPECT_EQ(group.name, "Menu" + word + "Sounds");
        // A wrong size has to end the test at once, since the loop below indexes the group up to
        // count.
        ASSERT_EQ(group.paths->size(), static_cast<size_t>(count)) << word;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ((*group.paths)[static_cast<size_t>(i)], ids.at("menu" + word + std::to_string(i + 1)));
    }
    EXPECT_EQ(Sound::MenuSurpriseShortSounds.back(), "assets/sounds/menu/Ogg/Surprise 5 Short.ogg");
}

// Every id names a file of the tree (the shell's asset test decodes them).
TEST_F(SoundTest, EveryPathIsAPackagedFile) {
    // Catalogue paths are relative, so they are joined to the source root and do not depend on the
    // directory the test is run from.
    const std::filesystem::path root(ZV_SOURCE_DIR);
    for (const Sound::Entry& e : Sound::catalogue())
        EXPECT_TRUE(std::filesystem::is_regular_file(root / *e.path)) << e.id << ": " << *e.path;
}

TEST_F(SoundTest, LaserNotesFollowTheGameSpeed) {
    struct Case {
        double multiplier, min, max;
        int firstNote;  // of the octave
    };
    // r = (multiplier - min) / max: below 0.5 low, below 0.9 middle, else high.
    const Case cases[] = {
        {1.0, 0.6, 2, 1},
        {1.5999, 0.6, 2, 1},
        {1.6, 0.6, 2, 6},
        {2.3, 0.6, 2, 6},
        {2.5, 0.6, 2, 11},
        {5, 0.6, 2, 11},
        {-1, 0.6, 2, 1},
        {NAN, 0.6, 2, 11},
        // The ratio's boundaries themselves.
        {0.4999, 0, 1, 1},
        {0.5, 0, 1, 6},
        {0.8999, 0, 1, 6},
        {0.9, 0, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        Globals::gameSpeedMultiplier = c.multiplier;
        Globals::gameMinSpeedMultiplier = c.min;
        Globals::gameMaxSpeedMultiplier = c.max;
        // Power 1 alone plays the plain laser; zero, negative and larger powers all play the big
        // one.
        for (int32_t power : {1, 0, 2, 3, -1}) {
            sounds.played.clear();
            std::set<std::string> heard;
            // With five notes, the chance that a given one is missing after 200 draws is 0.8 to
            // the power of 200, so the set heard can be compared with the whole octave.
            for (int i = 0; i < 200; ++i) Sound::PlaySound(power);
            for (const auto& p : sounds.played) {
                EXPECT_EQ(p.volume, 1.0);
                EXPECT_FALSE(p.looped);
                EXPECT_TRUE(p.autoDestroy);
                heard.insert(p.path);
            }
            std::set<std::string> octave;
            // An octave is five consecutive lasers: a first note of 6 covers laser6 to laser10.
            for (int k = c.firstNote; k < c.firstNote + 5; ++k)
                octave.insert(expectedCatalogue().at("laser" + std::to_string(k) + (power == 1 ? "" : "big")));
            EXPECT_EQ(heard, octave) << "power " << power;
        }
    }
}

TEST_F(SoundTest, NotesComeEquallyOftenFromOneDraw) {
    std::map<std::string, int> counts;
    for (int i = 0; i < 5000; ++i) Sound::PlaySound(1);
    for (const auto& p : sounds.played) ++counts[p.path];
    ASSERT_EQ(counts.size(), 5u);
    for (const auto& [path, n] : counts) {
        // 5000 draws over five notes should give about 1000 each, with a standard deviation near
        // 28. The limits lie 150 away, wide enough for chance but not for a skewed pick.
        EXPECT_GT(n, 850) << path;
        EXPECT_LT(n, 1150) << path;
    }
    // The note is the call's only draw.
    platform::system::Random::seed(99);
    // Reads ahead in the sequence: after the same seed, r is the number PlaySound will draw and
    // next is the one that must follow. If the call drew twice, the final check would get a later
    // number.
    const double r = platform::system::Random::uniform();
    const double next = platform::system::Random::uniform();
    platform::system::Random::seed(99);
    sounds.played.clear();
    Sound::PlaySound(1);
    // Relies on the catalogue starting with the five plain notes of the low octave in order. A
    // draw of 0.5 would give floor(2.5) = 2, the third entry.
    EXPECT_EQ(sounds.played[0].path, *Sound::catalogue()[static_cast<size_t>(std::floor(5 * r))].path);
    EXPECT_EQ(platform::system::Random::uniform(), next);
}

TEST_F(SoundTest, RespawnAndDeathSoundsPerPlayer) {
    struct Case {
        int32_t player;
        std::vector<std::string> respawn;
        std::vector<std::string> death;
    };
    const std::string tink = "assets/sounds/EFFECTS/TINK.ogg", dead = "assets/sounds/EFFECTS/DEATH.ogg";
    // Numbers outside 0 to 3 play no respawn sound, but a death still plays TINK for them. Players
    // 0 to 3 add DEATH after it, and the lists are compared in playing order.
    const Case cases[] = {
        {0, {"assets/sounds/EFFECTS/RESPAWN1.ogg"}, {tink, dead}},
        {1, {"assets/sounds/EFFECTS/RESPAWN2.ogg"}, {tink, dead}},
        {2, {"assets/sounds/EFFECTS/RESPAWN4.ogg"}, {tink, dead}},  // pink
        {3, {"assets/sounds/EFFECTS/RESPAWN3.ogg"}, {tink, dead}},  // green
        {4, {}, {tink}},
        {7, {}, {tink}},
        {-1, {}, {tink}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        sounds.played.clear();
        Sound::PlayRespawnSound(c.player);
        EXPECT_EQ(sounds.paths(), c.respawn);
        sounds.played.clear();
        Sound::PlayDeathSound(c.player);
        EXPECT_EQ(sounds.paths(), c.death);
    }
}

TEST_F(SoundTest, RandomMemberAtItsVolume) {
    // A list of one leaves nothing to chance, so the whole record can be compared, including the
    // default volume of 1.0.
    Sound::PlayRandomSound({"only.ogg"});
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0], (testsupport::RecordingSounds::Played{"only.ogg", 1.0, false, true}));

    sounds.played.clear();
    std::set<std::string> heard;
    // 300 draws are plenty to hear all five members, so the set must match the group exactly.
    for (int i = 0; i < 300; ++i) Sound::PlayRandomSound(Sound::MenuSurpriseShortSounds, 0.7);
    for (const auto& p : sounds.played) {
        EXPECT_EQ(p.volume, 0.7);
        heard.insert(p.path);
    }
    EXPECT_EQ(heard,
              std::set<std::string>(Sound::MenuSurpriseShortSounds.begin(), Sound::MenuSurpriseShortSounds.end()));

    sounds.played.clear();
    Sound::PlayRandomSound({});
    EXPECT_TRUE(sounds.played.empty()) << "an empty list plays nothing";
}

TEST_F(SoundTest, TheOperationsAsFunctionValues) {
    auto list = core::make<core::Array>();
    list->push("a.ogg");
    // By name, the operation takes its list as a core::Array wrapped in a Value. Leaving out the
    // second argument must give the same volume of 1.0 as the direct call.
    Sound::functionValue("PlayRandomSound")->call(std::vector<core::Value>{core::Value(list)});
    Sound::functionValue("PlayRandomSound")->call(std::vector<core::Value>{core::Value(list), 0.5});
    Sound::functionValue("PlayRespawnSound")->call();  // an empty id is player 0
    Sound::functionValue("PlayDeathSound")->call(std::vector<core::Value>{core::Value(3)});
    Sound::functionValue("PlaySound")->call();  // an empty power is 0: a big laser
    const std::vector<testsupport::RecordingSounds::Played> expected{
        {"a.ogg", 1.0, false, true},
        {"a.ogg", 0.5, false, true},
        {"assets/sounds/EFFECTS/RESPAWN1.ogg", 1.0, false, true},
        {"assets/sounds/EFFECTS/TINK.ogg", 1.0, false, true},
        {"assets/sounds/EFFECTS/DEATH.ogg", 1.0, false, true},
    };
    // Five calls make six records, because the death of player 3 plays two sounds.
    ASSERT_EQ(sounds.played.size(), 6u);
    EXPECT_EQ(std::vector(sounds.played.begin(), sounds.played.begin() + 5), expected);
    // The note is random, so only the big laser's prefix and a leading zero are checked, which
    // hold for notes 1 to 9.
    EXPECT_NE(sounds.played[5].path.find("/BL0"), std::string::npos);
    // A name that is not offered gives an empty function, which callers can test before calling.
    EXPECT_FALSE(Sound::functionValue("PlayMusic"));
}

}  // namespace sound_test
