/*
 * Presents an interaction record to its handler: the two interactors, the pair's arbiters and the
 * text that combines them. The values are fetched through the weak record link on demand, and
 * missing ones read as null.
 */
#include "rigid/callbacks/InteractionCallback.h"

#include "rigid_impl/phys/RI_Interactor.h"

namespace rigid::callbacks {

core::Ref<phys::Interactor> InteractionCallback::get_int1() const {
    if (!ri_inner || !ri_inner.get()->int1) return nullptr;
    return ri_inner.get()->int1->wrapper();
}

core::Ref<phys::Interactor> InteractionCallback::get_int2() const {
    if (!ri_inner || !ri_inner.get()->int2) return nullptr;
    return ri_inner.get()->int2->wrapper();
}

std::string InteractionCallback::toString() const {
    // Indexed by the event id itself, unlike the body and constraint tables: BEGIN is 0, END is 1
    // and ONGOING is 6. The blanks keep ONGOING in place for ids 2 to 5, which are not interaction
    // events.
    static const char* const names[] = {"BEGIN", "END", "", "", "", "", "ONGOING"};
    const int32_t event = ri_inner ? ri_inner.get()->event : -1;
    const std::string name = event >= 0 && event < 7 ? names[event] : "";
    // With no record the text comes out as "Cb::null/null : null : listener: null".
    return "Cb:" + name + ":" + textOf(get_int1().get()) + "/" + textOf(get_int2().get()) + " : " +
           textOf(ri_inner ? ri_inner.get()->wrap_arbiters.get() : nullptr) + " : listener: " + listenerText();
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::InteractionCallback, "rigid.callbacks.InteractionCallback",
                  rigid::callbacks::Callback, [](core::ClassInfo& c) {
                      using T = rigid::callbacks::InteractionCallback;
                      c.accessor("int1", &T::get_int1);
                      c.accessor("int2", &T::get_int2);
                      // Hands out the record's stored list without the cast in get_arbiters(),
                      // which needs the complete ArbiterList class.
                      c.property("arbiters", [](core::Object& o) {
                          const auto& cb = static_cast<T&>(o);
                          return core::Value(cb.ri_inner ? cb.ri_inner.get()->wrap_arbiters : nullptr);
                      });
                      c.function("toString", &T::toString);
                  })
