#pragma once
// The public base of what a handler receives: BodyCallback, ConstraintCallback,
// InteractionCallback and PreCallback.
//
// A callback is a read-only view of an internal callback record
// (rigid_impl::callbacks::RI_Callback): every property reads the record when
// it is called. The engine makes the objects, one per record (the world's
// single PreCallback has a record of its own), and rebinds them to every
// later event that lands in the record, so a callback describes its event
// only during its handler's call; afterwards it reads the record's next use,
// or nothing once the record is gone. A directly constructed callback has
// no record and reads nothing.
//
// Ownership: the record owns its public callbacks for its whole life; a
// callback points back weakly (`ri_inner`), so one that a program keeps
// neither keeps the record nor outlives it with a dangling link.

#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "../../rigid_impl/callbacks/RI_Callback.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/Listener.h"

namespace rigid::callbacks {

class Callback : public core::Object {
    CORE_CLASS(Callback)
public:
    Callback() = default;

    core::WeakRef<rigid_impl::callbacks::RI_Callback> ri_inner;

    // The event; null outside the event table (and without a record).
    core::Ref<CbEvent> get_event() const;
    core::Ref<Listener> get_listener() const;

    // Empty: the kinds give their own texts.
    std::string toString() const override { return ""; }

protected:
    // The parts of the kinds' texts: an object's text or "null"; the
    // listener's text, or "null" when its public object is gone.
    static std::string textOf(const core::Object* o) { return o ? o->toString() : "null"; }
    std::string listenerText() const;
};

// A handler from a C++ callable taking the callback of kind C (a body,
// constraint, interaction or pre callback); a pre handler's answer (a
// PreFlag reference, or null) is passed back.
template <class C, class F>
core::Ref<core::Function> handlerOf(F f) {
    return core::make<core::Function>([f = std::move(f)](std::span<const core::Value> args) -> core::Value {
        core::Ref<C> cb = args.empty() ? core::Ref<C>() : args[0].as<C>();
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const core::Ref<C>&>>) {
            f(cb);
            return core::Value();
        } else {
            return core::Value(f(cb));
        }
    });
}

}  // namespace rigid::callbacks
