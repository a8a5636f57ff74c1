#pragma once
// An interaction filter: a group and a mask word for each of collision,
// sensing and fluid interaction. Two shapes may interact in a kind when each
// one's group shares a bit with the other's mask. A filter is shared: any
// number of shapes may use it (a shape's `filter`), and a change of a word
// wakes the bodies of the shapes that use it in a world, so the world decides
// their pairs again in its next step. Setters act only on a change.
//
// Ownership: the filter owns its twin; the twin's `outer` is a back pointer
// cleared by the destructor.

#include <cstdint>
#include <string>

#include "../../rigid_impl/dynamics/RI_InteractionFilter.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid::shape {
class ShapeList;
}

namespace rigid::dynamics {

class InteractionFilter : public core::Object {
    RI_BLOCK_RECORD(InteractionFilter)
    CORE_CLASS(InteractionFilter)
public:
    // A twin from the pool (or a new one) with the given words.
    explicit InteractionFilter(int32_t collisionGroup = 1, int32_t collisionMask = -1, int32_t sensorGroup = 1,
                               int32_t sensorMask = -1, int32_t fluidGroup = 1, int32_t fluidMask = -1);
    ~InteractionFilter() override;

    core::Ref<rigid_impl::dynamics::RI_InteractionFilter> ri_inner;

    core::Ref<core::Record> get_userData();
    // The shapes that use the filter in a world (read-only).
    core::Ref<shape::ShapeList> get_shapes();

    int32_t get_collisionGroup() const { return twin().collisionGroup; }
    int32_t set_collisionGroup(int32_t v);
    int32_t get_collisionMask() const { return twin().collisionMask; }
    int32_t set_collisionMask(int32_t v);
    int32_t get_sensorGroup() const { return twin().sensorGroup; }
    int32_t set_sensorGroup(int32_t v);
    int32_t get_sensorMask() const { return twin().sensorMask; }
    int32_t set_sensorMask(int32_t v);
    int32_t get_fluidGroup() const { return twin().fluidGroup; }
    int32_t set_fluidGroup(int32_t v);
    int32_t get_fluidMask() const { return twin().fluidMask; }
    int32_t set_fluidMask(int32_t v);

    // The tests against another filter (not null).
    bool shouldCollide(const core::Ref<InteractionFilter>& filter) const;
    bool shouldSense(const core::Ref<InteractionFilter>& filter) const;
    bool shouldFlow(const core::Ref<InteractionFilter>& filter) const;

    // A new filter with the same six words, its own twin, no shapes and no
    // user data.
    core::Ref<InteractionFilter> copy() const;

    // "{ collision: 00000001~FFFFFFFF sensor: ... fluid: ... }".
    std::string toString() const override;

private:
    rigid_impl::dynamics::RI_InteractionFilter& twin() const;
    int32_t change(int32_t rigid_impl::dynamics::RI_InteractionFilter::*word, int32_t v);
    const rigid_impl::dynamics::RI_InteractionFilter& other(const core::Ref<InteractionFilter>& filter,
                                                            const char* test) const;
};

}  // namespace rigid::dynamics
