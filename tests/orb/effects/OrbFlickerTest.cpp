/*
 * Checks how a flicker toggles an object's visibility, when it ends and what it leaves behind. The
 * fixture starts flickers whose callbacks write to a log, then advances the shared timer manager
 * by hand, so that each toggle can be counted and the final entry read. A static map from object
 * to flicker tells which objects are bound. The map, the manager and the elapsed time outlive a
 * test, so the fixture resets them after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/effects/OrbFlicker.h"
#include "orb/plugin/TimerManager.h"
#include "orb/util/OrbTimer.h"

namespace orb_flicker_test {

using orb::OrbG;
using orb::OrbObject;
using orb::effects::OrbFlicker;

class OrbFlickerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The map is keyed by the object's address, so the entry goes while the object still
        // exists. Clearing the timers alone would leave it bound.
        OrbFlicker::stopFlickering(object.get());
        orb::util::OrbTimer::manager->clear();
        OrbG::elapsed = 0;
    }
    // Steps the timers as the update step does, with steps of `elapsed`.
    void steps(int count, double elapsed = 0.04) {
        OrbG::elapsed = elapsed;
        for (int i = 0; i < count; ++i) orb::util::OrbTimer::manager->update();
    }
    // Starts a flicker that logs each toggle ("t" and the visibility after
    // it) and the completion ("done").
    void flicker(double duration, double interval, bool endVisibility = true, bool force = true) {
        OrbFlicker::flicker(
            object.get(), duration, interval, endVisibility, force, [this](OrbFlicker*) { log.push_back("done"); },
            [this](OrbFlicker* f) { log.push_back(f->object->visible ? "t1" : "t0"); });
    }
    int toggles() const {
        int n = 0;
        // Toggle entries begin with 't' and the completion with 'd', so the first letter is
        // enough.
        for (const auto& entry : log) n += entry[0] == 't';
        return n;
    }

    core::Ref<OrbObject> object = core::make<OrbObject>();
    std::vector<std::string> log;
};

TEST_F(OrbFlickerTest, TheDefaultFlickerTogglesTwentyFiveTimesAndEndsVisible) {
    flicker(1, 0.04);
    EXPECT_TRUE(OrbFlicker::isFlickering(object.get()));
    steps(1);
    EXPECT_FALSE(object->visible);
    steps(30);
    EXPECT_EQ(toggles(), 25);
    EXPECT_EQ(log.back(), "done");
    EXPECT_EQ(log[log.size() - 2], "t0") << "the 25th toggle hid it; the end shows it";
    EXPECT_TRUE(object->visible);
    EXPECT_FALSE(OrbFlicker::isFlickering(object.get()));
}

TEST_F(OrbFlickerTest, TheNumberOfTogglesIsTheTruncatedQuotient) {
    const struct {
        double duration, interval;
        // In doubles 0.3 / 0.1 is just below 3 and truncates to 2, while 0.4 / 0.1 is exactly 4. A
        // negative duration counts by its size: -1 / 0.04 gives 25.
        int toggles;
    } cases[] = {{0.3, 0.1, 2}, {-1, 0.04, 25}, {0.4, 0.1, 4}};
    for (const auto& c : cases) {
        log.clear();
        flicker(c.duration, c.interval);
        steps(100, c.interval);
        EXPECT_EQ(toggles(), c.toggles) << c.duration << " / " << c.interval;
        EXPECT_EQ(log.back(), "done");
    }
}

TEST_F(OrbFlickerTest, ADurationBelowTheIntervalBlinksUntilStopped) {
    // 0 / 0.1 truncates to no toggles, which stands for a flicker without end.
    flicker(0, 0.1);
    steps(50, 0.1);
    EXPECT_EQ(toggles(), 50);
    EXPECT_TRUE(OrbFlicker::isFlickering(object.get()));
    object->visible = false;
    OrbFlicker::stopFlickering(object.get());
    EXPECT_TRUE(object->visible) << "stopped flickers leave the object visible";
    EXPECT_FALSE(OrbFlicker::isFlickering(object.get()));
    EXPECT_EQ(log.back(), "t1") << "no callback on stop";
}

TEST_F(OrbFlickerTest, NoIntervalTogglesEveryStepAndAZeroStepNever) {
    // With no interval given, the elapsed time at the start takes its place, so it is set before
    // the flicker: 0.032 / 0.016 gives two toggles.
    OrbG::elapsed = 0.016;
    flicker(0.032, 0);
    steps(5, 0.016);
    EXPECT_EQ(toggles(), 2);

    log.clear();
    OrbG::elapsed = 0;
    flicker(1, -1);
    steps(10, 0);
    EXPECT_EQ(toggles(), 0);
    EXPECT_TRUE(OrbFlicker::isFlickering(object.get()));
}

TEST_F(OrbFlickerTest, EndVisibilityFalseHidesTheObjectWhateverTheToggles) {
    // Two toggles leave the object visible, so only the end visibility can have hidden it.
    flicker(0.3, 0.1, false);
    steps(10, 0.1);
    EXPECT_FALSE(object->visible);
}

TEST_F(OrbFlickerTest, ARunningFlickerIsKeptOrRestarted) {
    flicker(1, 0.04);
    steps(1);
    OrbFlicker* first = OrbFlicker::_boundObjects[object.get()].get();
    // Without force the running flicker stays untouched, and the new duration and interval are
    // ignored.
    flicker(5, 0.5, true, false);
    EXPECT_EQ(OrbFlicker::_boundObjects[object.get()].get(), first);
    EXPECT_EQ(first->interval, 0.04);

    log.clear();
    flicker(5, 0.5, true, true);
    EXPECT_TRUE(object->visible) << "the stopped flicker showed the object";
    EXPECT_TRUE(log.empty()) << "neither of its callbacks ran";
    EXPECT_EQ(OrbFlicker::_boundObjects[object.get()]->interval, 0.5);
}

TEST_F(OrbFlickerTest, ACompletedRecordComesBackFromThePool) {
    flicker(0.08, 0.04);
    OrbFlicker* record = OrbFlicker::_boundObjects[object.get()].get();
    steps(2);
    EXPECT_FALSE(OrbFlicker::isFlickering(object.get()));
    // The finished record is kept for reuse with its object released, so a pointer to a flicker
    // must not be relied on after completion.
    EXPECT_FALSE(record->object) << "destroyed by the pool";
    flicker(0.08, 0.04);
    EXPECT_EQ(OrbFlicker::_boundObjects[object.get()].get(), record);
}

TEST_F(OrbFlickerTest, AStateSwitchStopsTheTogglesButLeavesTheObjectBound) {
    flicker(1, 0.04);
    steps(3);
    // This drops the timer without completing it, so nothing unbinds the object. Only
    // stopFlickering() does, as in TearDown.
    orb::util::OrbTimer::manager->onStateSwitch();
    steps(10);
    EXPECT_EQ(toggles(), 3);
    EXPECT_TRUE(OrbFlicker::isFlickering(object.get()));
}

TEST_F(OrbFlickerTest, ACompletionCallbackMayStartTheNextFlicker) {
    // The callback binds the same object again while the old flicker is still finishing, whose
    // cleanup must not remove the new entry.
    OrbFlicker::flicker(object.get(), 0.04, 0.04, true, true, [this](OrbFlicker* f) {
        log.push_back("done");
        OrbFlicker::flicker(f->object.get(), 0.08, 0.04, false);
    });
    steps(1);
    EXPECT_TRUE(OrbFlicker::isFlickering(object.get())) << "the new flicker stays bound";
    steps(5);
    EXPECT_FALSE(object->visible);
    EXPECT_FALSE(OrbFlicker::isFlickering(object.get()));
}

}  // namespace orb_flicker_test
