// The pad test screen with pads sending events through the pad layer: its
// left column, and the log the pad layer writes, which keeps its newest 400
// characters and is left alone once the screen has gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/states/MenuWorld.h"
#include "orb/text/OrbText.h"
#include "platform/events/Event.h"
#include "states/ControllerTestState.h"
#include "utilities/controllers/Controller.h"

namespace controller_test_state_test {

using states::ControllerTestState;
using utilities::controllers::Controller;

void padButton(int32_t device, int32_t button, bool down) {
    platform::events::JoystickEvent event(down ? platform::events::JoystickEvent::BUTTON_DOWN
                                               : platform::events::JoystickEvent::BUTTON_UP);
    event.device = device;
    event.id = button;
    if (down)
        Controller::onJoystickButtonDown(event);
    else
        Controller::onJoystickButtonUp(event);
}

// A text field keeps its line breaks as "\r"; the tests write "\n".
std::string withNewlines(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

std::string repeated(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

class ControllerTestStateTest : public ::testing::Test {
protected:
    core::Ref<ControllerTestState> open() {
        auto screen = core::make<ControllerTestState>();
        world.use(screen);
        screen->create();
        return screen;
    }
    static std::string log() {
        auto text = ControllerTestState::debugTextMain.lock();
        return text ? withNewlines(text->get_text()) : "(none)";
    }

    menu_world::MenuWorld world;
};

TEST_F(ControllerTestStateTest, TheLogKeepsItsNewestFourHundredCharactersNewestFirst) {
    struct Write {
        std::string text;
        bool newLine;
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
        std::string log;
    };
    // Sixty lines of eight characters with their breaks: the newest fifty fill
    // the log.
    std::vector<Write> sixty;
    for (int i = 0; i < 60; ++i) sixty.push_back({"line " + std::string(i < 10 ? "0" : "") + std::to_string(i), true});
    std::string newestFifty;
    for (int i = 59; i >= 10; --i) newestFifty += "line " + std::to_string(i) + "\n";
    const std::vector<Case> cases{
        {"one line", {{"one", true}}, "one\n"},
        {"newest first", {{"one", true}, {"two", true}}, "two\none\n"},
        {"without line breaks", {{"x", false}, {"y", false}}, "yx"},
        {"a line longer than the log", {{repeated("0123456789", 45), true}}, repeated("0123456789", 40)},
        {"sixty lines", sixty, newestFifty},
        {"characters, not bytes", {{repeated("\xC3\xA9", 450), false}}, repeated("\xC3\xA9", 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = open();
        EXPECT_EQ(log(), "");
        for (const Write& w : c.writes) ControllerTestState::debug(w.text, w.newLine);
        EXPECT_EQ(log(), c.log);
        screen->destroy();
    }
}

TEST_F(ControllerTestStateTest, PadEventsWriteTheLogOnlyWhileAScreenLives) {
    // Before any screen: nothing to write to, and nothing fails.
    ControllerTestState::debug("early");
    padButton(4, 0, true);
    EXPECT_FALSE(ControllerTestState::debugTextMain);

    auto screen = open();
    EXPECT_TRUE(Controller::gamepadStack.empty()) << "the screen starts the registry afresh";
    padButton(4, 6, true);
    EXPECT_EQ(log(), "button 6 - gamepad 4 - stack [4]\n\n");

    // The log text outlives the screen here (something still holds it), yet
    // the pad layer's next lines go nowhere; once it is gone, nowhere either.
    core::Ref<orb::text::OrbText> kept = ControllerTestState::debugTextMain.lock();
    screen->destroy();
    world.state = nullptr;
    world.game->_state = nullptr;
    screen = nullptr;
    EXPECT_FALSE(ControllerTestState::debugTextMain);
    padButton(4, 7, true);
    ControllerTestState::debug("late");
    EXPECT_FALSE(ControllerTestState::debugTextMain);
    kept = nullptr;
    padButton(4, 8, true);
}

TEST_F(ControllerTestStateTest, TheLeftColumnShowsEachPlayersShootAndCountsThePresses) {
    auto screen = open();
    ASSERT_EQ(screen->length, 2);
    EXPECT_EQ(screen->members[0].get(), screen->debugText.get());
    EXPECT_EQ(screen->members[1].get(), ControllerTestState::debugTextMain.get());
    EXPECT_EQ(screen->debugText->x, 10);
    EXPECT_EQ(ControllerTestState::debugTextMain.get()->x, 330);
    EXPECT_EQ(screen->debugText->get_fieldWidth(), 300);

    struct Step {
        int32_t device;
        bool down;
        std::vector<bool> held;
        int32_t presses;
    };
    // Pads take player ids in the order of their first events: 9 is player
    // 0, 2 is player 1. Button 0 is Shoot.
    const std::vector<Step> steps{
        {9, true, {true, false, false, false, false}, 1},
        {2, true, {true, true, false, false, false}, 2},
        {9, false, {false, true, false, false, false}, 2},
        {9, true, {true, true, false, false, false}, 3},
    };
    for (size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE(s);
        padButton(steps[s].device, 0, steps[s].down);
        world.frame();
        std::string expected;
        for (int i = 0; i < 5; ++i)
            expected += "Controller" + std::to_string(i) + " [O]:" + (steps[s].held[i] ? "true" : "false") + "\n";
        expected += std::to_string(steps[s].presses);
        EXPECT_EQ(withNewlines(screen->debugText->get_text()), expected);
        EXPECT_EQ(screen->justPressedCounter, steps[s].presses);
    }
}

}  // namespace controller_test_state_test
