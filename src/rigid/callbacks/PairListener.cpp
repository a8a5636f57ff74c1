/*
 * Implements the options and the interaction type common to the two pair listeners. A kind's
 * constructor can get its twin from `ri_twin` and pass it to the constructor here, which stores it
 * in the base and keeps a typed pointer to the same object. Option writes copy into the listener's
 * own options, and the interaction type is translated between shared objects and ids.
 */
#include "rigid/callbacks/PairListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_InteractionListener;
using rigid_impl::callbacks::RI_OptionType;
using rigid_impl::util::RI_Flags;

PairListener::PairListener(core::Ref<RI_InteractionListener> twin)
    : Listener(core::Ref<rigid_impl::callbacks::RI_Listener>(twin)), ri_inner_zn(twin.get()) {}

core::Ref<RI_InteractionListener> PairListener::ri_twin(const core::Value& options1, const core::Value& options2,
                                                        int32_t event, int32_t kind) {
    // These references keep options that `argument` has newly made alive until the twin is built
    // from them.
    core::Ref<OptionType> o1 = RI_OptionType::argument(options1);
    core::Ref<OptionType> o2 = RI_OptionType::argument(options2);
    return core::make<RI_InteractionListener>(o1->ri_inner.get(), o2->ri_inner.get(), event, kind);
}

core::Ref<OptionType> PairListener::get_options1() const { return ri_inner_zn->options1->wrapper(); }
core::Ref<OptionType> PairListener::set_options1(const core::Ref<OptionType>& options) {
    return ri_copyOptions(ri_inner_zn->options1.get(), options);
}
core::Ref<OptionType> PairListener::get_options2() const { return ri_inner_zn->options2->wrapper(); }
core::Ref<OptionType> PairListener::set_options2(const core::Ref<OptionType>& options) {
    return ri_copyOptions(ri_inner_zn->options2.get(), options);
}

core::Ref<InteractionType> PairListener::get_interactionType() const {
    switch (ri_inner_zn->itype) {
        case RI_Flags::id_InteractionType_COLLISION:
            return InteractionType::get_COLLISION();
        case RI_Flags::id_InteractionType_SENSOR:
            return InteractionType::get_SENSOR();
        case RI_Flags::id_InteractionType_FLUID:
            return InteractionType::get_FLUID();
        case RI_Flags::id_InteractionType_ANY:
            return InteractionType::get_ANY();
        // An id that is none of the four has no public value and reads as null.
        default:
            return nullptr;
    }
}

core::Ref<InteractionType> PairListener::set_interactionType(const core::Ref<InteractionType>& type) {
    // Covers null as well: writing null while none is set changes nothing, whereas writing null
    // over SENSOR goes on and stores ANY.
    if (get_interactionType() == type) return type;
    // ANY needs no comparison of its own, because it is the starting value that the tests below
    // may replace.
    int32_t id = RI_Flags::id_InteractionType_ANY;
    if (type == InteractionType::get_COLLISION())
        id = RI_Flags::id_InteractionType_COLLISION;
    else if (type == InteractionType::get_SENSOR())
        id = RI_Flags::id_InteractionType_SENSOR;
    else if (type == InteractionType::get_FLUID())
        id = RI_Flags::id_InteractionType_FLUID;
    ri_inner_zn->setInteractionType(id);
    return get_interactionType();
}

// The casts go to PairListener, so the same three entries serve each kind derived from it.
void PairListener::ri_describe(core::ClassInfo& c) {
    using T = PairListener;
    c.property(
        "options1", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options1()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_options1(v.as<OptionType>()); });
    c.property(
        "options2", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options2()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_options2(v.as<OptionType>()); });
    c.property(
        "interactionType", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_interactionType()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_interactionType(v.as<InteractionType>()); });
}

}  // namespace rigid::callbacks
