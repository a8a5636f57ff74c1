#pragma once
// Volume and pan of a sound channel or of the whole mix. A value object: a
// channel copies the values it is given and answers copies, so changing a
// transform after handing it over has no effect until it is handed over again.

#include "core/ClassInfo.h"

namespace platform::media {

class SoundTransform : public core::Object {
    CORE_CLASS(SoundTransform)
public:
    explicit SoundTransform(double volume = 1, double pan = 0) : volume(volume), pan(pan) {}

    // 0 is silent, 1 is full volume; larger values amplify.
    double volume;
    // -1 is fully left, 0 centred, 1 fully right.
    double pan;

    // The left and right gains this transform gives (a balance control: the
    // side the pan moves away from is attenuated linearly). A volume that is
    // not a finite number gives silence; a pan outside -1..1 counts as its bound.
    float leftGain() const noexcept;
    float rightGain() const noexcept;
};

}  // namespace platform::media
