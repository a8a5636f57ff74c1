/*
 * Fills a sprite shake's record, new or reused, taking the sprite's current position as the place
 * to put it back to.
 */
#include "utilities/plugins/ShakeTween.h"

#include <utility>

#include "orb/util/OrbPoint.h"

namespace utilities::plugins {

CORE_DEFINE_CLASS(ShakeTween, "utilities.plugins.ShakeTween", core::Object)

ShakeTween::ShakeTween(orb::OrbSprite* object, double intensity, double time, double delay, Callback onComplete)
    : object(object),
      time(time),
      intensity(intensity),
      delay(delay),
      onComplete(std::move(onComplete)),
      startingPosition(core::make<orb::util::OrbPoint>(object ? object->x : 0, object ? object->y : 0)) {}

ShakeTween::~ShakeTween() = default;

void ShakeTween::restart(orb::OrbSprite* sprite, double newIntensity, double newTime, double newDelay,
                         Callback newOnComplete) {
    object = EffectTarget(sprite);
    time = newTime;
    intensity = newIntensity;
    delay = newDelay;
    onComplete = std::move(newOnComplete);
    // Counts the delay too: left at 1.5, a new shake of time 1 and delay 0.5 would end on its
    // first visit.
    elapsed = 0;
    // Shake::shake stops the sprite's earlier shake first, so this reads a resting position, not a
    // trembling one.
    startingPosition->set(sprite ? sprite->x : 0, sprite ? sprite->y : 0);
    // Left set, updateSpriteShakes would skip the new shake.
    _removed = false;
}

}  // namespace utilities::plugins
