#pragma once
// Turns an angle in degrees the shorter way and applies it to a sprite when
// it has one. The angle is kept in [0, 360). A turn of 179 to 181 degrees
// (about as long either way) takes a random turn between -180 and 180 from
// the engine's generator.

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"
#include "orb/tweens/OrbTween.h"

namespace orb::tweens::misc {

class AngleTween : public OrbTween {
    CORE_CLASS(AngleTween)
public:
    explicit AngleTween(const core::Ref<TweenOptions>& options = nullptr);

    double angle = 0;
    // Held weakly: a sprite its owner let go of receives nothing.
    core::WeakRef<OrbSprite> sprite;
    double _start = 0;
    // The signed turn from the start angle to the end.
    double _range = 0;

    virtual AngleTween& tween(double fromAngle, double toAngle, double duration, OrbSprite* sprite = nullptr);
    void update() override;
    void destroy() override;
};

}  // namespace orb::tweens::misc
