#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/system/frontEnds/VCRFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "support/HeadlessGame.h"
#include "support/game/RecordingSounds.h"
#include "utilities/InputHelper.h"
#include "utilities/Popup.h"
#include "utilities/Sound.h"
#include "utilities/controllers/Controller.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace popup_test {

using utilities::Popup;

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        utilities::plugins::AlphaFade::resetForTests();
        utilities::plugins::Shake::resetForTests();
        motion::Animator::reset();
        game = world.start(640, 360, nullptr, 1.0, 60, 60, true, false);
        orb::OrbG::plugins->add(core::make<utilities::plugins::AlphaFade>());
        orb::OrbG::plugins->add(core::make<utilities::plugins::Shake>());
        utilities::InputHelper::Init(false);
        frames(2);
        state = orb::OrbG::get_state();
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override {
        Popup::currentPopup = nullptr;
        motion::Animator::reset();
        orb::OrbG::plugins->removeType(utilities::plugins::AlphaFade::staticClass());
        orb::OrbG::plugins->removeType(utilities::plugins::Shake::staticClass());
        utilities::plugins::AlphaFade::resetForTests();
        utilities::plugins::Shake::resetForTests();
        utilities::controllers::Controller::Reset();
    }

    // Frames of 16 ms (one update step each).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.frame(16);
            elapsedMs += 16;
        }
    }
    // Runs frames until `ms` have passed since the dialog was made.
    void until(int ms) {
        while (elapsedMs - shownAt < ms) frames(1);
    }
    // The key goes down in the next frame and up in the one after. A letter
    // types its character, as the window system reports it.
    void tap(const std::string& key) {
        const uint32_t code = static_cast<uint32_t>(orb::OrbG::keys->getKeyCode(key));
        const uint32_t typed = key.size() == 1 ? static_cast<uint32_t>(std::tolower(key[0])) : 0;
        const uint64_t next = world.backend->framesPumped();
        world.backend->queueKey(next, true, code, typed);
        world.backend->queueKey(next + 1, false, code, typed);
    }

    void showPause() {
        Popup::ShowPopup(
            "PAUSED", "", "MENU", "RESUME", [this] { calls.push_back("menu@" + std::to_string(elapsedMs - shownAt)); },
            [this] { calls.push_back("resume@" + std::to_string(elapsedMs - shownAt)); }, true);
        shownAt = elapsedMs;
        popup = Popup::currentPopup;
        ASSERT_TRUE(popup);
    }

    bool isMember(const orb::OrbBasic* sprite) const {
        auto* running = orb::OrbG::get_state();
        if (!running) return false;
        for (const auto& member : running->members)
            if (member.get() == sprite) return true;
        return false;
    }

    testsupport::HeadlessGame world;
    testsupport::RecordingSounds sounds;
    core::Ref<orb::OrbGame> game;
    orb::OrbState* state = nullptr;
    core::Ref<Popup> popup;
    std::vector<std::string> calls;
    int elapsedMs = 0;
    int shownAt = 0;
};

TEST_F(PopupTest, ThePauseDialogFliesInWithItsDefaultSelected) {
    showPause();
    EXPECT_EQ(popup->selection, popup->option2.get());
    EXPECT_EQ(popup->title->get_text(), "PAUSED");
    EXPECT_EQ(popup->subtitle->get_text(), "");
    for (const auto& sprite : popup->spriteList) EXPECT_TRUE(isMember(sprite.get()));
    EXPECT_FALSE(popup->active);
    until(208);
    EXPECT_EQ(popup->option2->scale->x, 2);
    EXPECT_EQ(popup->option2->scale->y, 2);
    EXPECT_EQ(popup->option2->alpha, 1);
    EXPECT_EQ(popup->option1->scale->x, 1);
    EXPECT_EQ(popup->option1->alpha, 0.5);
    until(800);
    // In place once the slides and their shakes are over.
    EXPECT_EQ(popup->title->x, 320);
    EXPECT_EQ(popup->title->y, 110);
    EXPECT_EQ(popup->subtitle->y, 150);
    EXPECT_EQ(popup->option1->x, 220);
    EXPECT_EQ(popup->option1->y, 250);
    EXPECT_EQ(popup->option2->x, 420);
    EXPECT_EQ(popup->bg->x, 320);
    EXPECT_EQ(popup->bg->offset->x, 320);
}

TEST_F(PopupTest, PressesBeforeItSettlesDoNothing) {
    showPause();
    until(400);
    tap("LEFT");
    frames(3);
    tap("ENTER");
    frames(3);
    until(790);
    EXPECT_EQ(popup->selection, popup->option2.get());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sounds.played.empty());
    until(830);
    EXPECT_TRUE(popup->active);
}

