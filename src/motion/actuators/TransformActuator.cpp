/*
 * Tweens a display object's colour tint and a target's sound settings through transform objects of
 * its own, which are stored whole on the target after each step. The first running update of the
 * base calls initialize, which builds property records aimed at the tween transforms instead of
 * the target. The base then eases those records, and update here assigns the tween transforms to
 * the target. A non-null end transform marks its half, colour or sound, as in use; apply stores
 * the end transforms directly.
 */
#include "motion/actuators/TransformActuator.h"

#include <array>

#include "core/MemberAccess.h"
#include "core/Number.h"
#include "platform/display/DisplayObject.h"

namespace motion::actuators {
namespace {

const std::array<const char*, 6> kTintFields = {"redMultiplier", "greenMultiplier", "blueMultiplier",
                                                "redOffset",     "greenOffset",     "blueOffset"};

}  // namespace

TransformActuator::TransformActuator(const core::Ref<core::Object>& target, double duration,
                                     const core::Ref<core::Object>& properties)
    : SimpleActuator(target, duration, properties) {}

// Runs from the base's first unpaused update and again from apply, so the records are cleared
// first and never doubled.
void TransformActuator::initialize() {
    // The base's own records are not made: no key is a property of the
    // target itself.
    propertyDetails.clear();
    // Without a display object as target, endColorTransform stays null and the colour half is
    // skipped.
    if (core::member::hasPlainField(properties.get(), "colorValue") &&
        dynamic_cast<platform::display::DisplayObject*>(target.get())) {
        initializeColor();
    }
    if (core::member::hasPlainField(properties.get(), "soundVolume") ||
        core::member::hasPlainField(properties.get(), "soundPan")) {
        initializeSound();
    }
    // The base's update loops up to this count, so it is taken after both halves have added their
    // records.
    detailsLength = static_cast<int32_t>(propertyDetails.size());
    initialized = true;
}

void TransformActuator::initializeColor() {
    core::Object* object = target.get();
    endColorTransform = core::make<platform::geom::ColorTransformObject>();
    platform::geom::ColorTransform& end = endColorTransform->value;
    const int32_t color = getField(properties.get(), "colorValue").asInt();
    const double strength = getField(properties.get(), "colorStrength").asFloat();
    // The masks keep one byte each, also for a negative colour: 0xFF8040 gives 255, 128 and 64.
    const double red = core::shiftRightArith(color, 16) & 0xFF;
    const double green = core::shiftRightArith(color, 8) & 0xFF;
    const double blue = color & 0xFF;
    if (strength < 1) {
        double multiplier, offset;
        // Up to half strength the tint is added over the full picture, then the picture fades out
        // beneath it. Strength 0.25 gives multiplier 1 and offset 0.5, so a red of 200 adds 100;
        // strength 0.75 gives multiplier 0.5 and the full 200. Both branches meet at 0.5 with 1
        // and 1.
        if (strength < 0.5) {
            multiplier = 1;
            offset = strength + strength;
        } else {
            multiplier = (strength - 0.5) * -2 + 1;
            offset = 1;
        }
        end.redMultiplier = end.greenMultiplier = end.blueMultiplier = multiplier;
        end.redOffset = offset * red;
        end.greenOffset = offset * green;
        end.blueOffset = offset * blue;
    } else {
        end.redMultiplier = end.greenMultiplier = end.blueMultiplier = 0;
        end.redOffset = red;
        end.greenOffset = green;
        end.blueOffset = blue;
    }
    std::vector<std::string> fields(kTintFields.begin(), kTintFields.end());
    if (core::member::hasPlainField(properties.get(), "colorAlpha")) {
        end.alphaMultiplier = getField(properties.get(), "colorAlpha").asFloat();
        fields.emplace_back("alphaMultiplier");
    } else {
        // Only apply uses it: without "colorAlpha" the alpha is not tweened.
        end.alphaMultiplier = getField(object, "alpha").asFloat();
    }
    const core::Ref<core::Object> begin =
        getField(getField(object, "transform").objectPtr(), "colorTransform").asObject();
    tweenColorTransform = core::make<platform::geom::ColorTransformObject>();
    for (const std::string& field : fields) {
        const double start = core::member::toNumber(getField(begin.get(), field));
        const double finish = core::member::toNumber(getField(endColorTransform.get(), field));
        // The record writes into the tween transform: a redOffset going from 0 to 100 holds start
        // 0 and change 100, so eased progress 0.5 stores 50.
        propertyDetails.push_back(
            core::make<PropertyDetails>(tweenColorTransform.get(), field, start, finish - start, true));
    }
}

void TransformActuator::initializeSound() {
    core::Object* object = target.get();
    // A record may gain the field, but a class instance must have the property already; otherwise
    // sound is left out.
    if (!object || (!dynamic_cast<core::Record*>(object) && !object->classInfo().findProperty("soundTransform"))) {
        return;
    }
    if (getField(object, "soundTransform").isNull()) {
        setField(object, "soundTransform", core::make<platform::media::SoundTransform>());
    }
    // Two reads, two copies: changing the end values leaves the start alone.
    const auto start = getField(object, "soundTransform").as<platform::media::SoundTransform>();
    endSoundTransform = getField(object, "soundTransform").as<platform::media::SoundTransform>();
    // Clearing the end transform makes update and apply skip the sound half.
    if (!start || !endSoundTransform) {
        endSoundTransform = nullptr;
        return;
    }
    // Taken as numbers before the end values are written, so the changes below are measured from
    // the old settings. Volume 1 to 0.2 gives a change of -0.8, hence 0.6 halfway.
    const double startVolume = start->volume;
    const double startPan = start->pan;
    tweenSoundTransform = core::make<platform::media::SoundTransform>();
    if (core::member::hasPlainField(properties.get(), "soundVolume")) {
        endSoundTransform->volume = getField(properties.get(), "soundVolume").asFloat();
        propertyDetails.push_back(core::make<PropertyDetails>(tweenSoundTransform.get(), "volume", startVolume,
                                                              endSoundTransform->volume - startVolume, true));
    }
    if (core::member::hasPlainField(properties.get(), "soundPan")) {
        endSoundTransform->pan = getField(properties.get(), "soundPan").asFloat();
        propertyDetails.push_back(core::make<PropertyDetails>(tweenSoundTransform.get(), "pan", startPan,
                                                              endSoundTransform->pan - startPan, true));
    }
}

void TransformActuator::update(double currentTime) {
    // Handlers run by the base's update may release the last other reference, and members are
    // still read afterwards.
    core::Ref<TransformActuator> self(this);
    SimpleActuator::update(currentTime);
    // Also while paused and after the completing update's handlers: the
    // target always shows the tween transforms.
    if (endColorTransform)
        setField(getField(target.get(), "transform").objectPtr(), "colorTransform", tweenColorTransform);
    if (endSoundTransform) setField(target.get(), "soundTransform", tweenSoundTransform);
}

// Reached from stop when the tween is to be completed first. That can come before any update, so
// initialize must run here to build the end transforms.
void TransformActuator::apply() {
    initialize();
    if (endColorTransform)
        setField(getField(target.get(), "transform").objectPtr(), "colorTransform", endColorTransform);
    if (endSoundTransform) setField(target.get(), "soundTransform", endSoundTransform);
}

CORE_DEFINE_CLASS(TransformActuator, "motion.actuators.TransformActuator", SimpleActuator, [](core::ClassInfo& c) {
    c.field("endColorTransform", &TransformActuator::endColorTransform);
    c.field("endSoundTransform", &TransformActuator::endSoundTransform);
    c.field("tweenColorTransform", &TransformActuator::tweenColorTransform);
    c.field("tweenSoundTransform", &TransformActuator::tweenSoundTransform);
})

}  // namespace motion::actuators
