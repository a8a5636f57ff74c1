#include "rigid/callbacks/InteractionListener.h"

#include <utility>

#include "core/Error.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_InteractionListener;
using rigid_impl::callbacks::RI_OptionType;
using rigid_impl::util::RI_Flags;

namespace listener_detail {

core::Ref<InteractionType> interactionTypeOf(int32_t itype) {
    switch (itype) {
        case RI_Flags::id_InteractionType_COLLISION:
            return InteractionType::get_COLLISION();
        case RI_Flags::id_InteractionType_SENSOR:
            return InteractionType::get_SENSOR();
        case RI_Flags::id_InteractionType_FLUID:
            return InteractionType::get_FLUID();
        case RI_Flags::id_InteractionType_ANY:
            return InteractionType::get_ANY();
        default:
            return nullptr;
    }
}

void setInteractionType(RI_InteractionListener& twin, const core::Ref<InteractionType>& type) {
    if (interactionTypeOf(twin.itype) == type) return;
    int32_t id = RI_Flags::id_InteractionType_ANY;
    if (type == InteractionType::get_COLLISION())
        id = RI_Flags::id_InteractionType_COLLISION;
    else if (type == InteractionType::get_SENSOR())
        id = RI_Flags::id_InteractionType_SENSOR;
    else if (type == InteractionType::get_FLUID())
        id = RI_Flags::id_InteractionType_FLUID;
    twin.setInteractionType(id);
}

core::Ref<OptionType> copyOptions(RI_OptionType* own, const core::Ref<OptionType>& from) {
    if (!from) throw core::Error("Error: A listener's option cannot be null; pass an OptionType");
    own->set(from->ri_inner.get());
    return own->wrapper();
}

}  // namespace listener_detail

namespace {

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
    : Listener(core::make<RI_InteractionListener>(RI_OptionType::argument(options1)->ri_inner.get(),
                                                  RI_OptionType::argument(options2)->ri_inner.get(),
                                                  interactionEventId(event), RI_Flags::id_ListenerType_INTERACTION)),
      ri_inner_zn(static_cast<RI_InteractionListener*>(ri_inner.get())) {
    ri_inner_zn->outer_zni = this;
    ri_inner_zn->precedence = precedence;
    ri_inner_zn->handleri = std::move(handler);
    listener_detail::setInteractionType(*ri_inner_zn, interactionType);
}

InteractionListener::InteractionListener(RI_InteractionListener* twin)
    : Listener(core::Ref<rigid_impl::callbacks::RI_Listener>(twin)), ri_inner_zn(twin) {
    twin->outer_zni = this;
}

InteractionListener::~InteractionListener() {
    if (ri_inner_zn->outer_zni == this) ri_inner_zn->outer_zni = nullptr;
}

core::Ref<OptionType> InteractionListener::get_options1() const { return ri_inner_zn->options1->wrapper(); }
core::Ref<OptionType> InteractionListener::set_options1(const core::Ref<OptionType>& options) {
    return listener_detail::copyOptions(ri_inner_zn->options1.get(), options);
}
core::Ref<OptionType> InteractionListener::get_options2() const { return ri_inner_zn->options2->wrapper(); }
core::Ref<OptionType> InteractionListener::set_options2(const core::Ref<OptionType>& options) {
    return listener_detail::copyOptions(ri_inner_zn->options2.get(), options);
}

core::Ref<InteractionType> InteractionListener::get_interactionType() const {
    return listener_detail::interactionTypeOf(ri_inner_zn->itype);
}
core::Ref<InteractionType> InteractionListener::set_interactionType(const core::Ref<InteractionType>& type) {
    listener_detail::setInteractionType(*ri_inner_zn, type);
    return get_interactionType();
}

core::Ref<core::Function> InteractionListener::get_handler() const { return ri_inner_zn->handleri; }
core::Ref<core::Function> InteractionListener::set_handler(core::Ref<core::Function> handler) {
    ri_inner_zn->handleri = std::move(handler);
    return ri_inner_zn->handleri;
}

bool InteractionListener::get_allowSleepingCallbacks() const { return ri_inner_zn->allowSleepingCallbacks; }
bool InteractionListener::set_allowSleepingCallbacks(bool allow) {
    ri_inner_zn->allowSleepingCallbacks = allow;
    return allow;
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(
    rigid::callbacks::InteractionListener, "rigid.callbacks.InteractionListener", rigid::callbacks::Listener,
    [](core::ClassInfo& c) {
        using T = rigid::callbacks::InteractionListener;
        using rigid::callbacks::InteractionType;
        using rigid::callbacks::OptionType;
        c.property(
            "options1", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options1()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_options1(v.as<OptionType>()); });
        c.property(
            "options2", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options2()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_options2(v.as<OptionType>()); });
        c.property(
            "interactionType", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_interactionType()); },
            [](core::Object& o, const core::Value& v) {
                static_cast<T&>(o).set_interactionType(v.as<InteractionType>());
            });
        c.property(
            "handler", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_handler()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_handler(v.as<core::Function>()); });
        c.property(
            "allowSleepingCallbacks",
            [](core::Object& o) { return core::Value(static_cast<T&>(o).get_allowSleepingCallbacks()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_allowSleepingCallbacks(v.asBool()); });
    })
