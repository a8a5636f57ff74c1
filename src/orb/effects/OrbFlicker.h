#pragma once
// Makes an engine object blink: its `visible` flag toggles every `interval`
// seconds of game time for `duration` seconds, after which it is left
// visible or hidden as asked. Callers can hear of every toggle and of the
// completion. An object has at most one flicker at a time (flicker,
// isFlickering and stopFlickering find it by the object); the toggles are
// the loops of an engine timer, so they stop with the game loop and with
// every state switch (which drops the timers but leaves the flicker bound).
//
// Flicker records are reused through their pool: a running flicker is held
// by the map of bound objects, and holds its object; one that completed or
// was stopped goes back to the pool and must not be used by its caller.

#include <cstdint>
#include <unordered_map>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbPool.h"

namespace orb {
class OrbObject;
}
namespace orb::util {
class OrbTimer;
}

namespace orb::effects {

class OrbPool_orb_effects_OrbFlicker;

class OrbFlicker : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbFlicker)
public:
    using Callback = util::FunctionValue<void(OrbFlicker*)>;

    OrbFlicker() = default;

    core::Ref<OrbObject> object;
    // The object's visibility at completion.
    bool endVisibility = true;
    core::Ref<util::OrbTimer> timer;
    // Called once at completion, before the record goes back to its pool.
    Callback completionCallback;
    // Called after every toggle.
    Callback progressCallback;
    double duration = 0;
    double interval = 0;

    static OrbPool_orb_effects_OrbFlicker _pool;
    // The running flicker of each object.
    static std::unordered_map<const OrbObject*, core::Ref<OrbFlicker>> _boundObjects;

    // Starts a flicker; a running one goes on unless forceRestart stops it
    // first. An interval of 0 or less toggles once per update step. A
    // duration shorter than the interval blinks until stopped.
    static void flicker(OrbObject* object, double duration = 1, double interval = 0.04, bool endVisibility = true,
                        bool forceRestart = true, Callback completionCallback = nullptr,
                        Callback progressCallback = nullptr);
    static bool isFlickering(const OrbObject* object);
    static void stopFlickering(const OrbObject* object);

    // Clears every field.
    void destroy() override;
    virtual void start(OrbObject* object, double duration, double interval, bool endVisibility,
                       Callback completionCallback, Callback progressCallback);
    // Ends early: the object is left visible, no callback is called.
    virtual void stop();
    virtual void release();
    // One toggle: the timer's callback.
    virtual void flickerProgress(util::OrbTimer* timer);
};

class OrbPool_orb_effects_OrbFlicker final : public util::OrbPool<OrbFlicker> {
    CORE_CLASS(OrbPool_orb_effects_OrbFlicker)
public:
    constexpr OrbPool_orb_effects_OrbFlicker() = default;
};

}  // namespace orb::effects
