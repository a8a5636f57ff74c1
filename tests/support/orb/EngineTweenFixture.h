#pragma once
// A tween manager of the test's own, installed as OrbTween::manager for the
// test and put back afterwards, and steps of game time of a chosen length.

#include <gtest/gtest.h>

#include "orb/OrbG.h"
#include "orb/plugin/TweenManager.h"
#include "orb/tweens/OrbTween.h"

namespace testsupport {

class EngineTweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _savedManager = orb::tweens::OrbTween::manager;
        _savedElapsed = orb::OrbG::elapsed;
        manager = core::make<orb::plugin::TweenManager>();
        orb::tweens::OrbTween::manager = manager;
    }
    void TearDown() override {
        manager->clear();
        orb::tweens::OrbTween::manager = _savedManager;
        orb::OrbG::elapsed = _savedElapsed;
    }

    // One update step of `seconds` of game time.
    void step(double seconds) {
        orb::OrbG::elapsed = seconds;
        manager->update();
    }

    core::Ref<orb::plugin::TweenManager> manager;

private:
    core::Ref<orb::plugin::TweenManager> _savedManager;
    double _savedElapsed = 0;
};

}  // namespace testsupport
