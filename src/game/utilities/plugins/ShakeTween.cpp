#include "utilities/plugins/ShakeTween.h"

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

}  // namespace utilities::plugins
