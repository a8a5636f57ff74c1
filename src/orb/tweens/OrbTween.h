#pragma once
// The engine's tween. This holds what the plugin front end needs: the static
// manager that tweens register with when they start.

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"

namespace orb::plugin {
class TweenManager;
}

namespace orb::tweens {

class OrbTween : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbTween)
public:
    OrbTween() = default;

    static core::Ref<plugin::TweenManager> manager;

    void destroy() override {}
};

}  // namespace orb::tweens
