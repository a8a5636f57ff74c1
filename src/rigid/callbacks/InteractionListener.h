#pragma once
// A listener for the BEGIN, END or ONGOING of collision, sensor or fluid
// interactions between an interactor that matches `options1` and one that
// matches `options2` (in either order). The world calls its handler with an
// InteractionCallback when it delivers the callbacks queued during a step.
//
// The option arguments accept an OptionType (used itself, shared), a
// callback type, a type list or an array of types (a new option including
// them), or null (a new empty option). An event the kind does not take (any
// but BEGIN, END, ONGOING) is kept as none: `event` reads null and the
// listener never fires. Writing an option copies the argument's lists into
// the listener's own option object, which stays the listener's.
//
// A facade over rigid_impl::callbacks::RI_InteractionListener, shared with
// PreListener.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"

namespace rigid::callbacks {

class InteractionListener : public Listener {
    CORE_CLASS(InteractionListener)
public:
    // The handler is called with the InteractionCallback; null is stored.
    InteractionListener(const core::Ref<CbEvent>& event, const core::Ref<InteractionType>& interactionType,
                        const core::Value& options1, const core::Value& options2, core::Ref<core::Function> handler,
                        int32_t precedence = 0);
    // The public listener of an engine twin that has none (RI_Listener::wrapper).
    explicit InteractionListener(rigid_impl::callbacks::RI_InteractionListener* twin);
    ~InteractionListener() override;

    // The same twin as `ri_inner`, as its kind.
    rigid_impl::callbacks::RI_InteractionListener* ri_inner_zn;

    core::Ref<OptionType> get_options1() const;
    // Raises core::Error for null; answers the listener's own option.
    core::Ref<OptionType> set_options1(const core::Ref<OptionType>& options);
    core::Ref<OptionType> get_options2() const;
    core::Ref<OptionType> set_options2(const core::Ref<OptionType>& options);
    // COLLISION, SENSOR, FLUID or ANY; null while none is set.
    core::Ref<InteractionType> get_interactionType() const;
    // ANY for any value but COLLISION, SENSOR and FLUID (null included, once
    // a type is set).
    core::Ref<InteractionType> set_interactionType(const core::Ref<InteractionType>& type);
    core::Ref<core::Function> get_handler() const;
    core::Ref<core::Function> set_handler(core::Ref<core::Function> handler);
    bool get_allowSleepingCallbacks() const;
    bool set_allowSleepingCallbacks(bool allow);
};

// The steps both interaction kinds share.
namespace listener_detail {
core::Ref<InteractionType> interactionTypeOf(int32_t itype);
void setInteractionType(rigid_impl::callbacks::RI_InteractionListener& twin, const core::Ref<InteractionType>& type);
core::Ref<OptionType> copyOptions(rigid_impl::callbacks::RI_OptionType* own, const core::Ref<OptionType>& from);
}  // namespace listener_detail

}  // namespace rigid::callbacks
