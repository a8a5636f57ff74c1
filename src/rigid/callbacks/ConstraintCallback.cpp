/*
 * Shows a constraint handler the constraint, event and listener of the engine record it is bound
 * to, looked up again at each call.
 */
#include "rigid/callbacks/ConstraintCallback.h"

#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::util::RI_Flags;

core::Ref<constraint::Constraint> ConstraintCallback::get_constraint() const {
    if (!ri_inner || !ri_inner.get()->constraint) return nullptr;
    // Takes the constraint's current public object as it is, without wrapper(), so the result is
    // null if there is none.
    return core::Ref<constraint::Constraint>(ri_inner.get()->constraint->outer);
}

std::string ConstraintCallback::toString() const {
    static const char* const names[] = {"WAKE", "SLEEP", "BREAK"};
    // Counted from WAKE, the ids index the table as WAKE 0, SLEEP 1 and BREAK 2, so they must stay
    // consecutive and in this order. A missing record gives -1 and an empty name.
    const int32_t at = ri_inner ? ri_inner.get()->event - RI_Flags::id_CbEvent_WAKE : -1;
    const std::string name = at >= 0 && at < 3 ? names[at] : "";
    return "Cb:" + name + ":" + textOf(get_constraint().get()) + " : listener: " + listenerText();
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::ConstraintCallback, "rigid.callbacks.ConstraintCallback",
                  rigid::callbacks::Callback, [](core::ClassInfo& c) {
                      using T = rigid::callbacks::ConstraintCallback;
                      c.accessor("constraint", &T::get_constraint);
                      c.function("toString", &T::toString);
                  })
