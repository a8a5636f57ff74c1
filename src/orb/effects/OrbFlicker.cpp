/*
 * Blinks an object by letting a looping timer call flickerProgress, which flips visibility and on
 * the last loop sets the final state. The static flicker takes a record from the pool, starts it
 * and binds it to its target in a map. Both ways out, stop and the last loop, go through release,
 * which unbinds the record and returns it to the pool.
 */
#include "orb/effects/OrbFlicker.h"

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/util/OrbTimer.h"

namespace orb::effects {

constinit OrbPool_orb_effects_OrbFlicker OrbFlicker::_pool;
// The key is a bare pointer, but the bound record holds a reference to the same object, so the
// address cannot be reused while the record still holds it.
std::unordered_map<const OrbObject*, core::Ref<OrbFlicker>> OrbFlicker::_boundObjects;

void OrbFlicker::flicker(OrbObject* target, double length, double period, bool endVisible, bool forceRestart,
                         Callback completion, Callback progress) {
    if (!target) return;
    auto running = _boundObjects.find(target);
    if (running != _boundObjects.end()) {
        if (!forceRestart) return;
        // This copy is needed because stop erases the map entry that running points to. Stopping
        // must also come before the pool is asked, as it returns the old record.
        core::Ref<OrbFlicker> stopped = running->second;
        stopped->stop();
    }
    if (period <= 0) period = OrbG::elapsed;
    core::Ref<OrbFlicker> effect = _pool.get();
    effect->start(target, length, period, endVisible, std::move(completion), std::move(progress));
    _boundObjects[target] = effect;
}

// Looks only at the map, so a flicker whose timer was dropped still counts until it is stopped.
bool OrbFlicker::isFlickering(const OrbObject* target) { return _boundObjects.count(target) > 0; }

void OrbFlicker::stopFlickering(const OrbObject* target) {
    auto running = _boundObjects.find(target);
    if (running == _boundObjects.end()) return;
    core::Ref<OrbFlicker> effect = running->second;
    effect->stop();
}

// Drops the references, so a record at rest keeps no target or callback alive; the remaining
// values are overwritten by the next start.
void OrbFlicker::destroy() {
    object = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

void OrbFlicker::start(OrbObject* target, double length, double period, bool endVisible, Callback completion,
                       Callback progress) {
    object = core::Ref<OrbObject>(target);
    duration = length;
    // The defaults of 1 second and 0.04 give 25 loops. That odd number of toggles would leave a
    // visible object hidden, which is why the last loop sets the visibility explicitly.
    interval = period;
    endVisibility = endVisible;
    completionCallback = std::move(completion);
    progressCallback = std::move(progress);
    // A loop count of 0 (a duration shorter than the interval) runs until
    // cancelled; an interval of 0 gives an infinite quotient, which counts 0.
    timer = core::make<util::OrbTimer>(interval, util::OrbTimer::Completion::method<&OrbFlicker::flickerProgress>(this),
                                       core::floatToInt(duration / interval));
}

void OrbFlicker::stop() {
    // The map may hold the last other reference, and release erases it.
    core::Ref<OrbFlicker> keep(this);
    if (timer) timer->cancel();
    if (object) object->set_visible(true);
    release();
}

void OrbFlicker::release() {
    core::Ref<OrbFlicker> keep(this);
    if (object) {
        auto bound = _boundObjects.find(object.get());
        // The entry is erased only if it is this record's own, so a newer flicker bound to the
        // same object stays.
        if (bound != _boundObjects.end() && bound->second.get() == this) _boundObjects.erase(bound);
    }
    _pool.put(this);
}

void OrbFlicker::flickerProgress(util::OrbTimer* firing) {
    // The callbacks may drop every other reference to this record, or stop
    // it and start a new flicker, which the pool may hand this very record:
    // after each callback it goes on only while it still runs this timer.
    core::Ref<OrbFlicker> keep(this);
    if (!object || timer.get() != firing) return;
    object->set_visible(!object->visible);
    if (progressCallback) {
        // The copy keeps the function alive while it runs, even if the call clears or replaces the
        // field.
        const Callback progress = progressCallback;
        progress(this);
        if (timer.get() != firing) return;
    }
    if (firing && firing->loops > 0 && firing->_loopsCounter == firing->loops) {
        object->set_visible(endVisibility);
        if (completionCallback) {
            const Callback completion = completionCallback;
            // The record is still bound here, so a new flicker on the same object starts only with
            // forceRestart.
            completion(this);
            if (timer.get() != firing) return;
        }
        release();
    }
}

CORE_DEFINE_CLASS(OrbFlicker, "orb.effects.OrbFlicker", core::Object, [](core::ClassInfo& c) {
    c.field("object", &OrbFlicker::object);
    c.field("endVisibility", &OrbFlicker::endVisibility);
    c.field("timer", &OrbFlicker::timer);
    c.field("duration", &OrbFlicker::duration);
    c.field("interval", &OrbFlicker::interval);
    c.function("stop", &OrbFlicker::stop);
    c.function("release", &OrbFlicker::release);
})

CORE_DEFINE_CLASS(OrbPool_orb_effects_OrbFlicker, "orb.util.OrbPool_orb_effects_OrbFlicker", core::Object)

}  // namespace orb::effects
