#pragma once
// A listener for the WAKE or SLEEP of bodies whose callback types its option
// accepts. The world calls its handler with a BodyCallback when it delivers
// the callbacks queued during a step.
//
// The option argument accepts what InteractionListener's do; an event the
// kind does not take is kept as none (`event` reads null, the listener never
// fires). Writing `options` copies the argument's lists into the listener's
// own option object.
//
// A facade over rigid_impl::callbacks::RI_BodyListener.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"

namespace rigid::callbacks {

class BodyListener : public Listener {
    CORE_CLASS(BodyListener)
public:
    // The handler is called with the BodyCallback; null is stored.
    BodyListener(const core::Ref<CbEvent>& event, const core::Value& options, core::Ref<core::Function> handler,
                 int32_t precedence = 0);
    // The public listener of an engine twin that has none (RI_Listener::wrapper).
    explicit BodyListener(rigid_impl::callbacks::RI_BodyListener* twin);
    ~BodyListener() override;

    // The same twin as `ri_inner`, as its kind.
    rigid_impl::callbacks::RI_BodyListener* ri_inner_zn;

    core::Ref<OptionType> get_options() const;
    // Raises core::Error for null; answers the listener's own option.
    core::Ref<OptionType> set_options(const core::Ref<OptionType>& options);
    core::Ref<core::Function> get_handler() const;
    core::Ref<core::Function> set_handler(core::Ref<core::Function> handler);
};

}  // namespace rigid::callbacks
