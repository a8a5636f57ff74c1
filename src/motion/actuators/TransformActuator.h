#pragma once
// Tweens what is not a plain number of the target: the colour transform of a
// display object (a tint of some strength, optionally with alpha) and the
// sound transform of a sound-playing object (volume and pan). The simple
// actuator's update eases the fields of private transform objects; after
// every update this class hands them to the target.
//
// Keys of the properties record: "colorValue" (0xRRGGBB; with a display
// object as target it turns the colour part on), "colorStrength", "colorAlpha",
// "soundVolume" and "soundPan" (either turns the sound part on). A target
// without a "soundTransform" property has no sound part.

#include "core/ClassInfo.h"
#include "motion/actuators/SimpleActuator.h"
#include "platform/geom/ColorTransformObject.h"
#include "platform/media/SoundTransform.h"

namespace motion::actuators {

class TransformActuator : public SimpleActuator {
    CORE_CLASS(TransformActuator)
public:
    TransformActuator(const core::Ref<core::Object>& target, double duration,
                      const core::Ref<core::Object>& properties);

    core::Ref<platform::geom::ColorTransformObject> endColorTransform;
    core::Ref<platform::media::SoundTransform> endSoundTransform;
    core::Ref<platform::geom::ColorTransformObject> tweenColorTransform;
    core::Ref<platform::media::SoundTransform> tweenSoundTransform;

    // Builds the end transforms again from the target's state now, then
    // hands them to the target.
    void apply() override;
    void initialize() override;
    void update(double currentTime) override;
    virtual void initializeColor();
    virtual void initializeSound();
};

}  // namespace motion::actuators
