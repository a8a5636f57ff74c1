#pragma once
// The internal record of a constraint listener
// (rigid::callbacks::ConstraintListener): called when a constraint whose
// callback types its option accepts wakes, falls asleep or breaks. While in
// a world it stands in the `conlisteners` registry of every type its option
// includes (RI_OptionListener has the protocol).

#include <cstdint>

#include "RI_CbType.h"
#include "RI_OptionListener.h"
#include "RI_OptionType.h"
#include "core/Record.h"

namespace rigid_impl::callbacks {

class RI_ConstraintListener : public RI_OptionListener<RI_ConstraintListener, rigid::callbacks::ConstraintListener> {
    CORE_CLASS(RI_ConstraintListener)
public:
    // A detached constraint listener for the event over the option.
    RI_ConstraintListener(RI_OptionType* options, int32_t event, core::Ref<core::Function> handler);
    ~RI_ConstraintListener() override;

    static void ri_register(RI_CbType* t, RI_ConstraintListener* l) { t->addconstraint(l); }
    static void ri_unregister(RI_CbType* t, RI_ConstraintListener* l) { t->removeconstraint(l); }
};

}  // namespace rigid_impl::callbacks
