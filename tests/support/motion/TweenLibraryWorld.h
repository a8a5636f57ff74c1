#pragma once
// A headless window whose clock the test moves, with the tween library
// emptied before and after: the smallest world in which the library's
// actuators run. frameAt moves the clock and sends the stage's frame event
// (without drawing), which runs the library's frame driver.
//
// Header only: it needs the tween library, which only the programs that
// include it link.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/SimpleActuator.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/display/Stage.h"
#include "platform/system/Application.h"

namespace testsupport {

class TweenLibraryWorld {
public:
    TweenLibraryWorld() {
        using platform::system::Application;
        Application::shutdown();
        clock = std::make_shared<platform::system::ManualClock>();
        Application::useBackend(std::make_unique<platform::system::HeadlessBackend>(clock));
        platform::system::WindowAttributes window;
        window.width = 640;
        window.height = 360;
        Application::createWindow(window, nullptr);
        emptyLibrary();
    }
    ~TweenLibraryWorld() {
        emptyLibrary();
        platform::system::Application::shutdown();
    }
    TweenLibraryWorld(const TweenLibraryWorld&) = delete;
    TweenLibraryWorld& operator=(const TweenLibraryWorld&) = delete;

    // Forgets every library and drops every actuator from the frame list.
    static void emptyLibrary() {
        motion::Animator::reset();
        motion::actuators::SimpleActuator::actuators.clear();
        motion::actuators::SimpleActuator::actuatorsLength = 0;
    }

    // Sets the clock to `ms` and runs the frame event.
    void frameAt(uint64_t ms) {
        clock->set(ms);
        platform::system::Application::stage()->broadcastEnterFrame();
    }
    // Sets the clock to `ms` and runs the library's frame pass alone, outside
    // the event dispatch, so that what it raises reaches the caller.
    void passAt(uint64_t ms) {
        clock->set(ms);
        motion::actuators::SimpleActuator::stage_onEnterFrame();
    }

    std::shared_ptr<platform::system::ManualClock> clock;
};

// A handler for the library's options.
inline core::Ref<core::Function> handler(std::function<void()> body) {
    return core::make<core::Function>([body = std::move(body)](std::span<const core::Value>) {
        body();
        return core::Value();
    });
}

inline core::Ref<core::Record> record(std::initializer_list<std::pair<std::string, core::Value>> fields) {
    return core::make<core::Record>(fields);
}

}  // namespace testsupport
