#pragma once
// One running sprite shake of the Shake plugin: the sprite, how long and how
// hard it trembles after its delay, and the place it is put back to.
// Owned by the plugin's list of running shakes; a finished one that
// nothing else holds waits in the plugin's recycler for the next shake.

#include "core/ClassInfo.h"
#include "orb/util/FunctionValue.h"
#include "utilities/plugins/EffectTarget.h"

namespace orb::util {
class OrbPoint;
}

namespace utilities::plugins {

class ShakeTween : public core::Object {
    CORE_CLASS(ShakeTween)
public:
    using Callback = orb::util::FunctionValue<void()>;

    // Takes the sprite's position now as its resting place.
    explicit ShakeTween(orb::OrbSprite* object = nullptr, double intensity = 1, double time = 1, double delay = 0,
                        Callback onComplete = nullptr);
    ~ShakeTween() override;

    // Back to what the constructor makes of these arguments, the resting
    // place moved rather than made anew: the plugin starts a new shake on a
    // finished record.
    void restart(orb::OrbSprite* object, double intensity, double time, double delay, Callback onComplete);

    EffectTarget object;
    // Seconds of game time of shaking after the delay; negative: until stop.
    double time = 1;
    // The largest offset in pixels on each axis.
    double intensity = 1;
    double delay = 0;
    Callback onComplete;
    // Seconds of game time since the record was made.
    double elapsed = 0;
    core::Ref<orb::util::OrbPoint> startingPosition;
    // Taken out of the plugin's list (a visit in progress skips it).
    bool _removed = false;
};

}  // namespace utilities::plugins
