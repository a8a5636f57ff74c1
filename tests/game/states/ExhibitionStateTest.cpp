// The kiosk's set-up screen, one update step per frame: players hold their
// Shoot keys, the countdown runs in steps, and the line-up it writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/states/GameOnTheLoop.h"
#include "game/states/MenuWorld.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/events/Event.h"
#include "states/ExhibitionState.h"
#include "states/LoadingState.h"
#include "states/PlayState.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/Globals.h"
#include "utilities/controllers/Controller.h"
#include "utilities/plugins/Shake.h"

namespace exhibition_state_test {

using states::ExhibitionState;
using utilities::Globals;

// Player i's own Shoot key.
const char* const kShoot[] = {"UP", "W", "T", "I"};

class ExhibitionStateTest : public ::testing::Test {
protected:
    // Also called by hand in the middle of a test to get a fresh screen. It replaces the state
    // without destroying the old one, so the caller does that first.
    void SetUp() override {
        Globals::UseExhibitionScreen = true;
        state = core::make<ExhibitionState>();
        world.use(state);
        state->create();
    }
    // Runs frames up to and including step `last` (the first frame is step
    // 1), with the key changes of `events` (step, player, down) applied
    // before their step. Answers the step in which the loading state was
    // asked for, or 0.
    struct KeyChange {
        int32_t step;
        int32_t player;
        bool down;
    };
    // Steps are counted from 1 in each call, not from the start of the test: runSteps(1, {{1, 2,
    // false}}) releases player 2's key just before the next frame. Keys stay as they are between
    // calls. The run stops at the request, so later key changes are not applied.
    int32_t runSteps(int32_t last, const std::vector<KeyChange>& events) {
        for (int32_t step = 1; step <= last; ++step) {
            for (const KeyChange& e : events)
                if (e.step == step) world.set(kShoot[e.player], e.down);
            world.frame();
            if (requested()) return step;
        }
        return 0;
    }
    bool requested() const { return dynamic_cast<states::LoadingState*>(world.game->_requestedState.get()); }
    // "H" human, "B" computer, "-" neither, by player id.
public:
    // Public and static because the flow tests, which have a different fixture, read the line-up
    // with it. A player marked both human and computer would show as "H".
    static std::string lineUp() {
        std::string s;
        for (int32_t i = 0; i < 4; ++i)
            s += Globals::setupPlayerIsHuman.get(i) ? 'H' : Globals::setupPlayerIsAI.get(i) ? 'B' : '-';
        return s;
    }

protected:
    menu_world::MenuWorld world;
    core::Ref<ExhibitionState> state;
};

TEST_F(ExhibitionStateTest, TheCountdownShowsFiveToZeroAndEndsOnItsHundredAndFiftyFirstStep) {
    struct Row {
        int32_t step;
        const char* shown;
    };
    // The shown number drops each time the count reaches a multiple of 30, and the count is one
    // ahead of the step. Step 28 has count 29 and still shows 5, step 29 has count 30 and shows 4,
    // and step 149 has count 150 and shows 0. The bar uses the same count, so it is 2/150 wide
    // after step 1 and a little over full at step 150.
    const Row rows[] = {{1, "5"},  {28, "5"},  {29, "4"},  {58, "4"},  {59, "3"}, {88, "3"},
                        {89, "2"}, {119, "1"}, {148, "1"}, {149, "0"}, {150, "0"}};
    world.set(kShoot[0], true);
    int32_t step = 0;
    for (const Row& row : rows) {
        // The step number carries over from row to row, so the rows must be in rising order.
        while (step < row.step) {
            world.frame();
            ++step;
        }
        SCOPED_TRACE("step " + std::to_string(row.step));
        EXPECT_TRUE(state->countdownText->visible);
        EXPECT_EQ(state->countdownText->get_text(), row.shown);
        EXPECT_DOUBLE_EQ(state->countdownProgress->scale->x, (row.step + 1) / 150.0);
        EXPECT_FALSE(requested());
    }
    world.frame();
    EXPECT_TRUE(requested()) << "step 151";
    EXPECT_EQ(state->countdownTimer, 0);
    EXPECT_FALSE(state->countdownText->visible);
    EXPECT_EQ(state->countdownProgress->scale->x, 0);
}

TEST_F(ExhibitionStateTest, WhoHoldsAtTheEndPlaysAndALonePlayerGetsThreeComputers) {
    struct Case {
        const char* name;
        std::vector<KeyChange> keys;
        int32_t requestedAt;  // 0: never within 400 steps
        const char* lineUp;
    };
    // The step of the last change among the holders counts as step 1 again, so the end comes 150
    // steps after it: joining at 50 gives 200, and letting go at 20 gives 170, whatever the join
    // at 10 had begun. Computers fill up only when a single human is left; two players leave the
    // other places empty. With no holder the line-up is never written.
    const Case cases[] = {
        {"a lone player", {{1, 1, true}}, 151, "BHBB"},
        {"two players", {{1, 0, true}, {1, 3, true}}, 151, "H--H"},
        {"a second player joining starts again", {{1, 0, true}, {50, 2, true}}, 200, "H-H-"},
        {"a player who lets go is out and starts again", {{1, 0, true}, {10, 2, true}, {20, 2, false}}, 170, "HBBB"},
        {"nobody holds any more", {{1, 0, true}, {5, 0, false}}, 0, "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->destroy();
        utilities::plugins::Shake::resetForTests();
        SetUp();
        // The line-up is global and outlives the screen. Without clearing it, the last row would
        // read "HBBB" from the row before.
        Globals::setupPlayerIsHuman = {};
        Globals::setupPlayerIsAI = {};
        // A request left from the previous row would make runSteps() answer 1 at once.
        world.game->_requestedState = nullptr;
        EXPECT_EQ(runSteps(400, c.keys), c.requestedAt);
        EXPECT_EQ(lineUp(), c.lineUp);
        EXPECT_FALSE(Globals::singlePlayerGameStarted);
        // The extra frame lets the releases take effect before the next row's screen comes up,
        // where a key still held would make its player ready.
        for (const char* key : kShoot) world.set(key, false);
        world.frame();
    }
}

TEST_F(ExhibitionStateTest, EachNewPressShakesHarderAndReadiesTheBox) {
    // Each call runs one frame and leaves the earlier keys down, so the players join one after
    // another and all four hold at the end.
    for (int32_t i = 0; i < 4; ++i) runSteps(1, {{1, i, true}});
    EXPECT_EQ(state->intensityTracker, 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(state->playerReady.get(i));
        EXPECT_EQ(state->playerBackgrounds[i]->alpha, 1);
    }
    // All four shakes are still running, as they began only a frame apart, and the list keeps them
    // in the order they started: each press adds one to the tracker and shakes with that strength.
    std::vector<double> intensities;
    for (const auto& tween : utilities::plugins::Shake::tweens) intensities.push_back(tween->intensity);
    EXPECT_EQ(intensities, (std::vector<double>{1, 2, 3, 4}));

    runSteps(1, {{1, 1, false}});
    EXPECT_EQ(state->intensityTracker, 3);
    EXPECT_FALSE(state->playerReady.get(1));
    EXPECT_DOUBLE_EQ(state->playerBackgrounds[1]->alpha, 0.7) << "dim again";
}

TEST_F(ExhibitionStateTest, AKeyHeldBeforeTheScreenCameUpReadiesWithoutAPress) {
    // With no state in the world, the frame of the press passes unseen. When the screen returns,
    // the key is held but no longer newly pressed.
    world.use(nullptr);
    world.set(kShoot[2], true);
    world.frame();
    world.use(state);
    runSteps(1, {});
    EXPECT_TRUE(state->playerReady.get(2));
    EXPECT_EQ(state->countdownTimer, 2) << "the countdown runs";
    EXPECT_EQ(state->intensityTracker, 0);
    EXPECT_TRUE(utilities::plugins::Shake::tweens.empty()) << "no shake without a press";
    runSteps(1, {{1, 2, false}});
    // A release takes one off even though no press had added one, so the tracker goes from 0 to
    // -1; it is not a count of the players holding.
    EXPECT_EQ(state->intensityTracker, -1) << "the release counts all the same";
    EXPECT_EQ(state->countdownTimer, 0);
}

TEST_F(ExhibitionStateTest, TheScreenForgetsThePadsItFound) {
    platform::events::JoystickEvent press(platform::events::JoystickEvent::BUTTON_DOWN);
    press.device = 3;
    utilities::controllers::Controller::onJoystickButtonDown(press);
    // Makes sure the pad was really registered, so that the empty lists below mean something.
    ASSERT_EQ(utilities::controllers::Controller::gamepadStack.size(), 1u);
    state->destroy();
    state = core::make<ExhibitionState>();
    world.use(state);
    state->create();
    EXPECT_TRUE(utilities::controllers::Controller::gamepadStack.empty());
    EXPECT_TRUE(utilities::controllers::Controller::gamepads.empty());
}

// The kiosk on the real game loop: a held key, the countdown, the loading
// state, and a match of the lone player against three computers.
class ExhibitionFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        // Set after the reset, which could otherwise undo it.
        Globals::UseExhibitionScreen = true;
        testsupport::TweenLibraryWorld::emptyLibrary();
        menu_world::registerGameAssets();
        world.backend->keepFrames(true);
    }
    // Runs while the headless game is still alive, since the fixture's members are destroyed only
    // after TearDown().
    void TearDown() override { game_on_the_loop::leaveTheLoop(); }