TEST_F(PopupTest, LeftTogglesTheChoiceAndIgnoresASecondPressWithinATenth) {
    showPause();
    until(820);
    tap("LEFT");
    frames(1);
    EXPECT_EQ(popup->selection, popup->option1.get());
    EXPECT_EQ(sounds.paths(), (std::vector<std::string>{utilities::Sound::menuMoveSelection}));
    frames(1);
    tap("RIGHT");  // within 0.1 s of the first
    frames(2);
    EXPECT_EQ(popup->selection, popup->option1.get());
    frames(6);
    tap("RIGHT");
    frames(1);
    EXPECT_EQ(popup->selection, popup->option2.get());
}

TEST_F(PopupTest, BackingOutPicksTheDefaultConfirmingTheSelection) {
    struct Case {
        std::vector<const char*> moves;
        const char* answer;
        const char* called;
    };
    const Case cases[] = {
        {{}, "ESCAPE", "resume"}, {{"LEFT"}, "ESCAPE", "resume"},  // back is the default whatever is selected
        {{"LEFT"}, "O", "menu"},  {{"LEFT"}, "ENTER", "menu"},    {{}, "ENTER", "resume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " after " + std::to_string(c.moves.size()) + " moves");
        calls.clear();
        showPause();
        until(820);
        for (const char* move : c.moves) {
            tap(move);
            frames(10);
        }
        tap(c.answer);
        frames(1);
        EXPECT_FALSE(popup->active);
        const int pressedAt = elapsedMs - shownAt;
        until(pressedAt + 180);
        EXPECT_TRUE(calls.empty()) << "not before 0.2 s";
        until(pressedAt + 240);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].substr(0, calls[0].find('@')), c.called);
        until(pressedAt + 820);
        EXPECT_EQ(Popup::currentPopup, nullptr);
        for (const auto& sprite : popup->spriteList) EXPECT_FALSE(isMember(sprite.get()));
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(PopupTest, BackAndConfirmInOneFrameCallOnce) {
    showPause();
    until(820);
    tap("LEFT");
    frames(10);
    tap("ESCAPE");
    tap("ENTER");
    frames(1);
    until(1800);
    EXPECT_EQ(calls.size(), 1u) << testing::PrintToString(calls);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].substr(0, 6), "resume");
}

TEST_F(PopupTest, APadAnswersToo) {
    showPause();
    until(820);
    platform::events::JoystickEvent down(platform::events::JoystickEvent::BUTTON_DOWN);
    down.device = 0;
    down.id = 0;  // the pad's confirm button
    utilities::controllers::Controller::onJoystickButtonDown(down);
    frames(1);
    EXPECT_FALSE(popup->active);
    until(1200);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PopupTest, TheCallbackComesOnTimeWhileTheGameLoopIsPaused) {
    showPause();
    until(820);
    tap("ESCAPE");
    frames(1);
    orb::OrbG::vcr->paused = true;
    const int pressedAt = elapsedMs - shownAt;
    until(pressedAt + 240);
    orb::OrbG::vcr->paused = false;
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PopupTest, SwitchingStatesBeforeItIsGoneIsHarmless) {
    Popup::ShowPopup(
        "PAUSED", "", "MENU", "RESUME", [] { orb::OrbG::switchState(core::make<orb::OrbState>()); }, nullptr, true);
    shownAt = elapsedMs;
    popup = Popup::currentPopup;
    until(820);
    tap("LEFT");
    frames(10);
    tap("O");
    frames(1);
    const int pressedAt = elapsedMs - shownAt;
    until(pressedAt + 300);  // the switch comes 0.2 s after the press
    EXPECT_NE(orb::OrbG::get_state(), state);
    EXPECT_NE(Popup::currentPopup, nullptr);
    until(pressedAt + 820);  // and the dialog's end 0.8 s after it
    EXPECT_EQ(Popup::currentPopup, nullptr);
    for (const auto& sprite : popup->spriteList) EXPECT_FALSE(isMember(sprite.get()));
    frames(10);
}

TEST_F(PopupTest, ASecondDialogOnTopAndTheFirstOnesEnd) {
    showPause();
    auto first = popup;
    Popup::ShowPopup("QUIT?", "really", "NO", "YES", nullptr, nullptr);
    auto second = Popup::currentPopup;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->selection, second->option1.get());
    until(820);
    tap("ESCAPE");  // both dialogs answer; neither has a callback to call here
    frames(1);
    until(1700);
    EXPECT_EQ(Popup::currentPopup, nullptr);
    EXPECT_EQ(calls.size(), 1u) << "the first dialog's resume";
}

TEST_F(PopupTest, AfterItIsGoneItListensNoMore) {
    showPause();
    until(820);
    tap("ESCAPE");
    frames(1);
    until(1700);
    sounds.played.clear();
    tap("LEFT");
    frames(3);
    EXPECT_TRUE(sounds.played.empty());
}

}  // namespace popup_test
