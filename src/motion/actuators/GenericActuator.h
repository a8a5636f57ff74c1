#pragma once
// The base of every actuator of the tween library: one tween's description
// (target, duration, properties record) and its options, and the completion
// that all kinds share. It does no timing: move, pause, resume and stop do
// nothing here and apply writes the end values at once. The timed kind is
// SimpleActuator, from which the others derive.
//
// Actuators are shared: the caller's handle, the target's library
// (motion::Animator) and the frame list (SimpleActuator) each hold one. The
// target is held as TweenTarget says; the properties record and the handlers
// are owned.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Recycler.h"
#include "motion/actuators/IGenericActuator.h"
#include "motion/actuators/TweenTarget.h"
#include "motion/easing/IEasing.h"

namespace motion::actuators {

class GenericActuator;

// An actuator kind: makes an actuator of one class from (target, duration,
// properties), the one argument list the library constructs actuators from.
using ActuatorKind = core::Ref<GenericActuator> (*)(const core::Ref<core::Object>& target, double duration,
                                                    const core::Ref<core::Object>& properties);

template <class Actuator>
core::Ref<GenericActuator> makeActuator(const core::Ref<core::Object>& target, double duration,
                                        const core::Ref<core::Object>& properties) {
    return core::make<Actuator>(target, duration, properties);
}
// The kind of an actuator class: actuatorKind<TransformActuator>.
template <class Actuator>
inline constexpr ActuatorKind actuatorKind = &makeActuator<Actuator>;

class GenericActuator : public IGenericActuator {
    CORE_CLASS(GenericActuator)
public:
    GenericActuator(const core::Ref<core::Object>& target, double duration, const core::Ref<core::Object>& properties);

    // Seconds of one pass, on the platform clock.
    double duration;
    std::string id;
    // End values by property name (a dynamic record, or a class instance
    // whose members name them, as a timer's counter does).
    core::Ref<core::Object> properties;
    TweenTarget target;
    bool _autoVisible = true;
    double _delay = 0;
    core::Ref<easing::IEasing> _ease;
    core::Ref<core::Function> _onComplete;
    core::Ref<core::Array> _onCompleteParams;
    core::Ref<core::Function> _onRepeat;
    core::Ref<core::Array> _onRepeatParams;
    core::Ref<core::Function> _onUpdate;
    core::Ref<core::Array> _onUpdateParams;
    bool _reflect = false;
    int32_t _repeat = 0;
    bool _reverse = false;
    bool _smartRotation = false;
    bool _snapping = false;
    // Set (never cleared) by reflect, reverse, smartRotation and snapping:
    // the update then takes the path that honours them.
    bool special = false;

    // Writes every value of the properties record to the target at once.
    virtual void apply();
    core::Ref<IGenericActuator> autoVisible(bool value = true) override;
    // Calls the method with the parameters (none when null) and answers its
    // result.
    virtual core::Value callMethod(const core::Ref<core::Function>& method,
                                   const core::Ref<core::Array>& parameters = nullptr);
    // Runs the update handler, if any.
    virtual void change();
    // With events: the update handler, then the completion handler. In every
    // case the actuator then leaves its target's library.
    virtual void complete(bool sendEvent = true);
    core::Ref<IGenericActuator> delay(double duration) override;
    // Raises core::Error for null.
    core::Ref<IGenericActuator> ease(core::Ref<easing::IEasing> easing) override;
    // Starts the actuator; the library calls it once, right after entering it
    // in its target's library.
    virtual void move() {}
    // On an actuator of duration exactly 0, also completes it at once.
    core::Ref<IGenericActuator> onComplete(core::Ref<core::Function> handler,
                                           core::Ref<core::Array> parameters = nullptr) override;
    core::Ref<IGenericActuator> onRepeat(core::Ref<core::Function> handler,
                                         core::Ref<core::Array> parameters = nullptr) override;
    core::Ref<IGenericActuator> onUpdate(core::Ref<core::Function> handler,
                                         core::Ref<core::Array> parameters = nullptr) override;
    virtual void pause() {}
    core::Ref<IGenericActuator> reflect(bool value = true) override;
    core::Ref<IGenericActuator> repeat(int32_t times = -1) override;
    virtual void resume() {}
    core::Ref<IGenericActuator> reverse(bool value = true) override;
    core::Ref<IGenericActuator> smartRotation(bool value = true) override;
    core::Ref<IGenericActuator> snapping(bool value = true) override;
    // Properties: a record whose field names say what to stop, or null for
    // everything.
    virtual void stop(const core::Ref<core::Object>& properties, bool complete, bool sendEvent) {
        (void)properties;
        (void)complete;
        (void)sendEvent;
    }

    // A list for a handler's arguments (onComplete, onRepeat, onUpdate): an
    // emptied one that a recycled actuator gave back, else a new one. A
    // handler given such a list instead of a closure over its arguments, as
    // the game's tweens at every kill and every taken pick-up are, then
    // allocates nothing once warm.
    static core::Ref<core::Array> argumentList();
    // Makes lists for argumentList until `lists` wait, each with room for
    // `arguments` arguments: that many handlers' lists in use at once then
    // allocate nothing.
    static void reserveArgumentLists(size_t lists, size_t arguments);

protected:
    // Back to the state the constructor gives for these arguments, every
    // option and handler let go, so that a recycled actuator (see
    // SimpleActuator::make) cannot be told from a new one. A field added to
    // this class is reset here too.
    void resetTo(const core::Ref<core::Object>& target, double duration, const core::Ref<core::Object>& properties);
    // Calls a stored handler. The handler and its arguments are held for the
    // call, so a handler that replaces itself, or stops or drops its own
    // actuator, never frees what is running.
    static core::Value callHandler(const core::Ref<core::Function>& handler, const core::Ref<core::Array>& parameters);
    // Lets go of the handlers' argument lists; each that nothing else held
    // (strongly or weakly) is emptied at once and kept for argumentList.
    void giveBackArgumentLists();
    // Emptied argument lists that recycled actuators gave back; one for the
    // whole tween library, which is class-wide (made at its first call).
    static core::Recycler<core::Array>& spareArgumentLists();
};

}  // namespace motion::actuators
