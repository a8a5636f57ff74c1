/*
 * Implements the public side of a listener, translating between shared enumeration objects, worlds
 * and the ids and pointers kept in the twin. The constructor and destructor maintain the twin's
 * `outer` link back to this object. Setters first compare with the current value and return early
 * when nothing changes; otherwise they pass the change to the twin or to the world's listener
 * list, and answer what the twin then holds. The text form picks the twin's kind-specific part by
 * its type id.
 */
#include "rigid/callbacks/Listener.h"

#include <utility>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid/space/Space.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_Listener;
using rigid_impl::util::RI_CallbackSeam;
using rigid_impl::util::RI_Flags;
using rigid_impl::util::RI_WorldSeam;

namespace {

// The position in the table is the event id, so the order of the names must follow the RI_Flags
// ids. For example, 2 gives "WAKE", while -1 or 7 fall outside and give "null".
std::string eventName(int32_t id) {
    static const char* const names[] = {"BEGIN", "END", "WAKE", "SLEEP", "BREAK", "PRE", "ONGOING"};
    return id >= 0 && id < 7 ? names[id] : "null";
}

std::string interactionName(int32_t itype) {
    switch (itype) {
        case RI_Flags::id_InteractionType_COLLISION:
            return "COLLISION";
        case RI_Flags::id_InteractionType_SENSOR:
            return "SENSOR";
        case RI_Flags::id_InteractionType_FLUID:
            return "FLUID";
        default:
            // ANY lands here together with any other id, so a listener's text says "ALL" where the
            // enumeration's own text says "ANY".
            return "ALL";
    }
}

std::string optionText(rigid_impl::callbacks::RI_OptionType* option) { return option->wrapper()->toString(); }

}  // namespace

// The argument has been moved from by the time the body runs, hence the link is set through
// `ri_inner`. The twin must not be null.
Listener::Listener(core::Ref<RI_Listener> twin) : ri_inner(std::move(twin)) { ri_inner->outer = this; }

Listener::~Listener() {
    // The twin can live on in a world's list, so its link to this object has to go. The comparison
    // leaves the link alone if it already points to another public listener.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

core::Ref<OptionType> Listener::ri_copyOptions(rigid_impl::callbacks::RI_OptionType* own,
                                               const core::Ref<OptionType>& from) {
    // Tested before `from` is dereferenced below, so a failed write leaves the listener's own
    // option unchanged.
    if (!from) throw core::Error("Error: A listener's option cannot be null; pass an OptionType");
    own->set(from->ri_inner.get());
    return own->wrapper();
}

core::Ref<ListenerType> Listener::get_type() const {
    return core::Ref<ListenerType>(RI_Listener::types(ri_inner->type));
}

core::Ref<CbEvent> Listener::get_event() const { return core::Ref<CbEvent>(RI_Listener::events(ri_inner->event)); }

core::Ref<CbEvent> Listener::set_event(const core::Ref<CbEvent>& event) {
    // Shared values compare by identity. Two nulls are equal too, so writing null to an event that
    // already reads null leaves the stored id as it is.
    if (get_event() == event) return event;
    // Stays in force when no comparison below matches: writing null to a listener for BEGIN stores
    // BREAK.
    int32_t id = RI_Flags::id_CbEvent_BREAK;
    if (event == CbEvent::get_BEGIN())
        id = RI_Flags::id_CbEvent_BEGIN;
    else if (event == CbEvent::get_ONGOING())
        id = RI_Flags::id_CbEvent_ONGOING;
    else if (event == CbEvent::get_END())
        id = RI_Flags::id_CbEvent_END;
    else if (event == CbEvent::get_SLEEP())
        id = RI_Flags::id_CbEvent_SLEEP;
    else if (event == CbEvent::get_WAKE())
        id = RI_Flags::id_CbEvent_WAKE;
    else if (event == CbEvent::get_PRE())
        id = RI_Flags::id_CbEvent_PRE;
    ri_inner->swapEvent(id);
    return get_event();
}

int32_t Listener::get_precedence() const { return ri_inner->precedence; }

int32_t Listener::set_precedence(int32_t precedence) {
    if (precedence == ri_inner->precedence) return precedence;
    ri_inner->precedence = precedence;
    // Called after the new value is stored, so that whatever the twin reorders is placed by the
    // new precedence. An equal value has returned above and disturbs nothing.
    ri_inner->invalidate_precedence();
    return ri_inner->precedence;
}

core::Ref<space::Space> Listener::get_space() const {
    // A listener in no world answers null here, before the seam is asked for a world's public
    // object.
    if (!ri_inner->space) return nullptr;
    return core::Ref<space::Space>(RI_WorldSeam::outer(ri_inner->space));
}

core::Ref<space::Space> Listener::set_space(const core::Ref<space::Space>& space) {
    // Setting the current world again returns at once, without a removal and a second joining.
    if (get_space() == space) return space;
    // Through the worlds' own lists, whose hooks run the leaving and joining.
    core::Ref<Listener> self(this);
    // Leaving is skipped for a listener in no world. With a null argument there is no list to join
    // afterwards, so the last branch clears the twin's pointer itself.
    if (ri_inner->space) RI_CallbackSeam::wrap_listeners(ri_inner->space)->remove(self);
    if (space)
        RI_CallbackSeam::wrap_listeners(RI_WorldSeam::inner(space.get()))->add(self);
    else
        ri_inner->space = nullptr;
    return get_space();
}

std::string Listener::toString() const {
    const RI_Listener& twin = *ri_inner;
    // The type id decides which of `body`, `constraint` and `interaction` is read; the other
    // pointers are not touched.
    switch (twin.type) {
        case RI_Flags::id_ListenerType_BODY:
            return "BodyListener{" + eventName(twin.event) + "::" + optionText(twin.body->options.get()) + "}";
        case RI_Flags::id_ListenerType_CONSTRAINT:
            return "ConstraintListener{" + eventName(twin.event) + "::" + optionText(twin.constraint->options.get()) +
                   "}";
        case RI_Flags::id_ListenerType_INTERACTION:
            return "InteractionListener{" + eventName(twin.event) + "#" + interactionName(twin.interaction->itype) +
                   "::" + optionText(twin.interaction->options1.get()) + ":" +
                   optionText(twin.interaction->options2.get()) + "}" +
                   " precedence=" + core::formatInt(twin.precedence);
        // Pre listeners also use the `interaction` part. Their text leaves out the event, and
        // unlike body and constraint listeners they show the precedence.
        default:
            return "PreListener{" + interactionName(twin.interaction->itype) +
                   "::" + optionText(twin.interaction->options1.get()) + ":" +
                   optionText(twin.interaction->options2.get()) + "}" +
                   " precedence=" + core::formatInt(twin.precedence);
    }
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::Listener, "rigid.callbacks.Listener", core::Object, [](core::ClassInfo& c) {
    using T = rigid::callbacks::Listener;
    // Registered with a getter alone, so by name the twin can be read but not replaced.
    c.property("ri_inner", [](core::Object& o) { return core::Value(static_cast<T&>(o).ri_inner); });
    c.accessor("type", &T::get_type);
    c.property(
        "event", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_event()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_event(v.as<rigid::callbacks::CbEvent>()); });
    c.property(
        "precedence", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_precedence()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_precedence(v.asInt()); });
    c.property(
        "space", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_space()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_space(v.as<rigid::space::Space>()); });
    c.function("toString", &T::toString);
})
