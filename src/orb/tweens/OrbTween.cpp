#include "orb/tweens/OrbTween.h"

#include "orb/plugin/TweenManager.h"

namespace orb::tweens {

constinit core::Ref<plugin::TweenManager> OrbTween::manager;

CORE_DEFINE_CLASS(OrbTween, "orb.tweens.OrbTween", core::Object)

}  // namespace orb::tweens
