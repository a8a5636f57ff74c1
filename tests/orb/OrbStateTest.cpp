/*
 * Runs a parent state through single game steps and checks when its sub-states open, close, update
 * and draw. Opening and closing are only requests; the parent carries them out in its next
 * tryUpdate, and the sub-state updates from the step after that. Members, sub-states and close
 * callbacks write to one shared log, so comparing the log proves both what ran and in which order.
 * An input that counts its resets shows whether opening a sub-state cleared the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/OrbSubState.h"
#include "orb/system/OrbBGSprite.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "platform/display/BitmapData.h"

namespace orb_state_test {

using orb::OrbState;
using orb::OrbSubState;

// Shared by all tests of the file, so SetUp empties it; a test clears it again when only the
// following steps matter.
std::vector<std::string> stateLog;

// A member that logs its updates and draws under a name.
class Member : public orb::OrbBasic {
public:
    explicit Member(std::string name) : name(std::move(name)) {}
    std::string name;
    void update() override { stateLog.push_back(name + " update"); }
    void draw() override { stateLog.push_back(name + " draw"); }
};

class LoggedSubState : public OrbSubState {
public:
    explicit LoggedSubState(std::string name, int32_t bgColor = 0) : OrbSubState(bgColor), name(std::move(name)) {
        // The parameter has been moved into the member by now, so the name must be read through
        // this. The callback holds the bare pointer and reads the name when it runs, which is
        // sound because the sub-state owns the callback.
        add(core::make<Member>(this->name));
        closeCallback = Callback([this] { stateLog.push_back(this->name + " closed"); });
    }
    std::string name;
    int creates = 0;
    void create() override {
        ++creates;
        stateLog.push_back(name + " create");
    }
    void destroy() override {
        // Logged before the base class tears the sub-state down, which also clears the close
        // callback.
        stateLog.push_back(name + " destroy");
        OrbSubState::destroy();
    }
};

class CountingInput : public core::Object, public orb::interfaces::IOrbInput {
public:
    int resets = 0;
    void reset() override { ++resets; }
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

class OrbStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        stateLog.clear();
        parent->add(core::make<Member>("parent"));
        // The input list is global, so it is emptied before and after each test; the counter then
        // is the only device that a reset reaches.
        orb::OrbG::inputs->list.clear();
        input = orb::OrbG::inputs->add(core::make<CountingInput>());
    }
    void TearDown() override { orb::OrbG::inputs->list.clear(); }

    // One update step and one draw, as the game loop runs them.
    void frame() {
        parent->tryUpdate();
        parent->draw();
    }

    core::Ref<OrbState> parent = core::make<OrbState>();
    core::Ref<CountingInput> input;
};

TEST_F(OrbStateTest, ASubStateOpensAtTheNextStepIsCreatedOnceAndUpdatesFromTheStepAfter) {
    auto first = core::make<LoggedSubState>("first");
    auto second = core::make<LoggedSubState>("second");
    parent->openSubState(first);
    // A second request before the next step replaces the first, which is never created. Nothing is
    // open until tryUpdate runs.
    parent->openSubState(second);
    EXPECT_FALSE(parent->subState);

    frame();
    EXPECT_EQ(parent->subState, second);
    EXPECT_EQ(first->creates, 0);
    EXPECT_EQ(second->_parentState.get(), parent.get());
    EXPECT_EQ(input->resets, 1);
    // The opening step updated the parent, not the sub-state; the sub-state
    // is drawn over the parent.
    EXPECT_EQ(stateLog, (std::vector<std::string>{"parent update", "second create", "parent draw", "second draw"}));

    stateLog.clear();
    // With the sub-state open the parent no longer updates but is still drawn beneath it, as its
    // persistent flags are at their defaults.
    frame();
    EXPECT_EQ(stateLog, (std::vector<std::string>{"second update", "parent draw", "second draw"}));
}

TEST_F(OrbStateTest, ReplacingASubStateClosesAndDestroysTheOldOneFirst) {
    auto first = core::make<LoggedSubState>("first");
    parent->openSubState(first);
    frame();
    stateLog.clear();
    auto second = core::make<LoggedSubState>("second");
    parent->openSubState(second);
    parent->tryUpdate();
    // The old sub-state is closed and destroyed before the new one is created, so the two never
    // overlap. It also loses its parent, which is why its own later close cannot reach the new
    // one.
    EXPECT_EQ(stateLog, (std::vector<std::string>{"first closed", "first destroy", "second create"}));
    EXPECT_FALSE(first->_parentState);
    // The replaced sub-state closing itself changes nothing any more.
    first->close();
    EXPECT_FALSE(parent->_requestSubStateReset);
}

TEST_F(OrbStateTest, PersistentFlagsKeepTheParentUpdatingOrHideIt) {
    parent->persistentUpdate = true;
    parent->persistentDraw = false;
    parent->openSubState(core::make<LoggedSubState>("sub"));
    frame();
    // A parent that goes on updating keeps its input: opening resets it only when the parent is
    // paused.
    EXPECT_EQ(input->resets, 0);
    stateLog.clear();
    frame();
    EXPECT_EQ(stateLog, (std::vector<std::string>{"parent update", "sub update", "sub draw"}));
}

TEST_F(OrbStateTest, CloseTakesEffectAtTheParentsNextStepAndAKeptSubStateIsNotCreatedAgain) {
    // Keeps closed sub-states alive, so the log shows the close without a destroy and the same
    // object can be opened again. Its create ran at the first opening and is not repeated.
    parent->destroySubStates = false;
    auto sub = core::make<LoggedSubState>("sub");
    parent->openSubState(sub);
    frame();
    sub->close();
    EXPECT_EQ(parent->subState, sub);
    stateLog.clear();
    frame();
    EXPECT_FALSE(parent->subState);
    EXPECT_EQ(stateLog, (std::vector<std::string>{"sub closed", "parent draw"}));
    EXPECT_TRUE(sub->exists);

    parent->openSubState(sub);
    frame();
    EXPECT_EQ(sub->creates, 1);
    EXPECT_EQ(parent->subState, sub);

    // A sub-state that was never opened cannot close anything.
    auto stranger = core::make<LoggedSubState>("stranger");
    stranger->close();
    EXPECT_FALSE(parent->_requestSubStateReset);
}

TEST_F(OrbStateTest, DestroyingAStateDestroysItsOpenSubState) {
    auto sub = core::make<LoggedSubState>("sub");
    parent->openSubState(sub);
    frame();
    parent->destroy();
    EXPECT_FALSE(parent->subState);
    // Destroying the parent passes through to the open sub-state, which gives up its background
    // and its callback.
    EXPECT_FALSE(sub->_bgSprite);
    EXPECT_FALSE(sub->closeCallback);
    EXPECT_FALSE(parent->exists);
}

TEST_F(OrbStateTest, ASubStatesBackgroundColourIsThePixelOfItsBackground) {
    auto sub = core::make<LoggedSubState>("sub", static_cast<int32_t>(0x80112233u));
    // The colour is a signed number in the interface but an unsigned pixel in the picture; both
    // hold the same ARGB bits, alpha 0x80 included. The default colour 0 is fully transparent.
    EXPECT_EQ(sub->get_bgColor(), static_cast<int32_t>(0x80112233u));
    EXPECT_EQ(sub->_bgSprite->get_pixels()->getPixel32(0, 0), 0x80112233u);
    auto clear = core::make<OrbSubState>();
    EXPECT_EQ(clear->_bgSprite->get_pixels()->getPixel32(0, 0), 0u);
}

}  // namespace orb_state_test
