/*
 * Implements the public listener for interactions between two sides, each described by its own
 * option. The constructor translates the event to an engine id, has the pair base create the twin,
 * then fills in what that step does not take: precedence, handler and interaction type. Handler
 * and sleeping-callback settings are stored on the twin alone, so the getters and setters work
 * directly on it. The link from twin to public object is set on construction and dropped on
 * destruction.
 */
#include "rigid/callbacks/InteractionListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_InteractionListener;
using rigid_impl::util::RI_Flags;

namespace {

// Maps the three interaction events by identity. PRE also lands on -1 here, as do null and the
// body and constraint events.
int32_t interactionEventId(const core::Ref<CbEvent>& event) {
    if (event == CbEvent::get_BEGIN()) return RI_Flags::id_CbEvent_BEGIN;
    if (event == CbEvent::get_END()) return RI_Flags::id_CbEvent_END;
    if (event == CbEvent::get_ONGOING()) return RI_Flags::id_CbEvent_ONGOING;
    return -1;
}

}  // namespace

InteractionListener::InteractionListener(const core::Ref<CbEvent>& event,
                                         const core::Ref<InteractionType>& interactionType, const core::Value& options1,
                                         const core::Value& options2, core::Ref<core::Function> handler,
                                         int32_t precedence)
    : PairListener(ri_twin(options1, options2, interactionEventId(event), RI_Flags::id_ListenerType_INTERACTION)) {
    // This kind uses its own back link, outer_zni, and its own handler slot, handleri, where body
    // and constraint listeners use outer_zn.
    ri_inner_zn->outer_zni = this;
    ri_inner_zn->precedence = precedence;
    ri_inner_zn->handleri = std::move(handler);
    // The interaction type is not among the arguments of ri_twin, so it is applied through the
    // setter once the twin exists.
    set_interactionType(interactionType);
}

InteractionListener::InteractionListener(RI_InteractionListener* twin)
    : PairListener(core::Ref<RI_InteractionListener>(twin)) {
    // The twin keeps its options, handler and precedence; only its public side is new.
    twin->outer_zni = this;
}

InteractionListener::~InteractionListener() {
    // Compared first so that a twin already linked to a different public listener does not lose
    // that link.
    if (ri_inner_zn->outer_zni == this) ri_inner_zn->outer_zni = nullptr;
}

core::Ref<core::Function> InteractionListener::get_handler() const { return ri_inner_zn->handleri; }
core::Ref<core::Function> InteractionListener::set_handler(core::Ref<core::Function> handler) {
    // The handler is moved into the twin, so the return value is read back from there; the
    // parameter no longer holds it.
    ri_inner_zn->handleri = std::move(handler);
    return ri_inner_zn->handleri;
}

bool InteractionListener::get_allowSleepingCallbacks() const { return ri_inner_zn->allowSleepingCallbacks; }
bool InteractionListener::set_allowSleepingCallbacks(bool allow) {
    ri_inner_zn->allowSleepingCallbacks = allow;
    return allow;
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::InteractionListener, "rigid.callbacks.InteractionListener",
                  rigid::callbacks::Listener, [](core::ClassInfo& c) {
                      using T = rigid::callbacks::InteractionListener;
                      // The registered base is Listener, so the members shared by pair listeners
                      // are added to this class here, before its own handler and
                      // allowSleepingCallbacks.
                      rigid::callbacks::PairListener::ri_describe(c);
                      c.property(
                          "handler", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_handler()); },
                          [](core::Object& o, const core::Value& v) {
                              static_cast<T&>(o).set_handler(v.as<core::Function>());
                          });
                      c.property(
                          "allowSleepingCallbacks",
                          [](core::Object& o) { return core::Value(static_cast<T&>(o).get_allowSleepingCallbacks()); },
                          [](core::Object& o, const core::Value& v) {
                              static_cast<T&>(o).set_allowSleepingCallbacks(v.asBool());
                          });
                  })
