#include "rigid/callbacks/ConstraintListener.h"

#include <utility>

#include "rigid/callbacks/InteractionListener.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_ConstraintListener;
using rigid_impl::callbacks::RI_OptionType;
using rigid_impl::util::RI_Flags;

namespace {

int32_t constraintEventId(const core::Ref<CbEvent>& event) {
    if (event == CbEvent::get_WAKE()) return RI_Flags::id_CbEvent_WAKE;
    if (event == CbEvent::get_SLEEP()) return RI_Flags::id_CbEvent_SLEEP;
    if (event == CbEvent::get_BREAK()) return RI_Flags::id_CbEvent_BREAK;
    return -1;
}

}  // namespace

ConstraintListener::ConstraintListener(const core::Ref<CbEvent>& event, const core::Value& options,
                                       core::Ref<core::Function> handler, int32_t precedence)
    : Listener(core::make<RI_ConstraintListener>(RI_OptionType::argument(options)->ri_inner.get(),
                                                 constraintEventId(event), std::move(handler))),
      ri_inner_zn(static_cast<RI_ConstraintListener*>(ri_inner.get())) {
    ri_inner_zn->outer_zn = this;
    ri_inner_zn->precedence = precedence;
}

ConstraintListener::ConstraintListener(RI_ConstraintListener* twin)
    : Listener(core::Ref<rigid_impl::callbacks::RI_Listener>(twin)), ri_inner_zn(twin) {
    twin->outer_zn = this;
}

ConstraintListener::~ConstraintListener() {
    if (ri_inner_zn->outer_zn == this) ri_inner_zn->outer_zn = nullptr;
}

core::Ref<OptionType> ConstraintListener::get_options() const { return ri_inner_zn->options->wrapper(); }
core::Ref<OptionType> ConstraintListener::set_options(const core::Ref<OptionType>& options) {
    return listener_detail::copyOptions(ri_inner_zn->options.get(), options);
}

core::Ref<core::Function> ConstraintListener::get_handler() const { return ri_inner_zn->handler; }
core::Ref<core::Function> ConstraintListener::set_handler(core::Ref<core::Function> handler) {
    ri_inner_zn->handler = std::move(handler);
    return ri_inner_zn->handler;
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::ConstraintListener, "rigid.callbacks.ConstraintListener",
                  rigid::callbacks::Listener, [](core::ClassInfo& c) {
                      using T = rigid::callbacks::ConstraintListener;
                      c.property(
                          "options", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options()); },
                          [](core::Object& o, const core::Value& v) {
                              static_cast<T&>(o).set_options(v.as<rigid::callbacks::OptionType>());
                          });
                      c.property(
                          "handler", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_handler()); },
                          [](core::Object& o, const core::Value& v) {
                              static_cast<T&>(o).set_handler(v.as<core::Function>());
                          });
                  })
