// The loading state on the real game loop of a headless window: the bar on
// the tween library's clock, the camera's fade on the engine's steps, the
// switch to the match, and what is left when the state goes early. Then the
// hints from good and bad files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/states/GameOnTheLoop.h"
#include "game/states/MenuWorld.h"
#include "motion/actuators/IGenericActuator.h"
#include "motion/actuators/SimpleActuator.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/assets/Assets.h"
#include "platform/assets/FileAssetLibrary.h"
#include "platform/system/Random.h"
#include "states/LoadingState.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/TraceCapture.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"

namespace loading_state_test {

using states::LoadingState;
using utilities::Globals;

constexpr double kFillWidth = 288;  // the fill picture's width

class LoadingStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        utilities::Globals::resetForTests();
        testsupport::TweenLibraryWorld::emptyLibrary();
        platform::system::Random::seed(40);
        menu_world::registerGameAssets();
        world.backend->keepFrames(true);
    }
    void TearDown() override {
        // A match the load started goes first, while the window, the library
        // and the physics are there.
        if (game && game->_state) game->_state->destroy();
        if (game) game->_state = nullptr;
        game_on_the_loop::leaveTheLoop();
    }
    // The first time the game starts on a loading state; later a new one
    // comes in by a switch.
    void enterLoading() {
        if (!game) {
            game = world.start<game_on_the_loop::PluggedGame>(LoadingState::staticClass());
            return;
        }
        orb::OrbG::switchState(core::make<LoadingState>());
        world.frame(16);
    }
    // Frames of 16 ms until the clock shows `seconds`.
    void runUntil(double seconds) {
        while (world.clock->nowMs() + 8 < static_cast<uint64_t>(seconds * 1000)) world.frame(16);
    }
    double seconds() const { return static_cast<double>(world.clock->nowMs()) / 1000; }
    LoadingState* loading() const { return dynamic_cast<LoadingState*>(game->_state.get()); }
    double fillWidth() const { return loading()->loadingBarFill->scale->x * kFillWidth; }

    testsupport::HeadlessGame world;
    core::Ref<game_on_the_loop::PluggedGame> game;
};

TEST_F(LoadingStateTest, TheBarFillsInFourSecondsThenTheScreenFadesAndTheMatchComesIn) {
    enterLoading();
    ASSERT_NE(loading(), nullptr);
    EXPECT_EQ(fillWidth(), 0);
    // The screen fades in over 0.2 s of steps, the bar waits for it.
    while (orb::OrbG::camera->_fxFadeAlpha > 0) {
        EXPECT_EQ(fillWidth(), 0) << "at " << seconds() << " s";
        world.frame(16);
    }
    const double clear = seconds();
    EXPECT_NEAR(clear, 0.2, 0.02);
    for (double at : {0.5, 1.0, 2.0, 3.0, 3.9}) {
        runUntil(at);
        SCOPED_TRACE("at " + std::to_string(seconds()) + " s");
        EXPECT_NEAR(fillWidth(), kFillWidth * (seconds() - clear) / 3.8, kFillWidth * 0.016 / 3.8)
            << "linear over the rest of 4 s of the library's clock";
        EXPECT_EQ(orb::OrbG::camera->_fxFadeAlpha, 0) << "the fade in is over and the fade out not begun";
    }
    runUntil(clear + 3.8 + 0.016);
    EXPECT_EQ(fillWidth(), kFillWidth);
    EXPECT_NEAR(seconds(), 4.0, 0.04) << "the bar is full four seconds in";
    EXPECT_GT(orb::OrbG::camera->_fxFadeAlpha, 0) << "the bar is full: the screen fades to black";
    const double full = seconds();
    runUntil(full + 0.25);
    ASSERT_NE(loading(), nullptr) << "the fade lasts 0.3 s";
    EXPECT_LT(orb::OrbG::camera->_fxFadeAlpha, 1);
    runUntil(full + 0.34);
    EXPECT_EQ(loading(), nullptr);
    EXPECT_NE(dynamic_cast<states::PlayState*>(game->_state.get()), nullptr);
    EXPECT_EQ(dynamic_cast<states::SinglePlayerPlayState*>(game->_state.get()), nullptr);
}

