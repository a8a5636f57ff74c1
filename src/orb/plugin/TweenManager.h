#pragma once
// The plugin that owns the running engine tweens and advances them once per
// update step, after the path and timer managers and before the state. A
// state switch removes (and so destroys) every tween, so no engine tween
// outlives the state it was made in, and no completion of an unfinished
// tween runs then.
//
// Within a step every active tween is updated first, in list order; those
// that reached their end are then finished in that order, so a completion
// callback sees the other tweens of the step at their new values. Removing a
// tween moves the last one into its place.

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

    // Lists the tween (a tween added twice is listed twice) and starts it
    // again when asked; null is ignored.
    template <class Tween>
    core::Ref<Tween> add(const core::Ref<Tween>& tween, bool start = false) {
        if (!tween) return nullptr;
        _tweens.push_back(tween);
        if (start) tween->start();
        return tween;
    }
    // Deactivates and destroys the tween, and unlists it when listed.
    virtual core::Ref<tweens::OrbTween> remove(const core::Ref<tweens::OrbTween>& tween);
    // Removes every listed tween.
    virtual void clear();

    void update() override;
    void onStateSwitch() override { clear(); }

private:
    // The tweens that ended in the step being run, kept between steps so a
    // step allocates nothing.
    std::vector<core::Ref<tweens::OrbTween>> _ended;
};

}  // namespace orb::plugin
