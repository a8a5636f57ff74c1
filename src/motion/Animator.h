#pragma once
// The static front of the tween library: the game starts, stops, pauses and
// resumes its tweens and timers here. It keeps each target's library of
// running actuators and resolves overlapping tweens of one target: a new
// tween stops the target's earlier tweens of the same properties.
//
// Actuators advance once per platform frame on the platform clock, from the
// stage's "enterFrame" (SimpleActuator's frame driver): the engine's pause,
// time scale and state switches do not touch them. Everything runs on the
// main thread.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/Record.h"
#include "motion/TargetLibrary.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/actuators/IGenericActuator.h"
#include "motion/easing/IEasing.h"

namespace motion {

namespace _Animator {
class EffectsOptions;
class TransformOptions;
}  // namespace _Animator

class Animator {
public:
    Animator() = delete;

    using ActuatorKind = actuators::ActuatorKind;

    // The kind made when a caller names none: SimpleActuator.
    static ActuatorKind defaultActuator;
    // Copied into every new actuator; one shared exponential ease-out.
    static core::Ref<easing::IEasing> defaultEase;

    // A library and the target it belongs to. The map is keyed by the
    // target's address; the weak reference tells a dead target's entry from
    // a new object's at the same address.
    struct LibraryEntry {
        core::WeakRef<core::Object> target;
        core::Ref<TargetLibrary> library;
    };
    // Never destroyed, so objects that stop their tweens as they are
    // destroyed can do so until the program's very end.
    static std::unordered_map<const void*, LibraryEntry>& targetLibraries;

    // The new actuator, or null for a null target. A duration that is not
    // above 0 applies the end values at once instead. With overwrite, the
    // target's running actuators that tween any of the same names stop
    // silently first.
    static core::Ref<actuators::IGenericActuator> tween(const core::Ref<core::Object>& target, double duration,
                                                        const core::Ref<core::Object>& properties,
                                                        bool overwrite = true, ActuatorKind customActuator = nullptr);
    // A tween of a private counter; hang a completion handler on it.
    static core::Ref<actuators::IGenericActuator> timer(double duration, ActuatorKind customActuator = nullptr);
    // Stops (with events) what the target runs of the same names, then writes
    // the end values at once. The actuator is entered nowhere.
    static core::Ref<actuators::IGenericActuator> apply(const core::Ref<core::Object>& target,
                                                        const core::Ref<core::Object>& properties,
                                                        ActuatorKind customActuator = nullptr);
    // Target: an actuator handle (stopped whatever it tweens) or a tweened
    // object. Properties: a text (one name), a list of texts, a record (its
    // field names) or null (everything).
    static void stop(const core::Ref<core::Object>& target, const core::Value& properties = core::Value(),
                     bool complete = false, bool sendEvent = true);
    static void pause(const core::Ref<core::Object>& target);
    static void resume(const core::Ref<core::Object>& target);
    // Every actuator of the libraries present now; tweens started later run.
    static void pauseAll();
    static void resumeAll();
    // Stops everything silently and forgets every library.
    static void reset();
    // Makes ready, now, what `tweens` default tweens of up to `properties`
    // properties each, on as many targets, take when they start together:
    // the actuators with their property records (SimpleActuator::reserve)
    // and the targets' libraries with their map entries, kept from then on.
    // A screen that starts that many at once (a results page's entrance)
    // reserves while it loads; its tweens then start without allocating.
    static void reserve(size_t tweens, size_t properties);
    // The same for `timers` timers started together: their counters, each
    // with what its tween takes of it, kept from then on. Their actuators
    // are default tweens of one property (reserve).
    static void reserveTimers(size_t timers);
    // Calls the function every frame with arguments eased from start to end.
    static core::Ref<actuators::IGenericActuator> update(const core::Ref<core::Function>& target, double duration,
                                                         const core::Ref<core::Array>& start,
                                                         const core::Ref<core::Array>& end, bool overwrite = true);
    // Option builders: the tween starts when the caller picks what to tween.
    static core::Ref<_Animator::EffectsOptions> effects(const core::Ref<core::Object>& target, double duration,
                                                        bool overwrite = true);
    static core::Ref<_Animator::TransformOptions> transform(const core::Ref<core::Object>& target, double duration = 0,
                                                            bool overwrite = true);
    // Moves the target's properties along path components (record of name to
    // component).
    static core::Ref<actuators::IGenericActuator> motionPath(const core::Ref<core::Object>& target, double duration,
                                                             const core::Ref<core::Object>& properties,
                                                             bool overwrite = true);

    // The target's library, made when missing and allowed; null otherwise.
    static core::Ref<TargetLibrary> getLibrary(const core::Object* target, bool allowCreation = true);
    // Takes a finished actuator out of its target's library (its first
    // occurrence); an emptied library leaves the map.
    static void unload(const core::Ref<actuators::GenericActuator>& actuator);

private:
    static std::vector<core::Ref<TargetLibrary>> presentLibraries();
};

}  // namespace motion