// A slow machine draws a few frames a second and the engine runs one step
// of 1/60 s per frame: the fade-in, on the steps, takes many times longer
// than on the clock. The bar still fills on a clear screen, in the time it
// has at the full frame rate once the fade-in is over; then the screen fades
// and the match comes.
TEST_F(LoadingStateTest, OnASlowMachineTheBarFillsOnAClearScreen) {
    const double filling = 4 - 0.2;
    for (uint64_t frameMs : {16, 100, 500}) {
        SCOPED_TRACE(std::to_string(frameMs) + " ms a frame");
        enterLoading();
        const double start = seconds(), frame = static_cast<double>(frameMs) / 1000;
        // The fill width on the first and the last frame of the clear screen.
        double clearFrom = -1, clearTo = -1, firstFill = -1, lastFill = -1;
        // A fade of 0.2 s is 13 steps and one of 0.3 s 19, one a frame.
        while (seconds() < start + filling + (13 + 19 + 3) * frame) {
            world.frame(frameMs);
            if (!loading() || orb::OrbG::camera->_fxFadeAlpha != 0) continue;
            if (clearFrom < 0) {
                clearFrom = seconds();
                firstFill = fillWidth();
            }
            clearTo = seconds();
            lastFill = fillWidth();
        }
        EXPECT_NE(dynamic_cast<states::PlayState*>(game->_state.get()), nullptr) << "the match is in";
        ASSERT_GE(clearFrom, 0) << "the screen was clear";
        EXPECT_GE(clearTo + frame - clearFrom, filling - 1e-9);
        EXPECT_LE(firstFill, kFillWidth * 0.1) << "the bar starts to fill on a clear screen";
        EXPECT_GE(lastFill, kFillWidth * 0.9) << "and is nearly full before the fade-out";
    }
}

TEST_F(LoadingStateTest, TheModeFlagChoosesTheMatch) {
    for (bool single : {false, true}) {
        SCOPED_TRACE(single ? "single-player" : "multiplayer");
        Globals::singlePlayerGameStarted = single;
        enterLoading();
        runUntil(seconds() + 5);
        EXPECT_NE(dynamic_cast<states::PlayState*>(game->_state.get()), nullptr);
        EXPECT_EQ(dynamic_cast<states::SinglePlayerPlayState*>(game->_state.get()) != nullptr, single);
    }
}

TEST_F(LoadingStateTest, TheTitleRollsWhileLoadingAndTheLibraryIsEmptyOnceTheMatchIsIn) {
    enterLoading();
    const core::Ref<motion::actuators::IGenericActuator> roll = loading()->advanceTween;
    ASSERT_TRUE(roll);
    const std::string title = loading()->loadingTitle->get_text();
    runUntil(1);
    const std::string rolled = loading()->loadingTitle->get_text();
    ASSERT_NE(rolled, title);
    ASSERT_EQ(rolled.size(), title.size());
    EXPECT_NE((title + title).find(rolled), std::string::npos) << "the same characters, turned round";
    runUntil(5);
    ASSERT_EQ(loading(), nullptr);
    // The match runs its own countdown; once it is gone too, nothing is left.
    orb::OrbG::switchState(core::make<orb::OrbState>());
    runUntil(seconds() + 0.1);
    EXPECT_EQ(motion::actuators::SimpleActuator::actuatorsLength, 0) << "the endless timer is stopped";
}

// The game moves on while the bar fills or the screen fades: nothing pending
// may reach the state that has gone, or take the game to the match.
TEST_F(LoadingStateTest, AStateDestroyedMidLoadLeavesNothingBehind) {
    for (double leaveAt : {0.01, 2.0, 4.1}) {
        SCOPED_TRACE("left at " + std::to_string(leaveAt) + " s");
        enterLoading();
        runUntil(seconds() + leaveAt);
        ASSERT_NE(loading(), nullptr);
        const std::vector<core::Ref<orb::OrbSprite>> knights = loading()->_vroktAnimations;
        auto elsewhere = core::make<orb::OrbState>();
        orb::OrbG::switchState(elsewhere);
        runUntil(seconds() + 5);
        EXPECT_EQ(game->_state, elsewhere);
        EXPECT_EQ(motion::actuators::SimpleActuator::actuatorsLength, 0);
        for (const auto& knight : knights)
            EXPECT_EQ(knight->animation, nullptr) << "every knight gave back its picture";
    }
}

TEST_F(LoadingStateTest, OneKnightRidesAndTheBarAndLabelTakeItsColour) {
    enterLoading();
    LoadingState& state = *loading();
    int32_t shown = -1;
    for (int32_t i = 0; i < LoadingState::KNIGHT_COUNT; ++i) {
        const bool member =
            std::find(state.members.begin(), state.members.end(), state._vroktAnimations[i]) != state.members.end();
        EXPECT_EQ(member, state._vroktAnimations[i]->visible) << "knight " << i;
        if (member) {
            EXPECT_EQ(shown, -1) << "a second knight is drawn";
            shown = i;
        }
    }
    ASSERT_GE(shown, 0);
    EXPECT_EQ(state.loadingBarFill->color, Globals::lazerColors.get(shown) & 0xFFFFFF);
    EXPECT_EQ(state.hint->get_text().substr(0, 10), "          ") << "room for the label at the same place";
    EXPECT_GT(state.hint->get_text().size(), 10u);

    runUntil(2);
    const auto png = testsupport::testFile("loading-state.png");
    EXPECT_TRUE(world.backend->saveLastFrame(png.string()));
}

