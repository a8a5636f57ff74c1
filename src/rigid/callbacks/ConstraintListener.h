#pragma once
// A listener for the WAKE, SLEEP or BREAK of constraints whose callback types its option
// accepts. The world calls its handler with a ConstraintCallback when it delivers
// the callbacks queued during a step.
//
// The option argument accepts what InteractionListener's do; an event the
// kind does not take is kept as none (`event` reads null, the listener never
// fires). Writing `options` copies the argument's lists into the listener's
// own option object.
//
// A facade over rigid_impl::callbacks::RI_ConstraintListener.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"

namespace rigid::callbacks {

class ConstraintListener : public Listener {
    CORE_CLASS(ConstraintListener)
public:
    // The handler is called with the ConstraintCallback; null is stored.
    ConstraintListener(const core::Ref<CbEvent>& event, const core::Value& options, core::Ref<core::Function> handler,
                       int32_t precedence = 0);
    // The public listener of an engine twin that has none (RI_Listener::wrapper).
    explicit ConstraintListener(rigid_impl::callbacks::RI_ConstraintListener* twin);
    ~ConstraintListener() override;

    // The same twin as `ri_inner`, as its kind.
    rigid_impl::callbacks::RI_ConstraintListener* ri_inner_zn;

    core::Ref<OptionType> get_options() const;
    // Raises core::Error for null; answers the listener's own option.
    core::Ref<OptionType> set_options(const core::Ref<OptionType>& options);
    core::Ref<core::Function> get_handler() const;
    core::Ref<core::Function> set_handler(core::Ref<core::Function> handler);
};

}  // namespace rigid::callbacks
