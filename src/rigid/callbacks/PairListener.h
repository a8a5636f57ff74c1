#pragma once
// What interaction and pre listeners share: a twin of the interaction kind
// (rigid_impl::callbacks::RI_InteractionListener), the two options that the
// two interactors of a pair must match, and the interaction type.
//
// Reading an option gives the listener's own option object; writing one
// copies the argument's lists into it (null raises core::Error). The
// interaction type reads COLLISION, SENSOR, FLUID or ANY (null while none is
// set); writing it stores COLLISION, SENSOR or FLUID, and ANY for any other
// value, null included, unless the value is the one read already. Nothing
// else happens: the world reads the type where it uses it.

#include <cstdint>

#include "../../rigid_impl/callbacks/RI_InteractionListener.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/OptionType.h"

namespace rigid::callbacks {

class PairListener : public Listener {
public:
    // The same twin as `ri_inner`, as its kind.
    rigid_impl::callbacks::RI_InteractionListener* ri_inner_zn;

    core::Ref<OptionType> get_options1() const;
    core::Ref<OptionType> set_options1(const core::Ref<OptionType>& options);
    core::Ref<OptionType> get_options2() const;
    core::Ref<OptionType> set_options2(const core::Ref<OptionType>& options);
    core::Ref<InteractionType> get_interactionType() const;
    core::Ref<InteractionType> set_interactionType(const core::Ref<InteractionType>& type);

    // Registers the shared properties by name on a kind's class.
    static void ri_describe(core::ClassInfo& c);

protected:
    explicit PairListener(core::Ref<rigid_impl::callbacks::RI_InteractionListener> twin);
    // The twin of a new listener over the two option arguments (what
    // RI_OptionType::argument makes of each) for the event and kind.
    static core::Ref<rigid_impl::callbacks::RI_InteractionListener> ri_twin(const core::Value& options1,
                                                                            const core::Value& options2, int32_t event,
                                                                            int32_t kind);
};

}  // namespace rigid::callbacks
