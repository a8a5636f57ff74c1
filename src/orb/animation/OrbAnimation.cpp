/*
 * Moves a position through a list of sprite frame indices as game time passes. update turns
 * elapsed time into position steps, and both stepping and play go through set_curFrame, which
 * looks up the sprite frame index and hands it to set_curIndex. The finished and paused flags
 * decide whether time counts at all. rewind writes the position directly, so it shows nothing by
 * itself.
 */
#include "orb/animation/OrbAnimation.h"

#include <cmath>

#include "orb/OrbG.h"
#include "orb/util/OrbRandom.h"

namespace orb::animation {

OrbAnimation::OrbAnimation(OrbAnimationController* parent, std::string name, std::vector<int32_t> frames,
                           int32_t frameRate, bool looped)
    : OrbBaseAnimation(parent, std::move(name)), madeFrameRate(frameRate) {
    set_frameRate(frameRate);
    _frames = std::move(frames);
    this->looped = looped;
}

void OrbAnimation::destroy() {
    _frames.clear();
    OrbBaseAnimation::destroy();
}

void OrbAnimation::update() {
    if (!(delay > 0)) return;
    if ((!looped && finished) || paused) return;
    _frameTimer += OrbG::elapsed;
    // A timer that is no number would never run down: the step is dropped.
    if (!std::isfinite(_frameTimer)) _frameTimer = 0;
    // With a delay of 0.1 and a timer of 0.25 this takes two steps and leaves about 0.05 for the
    // next update. A non-looped animation that ends in here keeps running the timer down while
    // set_curFrame holds it on the last position.
    while (_frameTimer > delay) {
        _frameTimer -= delay;
        set_curFrame(looped && curFrame == get_numFrames() - 1 ? 0 : curFrame + 1);
    }
}

core::Ref<OrbBaseAnimation> OrbAnimation::clone(OrbAnimationController* newParent) {
    // The copy takes the present rate, which also becomes the rate its own rewind puts back. It
    // starts stopped at position 0, wherever this one is.
    return core::make<OrbAnimation>(newParent, name, _frames, frameRate, looped);
}

void OrbAnimation::play(bool force, int32_t frame) {
    // Without force the frame argument counts only for a non-looped animation that has finished.
    if (!force && (looped || !finished)) {
        // Goes on where it is: the position's frame is shown again, the
        // timer is left alone.
        finished = false;
        paused = false;
        set_curFrame(curFrame);
        return;
    }
    paused = false;
    _frameTimer = 0;
    const int32_t count = get_numFrames();
    // A start on the last position (3 of 4 frames) or without a rate has nothing left to step to.
    finished = delay <= 0 || frame == count - 1;
    if (frame < 0) {
        set_curFrame(util::OrbRandom::intRanged(0, count - 1));
    } else {
        set_curFrame(frame < count ? frame : 0);
    }
}

void OrbAnimation::restart() { play(true, 0); }

void OrbAnimation::stop() {
    finished = true;
    paused = true;
}

void OrbAnimation::rewind() {
    set_frameRate(madeFrameRate);
    curFrame = 0;
    _frameTimer = 0;
    finished = true;
    paused = true;
}

int32_t OrbAnimation::set_frameRate(int32_t value) {
    // Cleared first, so that a rate of zero or less leaves 0, on which update does nothing.
    delay = 0;
    frameRate = value;
    if (value > 0) delay = 1.0 / value;
    return value;
}

int32_t OrbAnimation::set_curFrame(int32_t value) {
    const int32_t count = get_numFrames();
    if (value < 0) {
        curFrame = util::OrbRandom::intRanged(0, count - 1);
    } else if (!looped && value >= count) {
        // With 4 frames, position 4 ends the animation and stays at 3.
        finished = true;
        curFrame = count - 1;
    } else {
        curFrame = value;
    }
    set_curIndex(frameAt(curFrame));
    return value;
}

CORE_DEFINE_CLASS(OrbAnimation, "orb.animation.OrbAnimation", OrbBaseAnimation, [](core::ClassInfo& c) {
    c.property(
        "frameRate", [](core::Object& o) { return core::Value(static_cast<OrbAnimation&>(o).frameRate); },
        [](core::Object& o, const core::Value& v) { static_cast<OrbAnimation&>(o).set_frameRate(v.asInt()); });
    c.property(
        "curFrame", [](core::Object& o) { return core::Value(static_cast<OrbAnimation&>(o).curFrame); },
        [](core::Object& o, const core::Value& v) { static_cast<OrbAnimation&>(o).set_curFrame(v.asInt()); });
    c.accessor("numFrames", &OrbAnimation::get_numFrames);
    c.field("delay", &OrbAnimation::delay);
    c.field("finished", &OrbAnimation::finished);
    c.field("paused", &OrbAnimation::paused);
    c.field("looped", &OrbAnimation::looped);
    c.function("play", &OrbAnimation::play);
    c.function("restart", &OrbAnimation::restart);
    c.function("stop", &OrbAnimation::stop);
})

}  // namespace orb::animation
