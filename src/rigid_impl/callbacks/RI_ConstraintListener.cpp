/*
 * Builds the constraint kind of listener by handing its option, event and handler to the shared
 * option listener base, and lists its members for the class registry.
 */
#include "rigid_impl/callbacks/RI_ConstraintListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::callbacks {

RI_ConstraintListener::RI_ConstraintListener(RI_OptionType* options, int32_t event, core::Ref<core::Function> handler)
    : RI_OptionListener(options, util::RI_Flags::id_ListenerType_CONSTRAINT, event, std::move(handler)) {
    // RI_Listener::wrapper passes this view to the public listener it makes when the type is
    // CONSTRAINT.
    constraint = this;
}

RI_ConstraintListener::~RI_ConstraintListener() = default;

}  // namespace rigid_impl::callbacks

CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_ConstraintListener, "rigid_impl.callbacks.RI_ConstraintListener",
                  rigid_impl::callbacks::RI_Listener, [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_ConstraintListener;
                      // These three members come from the RI_OptionListener template, which has no
                      // CORE_CLASS, so they are listed here directly under RI_Listener.
                      c.field("options", &T::options);
                      c.field("handler", &T::handler);
                      c.function("cbtype_change", &T::cbtype_change);
                  })
