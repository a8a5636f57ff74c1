#pragma once
// The internal record of a constraint listener (rigid::callbacks::ConstraintListener):
// called when a constraint whose callback types its option accepts wakes,
// falls asleep or breaks.
//
// While it is in a world the listener stands in the `conlisteners` registry
// of every type its option includes, and the option carries its change
// function; every event, precedence or option change in a world is a full
// leave and rejoin. Joining wakes nothing and tells the world nothing: the
// world reads the sets' constraint-listener caches when it raises WAKE, SLEEP
// and BREAK.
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

class RI_ConstraintListener : public RI_Listener {
    CORE_CLASS(RI_ConstraintListener)
public:
    // A detached constraint listener for the event over the option.
    RI_ConstraintListener(RI_OptionType* options, int32_t event, core::Ref<core::Function> handler);
    ~RI_ConstraintListener() override;

    rigid::callbacks::ConstraintListener* outer_zn = nullptr;
    core::Ref<RI_OptionType> options;
    // Called with the public ConstraintCallback; its result is ignored.
    core::Ref<core::Function> handler;

    void swapEvent(int32_t newEvent) override;
    void invalidate_precedence() override;
    void addedToSpace() override;
    void removedFromSpace() override;
    void cbtype_change(RI_CbType* t, bool included, bool added);
};

}  // namespace rigid_impl::callbacks
