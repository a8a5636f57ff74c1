#pragma once
// A listener for the WAKE or SLEEP of bodies whose callback types its option
// accepts. The world calls its handler with a BodyCallback when it delivers
// the callbacks queued during a step.
//
// The option argument accepts what InteractionListener's do; an event the
// kind does not take is kept as none (`event` reads null, the listener never
// fires).
//
// A facade over rigid_impl::callbacks::RI_BodyListener (the option and the
// handler are OptionListener's).

#include <cstdint>

#include "../../rigid_impl/callbacks/RI_BodyListener.h"
#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/OptionListener.h"

namespace rigid::callbacks {

class BodyListener : public OptionListener<rigid_impl::callbacks::RI_BodyListener> {
    CORE_CLASS(BodyListener)
public:
    // The handler is called with the BodyCallback; null is stored.
    BodyListener(const core::Ref<CbEvent>& event, const core::Value& options, core::Ref<core::Function> handler,
                 int32_t precedence = 0);
    // The public listener of an engine twin that has none (RI_Listener::wrapper).
    explicit BodyListener(rigid_impl::callbacks::RI_BodyListener* twin);
    ~BodyListener() override;
};

}  // namespace rigid::callbacks
