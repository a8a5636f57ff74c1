#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Error.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/system/Application.h"
#include "platform/system/Timer.h"

namespace timer_test {

using platform::system::Application;
using platform::system::HeadlessBackend;
using platform::system::ManualClock;
using platform::system::Timer;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::useBackend(std::make_unique<HeadlessBackend>(clock));
        Application::createWindow({}, {});
    }
    void TearDown() override { Application::shutdown(); }

    // Advances the clock by `ms` and runs a frame; answers the firings.
    void frameAt(uint64_t ms) {
        clock->set(ms);
        Application::runFrame();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(TimerTest, FiresOnTheMainThreadAtItsIntervalWithoutDrift) {
    std::vector<int32_t> firings;
    const auto mainThread = std::this_thread::get_id();
    auto timer = core::make<Timer>(100, [&] {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        firings.push_back(platform::system::getTimer());
    });
    // Frames every 16 ms: due at 100, 200, 300 -> fired at the first frame
    // at or after each due time.
    for (uint64_t t = 0; t <= 320; t += 16) frameAt(t);
    EXPECT_EQ(firings, (std::vector<int32_t>{112, 208, 304}));
    EXPECT_TRUE(timer->running());
    timer->stop();
    frameAt(1000);
    EXPECT_EQ(firings.size(), 3u);
    EXPECT_FALSE(timer->running());
}

TEST_F(TimerTest, LateFrameFiresOnceAndTheCadenceGoesOnFromThen) {
    int count = 0;
    auto timer = core::make<Timer>(100, [&] { ++count; });
    frameAt(550);  // five periods late
    EXPECT_EQ(count, 1);
    frameAt(600);
    EXPECT_EQ(count, 1);
    frameAt(650);
    EXPECT_EQ(count, 2);
}

TEST_F(TimerTest, ActionMayStopOrDropItsTimer) {
    int count = 0;
    core::Ref<Timer> timer = core::make<Timer>(10);
    timer->setAction([&] {
        ++count;
        timer = nullptr;  // the last reference
    });
    // Another hook after the timer's still runs in the same frame.
    int other = 0;
    auto second = core::make<Timer>(10, [&] { ++other; });
    frameAt(10);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(timer, nullptr);
    frameAt(20);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(other, 2);
}

TEST_F(TimerTest, IntervalMustBePositive) {
    EXPECT_THROW(Timer(0), core::Error);
    EXPECT_THROW(Timer(-5), core::Error);
}

}  // namespace timer_test
