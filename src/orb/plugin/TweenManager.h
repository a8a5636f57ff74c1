#pragma once
// The plugin that keeps the running engine tweens. A state switch drops every
// tween, so no tween survives one.

#include <vector>

#include "orb/plugin/OrbPlugin.h"
#include "orb/tweens/OrbTween.h"

namespace orb::plugin {

class TweenManager : public OrbPlugin {
    CORE_CLASS(TweenManager)
public:
    // Never drawn: the plugin front end skips it.
    TweenManager();

    std::vector<core::Ref<tweens::OrbTween>> _tweens;

    virtual void clear();
    void onStateSwitch() override { clear(); }
};

}  // namespace orb::plugin
