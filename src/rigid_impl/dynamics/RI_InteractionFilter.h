#pragma once
// The internal record of an interaction filter: the group and mask bits that
// decide whether two shapes collide, sense or float in each other.
//
// Every shape has one (its `filter`, shared by reference). Only what the
// shape model needs is here: the six values with their defaults, the list of
// the filter's shapes that are in a space (kept by the shapes as they enter
// and leave), the public twin and the free list. The world's filters complete
// this record (the public setters and the wake of the listed shapes).
//
// Ownership: records are recycled through `ri_pool`, threaded through `next`
// (strong: shapes and public filters share records). `outer` is a back
// pointer to the public filter, cleared by `free` and by its destructor.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_PublicSeams.h"

namespace rigid_impl::dynamics {

class RI_InteractionFilter : public core::Object {
public:
    RI_InteractionFilter();
    ~RI_InteractionFilter() override;

    core::Ref<RI_InteractionFilter> next;
    rigid::dynamics::InteractionFilter* outer = nullptr;
    core::Ref<util::RIList_RI_Shape> shapes;
    int32_t collisionGroup = 1;
    int32_t collisionMask = -1;
    int32_t sensorGroup = 1;
    int32_t sensorMask = -1;
    int32_t fluidGroup = 1;
    int32_t fluidMask = -1;

    static core::Ref<RI_InteractionFilter> ri_pool;

    static core::Ref<RI_InteractionFilter> take();
    static void giveBack(const core::Ref<RI_InteractionFilter>& f);
    static void clearPool();

    // The public filter, made on first request and bound to this record.
    core::Ref<rigid::dynamics::InteractionFilter> wrapper();
    void free();
};

}  // namespace rigid_impl::dynamics
