/*
 * Public side of the listener that answers before an interaction is handled. Its state lives in
 * the engine twin ri_inner_zn, which points back here through outer_ri; getters read the twin, and
 * setters write it and wake it where a new answer must be asked.
 */
#include "rigid/callbacks/PreListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_InteractionListener;
using rigid_impl::util::RI_Flags;

// The twin is built first, by the base initialiser, from both options and the PRE event and
// listener kinds. The plain fields are then written directly, without the wake that set_handler
// and set_pure perform.
PreListener::PreListener(const core::Ref<InteractionType>& interactionType, const core::Value& options1,
                         const core::Value& options2, core::Ref<core::Function> handler, int32_t precedence, bool pure)
    : PairListener(ri_twin(options1, options2, RI_Flags::id_CbEvent_PRE, RI_Flags::id_ListenerType_PRE)) {
    ri_inner_zn->outer_ri = this;
    ri_inner_zn->precedence = precedence;
    ri_inner_zn->pure = pure;
    ri_inner_zn->handlerp = std::move(handler);
    set_interactionType(interactionType);
}

// Adopts an existing twin and changes nothing in it but the back pointer.
PreListener::PreListener(RI_InteractionListener* twin) : PairListener(core::Ref<RI_InteractionListener>(twin)) {
    twin->outer_ri = this;
}

PreListener::~PreListener() {
    // The twin may outlive this object or already point at another wrapper, so the link is cleared
    // only if it is still ours.
    if (ri_inner_zn->outer_ri == this) ri_inner_zn->outer_ri = nullptr;
}

core::Ref<core::Function> PreListener::get_handler() const { return ri_inner_zn->handlerp; }
core::Ref<core::Function> PreListener::set_handler(core::Ref<core::Function> handler) {
    ri_inner_zn->handlerp = std::move(handler);
    // Wakes even when the same handler is stored again.
    ri_inner_zn->wake();
    return ri_inner_zn->handlerp;
}

bool PreListener::get_pure() const { return ri_inner_zn->pure; }
bool PreListener::set_pure(bool pure) {
    // Turning pure on needs no wake.
    if (!pure) ri_inner_zn->wake();
    ri_inner_zn->pure = pure;
    return ri_inner_zn->pure;
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::PreListener, "rigid.callbacks.PreListener", rigid::callbacks::Listener,
                  [](core::ClassInfo& c) {
                      using T = rigid::callbacks::PreListener;
                      // The registered parent is Listener, so the properties shared by pair
                      // listeners are added by this call.
                      rigid::callbacks::PairListener::ri_describe(c);
                      c.property(
                          "handler", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_handler()); },
                          [](core::Object& o, const core::Value& v) {
                              static_cast<T&>(o).set_handler(v.as<core::Function>());
                          });
                      c.property(
                          "pure", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_pure()); },
                          [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_pure(v.asBool()); });
                  })
