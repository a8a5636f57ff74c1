#pragma once
// A tween manager of the test's own, installed as OrbTween::manager for the
// test and put back afterwards, and steps of game time of a chosen length:
// EngineTweens for a fixture that has another base, EngineTweenFixture as a
// fixture of its own.

#include <gtest/gtest.h>

#include <optional>

#include "orb/OrbG.h"
#include "orb/plugin/TweenManager.h"
#include "orb/tweens/OrbTween.h"

namespace testsupport {

class EngineTweens {
public:
    EngineTweens()
        : manager(core::make<orb::plugin::TweenManager>()),
          _savedManager(orb::tweens::OrbTween::manager),
          _savedElapsed(orb::OrbG::elapsed) {
        orb::tweens::OrbTween::manager = manager;
    }
    ~EngineTweens() {
        manager->clear();
        orb::tweens::OrbTween::manager = _savedManager;
        orb::OrbG::elapsed = _savedElapsed;
    }
    EngineTweens(const EngineTweens&) = delete;
    EngineTweens& operator=(const EngineTweens&) = delete;

    // One update step of `seconds` of game time.
    void step(double seconds) const {
        orb::OrbG::elapsed = seconds;
        manager->update();
    }

    core::Ref<orb::plugin::TweenManager> manager;

private:
    core::Ref<orb::plugin::TweenManager> _savedManager;
    double _savedElapsed = 0;
};

class EngineTweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _tweens.emplace();
        manager = _tweens->manager;
    }
    void TearDown() override {
        manager = nullptr;
        _tweens.reset();
    }

    // One update step of `seconds` of game time.
    void step(double seconds) const { _tweens->step(seconds); }

    core::Ref<orb::plugin::TweenManager> manager;

private:
    std::optional<EngineTweens> _tweens;
};

}  // namespace testsupport
