/*
 * Feeds joystick events to the Controller registry and reads back which codes each pad holds. A
 * pad is addressed by its place in the order of first events, not by its device number, and hats
 * and axes end up as codes read the same way as buttons. An event changes the pressed state at
 * once, while the justPressed and justReleased edges appear after the next Controller::update().
 * The registry is static, so the fixture resets it around each test. The last test sends queued
 * platform events through a running headless game instead of calling the handlers itself.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "platform/events/Event.h"
#include "support/HeadlessGame.h"
#include "utilities/controllers/Controller.h"

namespace controller_test {

using platform::events::JoystickEvent;
using utilities::controllers::Controller;

// Builds an event of any kind, leaving the fields a kind does not need at zero or empty. For
// button events id is the button number; hats use x and y, and axis events carry the whole array.
JoystickEvent joystick(const char* type, int32_t device, int32_t id = 0, double x = 0, double y = 0,
                       std::vector<double> axis = {}) {
    JoystickEvent e(type);
    e.device = device;
    e.id = id;
    e.x = x;
    e.y = y;
    e.axis = std::move(axis);
    return e;
}

void down(int32_t device, int32_t button) {
    auto e = joystick(JoystickEvent::BUTTON_DOWN, device, button);
    Controller::onJoystickButtonDown(e);
}
void up(int32_t device, int32_t button) {
    auto e = joystick(JoystickEvent::BUTTON_UP, device, button);
    Controller::onJoystickButtonUp(e);
}
void hat(int32_t device, double x, double y) {
    auto e = joystick(JoystickEvent::HAT_MOVE, device, 0, x, y);
    Controller::onJoystickHatMove(e);
}
void axes(int32_t device, std::vector<double> values) {
    auto e = joystick(JoystickEvent::AXIS_MOVE, device, 0, 0, 0, std::move(values));
    Controller::onJoystickAxisMove(e);
}
// An axis array of n axes, all at rest, with the given ones set.
std::vector<double> axisArray(size_t n, std::initializer_list<std::pair<size_t, double>> set, double rest = 0) {
    // Every index in set must be below n, because the write is unchecked.
    std::vector<double> a(n, rest);
    for (auto [i, v] : set) a[i] = v;
    return a;
}

// The codes pad 0 holds now, among those the registry makes or reads.
std::vector<int32_t> held(int32_t pad = 0) {
    std::vector<int32_t> out;
    // Scans upwards, so expected lists must be written in ascending order whatever the order of
    // the presses.
    for (int32_t code = 0; code < 100; ++code)
        if (Controller::pressed(pad, code)) out.push_back(code);
    return out;
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Controller::Reset(); }
    void TearDown() override { Controller::Reset(); }
};

TEST_F(ControllerTest, PadsAreNumberedByTheirFirstEventOfAnyKind) {
    EXPECT_EQ(Controller::getGamepadFromPlayerID(0), nullptr);
    axes(7, {0.01});  // jitter registers all the same
    down(2, 0);
    hat(5, 0, 0);
    // The stack lists device numbers by first event: device 7 is pad 0, device 2 is pad 1 and
    // device 5 is pad 2. The gamepads table is looked up by device number, so pad 1 is
    // gamepads[2].
    EXPECT_EQ(Controller::gamepadStack, (std::vector<int32_t>{7, 2, 5}));
    EXPECT_EQ(Controller::getGamepadFromPlayerID(1), Controller::gamepads[2].get());
    EXPECT_EQ(Controller::getGamepadFromPlayerID(3), nullptr);
    EXPECT_EQ(Controller::getGamepadFromPlayerID(-1), nullptr);
    EXPECT_TRUE(Controller::pressed(1, 0));
    EXPECT_FALSE(Controller::pressed(0, 0));
    EXPECT_FALSE(Controller::pressed(3, 0)) << "a pad that never sent an event has no index";
    // A device that is already known must not get a second place.
    down(7, 3);
    EXPECT_EQ(Controller::gamepadStack.size(), 3u);
}

TEST_F(ControllerTest, EdgesLastOneFrameFromTheShiftAfterTheEvent) {
    struct Frame {
        bool press, release;
        bool pressed, justPressed, justReleased;
    };
    // Each row: events of the frame, then the frame shift, then the reads.
    const Frame frames[] = {
        {true, false, true, true, false},    // pressed in this frame
        {false, false, true, false, false},  // still held: no edge
        {false, false, true, false, false},
        {false, true, false, false, true},  // released
        {false, false, false, false, false},
        {true, true, false, false, false},  // down and up within one frame: never seen
    };
    // Registers the pad and then shifts twice, so that the first row starts with no edge left
    // over.
    down(0, 8);
    up(0, 8);
    Controller::update();
    Controller::update();
    int row = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(row++);
        if (f.press) down(0, 8);
        if (f.release) up(0, 8);
        // The shift has to come after the events and before the reads. Edges come from comparing
        // one shift with the next, so a press and release between two shifts leave no trace.
        Controller::update();
        EXPECT_EQ(Controller::pressed(0, 8), f.pressed);
        EXPECT_EQ(Controller::justPressed(0, 8), f.justPressed);
        EXPECT_EQ(Controller::justReleased(0, 8), f.justReleased);
        // With one pad registered, the queries over all pads must agree with those for pad 0.
        EXPECT_EQ(Controller::pressedOnAny(8), f.pressed);
        EXPECT_EQ(Controller::justPressedOnAny(8), f.justPressed);
        EXPECT_EQ(Controller::justReleasedOnAny(8), f.justReleased);
    }
}

TEST_F(ControllerTest, AnyPadQueriesLookAtEveryRegisteredPad) {
    // Devices 4 and 9 become pads 0 and 1, so button 2 belongs to pad 1 alone.
    down(4, 1);
    down(9, 2);
    Controller::update();
    EXPECT_TRUE(Controller::justPressedOnAny(1));
    EXPECT_TRUE(Controller::justPressedOnAny(2));
    EXPECT_FALSE(Controller::justPressedOnAny(3));
    EXPECT_FALSE(Controller::justPressed(0, 2));
    EXPECT_TRUE(Controller::justPressed(1, 2));
}

TEST_F(ControllerTest, HatPressesDirectionsAndOnlyTheCentreReleasesThem) {
    hat(0, -1, 0);
    EXPECT_EQ(held(), (std::vector<int32_t>{21}));
    // The hat's x never passed 0, so 21 stays held next to the new 22.
    hat(0, 1, 0);  // straight from left to right
    EXPECT_EQ(held(), (std::vector<int32_t>{21, 22}));
    hat(0, 1, -1);
    EXPECT_EQ(held(), (std::vector<int32_t>{19, 21, 22}));
    // x is back at 0, which releases 21 and 22 together. y jumped from -1 to 1 without passing 0,
    // so 19 stays held next to 20.
    hat(0, 0, 1);
    EXPECT_EQ(held(), (std::vector<int32_t>{19, 20}));
    hat(0, 0, 0);
    EXPECT_EQ(held(), (std::vector<int32_t>{}));
}

TEST_F(ControllerTest, SticksAndTheSharedTriggerAxisOfAFiveAxisPad) {
    struct Case {
        std::vector<std::pair<size_t, double>> axes;
        std::vector<int32_t> held;
    };
    // A value must lie beyond 0.45 in either direction to count: 0.45 gives nothing, 0.4501 gives
    // 93. Each stick axis has one code per direction, and two axes can hold codes together.
    const Case cases[] = {
        {{}, {}},
        {{{0, 0.45}}, {}},  // the dead zone's edge is inside it
        {{{0, 0.4501}}, {93}},
        {{{0, -0.4501}}, {92}},
        {{{1, 0.9}}, {91}},
        {{{1, -0.9}}, {90}},
        {{{0, -1}, {1, -1}}, {90, 92}},
        {{{4, 0.5}}, {99}},  // right stick x
        {{{4, -0.5}}, {98}},
        {{{3, 0.5}}, {97}},  // right stick y
        {{{3, -0.5}}, {96}},
        {{{2, 0.5}}, {95}},  // left trigger on the shared axis
        {{{2, -0.5}}, {94}},
        {{{2, 0.45}}, {}},
    };
    // Pad 0 is not reset between cases, so each one also proves that the codes of the case before
    // are let go. Unlike the hat, a stick going from 0.4501 to -0.4501 swaps 93 for 92.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.axes));
        std::vector<double> a(5, 0);
        for (auto [i, v] : c.axes) a[i] = v;
        axes(0, a);
        EXPECT_EQ(held(), c.held);
    }
}

TEST_F(ControllerTest, TheOtherPadFamilysRightStickAxes) {
    // On 15 axes index 11 gives code 99, as index 4 does on five. Axis 2 rests at 0, so no trigger
    // code joins it.
    axes(0, axisArray(15, {{11, 0.6}}));
    EXPECT_EQ(held(), (std::vector<int32_t>{99})) << "15 axes: both triggers follow the shared axis 2";
}

TEST_F(ControllerTest, SeparateTriggerAxes) {
    struct Case {
        size_t axisCount;
        double l2, r2;
        std::vector<int32_t> held;
    };
    // Axis 17 drives code 95 and axis 18 code 94, and both rest at -1 instead of 0. The row order
    // matters because the pad keeps its state: the row of zeros follows one that held both codes,
    // and the shared axis 2, at rest, must release them.
    const Case cases[] = {
        {19, -1, -1, {}},            // both at rest
        {19, -0.5, -1, {95}},        // left pulled
        {19, -1, 0.3, {94}},         // right pulled
        {19, -0.9, -0.9, {94, 95}},  // -0.9 counts as pulled
        {19, 0, 0, {}},              // exactly 0: the shared axis decides
        // 18 axes, axis 17 away from 0: 94 is pressed and nothing releases it.
        {18, -1, 0, {94}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axisCount << " axes, " << c.l2 << ", " << c.r2);
        auto a = axisArray(c.axisCount, {}, 0);
        a[17] = c.l2;
        // An 18-axis array ends at index 17, so the r2 of that row is not used.
        if (c.axisCount > 18) a[18] = c.r2;
        axes(0, a);
        std::vector<int32_t> triggers;
        for (int32_t code : held())
            if (code == 94 || code == 95) triggers.push_back(code);
        EXPECT_EQ(triggers, c.held);
    }
}

TEST_F(ControllerTest, AxisValuesOutsideTheDeadZone) {
    EXPECT_EQ(Controller::getAxis(0, 0), 0) << "no pad";
    // Values in the dead zone, its edge included, read as 0. Those beyond it come back as they
    // are, not rescaled: -0.4501 stays -0.4501.
    axes(0, axisArray(15, {{0, 0.45}, {1, -0.4501}, {2, 0.9}, {3, 0.7}, {4, -0.8}, {11, 0.5}, {14, -0.6}}));
    EXPECT_EQ(Controller::getAxis(0, 0), 0);
    EXPECT_EQ(Controller::getAxis(0, 1), -0.4501);
    EXPECT_EQ(Controller::getAxis(0, 2), 0) << "the trigger axis is not kept";
    EXPECT_EQ(Controller::getAxis(0, 3), 0.7);
    EXPECT_EQ(Controller::getAxis(0, 4), -0.8);
    EXPECT_EQ(Controller::getAxis(0, 11), 0.5);
    EXPECT_EQ(Controller::getAxis(0, 14), -0.6);
    // An index past the array, a negative one and an unknown pad all read as 0.
    EXPECT_EQ(Controller::getAxis(0, 40), 0);
    EXPECT_EQ(Controller::getAxis(0, -1), 0);
    EXPECT_EQ(Controller::getAxis(1, 1), 0);
}

TEST_F(ControllerTest, OutlandishIdsFromThePlatformNeitherCrashNorGrowTables) {
    down(0, -3);
    EXPECT_EQ(Controller::gamepadStack.size(), 1u) << "registered all the same";
    down(0, 2'000'000'000);
    up(0, 2'000'000'000);
    EXPECT_FALSE(Controller::pressed(0, 2'000'000'000));
    // Neither the negative nor the huge number was stored. A table indexed by button would
    // otherwise have grown to two billion entries.
    EXPECT_EQ(Controller::gamepads[0]->buttonPressed.length(), 0);
    // Odd device numbers are accepted, unlike odd button numbers, and simply become pads 1 and 2.
    down(-5, 1);
    down(2'147'483'647, 2);
    EXPECT_TRUE(Controller::pressed(1, 1));
    EXPECT_TRUE(Controller::pressed(2, 2));
    EXPECT_EQ(Controller::gamepads.size(), 3u);
    Controller::update();
    EXPECT_TRUE(Controller::justPressed(2, 2));
}

TEST_F(ControllerTest, APadPulledOutLetsGoOfWhatItHeldAndKeepsItsPlace) {
    down(3, 0);
    down(6, 4);
    hat(6, -1, 0);
    Controller::update();
    auto removed = joystick(JoystickEvent::DEVICE_REMOVED, 6);
    Controller::onJoystickDeviceRemoved(removed);
    // The removal clears what the pad held, and this shift turns that into a release edge, so the
    // game sees the button let go.
    Controller::update();
    EXPECT_EQ(held(1), (std::vector<int32_t>{}));
    EXPECT_TRUE(Controller::justReleased(1, 4));
    EXPECT_TRUE(Controller::pressed(0, 0));
    down(6, 4);  // plugged in again under its number
    // Device 6 is still second, so the player keeps the same pad number after plugging in again.
    EXPECT_EQ(Controller::gamepadStack, (std::vector<int32_t>{3, 6}));
    EXPECT_TRUE(Controller::pressed(1, 4));
}

TEST_F(ControllerTest, ResetForgetsEveryPad) {
    down(0, 5);
    Controller::Reset();
    EXPECT_FALSE(Controller::pressed(0, 5)) << "held through the reset, not pressed until its next event";
    // An event with no axes registers a device too, and device 1 now takes the first place.
    axes(1, {});
    EXPECT_EQ(Controller::gamepadStack, (std::vector<int32_t>{1}));
}

// The whole path: platform joystick events and frames, and an engine state
// that reads the pads in its update steps.
class PadReadingState : public orb::OrbState {
public:
    static inline std::vector<std::string> log;
    void update() override {
        // One entry per update step: "JP" is the first step of a press, "P" a held button, "-R"
        // the step of the release and "-" an idle pad.
        log.push_back(std::string(Controller::justPressed(0, 0) ? "J" : "") + (Controller::pressed(0, 0) ? "P" : "-") +
                      (Controller::justReleased(0, 0) ? "R" : ""));
        orb::OrbState::update();
    }
};

TEST(ControllerFramesTest, EdgesReachTheGameInTheFrameOfTheEventWhateverTheOrderOfInit) {
    testsupport::HeadlessGame world;
    PadReadingState::log.clear();
    // The game subscribes to the frame before the registry does here.
    auto game = world.start(640, 360, nullptr, 1.0, 60, 60, true, false);
    Controller::Init();
    Controller::Init();  // a second Init must not shift the pads twice per frame
    orb::OrbG::switchState(core::make<PadReadingState>());
    // Starting the game may already have pumped frames, so the queued events are placed relative
    // to this count.
    const uint64_t start = world.backend->framesPumped();
    world.backend->queueJoystick(start + 3, JoystickEvent::BUTTON_DOWN, 0, 0);
    world.backend->queueJoystick(start + 6, JoystickEvent::BUTTON_UP, 0, 0);
    for (int i = 0; i < 9; ++i) world.frame(16);
    // One update step per 16 ms frame; the first step only switches in the state.
    ASSERT_GE(PadReadingState::log.size(), 8u);
    // The eight entries are frames start + 1 to start + 8. The press queued for start + 3 is
    // therefore the third entry, and the release at start + 6 the sixth. The size check above
    // keeps end() - 8 inside the log.
    const std::vector<std::string> tail(PadReadingState::log.end() - 8, PadReadingState::log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"-", "-", "JP", "P", "P", "-R", "-", "-"}));
    // This test has no fixture, so it clears the static registry itself.
    Controller::Reset();
}

}  // namespace controller_test
