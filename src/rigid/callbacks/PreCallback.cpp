/*
 * Gives a pre listener's handler access to the record behind the callback. Each getter reads the
 * record at the time of the call and wraps the internal object it finds, storing nothing here. An
 * absent record or interactor yields null, and `swapped` then reads false without a record.
 */
#include "rigid/callbacks/PreCallback.h"

#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/util/RI_CallbackSeam.h"

namespace rigid::callbacks {

core::Ref<phys::Interactor> PreCallback::get_int1() const {
    if (!ri_inner || !ri_inner.get()->int1) return nullptr;
    return ri_inner.get()->int1->wrapper();
}

core::Ref<phys::Interactor> PreCallback::get_int2() const {
    if (!ri_inner || !ri_inner.get()->int2) return nullptr;
    return ri_inner.get()->int2->wrapper();
}

bool PreCallback::get_swapped() const { return ri_inner && ri_inner.get()->pre_swapped; }

core::Ref<core::Object> PreCallback::arbiterObject() const {
    // The wrapper function is itself a pointer that may be unset, so it is tested along with the
    // record and the arbiter.
    if (!ri_inner || !ri_inner.get()->pre_arbiter || !rigid_impl::util::RI_CallbackSeam::arbiterWrapper) return nullptr;
    return rigid_impl::util::RI_CallbackSeam::arbiterWrapper(ri_inner.get()->pre_arbiter);
}

std::string PreCallback::toString() const {
    // The event part and the separator give two colons in a row, as in "Cb:PRE::".
    return "Cb:PRE:" + std::string(":") + textOf(get_int1().get()) + "/" + textOf(get_int2().get()) + " : " +
           textOf(arbiterObject().get()) + " : listnener: " + listenerText();
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::PreCallback, "rigid.callbacks.PreCallback", rigid::callbacks::Callback,
                  [](core::ClassInfo& c) {
                      using T = rigid::callbacks::PreCallback;
                      c.accessor("int1", &T::get_int1);
                      c.accessor("int2", &T::get_int2);
                      c.accessor("swapped", &T::get_swapped);
                      c.property("arbiter", [](core::Object& o) {
                          // Asks for a plain core::Object because Arbiter is only declared, not
                          // complete, here.
                          return core::Value(static_cast<T&>(o).get_arbiter<core::Object>());
                      });
                      c.function("toString", &T::toString);
                  })
