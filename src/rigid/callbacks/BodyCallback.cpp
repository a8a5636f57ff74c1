/*
 * Answers a body handler's questions by following the weak link to the engine record at the moment
 * of the call, so the body, event and listener shown are those the record holds then.
 */
#include "rigid/callbacks/BodyCallback.h"

#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::util::RI_Flags;

core::Ref<phys::Body> BodyCallback::get_body() const {
    if (!ri_inner || !ri_inner.get()->body) return nullptr;
    return ri_inner.get()->body->wrapper();
}

std::string BodyCallback::toString() const {
    static const char* const names[] = {"WAKE", "SLEEP"};
    // The index is the event id's distance from WAKE: WAKE gives 0 and SLEEP gives 1, which relies
    // on the two ids being consecutive. Without a record it is -1, so the name stays empty and the
    // text is "Cb::null : listener: null".
    const int32_t at = ri_inner ? ri_inner.get()->event - RI_Flags::id_CbEvent_WAKE : -1;
    const std::string name = at >= 0 && at < 2 ? names[at] : "";
    return "Cb:" + name + ":" + textOf(get_body().get()) + " : listener: " + listenerText();
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::BodyCallback, "rigid.callbacks.BodyCallback", rigid::callbacks::Callback,
                  [](core::ClassInfo& c) {
                      using T = rigid::callbacks::BodyCallback;
                      c.accessor("body", &T::get_body);
                      c.function("toString", &T::toString);
                  })
