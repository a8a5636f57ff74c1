/*
 * Checks the application's frame loop, window start-up, hooks, timer and input through a backend
 * that needs no display. Most tests hand over a backend, create the window, and then step frames
 * one at a time or let run() loop until something ends it. The application takes ownership of the
 * backend, so tests keep a plain reference to it for queueing input and reading results. Input is
 * queued under a frame number that counts from 0, and time comes from the backend's clock, which
 * makes the runs repeatable. The application's state is shared by the whole process, so the
 * fixture shuts it down after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/display/Sprite.h"
#include "platform/system/Application.h"
#include "support/TraceCapture.h"

namespace application_test {

using platform::display::Stage;
using platform::events::Event;
using platform::events::FocusEvent;
using platform::events::JoystickEvent;
using platform::events::KeyboardEvent;
using platform::system::Application;
using platform::system::FrameHook;
using platform::system::HeadlessBackend;
using platform::system::ManualClock;
using platform::system::WindowAttributes;

// Logs the backend's side of each frame, to check the loop's order.
class LoggingBackend : public HeadlessBackend {
public:
    // The log is held by reference, so no frame may run through this backend once the vector is
    // gone.
    LoggingBackend(std::shared_ptr<platform::system::HeadlessClock> clock, std::vector<std::string>& log)
        : HeadlessBackend(std::move(clock)), _log(log) {}
    // The entry is written before the base class delivers the input, so "events" stands ahead of
    // whatever the listeners log during delivery.
    bool pumpEvents(Stage& stage) override {
        _log.push_back("events");
        return HeadlessBackend::pumpEvents(stage);
    }
    void present(const platform::display::BitmapData& frame, const Stage& stage) override {
        _log.push_back("present");
        HeadlessBackend::present(frame, stage);
    }

private:
    std::vector<std::string>& _log;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Also runs after tests that opened no window or have already shut down, so shutdown() must
    // accept being called in those states.
    void TearDown() override {
        Application::shutdown();
        Application::setArguments({});
    }

    // Opens a headless window driven by `clock` (a manual clock by default).
    HeadlessBackend& open(std::function<void()> onReady = {}) {
        auto backend = std::make_unique<HeadlessBackend>(clock);
        // Taken before the move. Moving the unique_ptr does not move the backend, so the reference
        // holds until the application lets go of it.
        HeadlessBackend& ref = *backend;
        Application::useBackend(std::move(backend));
        // `onReady` runs inside this call, so its effects are visible as soon as open() returns.
        Application::createWindow(WindowAttributes{}, std::move(onReady));
        return ref;
    }

    // Shared with the backend that open() creates.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

// A hook is a plain function with a context pointer and cannot capture anything, so the log
// travels as the context.
void logHook(void* context, int32_t) { static_cast<std::vector<std::string>*>(context)->push_back("hook"); }

TEST_F(ApplicationTest, FrameRunsEventsHooksEnterFrameThenPresents) {
    std::vector<std::string> log;
    auto backend = std::make_unique<LoggingBackend>(clock, log);
    LoggingBackend& headless = *backend;
    headless.keepFrames(true);
    Application::useBackend(std::move(backend));
    Application::createWindow(WindowAttributes{}, {});
    Stage& stage = *Application::stage();
    headless.queueKey(0, true, 65, 97);
    // Listeners, hook and backend all write to one vector, so its order is the order of the whole
    // frame.
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { log.push_back("keyDown"); });
    stage.addEventListener(Event::ENTER_FRAME, [&](Event&) {
        log.push_back("enterFrame");
        // Drawn in this frame only if rendering comes after the broadcast.
        stage.set_color(0x00FF00);
    });
    Application::addFrameHook({&logHook, &log});

    Application::runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"events", "keyDown", "hook", "enterFrame", "present"}));
    ASSERT_TRUE(headless.lastFrame());
    EXPECT_EQ(headless.lastFrame()->getPixel(10, 10), 0x00FF00u);
    // The hook is identified by the same function and context it was added with. It is taken out
    // here because its context points to a local that ends before TearDown() runs.
    Application::removeFrameHook({&logHook, &log});
}

TEST_F(ApplicationTest, WindowGivesStageWithRootAndCallsStartUpOnce) {
    int calls = 0;
    Stage* seen = nullptr;
    // The stage has to be available inside the callback already, not just after createWindow()
    // returns. The ASSERT below leaves only this lambda, so the checks after open() still run.
    open([&] {
        ++calls;
        seen = Application::stage();
        // The root exists when the start-up callback runs.
        ASSERT_NE(Application::root(), nullptr);
    });
    EXPECT_EQ(calls, 1);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->get_stageWidth(), 640);
    EXPECT_EQ(seen->getChildAt(0), Application::root());
    EXPECT_EQ(Application::root()->get_stage(), seen);
    Application::runFrame();
    Application::runFrame();
    EXPECT_EQ(calls, 1);
    // One window at a time: a second createWindow() without a shutdown in between is refused.
    EXPECT_THROW(Application::createWindow(WindowAttributes{}, {}), core::Error);
}

TEST_F(ApplicationTest, MisuseBeforeTheWindowRaises) {
    EXPECT_EQ(Application::stage(), nullptr);
    EXPECT_EQ(Application::root(), nullptr);
    EXPECT_THROW(Application::runFrame(), core::Error);
    EXPECT_THROW(Application::run(), core::Error);
    // It is the missing function that is refused. Other tests add hooks with a null context, which
    // is allowed.
    EXPECT_THROW(Application::addFrameHook({nullptr, nullptr}), core::Error);
}

TEST_F(ApplicationTest, ErrorsOfHandlersAreTracedNotThrown) {
    // Must exist before open(), since the first error is traced during that call.
    testsupport::TraceCapture trace;
    open([] { throw core::Error("start-up broke"); });
    EXPECT_TRUE(trace.contains("start-up broke"));
    // A lambda without captures is needed to serve as a hook function, and it can reach this
    // counter only because it is static. The separate reset matters when the test is repeated in
    // one process, where the initializer does not run again.
    static int after = 0;
    after = 0;
    FrameHook failing{[](void*, int32_t) { throw core::Error("hook broke"); }, nullptr};
    FrameHook counting{[](void*, int32_t) { ++after; }, nullptr};
    Application::addFrameHook(failing);
    Application::addFrameHook(counting);
    Application::runFrame();
    EXPECT_TRUE(trace.contains("hook broke"));
    // The hook behind the failing one still ran, so an error ends only the hook that threw it.
    EXPECT_EQ(after, 1);
}

TEST_F(ApplicationTest, HooksRemovedOrAddedDuringThePassAreHandled) {
    open();
    struct Log {
        std::vector<std::string> calls;
    };
    // Static so that the hooks, which cannot capture, can use them. The calls are cleared below
    // because they outlive a single run of the test.
    static Log log;
    log.calls.clear();
    static FrameHook first, second, late;
    first = {[](void*, int32_t) {
                 log.calls.push_back("first");
                 // Removing itself must not make the loop skip the next hook.
                 Application::removeFrameHook(first);
                 // Added while the pass is running, `late` still gets its turn in the same pass,
                 // after "second". The next frame runs just "second" and "late", as "first" is
                 // gone.
                 Application::addFrameHook(late);
             },
             nullptr};
    second = {[](void*, int32_t) { log.calls.push_back("second"); }, nullptr};
    late = {[](void*, int32_t) { log.calls.push_back("late"); }, nullptr};
    Application::addFrameHook(first);
    Application::addFrameHook(second);
    Application::addFrameHook(second);  // added once only
    Application::runFrame();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second", "late"}));
    log.calls.clear();
    Application::runFrame();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"second", "late"}));
}

TEST_F(ApplicationTest, TimerFollowsTheInjectedClockAndNeverDecreases) {
    // A clock that slips back once.
    struct SlippingClock : platform::system::HeadlessClock {
        uint64_t now = 0;
        uint64_t nowMs() const override { return now; }
        // Ignores the waits, so time moves only when the test sets `now`.
        void frameWaited(double) override {}
    };
    auto slipping = std::make_shared<SlippingClock>();
    Application::useBackend(std::make_unique<HeadlessBackend>(slipping));
    Application::createWindow(WindowAttributes{}, {});
    std::vector<int32_t> seen;
    FrameHook record{[](void* c, int32_t now) { static_cast<std::vector<int32_t>*>(c)->push_back(now); }, &seen};
    Application::addFrameHook(record);
    for (uint64_t t : {0u, 16u, 40u, 30u, 50u}) {
        slipping->now = t;
        Application::runFrame();
    }
    // At the slip to 30 the timer stays at 40. At 50 it follows the clock again, with no offset
    // kept from the slip, which would have given 60.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 16, 40, 40, 50}));
    EXPECT_EQ(platform::system::getTimer(), 50);
}

TEST_F(ApplicationTest, RunIsDeterministicWithTheDefaultClockAndEndsWhenTheWindowCloses) {
    // Built without the fixture's clock, so this run depends on the backend's default one.
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& headless = *backend;
    Application::useBackend(std::move(backend));
    Application::createWindow(WindowAttributes{}, {});
    // Frames 0 to 60 run, which makes 61 frames with 60 waits between them. Each wait is 16.67 ms,
    // and the fraction must be kept: rounded to 16 or 17 ms, the waits would add up to 960 or 1020
    // instead of 1000.
    headless.queueClose(60);
    int enterFrames = 0;
    Application::stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++enterFrames; });
    EXPECT_EQ(Application::run(), 0);
    // The closing frame still runs to the end.
    EXPECT_EQ(enterFrames, 61);
    EXPECT_EQ(headless.framesPresented(), 61u);
    // 60 waits at 60 frames per second: exactly one second.
    EXPECT_EQ(platform::system::getTimer(), 1000);
    EXPECT_FALSE(headless.isOpen());
}

TEST_F(ApplicationTest, QuitEndsRunAfterTheCurrentFrame) {
    HeadlessBackend& headless = open();
    int frames = 0;
    Application::stage()->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // Called in the middle of the third frame, which is still presented, hence three presented
        // frames and not two.
        if (++frames == 3) Application::quit();
    });
    EXPECT_EQ(Application::run(), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(headless.framesPresented(), 3u);
    EXPECT_TRUE(Application::quitting());
}

TEST_F(ApplicationTest, ScriptedInputReachesStageListenersOnItsFrame) {
    HeadlessBackend& headless = open();
    Stage& stage = *Application::stage();
    // The resize listener reads the new size from the stage, and in this mode the stage's size
    // follows the window's.
    stage.set_scaleMode(platform::display::StageScaleMode::NO_SCALE);
    std::vector<std::string> log;
    auto keys = [&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        log.push_back(e.type + " " + std::to_string(k.keyCode) + "/" + std::to_string(k.charCode));
    };
    auto pad = [&](Event& e) {
        auto& j = static_cast<JoystickEvent&>(e);
        // The cast to int keeps the text short: to_string on a floating-point value would give
        // "-1.000000" rather than "-1".
        log.push_back(e.type + " d" + std::to_string(j.device) + " #" + std::to_string(j.id) + " x" +
                      std::to_string(int(j.x)) + " y" + std::to_string(int(j.y)) + " axes" +
                      std::to_string(j.axis.size()));
    };
    stage.addEventListener(KeyboardEvent::KEY_DOWN, keys);
    stage.addEventListener(KeyboardEvent::KEY_UP, keys);
    for (const char* t :
         {JoystickEvent::AXIS_MOVE, JoystickEvent::BUTTON_DOWN, JoystickEvent::BUTTON_UP, JoystickEvent::HAT_MOVE})
        stage.addEventListener(t, pad);
    stage.addEventListener(FocusEvent::FOCUS_OUT, [&](Event& e) { log.push_back(e.type); });
    stage.addEventListener(FocusEvent::FOCUS_IN, [&](Event& e) { log.push_back(e.type); });
    stage.addEventListener(Event::RESIZE, [&](Event& e) {
        log.push_back(e.type + " " + std::to_string(stage.get_stageWidth()) + "x" +
                      std::to_string(stage.get_stageHeight()));
    });

    headless.queueKey(1, true, 32, 32);
    // The arguments after the type are device and id, then x, y and the axis values. This call is
    // logged as "buttonDown d1 #8 x0 y0 axes0", so whatever is left out counts as zero or empty.
    headless.queueJoystick(1, JoystickEvent::BUTTON_DOWN, 1, 8);
    headless.queueKey(2, false, 32, 32);
    headless.queueJoystick(2, JoystickEvent::AXIS_MOVE, 0, 1, -1, 0, {0, -1, 0, 0, 0});
    headless.queueJoystick(2, JoystickEvent::HAT_MOVE, 0, 0, 1, -1);
    // Three events on one frame must arrive in the order they were queued.
    headless.queueFocus(3, false);
    headless.queueFocus(3, true);
    headless.queueResize(3, 800, 450);

    std::vector<std::vector<std::string>> perFrame;
    for (int f = 0; f < 4; ++f) {
        log.clear();
        Application::runFrame();
        perFrame.push_back(log);
    }
    // Nothing was queued for frame 0, so an entry here would mean that input arrived a frame
    // early.
    EXPECT_EQ(perFrame[0], std::vector<std::string>{});
    EXPECT_EQ(perFrame[1], (std::vector<std::string>{"keyDown 32/32", "buttonDown d1 #8 x0 y0 axes0"}));
    EXPECT_EQ(perFrame[2],
              (std::vector<std::string>{"keyUp 32/32", "axisMove d0 #1 x-1 y0 axes5", "hatMove d0 #0 x1 y-1 axes0"}));
    EXPECT_EQ(perFrame[3], (std::vector<std::string>{"focusOut", "focusIn", "resize 800x450"}));
}

TEST_F(ApplicationTest, StageDisplayStateReachesTheBackendAtTheNextFrame) {
    HeadlessBackend& headless = open();
    EXPECT_FALSE(headless.fullScreen());
    Application::stage()->set_displayState(platform::display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    // The backend is asked only after a frame has run. Its state right after set_displayState() is
    // not something to rely on.
    Application::runFrame();
    EXPECT_TRUE(headless.fullScreen());
    Application::stage()->set_displayState(platform::display::StageDisplayState::NORMAL);
    Application::runFrame();
    EXPECT_FALSE(headless.fullScreen());
}

TEST_F(ApplicationTest, HeadlessIsChosenByTheEnvironment) {
    // The arguments play no part: the program's own parser reads them and
    // hands over the backend it chose (a test of the program pins that).
    const char* saved = std::getenv("ZV_HEADLESS");
    // Copied because the pointer from getenv() may no longer be valid once setenv() changes the
    // variable.
    const std::string savedValue = saved ? saved : "";
    setenv("ZV_HEADLESS", "1", 1);
    Application::setArguments({"--frames", "3"});
    Application::createWindow(WindowAttributes{}, {});
    // No backend was handed over, so createWindow() had to choose this one itself. An EXPECT
    // rather than an ASSERT lets the test go on to restore the variable even when the check fails.
    EXPECT_NE(dynamic_cast<HeadlessBackend*>(Application::backend()), nullptr);
    Application::shutdown();
    if (saved)
        setenv("ZV_HEADLESS", savedValue.c_str(), 1);
    else
        unsetenv("ZV_HEADLESS");
}

}  // namespace application_test
