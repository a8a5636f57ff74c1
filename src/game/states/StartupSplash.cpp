#include "states/StartupSplash.h"

#include <span>
#include <utility>

#include "core/Value.h"
#include "motion/Animator.h"
#include "motion/actuators/IGenericActuator.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/system/scaleModes/RatioScaleMode.h"

namespace states {

StartupSplash::~StartupSplash() = default;

void StartupSplash::showPicture(const std::string& picture) {
    orb::OrbG::set_scaleMode(core::make<orb::system::scaleModes::RatioScaleMode>());
    add(core::make<orb::OrbSprite>(0, 0, picture));
}

void StartupSplash::after(double seconds, std::function<void(StartupSplash&)> action) {
    core::WeakRef<StartupSplash> weakSelf(this);
    auto handler = core::make<core::Function>([weakSelf, action = std::move(action)](std::span<const core::Value>) {
        core::Ref<StartupSplash> self = weakSelf.lock();
        if (self && !self->_destroyed) action(*self);
        return core::Value();
    });
    _timers.push_back(motion::Animator::timer(seconds)->onComplete(handler));
}

void StartupSplash::runTimeline() {
    if (!orb::OrbG::camera) {
        after(SHOW_SECONDS, [](StartupSplash& splash) { splash.fadeOut(); });
        return;
    }
    // The fade-in runs on the engine's steps and the timer on the platform
    // clock; a slow machine takes fewer steps a second. The timer starts once
    // the picture is clear, so that it is shown whole for its time however
    // long the fade-in took; at the full frame rate the fade-out still
    // starts at SHOW_SECONDS.
    core::WeakRef<StartupSplash> weakSelf(this);
    orb::OrbG::camera->fade(FADE_COLOR, FADE_SECONDS, true, [weakSelf] {
        core::Ref<StartupSplash> self = weakSelf.lock();
        if (self && !self->_destroyed)
            self->after(SHOW_SECONDS - FADE_SECONDS, [](StartupSplash& splash) { splash.fadeOut(); });
    });
}

void StartupSplash::fadeOut() {
    if (!orb::OrbG::camera) {
        handOver();
        return;
    }
    // Another fade may still run on the camera: the fade-out takes its
    // place, since a fade-out that waited for it would never start, and the
    // splash would stay.
    core::WeakRef<StartupSplash> weakSelf(this);
    orb::OrbG::camera->fade(
        FADE_COLOR, FADE_SECONDS, false,
        [weakSelf] {
            core::Ref<StartupSplash> self = weakSelf.lock();
            if (self && !self->_destroyed) self->handOver();
        },
        true);
}

void StartupSplash::destroy() {
    _destroyed = true;
    for (const core::Ref<motion::actuators::IGenericActuator>& timer : _timers)
        motion::Animator::stop(timer, core::Value(), false, false);
    _timers.clear();
    orb::OrbState::destroy();
}

}  // namespace states
