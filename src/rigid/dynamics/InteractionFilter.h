#pragma once
// An interaction filter: the group and mask bits that decide whether two
// shapes collide, sense or float in each other; shared by reference between
// shapes.
//
// Only the facade's link to its twin is here so far; the world's filters
// complete this class (the group and mask properties).
//
// Ownership: the filter owns its twin; the twin's `outer` is a back pointer
// cleared by the destructor.

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"

namespace rigid::dynamics {

class InteractionFilter : public core::Object {
    CORE_CLASS(InteractionFilter)
public:
    // A filter with a twin from the pool as it lies there (or a new one).
    InteractionFilter();
    ~InteractionFilter() override;

    core::Ref<rigid_impl::dynamics::RI_InteractionFilter> ri_inner;
};

}  // namespace rigid::dynamics
