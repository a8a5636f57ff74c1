/*
 * Turns the numeric kind and event ids of a listener record into public objects, and gives a
 * record its public listener on request. The kind id selects the public class, and the typed view
 * set by the kind's constructor supplies the record to bind, so the two must agree. The base
 * class's shared fields and hooks are also listed for the class registry here.
 */
#include "rigid_impl/callbacks/RI_Listener.h"

#include "rigid/callbacks/BodyListener.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/ConstraintListener.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/ListenerType.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::callbacks {

using util::RI_Flags;

RI_Listener::~RI_Listener() = default;

// An id outside the four kinds gives null, so callers must allow for that.
rigid::callbacks::ListenerType* RI_Listener::types(int32_t id) {
    switch (id) {
        case RI_Flags::id_ListenerType_BODY:
            return RI_Flags::obtain(RI_Flags::ListenerType_BODY);
        case RI_Flags::id_ListenerType_CONSTRAINT:
            return RI_Flags::obtain(RI_Flags::ListenerType_CONSTRAINT);
        case RI_Flags::id_ListenerType_INTERACTION:
            return RI_Flags::obtain(RI_Flags::ListenerType_INTERACTION);
        case RI_Flags::id_ListenerType_PRE:
            return RI_Flags::obtain(RI_Flags::ListenerType_PRE);
        default:
            return nullptr;
    }
}

// Ids 0 to 6 have a value. The -1 stored for an event that a kind does not take falls to the
// default and gives null.
rigid::callbacks::CbEvent* RI_Listener::events(int32_t id) {
    switch (id) {
        case RI_Flags::id_CbEvent_BEGIN:
            return RI_Flags::obtain(RI_Flags::CbEvent_BEGIN);
        case RI_Flags::id_CbEvent_END:
            return RI_Flags::obtain(RI_Flags::CbEvent_END);
        case RI_Flags::id_CbEvent_WAKE:
            return RI_Flags::obtain(RI_Flags::CbEvent_WAKE);
        case RI_Flags::id_CbEvent_SLEEP:
            return RI_Flags::obtain(RI_Flags::CbEvent_SLEEP);
        case RI_Flags::id_CbEvent_BREAK:
            return RI_Flags::obtain(RI_Flags::CbEvent_BREAK);
        case RI_Flags::id_CbEvent_PRE:
            return RI_Flags::obtain(RI_Flags::CbEvent_PRE);
        case RI_Flags::id_CbEvent_ONGOING:
            return RI_Flags::obtain(RI_Flags::CbEvent_ONGOING);
        default:
            return nullptr;
    }
}

core::Ref<rigid::callbacks::Listener> RI_Listener::wrapper() {
    // Reusing the existing object keeps one public listener per record. Since outer is a raw
    // pointer, the record itself does not keep that object alive.
    if (outer) return core::Ref<rigid::callbacks::Listener>(outer);
    switch (type) {
        case RI_Flags::id_ListenerType_BODY:
            return core::make<rigid::callbacks::BodyListener>(body);
        case RI_Flags::id_ListenerType_CONSTRAINT:
            return core::make<rigid::callbacks::ConstraintListener>(constraint);
        case RI_Flags::id_ListenerType_INTERACTION:
            return core::make<rigid::callbacks::InteractionListener>(interaction);
        // Pre listeners share the record class of interaction listeners, so both cases pass the
        // same view and only the type decides which public class is made.
        case RI_Flags::id_ListenerType_PRE:
            return core::make<rigid::callbacks::PreListener>(interaction);
        default:
            return nullptr;
    }
}

}  // namespace rigid_impl::callbacks

CORE_DEFINE_CLASS(
    rigid_impl::callbacks::RI_Listener, "rigid_impl.callbacks.RI_Listener", core::Object, [](core::ClassInfo& c) {
        using T = rigid_impl::callbacks::RI_Listener;
        // The raw pointers are given as properties with a getter only, unlike the plain values,
        // which are listed as fields.
        c.property("outer", [](core::Object& o) { return core::Value(static_cast<T&>(o).outer); });
        c.field("id", &T::id);
        c.field("type", &T::type);
        c.field("event", &T::event);
        c.field("precedence", &T::precedence);
        c.property("body", [](core::Object& o) { return core::Value(static_cast<T&>(o).body); });
        c.property("constraint", [](core::Object& o) { return core::Value(static_cast<T&>(o).constraint); });
        c.property("interaction", [](core::Object& o) { return core::Value(static_cast<T&>(o).interaction); });
        // The hooks are virtual, so a call through these base member pointers still reaches the
        // override of the actual kind.
        c.function("swapEvent", &T::swapEvent);
        c.function("invalidate_precedence", &T::invalidate_precedence);
        c.function("addedToSpace", &T::addedToSpace);
        c.function("removedFromSpace", &T::removedFromSpace);
    })
