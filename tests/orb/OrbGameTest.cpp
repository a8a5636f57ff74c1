/*
 * Runs whole games without a display and checks the main loop: start-up values, step timing, the
 * order of calls, state switches, resets, focus, pausing and resizing. The test state, input,
 * plugin, sound and camera each append a word to the shared loopLog when called, and logSignals()
 * does the same for engine signals, so one frame leaves a readable trace. Tests clear the log
 * after their setup, advance time with world.frame(ms) and compare the trace or the counters. Much
 * of the engine is reached through OrbG, so plugins and signal listeners added by a test are taken
 * out again when it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/OrbSound.h"
#include "orb/system/OrbSplash.h"
#include "orb/system/OrbVersion.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/system/frontEnds/SignalFrontEnd.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/frontEnds/VCRFrontEnd.h"
#include "orb/util/OrbRect.h"
#include "orb/util/OrbSave.h"
#include "platform/system/Browser.h"
#include "support/HeadlessGame.h"

namespace orb_game_test {

using orb::OrbG;
using orb::OrbGame;

// What happened in the loop, in order.
std::vector<std::string> loopLog;

// Each method logs before it calls the base class, so the state's word comes ahead of anything its
// base triggers. The counters belong to one instance: after a switch or a reset they start again
// at zero, while loopLog runs on.
class LoopState : public orb::OrbState {
    CORE_CLASS(LoopState)
public:
    int updates = 0;
    int draws = 0;
    void create() override { loopLog.push_back("create"); }
    void update() override {
        ++updates;
        loopLog.push_back("state");
        orb::OrbState::update();
    }
    void draw() override {
        ++draws;
        loopLog.push_back("state draw");
        orb::OrbState::draw();
    }
    void destroy() override {
        loopLog.push_back("destroy");
        orb::OrbState::destroy();
    }
    void onResize(int32_t width, int32_t height) override {
        loopLog.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    void onFocus() override { loopLog.push_back("state focus"); }
    void onFocusLost() override { loopLog.push_back("state focus lost"); }
};
// The name given here is the one that error messages about the class carry.
CORE_DEFINE_CLASS(LoopState, "orbtest.LoopState", orb::OrbState)

// A state that needs an argument cannot be made from its class.
class ArgumentState : public orb::OrbState {
    CORE_CLASS(ArgumentState)
public:
    explicit ArgumentState(int32_t size) : orb::OrbState(size) {}
};
CORE_DEFINE_CLASS(ArgumentState, "orbtest.ArgumentState", orb::OrbState)

class LoggingInput : public core::Object, public orb::interfaces::IOrbInput {
public:
    void reset() override { loopLog.push_back("input reset"); }
    void update() override { loopLog.push_back("input"); }
    void onFocus() override { loopLog.push_back("input focus"); }
    void onFocusLost() override { loopLog.push_back("input focus lost"); }
    void destroy() override {}
};

// The overrides do not call the base class; the plugin leaves nothing but its words in the log.
class LoggingPlugin : public orb::plugin::OrbPlugin {
public:
    void update() override { loopLog.push_back("plugin"); }
    void draw() override { loopLog.push_back("plugin draw"); }
    void onStateSwitch() override { loopLog.push_back("plugin switch"); }
};

// Exists and is active as a playing sound is, so the front end updates it.
class LoggingSound : public orb::system::OrbSound {
public:
    LoggingSound() {
        exists = true;
        active = true;
    }
    void update() override { loopLog.push_back("sound"); }
};

// The overrides replace the camera's own work, so nothing scrolls or renders. What still changes
// on such a camera comes from the front end that drives it.
class LoggingCamera : public orb::OrbCamera {
public:
    LoggingCamera() : orb::OrbCamera(0, 0, 640, 360) {}
    void update() override { loopLog.push_back("camera"); }
    void clearDrawStack() override { loopLog.push_back("camera lock"); }
    void render() override { loopLog.push_back("camera render"); }
    void drawFX() override { loopLog.push_back("camera fx"); }
};

class OrbGameTest : public ::testing::Test {
protected:
    void SetUp() override { loopLog.clear(); }
    // Takes the test's plugins out of the shared registry, so that they do not log into a later
    // test.
    void TearDown() override {
        for (const auto& plugin : _plugins) OrbG::plugins->remove(plugin);
    }

    // The last two arguments skip the engine's splash and keep the game windowed, so the first
    // state is a LoopState right away.
    core::Ref<OrbGame> startLoopGame(int32_t drawRate = 60) {
        return world.start(640, 360, &LoopState::staticClass(), 1.0, 60, drawRate, true, false);
    }
    // The cast is unchecked and holds only while the current state is a LoopState, not during the
    // splash. The reference belongs to that state, so fetch it anew after a switch.
    LoopState& state(const core::Ref<OrbGame>& game) { return static_cast<LoopState&>(*game->_state); }

    // Logs every engine signal by name.
    void logSignals() {
        auto& s = *OrbG::signals;
        // The listener keeps the bare pointer, which is fine for the string literals passed below
        // because they live as long as the program.
        auto log = [](const char* name) {
            return orb::util::_OrbSignal::OrbSignal0::Listener([name] { loopLog.push_back(name); });
        };
        s.preUpdate->add(log("preUpdate"));
        s.postUpdate->add(log("postUpdate"));
        s.preDraw->add(log("preDraw"));
        s.postDraw->add(log("postDraw"));
        s.stateSwitched->add(log("stateSwitched"));
        s.gameReset->add(log("gameReset"));
        s.gameStarted->add(log("gameStarted"));
        s.focusGained->add(log("focusGained"));
        s.focusLost->add(log("focusLost"));
    }
    void addPlugin(const core::Ref<orb::plugin::OrbPlugin>& plugin) {
        _plugins.push_back(plugin);
        OrbG::plugins->add(plugin);
    }

    testsupport::HeadlessGame world;

private:
    std::vector<core::Ref<orb::plugin::OrbPlugin>> _plugins;

public:
    // Runs after TearDown() but before world is destroyed. gameResized is not in this list, so a
    // test that listens to it has to remove its listener itself.
    ~OrbGameTest() override {
        auto& s = *OrbG::signals;
        for (auto* signal :
             {s.preUpdate.get(), s.postUpdate.get(), s.preDraw.get(), s.postDraw.get(), s.stateSwitched.get(),
              s.gameReset.get(), s.gameStarted.get(), s.focusGained.get(), s.focusLost.get()})
            signal->removeAll();
    }
};

TEST_F(OrbGameTest, RegistryAfterStartHoldsTheDerivedValuesOfA640By360GameAt60And60) {
    auto game = world.start(640, 360, &LoopState::staticClass(), 1.0, 60, 60, true, true);
    EXPECT_EQ(OrbG::game, game);
    EXPECT_EQ(OrbG::width, 640);
    EXPECT_EQ(OrbG::height, 360);
    // Whole milliseconds: 1000 / 60 = 16, with the rest dropped.
    EXPECT_EQ(game->_stepMS, 16);
    EXPECT_DOUBLE_EQ(game->_stepSeconds, 0.016);
    // The cap is 2000 / 60 - 1 in whole numbers, 33 - 1 = 32. It limits how much late time a frame
    // may catch up.
    EXPECT_EQ(game->_maxAccumulation, 32);
    // The game starts with one full step in hand.
    EXPECT_EQ(game->_accumulator, 16);
    // Worked back from the rounded step, 1000 / 16 = 62, so it differs from the 60 that was asked
    // for.
    EXPECT_EQ(OrbG::get_updateFramerate(), 62);
    EXPECT_EQ(OrbG::drawFramerate, 60);
    EXPECT_DOUBLE_EQ(OrbG::get_stage()->get_frameRate(), 60);
    EXPECT_EQ(OrbG::get_stage()->get_scaleMode(), platform::display::StageScaleMode::NO_SCALE);
    EXPECT_TRUE(OrbG::fullscreen);
    EXPECT_TRUE(OrbG::get_stage()->wantsFullScreen());
    // The world is the screen with a margin of 10 on each side: 640 + 20 by 360 + 20.
    EXPECT_EQ(OrbG::worldBounds->x, -10);
    EXPECT_EQ(OrbG::worldBounds->y, -10);
    EXPECT_EQ(OrbG::worldBounds->width, 660);
    EXPECT_EQ(OrbG::worldBounds->height, 380);
    EXPECT_EQ(OrbG::worldDivisions, 6);
    EXPECT_TRUE(OrbG::autoPause);
    EXPECT_TRUE(OrbG::fixedTimestep);
    EXPECT_EQ(OrbG::timeScale, 1.0);
    EXPECT_EQ(OrbG::maxElapsed, 0.1);
    EXPECT_EQ(OrbG::VERSION->toString(), "Pomrelwick 3.3.5");
    EXPECT_EQ(OrbG::save->name, "orb");
    ASSERT_TRUE(OrbG::keys);
    ASSERT_EQ(OrbG::inputs->list.size(), 1u);
    // Compared as core::Object pointers, because the list stores its entries by object and not by
    // keyboard type.
    EXPECT_EQ(OrbG::inputs->list[0].object.get(), static_cast<core::Object*>(OrbG::keys.get()));
    EXPECT_EQ(OrbG::get_state(), game->_state.get());
    ASSERT_EQ(OrbG::cameras->list.size(), 1u);
    EXPECT_EQ(OrbG::cameras->list[0], OrbG::camera);
    EXPECT_EQ(OrbG::camera->ID, 0);
    EXPECT_EQ(OrbG::camera->width, 640);
    EXPECT_EQ(OrbG::camera->height, 360);
}

TEST_F(OrbGameTest, TheGameSizeIsTheMagnitudeOfTheGivenSizeInWrappingIntegers) {
    const struct {
        int32_t width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {640, 360, 640, 360},
        {-640, -360, 640, 360},
        // The magnitude of the lowest Int does not fit and wraps to itself.
        {INT32_MIN, 360, INT32_MIN, 360},
    };
    for (const auto& c : cases) {
        auto game = core::make<OrbGame>(c.width, c.height, &LoopState::staticClass());
        EXPECT_EQ(OrbG::width, c.expectedWidth) << c.width;
        EXPECT_EQ(OrbG::height, c.expectedHeight) << c.height;
        // These games are constructed but not started through world, so the registry is cleared by
        // hand after each of them.
        OrbG::game = nullptr;
    }
}

TEST_F(OrbGameTest, FrameRatesThatGiveNoStepAreRefusedAndLeaveTheRunningGameAlone) {
    auto game = startLoopGame();
    // Update rates of 0 and below have no step length, and 1001 gives 1000 / 1001 = 0
    // milliseconds, with which the loop could never use up its time. The draw rate has no such
    // upper limit here, but it must be positive.
    for (auto [update, draw] : {std::pair{0, 60}, {-60, 60}, {1001, 60}, {60, 0}, {60, -1}})
        EXPECT_THROW(OrbGame(640, 360, &LoopState::staticClass(), 1.0, update, draw), core::Error)
            << update << " / " << draw;
    // The constructor has to refuse the rates before it registers itself, or the running game
    // would be replaced by one that failed.
    EXPECT_EQ(OrbG::game, game);
    for (int32_t rate : {0, -1, 1001}) EXPECT_THROW(OrbG::set_updateFramerate(rate), core::Error) << rate;
    EXPECT_THROW(OrbG::set_drawFramerate(0), core::Error);
    EXPECT_EQ(game->_stepMS, 16);
    EXPECT_EQ(game->_maxAccumulation, 32);

    // The highest rate accepted, with a step of one millisecond.
    OrbG::set_updateFramerate(1000);
    EXPECT_EQ(game->_stepMS, 1);
    OrbG::set_drawFramerate(30);
    // Follows from the new draw rate: 2000 / 30 = 66, less 1.
    EXPECT_EQ(game->_maxAccumulation, 65);
    EXPECT_DOUBLE_EQ(OrbG::get_stage()->get_frameRate(), 30);
}

TEST_F(OrbGameTest, AFirstStateThatCannotBeMadeIsAnErrorWithItsName) {
    const struct {
        const core::ClassInfo* cls;
        const char* name;
    } cases[] = {{&orb::OrbBasic::staticClass(), "orb.OrbBasic"},
                 {&ArgumentState::staticClass(), "orbtest.ArgumentState"}};
    // Both routes are tried: the constructor, which refuses the class before any state is needed,
    // and makeState(), which is asked for an instance directly.
    for (const auto& c : cases) {
        try {
            OrbGame game(640, 360, c.cls);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const core::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        EXPECT_THROW(OrbGame::makeState(*c.cls), core::Error);
    }
    EXPECT_THROW(OrbG::switchState(nullptr), core::Error);
    // No class at all means an empty state.
    auto game = world.start(640, 360, nullptr, 1.0, 60, 60, true);
    // Each class has one ClassInfo, so comparing addresses compares the exact class and would tell
    // a subclass of OrbState apart.
    EXPECT_EQ(&game->_state->classInfo(), &orb::OrbState::staticClass());
}

TEST_F(OrbGameTest, EachFrameRunsTheUpdateStepsItsAccumulatorAllowsAndDrawsOnce) {
    // A step runs while the accumulator is greater than 16. At 60 draws, 16 + 100 is capped to 32,
    // one step runs and 16 remains; 16 + 1 = 17 then runs a step and leaves 1. At 30 draws, 16 +
    // 100 is capped to 65, and four steps bring it through 49, 33 and 17 to 1.
    const struct {
        int32_t drawRate;
        std::vector<std::tuple<uint64_t, int, int32_t>> frames;  // ms, updates, accumulator after
    } runs[] = {
        // Step 16, cap 32: at most one step per frame; exactly one step in
        // hand waits, one millisecond more runs it.
        {60, {{16, 1, 16}, {0, 0, 16}, {100, 1, 16}, {1, 1, 1}, {15, 0, 16}, {16, 1, 16}}},
        // Cap 65 at 30 draws a second: a late frame runs several steps.
        {30, {{100, 4, 1}, {33, 2, 2}, {0, 0, 2}}},
    };
    for (const auto& run : runs) {
        // A new game for each run, so the accumulator starts at 16 again for the second table.
        testsupport::HeadlessGame fresh;
        auto game = fresh.start(640, 360, &LoopState::staticClass(), 1.0, 60, run.drawRate, true, false);
        for (const auto& [ms, updates, accumulator] : run.frames) {
            // Starting the game may already have updated and drawn, so the test counts
            // differences.
            const int updatesBefore = state(game).updates, drawsBefore = state(game).draws;
            fresh.frame(ms);
            EXPECT_EQ(state(game).updates - updatesBefore, updates) << run.drawRate << " fps, frame of " << ms << " ms";
            EXPECT_EQ(state(game).draws - drawsBefore, 1) << ms;
            EXPECT_EQ(game->_accumulator, accumulator) << ms;
            EXPECT_EQ(game->_elapsedMS, static_cast<int32_t>(ms));
        }
        // However long the frame was, a fixed step reports its own length to the game.
        EXPECT_DOUBLE_EQ(OrbG::elapsed, 0.016);
    }
}

// The cap applies before the time scale: 0.02 * 2 = 0.04, but 500 ms are first cut to 0.1 and then
// doubled to 0.2. A frame of no time still counts as a step, which makes three.
TEST_F(OrbGameTest, WithoutFixedStepsEachFrameIsOneStepOfItsOwnLengthCappedAtMaxElapsed) {
    auto game = startLoopGame();
    OrbG::fixedTimestep = false;
    OrbG::timeScale = 2;
    const int before = state(game).updates;
    world.frame(20);
    EXPECT_DOUBLE_EQ(OrbG::elapsed, 0.04);
    world.frame(500);
    EXPECT_DOUBLE_EQ(OrbG::elapsed, 0.2);
    world.frame(0);
    EXPECT_EQ(state(game).updates - before, 3);
}

TEST_F(OrbGameTest, AnUpdateStepAndADrawRunTheirPartsInOrder) {
    auto game = startLoopGame();
    logSignals();
    OrbG::inputs->add(core::make<LoggingInput>());
    addPlugin(core::make<LoggingPlugin>());
    auto sound = core::make<LoggingSound>();
    sound->persist = true;
    OrbG::sound->list->add(core::Ref<orb::system::OrbSound>(sound));
    OrbG::cameras->reset(core::make<LoggingCamera>());
    // Start-up and the setup above have logged too; from here on the log holds one frame.
    loopLog.clear();

    // Sixteen milliseconds on top of the sixteen in hand allow exactly one step, so each part
    // appears once.
    world.frame(16);
    // The state updates after input, sound and plugins and before the camera, so the camera sees
    // where objects ended up in this step. Draw stacks are cleared before plugins and state fill
    // them, and render comes last but for the effects.
    const std::vector<std::string> expected{"preUpdate",  "input",         "sound",     "plugin",      "state",
                                            "camera",     "postUpdate",    "preDraw",   "camera lock", "plugin draw",
                                            "state draw", "camera render", "camera fx", "postDraw"};
    EXPECT_EQ(loopLog, expected);
    // The camera's own update is replaced by a log entry, so it is the front end that centres
    // flashSprite at half of 640 x 360.
    EXPECT_EQ(OrbG::cameras->list[0]->flashSprite->get_x(), 320);
    EXPECT_EQ(OrbG::cameras->list[0]->flashSprite->get_y(), 180);
}

TEST_F(OrbGameTest, ARequestedSwitchWaitsForTheNextStepAndRunsInItsOrder) {
    auto game = startLoopGame();
    logSignals();
    OrbG::inputs->add(core::make<LoggingInput>());
    addPlugin(core::make<LoggingPlugin>());
    // Holding the old state keeps the object alive past the switch, so its exists flag can be read
    // afterwards. The old camera is held for the same reason.
    auto old = game->_state;
    auto next = core::make<LoopState>();
    OrbG::switchState(next);
    // The request is just noted: until the next step the old state stays current for the game and
    // for OrbG alike.
    EXPECT_EQ(game->_state, old);
    EXPECT_EQ(OrbG::get_state(), old.get());
    auto oldCamera = OrbG::camera;
    loopLog.clear();

    world.frame(16);
    EXPECT_EQ(game->_state, next);
    const std::vector<std::string> switchPart(loopLog.begin(), loopLog.begin() + 6);
    // Input and plugins are told first, while the old state still exists. stateSwitched comes
    // before its destroy(), and the new state is created before preUpdate, so it takes part in
    // this very step.
    EXPECT_EQ(switchPart, (std::vector<std::string>{"input reset", "plugin switch", "stateSwitched", "destroy",
                                                    "create", "preUpdate"}));
    EXPECT_FALSE(old->exists);
    // A switch replaces the camera list with one new default camera, so references to the old
    // camera must not be carried over.
    EXPECT_NE(OrbG::camera, oldCamera);
    EXPECT_FALSE(oldCamera->exists);
    EXPECT_EQ(OrbG::cameras->list.size(), 1u);
}

TEST_F(OrbGameTest, NothingUpdatesWhileTheStateIsInactiveAndNothingDrawsWhileItIsHidden) {
    auto game = startLoopGame();
    logSignals();
    auto old = game->_state;
    old->set_active(false);
    OrbG::switchState(core::make<LoopState>());
    loopLog.clear();
    world.frame(16);
    // An inactive state holds back the whole step, a pending switch included, so the old state
    // stays current and is still drawn.
    EXPECT_EQ(loopLog, (std::vector<std::string>{"preDraw", "state draw", "postDraw"}));
    EXPECT_EQ(game->_state, old);

    old->set_active(true);
    // Hiding a state stops the drawing but not the steps, which is why the waiting switch now goes
    // through.
    old->set_visible(false);
    loopLog.clear();
    world.frame(16);
    // The switch runs; the new state is visible, so it draws.
    EXPECT_NE(game->_state, old);
    EXPECT_EQ(loopLog.back(), "postDraw");
    game->_state->set_visible(false);
    loopLog.clear();
    world.frame(16);
    EXPECT_EQ(std::count(loopLog.begin(), loopLog.end(), "preDraw"), 0);
    EXPECT_EQ(std::count(loopLog.begin(), loopLog.end(), "preUpdate"), 1);
}

TEST_F(OrbGameTest, AResetRequestedDuringAnUpdateComesInTheNextStepBeforePreUpdate) {
    auto game = startLoopGame();
    logSignals();
    // These two are changed so that the checks at the end can show the reset puts the defaults
    // back.
    OrbG::autoPause = false;
    OrbG::timeScale = 3;
    auto old = game->_state;
    OrbG::resetGame();
    // resetGame() sets a flag; the state is replaced at the start of the next step.
    EXPECT_TRUE(game->_resetGame);
    loopLog.clear();
    world.frame(16);
    // Without the engine's splash every reset starts the game anew.
    const std::vector<std::string> start(loopLog.begin(), loopLog.begin() + 6);
    // Unlike a plain switch, a reset fires gameReset first and gameStarted once the new state has
    // been created.
    EXPECT_EQ(start, (std::vector<std::string>{"gameReset", "stateSwitched", "destroy", "create", "gameStarted",
                                               "preUpdate"}));
    EXPECT_FALSE(game->_resetGame);
    EXPECT_NE(game->_state, old);
    EXPECT_TRUE(OrbG::autoPause);
    EXPECT_EQ(OrbG::timeScale, 1);
}

TEST_F(OrbGameTest, TheEngineSplashShowsOnceAndHandsOverToTheFirstState) {
    logSignals();
    auto game = world.start(640, 360, &LoopState::staticClass(), 1.0, 60, 60, false, false);
    EXPECT_EQ(&game->_state->classInfo(), &orb::system::OrbSplash::staticClass());
    // The splash keeps the class of the first state, not an instance; the state is made when the
    // splash ends.
    EXPECT_EQ(orb::system::OrbSplash::nextState, &LoopState::staticClass());
    EXPECT_TRUE(game->_skipSplash);
    EXPECT_EQ(std::count(loopLog.begin(), loopLog.end(), "gameStarted"), 0);
    // The splash takes its two thirds of a second and three more to fade.
    for (int i = 0; i < 400 && &game->_state->classInfo() != &LoopState::staticClass(); ++i) world.frame(16);
    EXPECT_EQ(&game->_state->classInfo(), &LoopState::staticClass());
    EXPECT_EQ(std::count(loopLog.begin(), loopLog.end(), "gameStarted"), 1);
    // gameStarted follows the switch into the first state.
    auto created = std::find(loopLog.begin(), loopLog.end(), "create");
    EXPECT_LT(created - loopLog.begin(), std::find(loopLog.begin(), loopLog.end(), "gameStarted") - loopLog.begin());

    // The splash has been marked as shown, so the reset goes straight to the first state. In a
    // game that began with the splash it does not fire gameStarted a second time.
    OrbG::resetGame();
    world.frame(16);
    EXPECT_EQ(&game->_state->classInfo(), &LoopState::staticClass());
    EXPECT_EQ(std::count(loopLog.begin(), loopLog.end(), "gameStarted"), 1);
}

// resetState() makes a request like switchState(): the current state stays until the next frame,
// then a new object of the same class takes over.
TEST_F(OrbGameTest, ResetStateBringsAFreshInstanceOfTheCurrentClassAtTheNextStep) {
    auto game = startLoopGame();
    auto old = game->_state;
    OrbG::resetState();
    EXPECT_EQ(game->_state, old);
    world.frame(16);
    EXPECT_NE(game->_state, old);
    EXPECT_EQ(&game->_state->classInfo(), &LoopState::staticClass());
}

TEST_F(OrbGameTest, FocusPausesTheGameAndTheFirstReportOfFocusIsIgnored) {
    auto game = startLoopGame();
    logSignals();
    auto* stage = OrbG::get_stage();
    platform::events::FocusEvent focusIn(platform::events::FocusEvent::FOCUS_IN);
    platform::events::FocusEvent focusOut(platform::events::FocusEvent::FOCUS_OUT);

    // An odd rate serves as a marker: handling the event would set the rate back to 60, so 55
    // shows that it was ignored.
    stage->set_frameRate(55);
    loopLog.clear();
    stage->dispatchEvent(focusIn);
    EXPECT_TRUE(loopLog.empty());
    EXPECT_DOUBLE_EQ(stage->get_frameRate(), 55);

    stage->dispatchEvent(focusOut);
    EXPECT_EQ(loopLog, (std::vector<std::string>{"focusLost"}));
    // A paused game keeps running at a low frame rate, so events still arrive while steps and
    // draws stop.
    EXPECT_DOUBLE_EQ(stage->get_frameRate(), 10);
    const int updates = state(game).updates, draws = state(game).draws;
    world.frame(100);
    world.frame(100);
    EXPECT_EQ(state(game).updates, updates);
    EXPECT_EQ(state(game).draws, draws);

    stage->dispatchEvent(focusIn);
    EXPECT_EQ(loopLog.back(), "focusGained");
    EXPECT_DOUBLE_EQ(stage->get_frameRate(), 60);
    // The next frame sees only the time since the last paused frame.
    world.frame(17);
    // The two paused frames must not pile up, or the elapsed time would be 217 and the game would
    // try to catch up.
    EXPECT_EQ(game->_elapsedMS, 17);
    EXPECT_EQ(state(game).updates, updates + 1);

    // Without auto-pause the state alone hears of focus, and the game runs on.
    OrbG::autoPause = false;
    loopLog.clear();
    // With auto-pause off the signal fires first and the state hears of it next; with auto-pause
    // on, the state's handler was not called at all.
    stage->dispatchEvent(focusOut);
    world.frame(17);
    stage->dispatchEvent(focusIn);
    EXPECT_EQ(loopLog.front(), "focusLost");
    EXPECT_EQ(loopLog[1], "state focus lost");
    EXPECT_EQ(loopLog.back(), "state focus");
    // One update after the pause and one more during this lost focus, since the loop no longer
    // stops.
    EXPECT_EQ(state(game).updates, updates + 2);
}

// Ignoring the first report of focus must not apply once focus was really lost, or the game would
// stay paused for good.
TEST_F(OrbGameTest, FocusLostBeforeTheFirstReportOfFocusComesBackWithIt) {
    auto game = startLoopGame();
    auto* stage = OrbG::get_stage();
    platform::events::FocusEvent focusIn(platform::events::FocusEvent::FOCUS_IN);
    platform::events::FocusEvent focusOut(platform::events::FocusEvent::FOCUS_OUT);
    stage->dispatchEvent(focusOut);
    stage->dispatchEvent(focusIn);
    EXPECT_FALSE(game->_lostFocus);
    EXPECT_DOUBLE_EQ(stage->get_frameRate(), 60);
    const int updates = state(game).updates;
    world.frame(17);
    EXPECT_EQ(state(game).updates, updates + 1);
}

TEST_F(OrbGameTest, APausedRecorderRunsFramesOnlyForARequestedStepOrAPendingSwitch) {
    auto game = startLoopGame();
    OrbG::vcr->pause();
    // Pausing twice is the same as pausing once: the single resume() at the end is enough.
    OrbG::vcr->pause();
    const int updates = state(game).updates, draws = state(game).draws;
    world.frame(17);
    EXPECT_EQ(state(game).updates, updates);
    EXPECT_EQ(state(game).draws, draws);

    // The request is used up by one frame, which runs a step and a draw and clears the flag.
    OrbG::vcr->stepRequested = true;
    world.frame(17);
    EXPECT_FALSE(OrbG::vcr->stepRequested);
    EXPECT_EQ(state(game).updates, updates + 1);
    EXPECT_EQ(state(game).draws, draws + 1);

    auto next = core::make<LoopState>();
    // A pending switch lets a paused game run one frame, so the new state shows up once; the frame
    // after it stands still again.
    OrbG::switchState(next);
    world.frame(17);
    EXPECT_EQ(game->_state, next);
    EXPECT_EQ(next->draws, 1);
    world.frame(17);
    EXPECT_EQ(next->draws, 1);

    OrbG::vcr->resume();
    EXPECT_FALSE(OrbG::vcr->paused);
}

TEST_F(OrbGameTest, AResizeReachesTheStateAndTheSignalAndRescalesTheGame) {
    auto game = startLoopGame();
    int32_t signalled[2] = {0, 0};
    // The listener writes to a local array, so it has to be removed before the test returns.
    OrbG::signals->gameResized->add(orb::util::_OrbSignal::OrbSignal2::Listener(
        [&](const core::Value& w, const core::Value& h) { signalled[0] = w.asInt(), signalled[1] = h.asInt(); }));
    loopLog.clear();
    // Queued for the frame pumped next, so the resize arrives within the world.frame() call below.
    world.backend->queueResize(world.backend->framesPumped(), 1280, 800);
    world.frame(16);
    EXPECT_EQ(loopLog.front(), "resize 1280x800");
    EXPECT_EQ(signalled[0], 1280);
    EXPECT_EQ(signalled[1], 800);
    // Width would allow 1280 / 640 = 2 and height 800 / 360 = 2.22; the smaller one is used for
    // both. The game is then 720 high, and half of the 80 left over puts it at y 40. The input
    // container gets the inverse, 1 / 2.
    EXPECT_DOUBLE_EQ(game->get_scaleX(), 2);
    EXPECT_DOUBLE_EQ(game->get_scaleY(), 2);
    EXPECT_DOUBLE_EQ(game->get_y(), 40);
    EXPECT_DOUBLE_EQ(game->_inputContainer->get_scaleX(), 0.5);
    OrbG::signals->gameResized->removeAll();
}

TEST_F(OrbGameTest, OpenUrlAddsTheSchemeWhenTheAddressHasNone) {
    platform::system::Application::shutdown();
    std::vector<std::string> opened;
    // Stands in for the launcher, so no browser opens; the address is the last argument. It holds
    // a reference to the local list and is therefore removed before the checks.
    platform::system::Browser::setLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    OrbG::openURL("example.com/scores");
    OrbG::openURL("http://example.com");
    OrbG::openURL("https://example.com/a");
    // The scheme is matched in lower case, so this address is treated like one without a scheme.
    OrbG::openURL("HTTP://example.com");
    platform::system::Browser::setLauncher(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/scores", "http://example.com",
                                                "https://example.com/a", "http://HTTP://example.com"}));
}

}  // namespace orb_game_test
