/*
 * Runs a whole headless game that opens with the splash and reads the splash's own fields between
 * frames. SetUp puts a tone-serving library in place and then starts the game, so the splash is
 * already the current state when a test body begins. The tests step the game with world.frame and
 * add up OrbG::elapsed to know how far the splash has come. When the splash hands over to the
 * first state, splash() turns null, which the tests take as the signal that it has ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/OrbSound.h"
#include "orb/system/OrbSplash.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/media/Sound.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "support/HeadlessGame.h"
#include "support/media/TestOgg.h"

namespace orb_splash_test {

using orb::OrbG;
using orb::system::OrbSplash;

// Serves a half-second tone for any sound id, and remembers the ids.
class JingleLibrary : public platform::assets::AssetLibrary {
public:
    // Ids in the order of the requests. Comparing the whole list also shows that nothing else was
    // asked for and that no id was asked for twice.
    std::vector<std::string> asked;
    bool exists(const std::string&, std::optional<platform::assets::AssetType>) const override { return true; }
    core::Ref<platform::media::Sound> getSound(const std::string& id) override {
        asked.push_back(id);
        return platform::media::Sound::fromBytes(testsupport::encodeTone({}));
    }
};

// A game whose first state is a plain state, started with the engine's
// splash, stepped by frames of 10 ms (the splash runs on real elapsed time).
class OrbSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is static, so it is cleared both before and after each test. The library
        // has to be registered before world.start, because the splash asks for its jingle while
        // the game is starting.
        platform::assets::Assets::reset();
        platform::assets::Assets::registerLibrary("default", library);
        // The positions expected in the tests follow from this 640 x 360 stage, whose middle is
        // (320, 180).
        game = world.start(640, 360, &orb::OrbState::staticClass(), 1.0, 60, 60, false, false);
    }
    void TearDown() override { platform::assets::Assets::reset(); }

    // Null once the current state is of another type, so check it before use in a test that may
    // run past the end of the splash.
    OrbSplash* splash() const { return dynamic_cast<OrbSplash*>(game->_state.get()); }
    // A format without a colour gives -1, which equals no 24-bit colour, so such a caption fails
    // the comparison.
    int32_t captionColor() const { return splash()->_text->get_defaultTextFormat()->color.value_or(-1); }

    // Members are destroyed in reverse order: game drops its reference first, then world goes, and
    // the library outlives both.
    core::Ref<JingleLibrary> library = core::make<JingleLibrary>();
    testsupport::HeadlessGame world;
    core::Ref<orb::OrbGame> game;
};

TEST_F(OrbSplashTest, WhileItRunsTheKeyboardIsOffAndTheGameStepsByRealTime) {
    OrbSplash* shown = splash();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(OrbG::keys->enabled);
    EXPECT_FALSE(OrbG::fixedTimestep);
    EXPECT_FALSE(OrbG::autoPause);
    // The splash keeps the values it found before switching both settings off; they were on, and
    // the fade test sees them come back.
    EXPECT_TRUE(shown->_cachedTimestep);
    EXPECT_TRUE(shown->_cachedAutoPause);
    // Compared as unsigned, because opaque black has its top bit set and would be negative as a
    // signed 32-bit number.
    EXPECT_EQ(static_cast<uint32_t>(OrbG::cameras->get_bgColor()), 0xFF000000u);
    EXPECT_EQ(shown->_sprite->get_parent(), OrbG::get_stage());
    EXPECT_EQ(shown->_text->get_parent(), OrbG::get_stage());
    EXPECT_EQ(shown->_text->get_text(), "Pomrelwick");
    EXPECT_EQ(captionColor(), 0xFFFFFF);
    // The logo 20 pixels above the middle, the caption 80 below it.
    EXPECT_EQ(shown->_sprite->get_x(), 320);
    // Half of 360 is 180, less 20 is 160. The caption's 240 is 80 below the logo's position, not
    // 80 below the middle.
    EXPECT_EQ(shown->_sprite->get_y(), 160);
    EXPECT_EQ(shown->_text->get_y(), 240);

    // The jingle plays through the sound front end, not kept past the splash.
    EXPECT_EQ(library->asked, (std::vector<std::string>{"assets/sounds/orb.ogg"}));
    // Stops the test here if the list is empty, since the next line takes its first member.
    ASSERT_EQ(OrbG::sound->list->length, 1);
    orb::system::OrbSound* jingle = OrbG::sound->list->memberAt(0);
    EXPECT_TRUE(jingle->get_playing());
    EXPECT_FALSE(jingle->persist);
    EXPECT_FALSE(jingle->_looped);
}

TEST_F(OrbSplashTest, ThePiecesAppearAtTheirTimesAndTheCaptionTakesTheirColours) {
    // Seconds of game time; entry i of both lists belongs to piece i + 1.
    const double times[] = {0.041, 0.184, 0.334, 0.495, 0.636};
    const int32_t colors[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    double gameTime = 0;
    std::vector<double> appeared;
    // 80 steps of 10 ms make about 0.8 s: past the last piece at 0.636 s, but well inside the
    // fade, so splash() is still valid throughout.
    for (int step = 1; step <= 80; ++step) {
        world.frame(10);
        gameTime += OrbG::elapsed;
        // _curPart counts the pieces shown so far. Should two appear in one step, both are
        // recorded, but the caption would already have the later colour and the check for the
        // earlier one would fail.
        while (static_cast<int32_t>(appeared.size()) < splash()->_curPart) {
            appeared.push_back(gameTime);
            EXPECT_EQ(captionColor(), colors[appeared.size() - 1]) << appeared.size();
        }
    }
    ASSERT_EQ(appeared.size(), 5u);
    // Each piece in the step its time is reached, or the next: a timer that
    // takes the place of one that ended waits one step.
    for (size_t i = 0; i < 5; ++i) {
        // The 0.02 s allowance is two steps. The piece due at 0.184 s is reached in the step
        // ending at 0.19 s, or in the next at 0.20 s, and the limit is 0.204 s.
        EXPECT_GE(appeared[i], times[i]) << i;
        EXPECT_LE(appeared[i], times[i] + 0.02) << i;
    }
    EXPECT_EQ(splash()->_gfx->commands().size(), 5u) << "five filled pieces";
    EXPECT_EQ(captionColor(), 0x04CDFB) << "the last colour stays through the fade";
}

TEST_F(OrbSplashTest, TheFadeTakesThreeSecondsThenTheFirstStateComesWithTheSettingsBack) {
    double gameTime = 0, fadeStart = -1;
    // Own references to both objects, because they are examined after the splash has gone.
    core::Ref<platform::display::Sprite> logo = splash()->_sprite;
    core::Ref<platform::text::TextField> caption = splash()->_text;
    double halfwayAlpha = -1;
    int steps = 0;
    // The cap of 1000 steps, about 10 s, keeps a splash that never ends from hanging the test; the
    // assertion after the loop then reports it.
    while (splash() && steps < 1000) {
        world.frame(10);
        ++steps;
        // Leaves before the time is added, so gameTime stops at the last step in which the splash
        // was still the state. That is why the fade can be measured as 3 s although the switch
        // takes one step more.
        if (!splash()) break;
        gameTime += OrbG::elapsed;
        if (fadeStart < 0 && splash()->_curPart == 5) fadeStart = gameTime;
        // Sampled once, in the first step at least 1.5 s into the fade.
        if (fadeStart >= 0 && halfwayAlpha < 0 && gameTime - fadeStart >= 1.5) halfwayAlpha = logo->get_alpha();
    }
    ASSERT_FALSE(splash());
    EXPECT_EQ(&game->_state->classInfo(), &orb::OrbState::staticClass());
    // The fade ended 3 s after it began; the switch came at the next step.
    EXPECT_NEAR(gameTime - fadeStart, 3.0, 0.011);
    // What is left of the alpha is (1 - t) squared: 0.25 at t = 0.5. A sample 10 ms late has t =
    // 0.503 and gives about 0.247, inside the tolerance.
    EXPECT_NEAR(halfwayAlpha, 0.25, 0.02) << "quadratic ease-out: a quarter left halfway";
    EXPECT_EQ(logo->get_alpha(), 0);
    EXPECT_EQ(caption->get_alpha(), 0);
    EXPECT_FALSE(logo->get_parent());
    EXPECT_FALSE(caption->get_parent());
    EXPECT_TRUE(OrbG::keys->enabled);
    EXPECT_TRUE(OrbG::fixedTimestep);
    EXPECT_TRUE(OrbG::autoPause);
    EXPECT_EQ(static_cast<uint32_t>(OrbG::cameras->get_bgColor()), 0xFF000000u);

    // A later reset goes straight to the first state.
    OrbG::resetGame();
    world.frame(17);
    EXPECT_EQ(&game->_state->classInfo(), &orb::OrbState::staticClass());
}

TEST_F(OrbSplashTest, LosingFocusDoesNotPauseItAndAResizePlacesItAgain) {
    platform::events::FocusEvent focusIn(platform::events::FocusEvent::FOCUS_IN);
    platform::events::FocusEvent focusOut(platform::events::FocusEvent::FOCUS_OUT);
    OrbG::get_stage()->dispatchEvent(focusIn);
    OrbG::get_stage()->dispatchEvent(focusOut);
    // About 0.1 s in all: later than the first piece at 0.041 s, so a game paused by the lost
    // focus would still be at 0.
    for (int i = 0; i < 10; ++i) world.frame(10);
    EXPECT_GE(splash()->_curPart, 1) << "the pieces go on appearing";

    // framesPumped() is the number of the next frame to run, so the resize arrives in the very
    // next call of frame.
    world.backend->queueResize(world.backend->framesPumped(), 1280, 720);
    world.frame(10);
    EXPECT_EQ(splash()->_sprite->get_x(), 640);
    // Width times scale is what the caption spans on the stage, here the full new width.
    EXPECT_EQ(splash()->_text->get_width() * splash()->_text->get_scaleX(), 1280);
}

}  // namespace orb_splash_test
