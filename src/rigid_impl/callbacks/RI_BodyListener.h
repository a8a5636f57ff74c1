#pragma once
// The internal record of a body listener (rigid::callbacks::BodyListener):
// called when a body whose callback types its option accepts wakes or falls
// asleep. While in a world it stands in the `bodylisteners` registry of
// every type its option includes (RI_OptionListener has the protocol).

#include <cstdint>

#include "RI_CbType.h"
#include "RI_OptionListener.h"
#include "RI_OptionType.h"
#include "core/Record.h"

namespace rigid_impl::callbacks {

class RI_BodyListener : public RI_OptionListener<RI_BodyListener, rigid::callbacks::BodyListener> {
    CORE_CLASS(RI_BodyListener)
public:
    // A detached body listener for the event over the option.
    RI_BodyListener(RI_OptionType* options, int32_t event, core::Ref<core::Function> handler);
    ~RI_BodyListener() override;

    static void ri_register(RI_CbType* t, RI_BodyListener* l) { t->addbody(l); }
    static void ri_unregister(RI_CbType* t, RI_BodyListener* l) { t->removebody(l); }
};

}  // namespace rigid_impl::callbacks
