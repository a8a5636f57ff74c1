#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/SdlPads.h"
#include "platform/display/Stage.h"

namespace sdl_pads_test {

using platform::events::Event;
using platform::events::JoystickEvent;
using platform::system::SdlPads;

// Virtual devices of the window-system library stand in for real pads: no
// display and no hardware are needed.
class SdlPadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "no joystick support: " << SDL_GetError();
        for (const char* type : {JoystickEvent::DEVICE_ADDED, JoystickEvent::DEVICE_REMOVED, JoystickEvent::BUTTON_DOWN,
                                 JoystickEvent::BUTTON_UP, JoystickEvent::AXIS_MOVE, JoystickEvent::HAT_MOVE})
            stage->addEventListener(type, [this](Event& e) {
                auto& j = static_cast<JoystickEvent&>(e);
                log.push_back(e.type + " d" + std::to_string(j.device) + " #" + std::to_string(j.id));
            });
    }
    void TearDown() override {
        pads.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    // Hands every pending event to the pads.
    void pump() {
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads->handle(e, *stage);
    }

    static int deviceIndex(SDL_JoystickID instance) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
        return -1;
    }

    int attach(SDL_JoystickType type) {
        const int index = SDL_JoystickAttachVirtual(type, 6, 12, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        instances.push_back(SDL_JoystickGetDeviceInstanceID(index));
        return index;
    }

    core::Ref<platform::display::Stage> stage = core::make<platform::display::Stage>(640, 360);
    std::unique_ptr<SdlPads> pads = std::make_unique<SdlPads>();
    std::vector<std::string> log;
    std::vector<SDL_JoystickID> instances;
};

TEST_F(SdlPadsTest, PlugInPressPullOutAndPlugBackKeepsTheDeviceNumber) {
    attach(SDL_JOYSTICK_TYPE_ARCADE_STICK);
    attach(SDL_JOYSTICK_TYPE_ARCADE_STICK);
    pump();
    EXPECT_EQ(log, (std::vector<std::string>{"deviceAdded d0 #0", "deviceAdded d1 #0"}));

    // The library reports the new devices' resting axes; not what is tested here.
    pump();
    log.clear();
    SDL_Joystick* second = SDL_JoystickFromInstanceID(instances[1]);
    ASSERT_NE(second, nullptr);
    SDL_JoystickSetVirtualButton(second, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(second, 0, SDL_HAT_UP);
    pump();
    EXPECT_EQ(log, (std::vector<std::string>{"buttonDown d1 #3", "hatMove d1 #0"}));

    // Pulling out the first frees number 0; the next pad plugged in takes it.
    log.clear();
    SDL_JoystickDetachVirtual(deviceIndex(instances[0]));
    pump();
    attach(SDL_JOYSTICK_TYPE_ARCADE_STICK);
    pump();
    EXPECT_EQ(log, (std::vector<std::string>{"deviceRemoved d0 #0", "deviceAdded d0 #0"}));
}

TEST_F(SdlPadsTest, GameControllerIsReadOnceInTheMappingsNumbering) {
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    pump();
    ASSERT_EQ(log, (std::vector<std::string>{"deviceAdded d0 #0"}));
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(instances[0]);
    if (!pad) GTEST_SKIP() << "the virtual device is not taken as a game controller here";
    pump();
    log.clear();
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(pad);
    // The virtual controller's button 9 is the left shoulder.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_PRESSED);
    pump();
    // One event, from the controller side, not a second one from the raw side.
    EXPECT_EQ(log, (std::vector<std::string>{"buttonDown d0 #4"}));
}

}  // namespace sdl_pads_test
