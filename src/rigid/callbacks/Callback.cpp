/*
 * Reads the parts that the callback kinds share, the event and the listener, from the bound engine
 * record, and registers the base class with its rebindable record link.
 */
#include "rigid/callbacks/Callback.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_Listener;

core::Ref<CbEvent> Callback::get_event() const {
    if (!ri_inner) return nullptr;
    return core::Ref<CbEvent>(RI_Listener::events(ri_inner.get()->event));
}

core::Ref<Listener> Callback::get_listener() const {
    // The record and its listener are tested separately, because a bound record may still have no
    // listener.
    if (!ri_inner || !ri_inner.get()->listener) return nullptr;
    return ri_inner.get()->listener->wrapper();
}

std::string Callback::listenerText() const {
    if (!ri_inner || !ri_inner.get()->listener) return "null";
    // Reads the existing public object directly instead of calling wrapper(), so producing text
    // does not create a public listener.
    return textOf(ri_inner.get()->listener->outer);
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::Callback, "rigid.callbacks.Callback", core::Object, [](core::ClassInfo& c) {
    using T = rigid::callbacks::Callback;
    c.property(
        "ri_inner", [](core::Object& o) { return core::Value(static_cast<T&>(o).ri_inner.get()); },
        [](core::Object& o, const core::Value& v) {
            // An object of another type casts to null, which leaves the callback without a record.
            static_cast<T&>(o).ri_inner = dynamic_cast<rigid_impl::callbacks::RI_Callback*>(v.objectPtr());
        });
    c.accessor("event", &T::get_event);
    c.accessor("listener", &T::get_listener);
    c.function("toString", &T::toString);
})
