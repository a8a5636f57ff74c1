// The two start-up splashes on the real game loop of a headless window: their
// timeline from the first splash to the name entry, their sounds, SPACE at
// the end of the second, and their timers ending with them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/states/GameOnTheLoop.h"
#include "game/states/MenuWorld.h"
#include "motion/actuators/SimpleActuator.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/text/OrbText.h"
#include "states/EnterNameState.h"
#include "states/MenuState.h"
#include "states/SplashQuentarlo.h"
#include "states/SplashYav.h"
#include "states/StartupSplash.h"
#include "support/HeadlessGame.h"
#include "support/TestFolder.h"
#include "support/game/RecordingSounds.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/DataHandler.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"

namespace startup_splash_test {

using orb::input::keyboard::OrbKey;

using SplashGame = game_on_the_loop::PluggedGame;

// One run of the game from its first state, a frame of 16 ms at a time,
// with the time of every state that came in.
class StartupRun {
public:
    struct Entered {
        std::string state;
        double seconds;
    };

    explicit StartupRun(const std::optional<std::string>& storedName = std::nullopt) {
        utilities::Globals::resetForTests();
        testsupport::TweenLibraryWorld::emptyLibrary();
        menu_world::registerGameAssets();
        if (storedName) utilities::DataHandler::save(states::EnterNameState::NAME_SLOT, core::Value(*storedName));
        world.backend->keepFrames(true);
        game = world.start<SplashGame>(states::SplashQuentarlo::staticClass());
        frame();
    }
    ~StartupRun() { game_on_the_loop::leaveTheLoop(); }
    StartupRun(const StartupRun&) = delete;
    StartupRun& operator=(const StartupRun&) = delete;

    // What the window showed after a frame: the state and the cover of the
    // camera's fade (0 when the picture is shown whole).
    struct Frame {
        std::string state;
        double seconds;
        double cover;
    };

    void frame(uint64_t ms = 16) {
        world.frame(ms);
        _ms += ms;
        const std::string now = game->_state ? game->_state->classInfo().name() : "";
        if (entered.empty() || entered.back().state != now) entered.push_back({now, seconds()});
        frames.push_back({now, seconds(), orb::OrbG::camera ? orb::OrbG::camera->_fxFadeAlpha : 1.0});
    }
    // Frames until the run is that old.
    void runUntil(double until) {
        while (seconds() < until - 0.0005) frame();
    }
    void key(uint32_t code, bool down) { world.backend->queueKey(world.backend->framesPumped(), down, code); }
    double seconds() const { return static_cast<double>(_ms) / 1000; }
    // When the state came in, from the first splash's arrival.
    double arrival(const std::string& state) const {
        for (const Entered& e : entered)
            if (e.state == state) return e.seconds - entered.front().seconds;
        return -1;
    }
    // Seconds of the clock from the first frame that showed the state's
    // picture whole to the first after it that did not.
    double shownWhole(const std::string& state) const {
        double from = -1;
        for (const Frame& f : frames) {
            const bool whole = f.state == state && f.cover == 0;
            if (whole && from < 0) from = f.seconds;
            if (!whole && from >= 0) return f.seconds - from;
        }
        return from < 0 ? 0 : seconds() - from;
    }
    std::vector<std::string> states() const {
        std::vector<std::string> names;
        for (const Entered& e : entered) names.push_back(e.state);
        return names;
    }
    void save(const std::string& name) const {
        world.backend->saveLastFrame(testsupport::testFile(name + ".png").string());
    }

