/*
 * Drives a keyboard object with hand-made key events and checks how its states change. An event
 * writes a key's current state at once, update() later turns a just state into its lasting one,
 * and the queries, the recorder and playback work on the same list of keys. The fixture calls the
 * event handlers directly, so no stage is needed; the last test instead sends a key through a
 * whole headless game. The order of event, update and query matters, because the answer depends on
 * how many updates have passed since the event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbG.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/replay/CodeValuePair.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "support/HeadlessGame.h"

namespace orb_keyboard_test {

using orb::OrbG;
using orb::input::keyboard::OrbKey;
using orb::input::keyboard::OrbKeyboard;
using platform::events::KeyboardEvent;

// A keyboard installed as OrbG::keys (the key lists read that one), with the
// global sound settings put back afterwards.
class OrbKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = OrbG::keys;
        OrbG::keys = keys;
        _volume = OrbG::sound->volume;
        _muted = OrbG::sound->muted;
    }
    void TearDown() override {
        OrbG::keys = _previous;
        OrbG::sound->volume = _volume;
        OrbG::sound->muted = _muted;
    }

    // The character code takes part in finding the key: 65 with 'a' resolves to A, but 65 with no
    // character resolves to END. Tests that mean the letter must therefore pass both.
    void down(uint32_t keyCode, uint32_t charCode = 0) {
        KeyboardEvent event(KeyboardEvent::KEY_DOWN, charCode, keyCode);
        keys->onKeyDown(event);
    }
    void up(uint32_t keyCode, uint32_t charCode = 0) {
        KeyboardEvent event(KeyboardEvent::KEY_UP, charCode, keyCode);
        keys->onKeyUp(event);
    }
    // Reads the slot directly, without a bounds or null check, so the code must be one that has a
    // key.
    int32_t state(int32_t code) const { return keys->_keyList[static_cast<size_t>(code)]->current; }

    // Built together with the fixture, so SetUp can already install it and each test starts with a
    // fresh keyboard.
    core::Ref<OrbKeyboard> keys = core::make<OrbKeyboard>();

private:
    core::Ref<OrbKeyboard> _previous;
    double _volume = 1;
    bool _muted = false;
};

TEST_F(OrbKeyboardTest, TheKeyTableHasNinetyFourNamesAndOneKeyPerCode) {
    EXPECT_EQ(keys->_keyLookup.size(), 94u);
    // The list is indexed by key code, so it needs 302 slots to reach PRINTSCREEN at 301.
    EXPECT_EQ(keys->_keyList.size(), 302u);
    const struct {
        const char* name;
        int32_t code;
    } samples[] = {{"A", 65},
                   {"Z", 90},
                   {"ZERO", 48},
                   {"NINE", 57},
                   {"F1", 112},
                   {"F12", 123},
                   {"NUMPADZERO", 96},
                   {"NUMPADNINE", 105},
                   {"NUMPADMULTIPLY", 106},
                   {"PRINTSCREEN", 301},
                   {"BACKSPACE", 8},
                   {"GRAVEACCENT", 192},
                   {"SLASH", 191},
                   {"NUMPADSLASH", 191}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(keys->getKeyCode(s.name), s.code);
    }
    EXPECT_EQ(keys->getKeyCode("space"), 0) << "names are looked up as written";
    EXPECT_EQ(keys->getKeyCode("NOSUCHKEY"), 0);
    // SLASH and NUMPADSLASH share code 191 and thus one slot, which can carry just one of the two
    // names.
    EXPECT_EQ(keys->_keyList[191]->name, "NUMPADSLASH");
    // Slot 0 stays empty, so the 0 returned for an unknown name leads to no key.
    EXPECT_FALSE(keys->_keyList[0]);
    EXPECT_EQ(OrbKey::NUMPADSLASH, OrbKey::SLASH);
}

// A just state set by an event survives the first update and becomes the lasting state in the
// second. In "dd" the second down finds the key already held and makes it PRESSED, so no step sees
// JUST_PRESSED. In "dud" the last event wins, and an up on a released key leaves it released.
TEST_F(OrbKeyboardTest, AJustStateIsSeenByExactlyOneUpdateStep) {
    // Per row: events before the first update, then the state each of two
    // updates leaves.
    const struct {
        const char* events;  // d = key down, u = key up
        int32_t afterFirst, afterSecond;
    } cases[] = {
        {"d", OrbKey::JUST_PRESSED, OrbKey::PRESSED},    {"dd", OrbKey::PRESSED, OrbKey::PRESSED},
        {"du", OrbKey::JUST_RELEASED, OrbKey::RELEASED}, {"dud", OrbKey::JUST_PRESSED, OrbKey::PRESSED},
        {"u", OrbKey::RELEASED, OrbKey::RELEASED},       {"", OrbKey::RELEASED, OrbKey::RELEASED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events);
        // The rows share one keyboard, so what the last row left behind must go first.
        keys->reset();
        for (const char* e = c.events; *e; ++e) *e == 'd' ? down(OrbKey::SPACE) : up(OrbKey::SPACE);
        keys->update();
        EXPECT_EQ(state(OrbKey::SPACE), c.afterFirst);
        keys->update();
        EXPECT_EQ(state(OrbKey::SPACE), c.afterSecond);
    }
}

TEST_F(OrbKeyboardTest, WhatTheQueriesSeeAcrossSteps) {
    down(OrbKey::SPACE);
    keys->update();
    EXPECT_TRUE(keys->anyJustPressed({"SPACE"}));
    EXPECT_TRUE(keys->anyPressed({"space"})) << "names are upper-cased";
    EXPECT_EQ(keys->firstPressed(), "") << "a just-pressed key is not exactly pressed";
    EXPECT_EQ(keys->firstJustPressed(), "SPACE");
    EXPECT_TRUE(keys->pressed->get_ANY());
    EXPECT_TRUE(keys->justPressed->get_SPACE());

    keys->update();
    EXPECT_FALSE(keys->anyJustPressed({"SPACE"}));
    EXPECT_TRUE(keys->anyPressed({"LEFT", "SPACE"}));
    EXPECT_EQ(keys->firstPressed(), "SPACE");
    EXPECT_FALSE(keys->justPressed->get_ANY());
    // The same key getters can also be reached by name at run time.
    EXPECT_TRUE(core::getProperty(*keys->pressed, "SPACE").asBool());
    ASSERT_EQ(keys->getIsDown().size(), 1u);

    // Released and pressed again before the next step: the release is never seen.
    up(OrbKey::SPACE);
    down(OrbKey::SPACE);
    keys->update();
    EXPECT_TRUE(keys->anyJustPressed({"SPACE"}));
    EXPECT_FALSE(keys->anyJustReleased({"SPACE"}));

    up(OrbKey::SPACE);
    keys->update();
    EXPECT_TRUE(keys->anyJustReleased({"SPACE"}));
    EXPECT_TRUE(keys->checkStatus(OrbKey::SPACE, OrbKey::RELEASED)) << "released includes just released";
    EXPECT_EQ(keys->firstJustReleased(), "SPACE");
    keys->update();
    EXPECT_FALSE(keys->anyJustReleased({"SPACE"}));
    EXPECT_TRUE(keys->getIsDown().empty());
}

TEST_F(OrbKeyboardTest, NamesAndCodesThatFindNoKey) {
    down(OrbKey::A, 'a');
    // anyPressed treats "ANY" as an ordinary name and finds no such key, whereas inKeyArray lets
    // it match whatever code it is given, even 9999.
    EXPECT_FALSE(keys->anyPressed({"ANY"}));
    EXPECT_FALSE(keys->anyPressed({}));
    EXPECT_TRUE(keys->inKeyArray({"ANY"}, 9999));
    // Unlike anyPressed, inKeyArray compares names as written, so a lower-case name does not
    // match.
    EXPECT_FALSE(keys->inKeyArray({"a"}, OrbKey::A));
    EXPECT_TRUE(keys->inKeyArray({"B", "A"}, OrbKey::A));
    EXPECT_FALSE(keys->inKeyArray({}, OrbKey::A));
    // Codes outside the list (-1, 302, 1000) and slots without a key (0, 200) answer false even
    // when asked for RELEASED, so a missing key is not mistaken for one that is up.
    for (int32_t code : {-1, 0, 302, 200, 1000}) EXPECT_FALSE(keys->checkStatus(code, OrbKey::RELEASED)) << code;
    EXPECT_FALSE(keys->anyPressed({std::string(100, 'A')}));
}

TEST_F(OrbKeyboardTest, NativeCorrectionsMapOtherSchemesOntoTheTable) {
    // The character and key code are looked up as a pair. The pair 0 and 65 becomes END, while 97
    // and 65 has no correction and keeps its own code. A result of -1 means the event belongs to
    // no key.
    const struct {
        uint32_t charCode, keyCode;
        int32_t resolved;
    } cases[] = {
        {0, 64, OrbKey::INSERT}, {0, 65, OrbKey::END},         {0, 69, -1},
        {0, 90, OrbKey::F11},    {123, 222, OrbKey::LBRACKET}, {48, 64, OrbKey::NUMPADZERO},
        {47, 79, OrbKey::SLASH}, {97, 65, OrbKey::A},          {0, 123, OrbKey::F12},
    };
    EXPECT_EQ(keys->_nativeCorrection.size(), 45u);
    for (const auto& c : cases) {
        KeyboardEvent event(KeyboardEvent::KEY_DOWN, c.charCode, c.keyCode);
        EXPECT_EQ(keys->resolveKeyCode(event), c.resolved) << c.charCode << "_" << c.keyCode;
    }
    // An event that resolves to no key changes nothing.
    down(69, 0);
    // 69 is E's own code, but paired with no character it resolves to -1, so E must stay
    // untouched.
    EXPECT_EQ(state(OrbKey::E), OrbKey::RELEASED);
    EXPECT_TRUE(keys->getIsDown().empty());
}

TEST_F(OrbKeyboardTest, PrintScreenIsAKeyBeyondTheScannedCodes) {
    down(OrbKey::PRINTSCREEN);
    EXPECT_TRUE(keys->checkStatus(OrbKey::PRINTSCREEN, OrbKey::JUST_PRESSED));
    EXPECT_TRUE(keys->justPressed->get_PRINTSCREEN());
    // The scan behind ANY and record() ends before code 301, so both miss this key although asking
    // for it directly finds it.
    EXPECT_FALSE(keys->justPressed->get_ANY());
    EXPECT_FALSE(keys->record());
}

TEST_F(OrbKeyboardTest, SoundKeysActOnReleaseAndStillChangeTheirKey) {
    auto& sound = *OrbG::sound;
    sound.muted = false;
    down(OrbKey::ZERO, '0');
    up(OrbKey::ZERO, '0');
    // The down event alone does not toggle anything; the mute flips when the key comes up.
    EXPECT_TRUE(sound.muted);
    EXPECT_EQ(state(OrbKey::ZERO), OrbKey::JUST_RELEASED);

    sound.set_volume(1.0);
    // No down event came before this one: the release alone triggers the volume change, which is
    // held at the upper bound of 1.
    up(OrbKey::PLUS);
    EXPECT_EQ(sound.volume, 1.0);
    EXPECT_FALSE(sound.muted);
    // One step down from 0.05 would pass zero, so the result shows the lower bound.
    sound.set_volume(0.05);
    up(OrbKey::NUMPADMINUS);
    EXPECT_EQ(sound.volume, 0.0);
}

TEST_F(OrbKeyboardTest, ADisabledKeyboardIgnoresEventsButUpdatesPendingStates) {
    down(OrbKey::A, 'a');
    keys->update();
    // From here both handlers drop their events: B never goes down, A's release is lost, and the
    // sound keys do nothing either. update() still runs, so A moves on from JUST_PRESSED to
    // PRESSED.
    keys->enabled = false;
    down(OrbKey::B, 'b');
    up(OrbKey::A, 'a');
    const bool muted = OrbG::sound->muted;
    up(OrbKey::ZERO);
    EXPECT_EQ(OrbG::sound->muted, muted);
    EXPECT_EQ(state(OrbKey::B), OrbKey::RELEASED);
    keys->update();
    EXPECT_EQ(state(OrbKey::A), OrbKey::PRESSED);
}

TEST_F(OrbKeyboardTest, RecordAndPlaybackCarryTheCurrentStates) {
    EXPECT_FALSE(keys->record()) << "nothing down records nothing at all";
    down(OrbKey::A, 'a');
    down(OrbKey::LEFT);
    // Two updates bring both keys to PRESSED, so the release that follows leaves one just state
    // and one lasting state to record.
    keys->update();
    keys->update();
    up(OrbKey::LEFT);
    auto recorded = keys->record();
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->size(), 2u);
    // Entries come in order of key code, not in the order of pressing: A went down first, yet LEFT
    // is listed first.
    EXPECT_EQ((*recorded)[0]->code, OrbKey::LEFT);
    EXPECT_EQ((*recorded)[0]->value, OrbKey::JUST_RELEASED);
    EXPECT_EQ((*recorded)[1]->code, OrbKey::A);
    EXPECT_EQ((*recorded)[1]->value, OrbKey::PRESSED);

    keys->reset();
    EXPECT_EQ(state(OrbKey::A), OrbKey::RELEASED);
    // Playback has to skip a code whose slot is empty instead of reaching through it.
    recorded->push_back(core::make<orb::system::replay::CodeValuePair>(250, 1));  // no key there
    keys->playback(*recorded);
    EXPECT_EQ(state(OrbKey::A), OrbKey::PRESSED);
    EXPECT_EQ(keys->_keyList[OrbKey::A]->last, OrbKey::RELEASED) << "playback sets current only";
    EXPECT_EQ(state(OrbKey::LEFT), OrbKey::JUST_RELEASED);
}

TEST_F(OrbKeyboardTest, FocusLossResetsAndADestroyedKeyboardFindsNoKey) {
    down(OrbKey::A, 'a');
    keys->onFocus();
    EXPECT_EQ(state(OrbKey::A), OrbKey::JUST_PRESSED);
    // A key released while the focus is elsewhere would send no event here, so losing the focus
    // lets go of all keys; gaining it changes nothing.
    keys->onFocusLost();
    EXPECT_EQ(state(OrbKey::A), OrbKey::RELEASED);

    // After destroy the calls below must still be harmless: events are dropped, lookups find no
    // key, and update and record have nothing to walk.
    keys->destroy();
    down(OrbKey::A, 'a');
    EXPECT_FALSE(keys->anyPressed({"A"}));
    EXPECT_EQ(keys->getKeyCode("A"), 0);
    keys->update();
    EXPECT_FALSE(keys->record());
}

TEST(OrbKeyboardStageTest, TheGamesKeyboardHearsTheStagesKeyEvents) {
    testsupport::HeadlessGame world;
    world.start(640, 360, nullptr, 1.0, 60, 60, true);
    ASSERT_TRUE(OrbG::keys);
    // The number of frames pumped so far serves as the index of the next frame, so the key arrives
    // in the frame run just below.
    world.backend->queueKey(world.backend->framesPumped(), true, OrbKey::SPACE, ' ');
    world.frame(17);
    EXPECT_TRUE(OrbG::keys->anyPressed({"SPACE"}));
}

}  // namespace orb_keyboard_test
