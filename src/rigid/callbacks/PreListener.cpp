#include "rigid/callbacks/PreListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_InteractionListener;
using rigid_impl::callbacks::RI_OptionType;
using rigid_impl::util::RI_Flags;

PreListener::PreListener(const core::Ref<InteractionType>& interactionType, const core::Value& options1,
                         const core::Value& options2, core::Ref<core::Function> handler, int32_t precedence, bool pure)
    : Listener(core::make<RI_InteractionListener>(RI_OptionType::argument(options1)->ri_inner.get(),
                                                  RI_OptionType::argument(options2)->ri_inner.get(),
                                                  RI_Flags::id_CbEvent_PRE, RI_Flags::id_ListenerType_PRE)),
      ri_inner_zn(static_cast<RI_InteractionListener*>(ri_inner.get())) {
    ri_inner_zn->outer_ri = this;
    ri_inner_zn->precedence = precedence;
    ri_inner_zn->pure = pure;
    ri_inner_zn->handlerp = std::move(handler);
    listener_detail::setInteractionType(*ri_inner_zn, interactionType);
}

PreListener::PreListener(RI_InteractionListener* twin)
    : Listener(core::Ref<rigid_impl::callbacks::RI_Listener>(twin)), ri_inner_zn(twin) {
    twin->outer_ri = this;
}

PreListener::~PreListener() {
    if (ri_inner_zn->outer_ri == this) ri_inner_zn->outer_ri = nullptr;
}

core::Ref<OptionType> PreListener::get_options1() const { return ri_inner_zn->options1->wrapper(); }
core::Ref<OptionType> PreListener::set_options1(const core::Ref<OptionType>& options) {
    return listener_detail::copyOptions(ri_inner_zn->options1.get(), options);
}
core::Ref<OptionType> PreListener::get_options2() const { return ri_inner_zn->options2->wrapper(); }
core::Ref<OptionType> PreListener::set_options2(const core::Ref<OptionType>& options) {
    return listener_detail::copyOptions(ri_inner_zn->options2.get(), options);
}

core::Ref<core::Function> PreListener::get_handler() const { return ri_inner_zn->handlerp; }
core::Ref<core::Function> PreListener::set_handler(core::Ref<core::Function> handler) {
    ri_inner_zn->handlerp = std::move(handler);
    ri_inner_zn->wake();
    return ri_inner_zn->handlerp;
}

bool PreListener::get_pure() const { return ri_inner_zn->pure; }
bool PreListener::set_pure(bool pure) {
    if (!pure) ri_inner_zn->wake();
    ri_inner_zn->pure = pure;
    return ri_inner_zn->pure;
}

core::Ref<InteractionType> PreListener::get_interactionType() const {
    return listener_detail::interactionTypeOf(ri_inner_zn->itype);
}
core::Ref<InteractionType> PreListener::set_interactionType(const core::Ref<InteractionType>& type) {
    listener_detail::setInteractionType(*ri_inner_zn, type);
    return get_interactionType();
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(
    rigid::callbacks::PreListener, "rigid.callbacks.PreListener", rigid::callbacks::Listener, [](core::ClassInfo& c) {
        using T = rigid::callbacks::PreListener;
        using rigid::callbacks::InteractionType;
        using rigid::callbacks::OptionType;
        c.property(
            "options1", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options1()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_options1(v.as<OptionType>()); });
        c.property(
            "options2", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options2()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_options2(v.as<OptionType>()); });
        c.property(
            "handler", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_handler()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_handler(v.as<core::Function>()); });
        c.property(
            "pure", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_pure()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_pure(v.asBool()); });
        c.property(
            "interactionType", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_interactionType()); },
            [](core::Object& o, const core::Value& v) {
                static_cast<T&>(o).set_interactionType(v.as<InteractionType>());
            });
    })
