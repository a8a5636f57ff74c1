#pragma once
// A named animation: sprite frame indices played in order at a frame rate,
// looped or once.
//
// States, by finished and paused: new or stopped (true, true) does nothing;
// playing (false, false) advances; paused (false, true) does nothing; ended
// (true, false) does nothing when not looped, while a looped animation that
// got there (set_finished, or a forced start on its last position) goes on
// advancing.

#include <cstdint>
#include <string>
#include <vector>

#include "orb/animation/OrbBaseAnimation.h"

namespace orb::animation {

class OrbAnimation : public OrbBaseAnimation {
    CORE_CLASS(OrbAnimation)
public:
    OrbAnimation(OrbAnimationController* parent, std::string name, std::vector<int32_t> frames, int32_t frameRate = 0,
                 bool looped = true);

    // Written through set_frameRate.
    int32_t frameRate = 0;
    // The rate it was made with, which rewind puts back.
    int32_t madeFrameRate = 0;
    // A position in _frames, written through set_curFrame. A looped
    // animation may hold a position past its end, which shows entry 0.
    int32_t curFrame = 0;
    // Seconds per frame: 1 / frameRate, or 0 when the rate is not positive.
    double delay = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    std::vector<int32_t> _frames;
    double _frameTimer = 0;

    void destroy() override;
    // Several frames may pass in one step; the rest of the timer carries
    // over. The comparison is strict: a timer equal to the delay waits.
    void update() override;
    core::Ref<OrbBaseAnimation> clone(OrbAnimationController* newParent) override;
    virtual void play(bool force = false, int32_t frame = 0);
    virtual void restart();
    virtual void stop();
    // As made: stopped at its first position, at the rate it was made with.
    virtual void rewind();
    virtual int32_t set_frameRate(int32_t value);
    // Answers the argument as given, whatever position was stored.
    virtual int32_t set_curFrame(int32_t value);
    virtual int32_t get_numFrames() const { return static_cast<int32_t>(_frames.size()); }

    // The sprite frame index at a position; a position outside the list
    // reads as 0.
    int32_t frameAt(int32_t position) const {
        return position >= 0 && position < get_numFrames() ? _frames[static_cast<size_t>(position)] : 0;
    }
};

}  // namespace orb::animation