TEST_F(LoadingStateTest, TheMenusMusicStopsAndTheLoadingSoundPlays) {
    enterLoading();
    orb::OrbG::sound->playMusic(core::Value(utilities::Sound::soundtrack));
    ASSERT_TRUE(orb::OrbG::sound->music->get_playing());
    enterLoading();
    EXPECT_FALSE(orb::OrbG::sound->music->get_playing());
    bool loadingSound = false;
    for (const auto& member : orb::OrbG::sound->list->members) {
        auto* sound = dynamic_cast<orb::system::OrbSound*>(member.get());
        loadingSound |= sound && sound != orb::OrbG::sound->music.get() && sound->get_playing();
    }
    EXPECT_TRUE(loadingSound);
}

TEST_F(LoadingStateTest, TheSameSeedGivesTheSameKnightAndHint) {
    std::optional<std::string> first;
    // Both rounds come in by a switch, which draws the engine's seed first.
    enterLoading();
    for (int round = 0; round < 2; ++round) {
        platform::system::Random::seed(1234);
        enterLoading();
        LoadingState& state = *loading();
        int32_t knight = 0;
        while (!state._vroktAnimations[knight]->visible) ++knight;
        const std::string seen = std::to_string(knight) + state.hint->get_text();
        if (first)
            EXPECT_EQ(seen, *first);
        else
            first = seen;
    }
}

TEST(LoadingHintFileTest, TheDrawPicksTheFileByItsBounds) {
    struct Case {
        double draw;
        const std::string& file;
    };
    const Case cases[] = {
        {0, LoadingState::UBERRARE_HINTS}, {1.99, LoadingState::UBERRARE_HINTS}, {2, LoadingState::RARE_HINTS},
        {9.99, LoadingState::RARE_HINTS},  {10, LoadingState::MEDIUM_HINTS},     {34.99, LoadingState::MEDIUM_HINTS},
        {35, LoadingState::COMMON_HINTS},  {99.99, LoadingState::COMMON_HINTS},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadingState::hintFileFor(c.draw), c.file) << c.draw;
}

// Hint files written for the case; a null text leaves the file out.
class HintFiles {
public:
    HintFiles(const std::optional<std::string>& rare, const std::optional<std::string>& common) {
        _folder = testsupport::freshTestFolder("hints");
        auto library = core::make<platform::assets::FileAssetLibrary>();
        put(*library, LoadingState::RARE_HINTS, rare);
        put(*library, LoadingState::COMMON_HINTS, common);
        platform::assets::Assets::reset();
        platform::assets::Assets::registerLibrary("default", library);
    }
    ~HintFiles() { platform::assets::Assets::reset(); }
    HintFiles(const HintFiles&) = delete;
    HintFiles& operator=(const HintFiles&) = delete;

private:
    void put(platform::assets::FileAssetLibrary& library, const std::string& id,
             const std::optional<std::string>& text) {
        if (!text) return;
        const auto path = _folder / std::filesystem::path(id).filename();
        std::ofstream(path, std::ios::binary) << *text;
        library.add(id, path.string(), platform::assets::AssetType::TEXT);
    }
    std::filesystem::path _folder;
};

TEST(LoadingHintFileTest, BadFilesAreTracedAndNeverGiveAnEmptyHint) {
    struct Case {
        const char* name;
        std::optional<std::string> rare;
        std::optional<std::string> common;
        std::set<std::string> hints;  // empty: the built-in line
        const char* traced;           // null: nothing
    };
    const Case cases[] = {
        {"good", "ONE\nTWO", "C", {"ONE", "TWO"}, nullptr},
        {"ending in a line break", "ONLY\n", "C", {"ONLY"}, nullptr},
        {"Windows line ends", "ONE\r\nTWO\r\n", "C", {"ONE", "TWO"}, nullptr},
        {"blank lines between", "\nONE\n \n\nTWO", "C", {"ONE", "TWO"}, nullptr},
        {"missing", std::nullopt, "C1\nC2\n", {"C1", "C2"}, "cannot be read"},
        {"empty", "", "C", {"C"}, "holds no hint"},
        {"only line breaks", "\n\n\n", "C", {"C"}, "holds no hint"},
        {"missing, common missing too", std::nullopt, std::nullopt, {}, "cannot be read"},
        {"empty, common empty too", "", "\n", {}, "holds no hint"},
    };
    platform::system::Random::seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintFiles files(c.rare, c.common);
        testsupport::TraceCapture trace;
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) seen.insert(LoadingState::drawHint(LoadingState::RARE_HINTS));
        if (c.hints.empty()) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_FALSE(seen.begin()->empty());
        } else {
            EXPECT_EQ(seen, c.hints);
        }
        if (c.traced)
            EXPECT_TRUE(trace.contains(c.traced));
        else
            EXPECT_TRUE(trace.lines.empty());
    }
}

}  // namespace loading_state_test
