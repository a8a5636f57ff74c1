/*
 * Builds a body listener by handing its option, event and handler to the shared option listener
 * base under the BODY type. It then points the `body` field at itself, which is how
 * `RI_Callback::deliver` reaches the handler after switching on that type.
 */
#include "rigid_impl/callbacks/RI_BodyListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::callbacks {

RI_BodyListener::RI_BodyListener(RI_OptionType* options, int32_t event, core::Ref<core::Function> handler)
    : RI_OptionListener(options, util::RI_Flags::id_ListenerType_BODY, event, std::move(handler)) {
    body = this;
}

RI_BodyListener::~RI_BodyListener() = default;

}  // namespace rigid_impl::callbacks

CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_BodyListener, "rigid_impl.callbacks.RI_BodyListener",
                  rigid_impl::callbacks::RI_Listener, [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_BodyListener;
                      c.field("options", &T::options);
                      c.field("handler", &T::handler);
                      c.function("cbtype_change", &T::cbtype_change);
                  })