    testsupport::HeadlessGame world;
};

TEST_F(ExhibitionFlowTest, AHeldKeyLeadsThroughTheLoadingStateToAMatch) {
    auto game = world.start<game_on_the_loop::PluggedGame>(ExhibitionState::staticClass());
    // With its character: a bare key code 87 is read as a function key.
    world.backend->queueKey(world.backend->framesPumped(), true, orb::input::keyboard::OrbKey::W, 'w');
    // A hundred frames are well short of the countdown's 151 steps, so the set-up screen is still
    // up for its picture. The 60 frames allowed after that carry it past the end.
    for (int i = 0; i < 100; ++i) world.frame(16);
    ASSERT_NE(dynamic_cast<ExhibitionState*>(game->_state.get()), nullptr);
    const auto png = testsupport::testFile("exhibition-state.png");
    EXPECT_TRUE(world.backend->saveLastFrame(png.string()));
    for (int i = 0; i < 60 && !dynamic_cast<states::LoadingState*>(game->_state.get()); ++i) world.frame(16);
    ASSERT_NE(dynamic_cast<states::LoadingState*>(game->_state.get()), nullptr);
    // W is the Shoot key of player 1, the second place, hence "BHBB".
    EXPECT_EQ(ExhibitionStateTest::lineUp(), "BHBB");
    for (int i = 0; i < 300; ++i) world.frame(16);
    EXPECT_NE(dynamic_cast<states::PlayState*>(game->_state.get()), nullptr);
}