    testsupport::HeadlessGame world;
    testsupport::RecordingSounds sounds;
    core::Ref<SplashGame> game;
    std::vector<Entered> entered;
    std::vector<Frame> frames;

private:
    uint64_t _ms = 0;
};

TEST(StartupSplashTest, TwoSplashesOfTwoSecondsBetweenFadesLeadToTheNameEntry) {
    StartupRun run;
    ASSERT_EQ(run.states(), std::vector<std::string>{"states.SplashQuentarlo"});
    const double start = run.entered.front().seconds;
    // What the main camera shows along the way: the fade's cover.
    enum Cover { FADING_IN, CLEAR, FADING_OUT };
    struct Sample {
        double at;
        const char* state;
        Cover cover;
        const char* screenshot;
    };
    const std::vector<Sample> samples{
        {0.15, "states.SplashQuentarlo", FADING_IN, nullptr},
        {1.0, "states.SplashQuentarlo", CLEAR, "first"},
        {2.15, "states.SplashQuentarlo", FADING_OUT, nullptr},
        {2.5, "states.SplashYav", FADING_IN, nullptr},
        {3.5, "states.SplashYav", CLEAR, "second"},
        {4.5, "states.SplashYav", FADING_OUT, nullptr},
        {5.0, "states.EnterNameState", CLEAR, "name-entry"},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        run.runUntil(start + s.at);
        ASSERT_TRUE(run.game->_state);
        EXPECT_EQ(run.game->_state->classInfo().name(), s.state);
        const double cover = orb::OrbG::camera->_fxFadeAlpha;
        switch (s.cover) {
            case FADING_IN:
                EXPECT_TRUE(cover > 0 && cover < 1 && orb::OrbG::camera->_fxFadeIn) << cover;
                break;
            case CLEAR:
                EXPECT_EQ(cover, 0);
                break;
            case FADING_OUT:
                EXPECT_TRUE(cover > 0 && cover < 1 && !orb::OrbG::camera->_fxFadeIn) << cover;
                break;
        }
        if (s.screenshot) run.save(s.screenshot);
    }
    // Two seconds shown, a fade of 0.3 s, and the step that switches.
    EXPECT_NEAR(run.arrival("states.SplashYav"), 2.3, 0.05);
    EXPECT_NEAR(run.arrival("states.EnterNameState"), 4.6, 0.1);
    EXPECT_EQ(run.states(),
              (std::vector<std::string>{"states.SplashQuentarlo", "states.SplashYav", "states.EnterNameState"}));
    EXPECT_EQ(run.sounds.played, (std::vector<testsupport::RecordingSounds::Played>{
                                     {utilities::Sound::menuRandom4, 0.7, false, true},
                                     {utilities::Sound::splashYav, 0.7, false, true},
                                 }));
}

// A slow machine draws a few frames a second, and the engine runs one step
// of 1/60 s per frame: the fades, on the steps, take many times longer than
// on the clock. Each picture is still shown whole, between its fades, for
// the time it is shown at the full frame rate, and each splash ends.
TEST(StartupSplashTest, OnASlowMachineEachPictureIsShownWholeForItsTime) {
    const double shown = states::StartupSplash::SHOW_SECONDS - states::StartupSplash::FADE_SECONDS;
    for (uint64_t frameMs : {16, 100, 250, 700}) {
        SCOPED_TRACE(frameMs);
        StartupRun run;
        // A fade of 0.3 s is 19 steps, one a frame; the timer's end is seen
        // at the next frame.
        const double frame = static_cast<double>(frameMs) / 1000;
        const double splash = shown + (2 * 19 + 3) * frame;
        while (run.seconds() < 2 * splash + 1) run.frame(frameMs);
        EXPECT_EQ(run.states(),
                  (std::vector<std::string>{"states.SplashQuentarlo", "states.SplashYav", "states.EnterNameState"}));
        for (const char* state : {"states.SplashQuentarlo", "states.SplashYav"}) {
            SCOPED_TRACE(state);
            EXPECT_GE(run.shownWhole(state), shown - 1e-9);
            EXPECT_LE(run.shownWhole(state), shown + frame + 0.02);
        }
        EXPECT_LE(run.arrival("states.SplashYav"), splash);
        EXPECT_LE(run.arrival("states.EnterNameState"), 2 * splash);
    }
}

TEST(StartupSplashTest, TheSecondSplashPlaysItsSoundAQuarterSecondIn) {
    StartupRun run;
    run.runUntil(2.0);
    while (run.arrival("states.SplashYav") < 0) run.frame();
    const double yav = run.entered.back().seconds;
    run.runUntil(yav + 0.23);
    EXPECT_EQ(run.sounds.played.size(), 1u);
    run.runUntil(yav + 0.27);
    EXPECT_EQ(run.sounds.played.size(), 2u);
}

TEST(StartupSplashTest, SpaceHeldAsTheSecondSplashEndsAsksForTheNameEvenWhenOneIsStored) {
    struct Key {
        double at;
        uint32_t code;
        bool down;
    };
    struct Case {
        const char* what;
        std::optional<std::string> storedName;
        std::vector<Key> keys;
        std::vector<std::string> states;
    };
    const std::vector<std::string> toEntry{"states.SplashQuentarlo", "states.SplashYav", "states.EnterNameState"};
    const std::vector<std::string> toMenu{"states.SplashQuentarlo", "states.SplashYav", "states.EnterNameState",
                                          "states.MenuState"};
    const std::vector<Case> cases{
        {"no name", std::nullopt, {}, toEntry},
        {"an empty name", std::string(), {}, toEntry},
        {"a name", std::string("KEPT"), {}, toMenu},
        {"a name, SPACE held from the second splash on", std::string("KEPT"), {{3.0, OrbKey::SPACE, true}}, toEntry},
        {"a name, SPACE let go before the end",
         std::string("KEPT"),
         {{3.0, OrbKey::SPACE, true}, {4.0, OrbKey::SPACE, false}},
         toMenu},
        {"a name, keys pressed during the splashes",
         std::string("KEPT"),
         {{0.5, OrbKey::ENTER, true},
          {0.6, OrbKey::ENTER, false},
          {1.0, OrbKey::SPACE, true},
          {1.1, OrbKey::SPACE, false},
          {3.0, OrbKey::A, true},
          {3.2, OrbKey::A, false}},
         toMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRun run(c.storedName);
        const double start = run.entered.front().seconds;
        for (const Key& k : c.keys) {
            run.runUntil(start + k.at);
            run.key(k.code, k.down);
        }
        run.runUntil(start + 5.2);
        EXPECT_EQ(run.states(), c.states);
        if (c.states == toMenu) continue;
        // The name entry waits, empty, whatever key was held.
        EXPECT_NEAR(run.arrival("states.EnterNameState"), 4.6, 0.1);
        auto* entry = dynamic_cast<states::EnterNameState*>(run.game->_state.get());
        ASSERT_TRUE(entry);
        EXPECT_TRUE(entry->inited);
        EXPECT_EQ(entry->input->get_text(), "");
        EXPECT_EQ(entry->ignoreSavedName, !c.keys.empty());
    }
}

// The game moves on while a splash fades in or shows its picture: nothing
// pending may outlive it or take the game on.
TEST(StartupSplashTest, ASplashGoneBeforeItsTimeLeavesNoTimerAndHandsNothingOver) {
    for (const char* splash : {"states.SplashQuentarlo", "states.SplashYav"}) {
        for (double leaveAt : {0.1, 1.0}) {
            SCOPED_TRACE(std::string(splash) + " left at " + std::to_string(leaveAt) + " s");
            StartupRun run;
            while (run.arrival(splash) < 0) run.frame();
            run.runUntil(run.seconds() + leaveAt);
            ASSERT_EQ(run.game->_state->classInfo().name(), splash);
            if (leaveAt > states::StartupSplash::FADE_SECONDS) {
                EXPECT_GT(motion::actuators::SimpleActuator::actuatorsLength, 0) << "the picture's timer runs";
            }
            auto elsewhere = core::make<orb::OrbState>();
            orb::OrbG::switchState(elsewhere);
            run.frame();
            EXPECT_EQ(motion::actuators::SimpleActuator::actuatorsLength, 0) << "its timers stopped with it";
            run.runUntil(run.seconds() + 3.0);
            EXPECT_EQ(run.game->_state, elsewhere);
            EXPECT_EQ(run.game->_requestedState, elsewhere);
        }
    }
}

}  // namespace startup_splash_test
