#pragma once
// A listener for the WAKE, SLEEP or BREAK of constraints whose callback types its option
// accepts. The world calls its handler with a ConstraintCallback when it delivers
// the callbacks queued during a step.
//
// The option argument accepts what InteractionListener's do; an event the
// kind does not take is kept as none (`event` reads null, the listener never
// fires).
//
// A facade over rigid_impl::callbacks::RI_ConstraintListener (the option and the
// handler are OptionListener's).

#include <cstdint>

#include "../../rigid_impl/callbacks/RI_ConstraintListener.h"
#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/OptionListener.h"

namespace rigid::callbacks {

class ConstraintListener : public OptionListener<rigid_impl::callbacks::RI_ConstraintListener> {
    CORE_CLASS(ConstraintListener)
public:
    // The handler is called with the ConstraintCallback; null is stored.
    ConstraintListener(const core::Ref<CbEvent>& event, const core::Value& options, core::Ref<core::Function> handler,
                       int32_t precedence = 0);
    // The public listener of an engine twin that has none (RI_Listener::wrapper).
    explicit ConstraintListener(rigid_impl::callbacks::RI_ConstraintListener* twin);
    ~ConstraintListener() override;
};

}  // namespace rigid::callbacks