TEST_F(ExhibitionFlowTest, PadsTakeThePlayersInTheOrderTheyNextReport) {
    // Starts on a plain state so that pad 9 can report before the set-up screen exists.
    auto game = world.start<game_on_the_loop::PluggedGame>(orb::OrbState::staticClass());
    using platform::events::JoystickEvent;
    // A pad seen before the screen came up would be player 0 for good.
    world.backend->queueJoystick(world.backend->framesPumped(), JoystickEvent::BUTTON_DOWN, 9, 1);
    world.backend->queueJoystick(world.backend->framesPumped() + 1, JoystickEvent::BUTTON_UP, 9, 1);
    for (int i = 0; i < 3; ++i) world.frame(16);
    ASSERT_EQ(utilities::controllers::Controller::gamepadStack, std::vector<int32_t>{9});
    // The frame after the switch brings up the screen, which empties the pad list. It has to come
    // before pads 5 and 2 report, or they would be forgotten as well.
    orb::OrbG::switchState(core::make<ExhibitionState>());
    world.frame(16);
    // Devices 5 and 2 hold their Shoot button, 5 first: they become players
    // 0 and 1 whatever their device numbers.
    const uint64_t now = world.backend->framesPumped();
    // The presses are a frame apart to fix their order, and no release is queued, so both pads
    // hold to the end. The second one joining starts the countdown again only a frame later, which
    // the 200 frames below leave room for.
    world.backend->queueJoystick(now, JoystickEvent::BUTTON_DOWN, 5, 0);
    world.backend->queueJoystick(now + 1, JoystickEvent::BUTTON_DOWN, 2, 0);
    for (int i = 0; i < 200 && !dynamic_cast<states::LoadingState*>(game->_state.get()); ++i) world.frame(16);
    ASSERT_NE(dynamic_cast<states::LoadingState*>(game->_state.get()), nullptr);
    EXPECT_EQ(ExhibitionStateTest::lineUp(), "HH--") << "two players, no computers";
}

}  // namespace exhibition_state_test
