/*
 * Ties a filter to an engine twin: construction takes one and points its `outer` back here, and
 * destruction clears that pointer so it cannot dangle.
 */
#include "rigid/dynamics/InteractionFilter.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_InteractionFilter;

InteractionFilter::InteractionFilter() : ri_inner(RI_InteractionFilter::take()) { ri_inner->outer = this; }

InteractionFilter::~InteractionFilter() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(rigid::dynamics::InteractionFilter, "rigid.dynamics.InteractionFilter", core::Object)
RI_FACADE_MAKER(rigid::dynamics::InteractionFilter)
