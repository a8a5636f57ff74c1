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
// listener never fires.
//
// A facade over rigid_impl::callbacks::RI_InteractionListener, shared with
// PreListener (the options and the interaction type are PairListener's).

#include <cstdint>

#include "../../rigid_impl/callbacks/RI_InteractionListener.h"
#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/PairListener.h"

namespace rigid::callbacks {

class InteractionListener : public PairListener {
    CORE_CLASS(InteractionListener)
public:
    // The handler is called with the InteractionCallback; null is stored.
    InteractionListener(const core::Ref<CbEvent>& event, const core::Ref<InteractionType>& interactionType,
                        const core::Value& options1, const core::Value& options2, core::Ref<core::Function> handler,
                        int32_t precedence = 0);
    // The public listener of an engine twin that has none (RI_Listener::wrapper).
    explicit InteractionListener(rigid_impl::callbacks::RI_InteractionListener* twin);
    ~InteractionListener() override;

    core::Ref<core::Function> get_handler() const;
    core::Ref<core::Function> set_handler(core::Ref<core::Function> handler);
    bool get_allowSleepingCallbacks() const;
    bool set_allowSleepingCallbacks(bool allow);
};

}  // namespace rigid::callbacks
