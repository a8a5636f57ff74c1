#pragma once
// The internal record of a body listener (rigid::callbacks::BodyListener):
// called when a body whose callback types its option accepts wakes or falls
// asleep.
//
// While it is in a world the listener stands in the `bodylisteners` registry
// of every type its option includes, and the option carries its change
// function; every event, precedence or option change in a world is a full
// leave and rejoin. Joining wakes nothing and tells the world nothing: the
// world reads the sets' body-listener caches when it raises WAKE and SLEEP.
// Excluded types are never registered; they narrow which sets a cache takes.
//
// Ownership: the listener owns its option (shared when a program passed one
// option object to several listeners) and its handler. `outer_zn` is a back
// pointer to the public listener, cleared by its destructor.

#include <cstdint>

#include "core/Record.h"
#include "rigid_impl/callbacks/RI_Listener.h"
#include "rigid_impl/callbacks/RI_OptionType.h"

namespace rigid_impl::callbacks {

class RI_BodyListener : public RI_Listener {
    CORE_CLASS(RI_BodyListener)
public:
    // A detached body listener for the event over the option.
    RI_BodyListener(RI_OptionType* options, int32_t event, core::Ref<core::Function> handler);
    ~RI_BodyListener() override;

    rigid::callbacks::BodyListener* outer_zn = nullptr;
    core::Ref<RI_OptionType> options;
    // Called with the public BodyCallback; its result is ignored.
    core::Ref<core::Function> handler;

    void swapEvent(int32_t newEvent) override;
    void invalidate_precedence() override;
    void addedToSpace() override;
    void removedFromSpace() override;
    void cbtype_change(RI_CbType* t, bool included, bool added);
};

}  // namespace rigid_impl::callbacks
