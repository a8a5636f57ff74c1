#pragma once
// The internal record of an interaction filter: a group and a mask word for
// each of the three kinds of interaction two shapes can have (collision,
// sensing, fluid). Two shapes may interact in a kind when each one's group
// shares a bit with the other's mask; the test is symmetric.
//
// Every shape refers to exactly one filter (its `filter`), and one filter may
// be shared by any number of shapes. The record keeps the list of its shapes
// that are in a world (the shapes keep it as they enter and leave), so that a
// change of a word wakes their bodies and the world decides their pairs again
// in its next step. The world's narrow phase repeats the three tests in place,
// unless both shapes know that their filters hold the default words (a
// shape's `filterPlain`): a write of a word goes through `set`, or is
// followed by `refreshShapes`, so that the shapes' flags follow it.
//
// Ownership: records are recycled through `ri_pool`, threaded through `next`
// (strong: shapes and public filters share records). Only records that no
// caller has seen go back to the pool. `outer` is a back pointer to the
// public filter, cleared by `free` and by the public filter's destructor.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "../util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::dynamics {

class RI_InteractionFilter : public core::Object {
    RI_BLOCK_RECORD(RI_InteractionFilter)
    CORE_CLASS(RI_InteractionFilter)
public:
    RI_InteractionFilter();
    ~RI_InteractionFilter() override;

    core::Ref<RI_InteractionFilter> next;
    // The program's data, made on the first read of the public `userData`.
    core::Ref<core::Record> userData;
    rigid::dynamics::InteractionFilter* outer = nullptr;
    // The shapes that use this filter and are in a world.
    core::Ref<util::RIList_RI_Shape> shapes;
    core::Ref<rigid::shape::ShapeList> wrap_shapes;
    int32_t collisionGroup = 1;
    int32_t collisionMask = -1;
    int32_t sensorGroup = 1;
    int32_t sensorMask = -1;
    int32_t fluidGroup = 1;
    int32_t fluidMask = -1;

    static core::Ref<RI_InteractionFilter> ri_pool;

    // Every word holds its default (group 1 and a full mask in each kind):
    // two such filters pass every test.
    bool plain() const noexcept {
        return collisionGroup == 1 && collisionMask == -1 && sensorGroup == 1 && sensorMask == -1 && fluidGroup == 1 &&
               fluidMask == -1;
    }
    // Writes a word and the flags of the shapes on the list; wakes nothing.
    void set(int32_t RI_InteractionFilter::*word, int32_t v);
    // Refreshes the flags of the shapes on the list after a write of the
    // words in place.
    void refreshShapes();

    // The free list's top record (its `next` cleared), or a new one.
    static core::Ref<RI_InteractionFilter> take();
    // `free`, then onto the free list.
    static void giveBack(const core::Ref<RI_InteractionFilter>& f);
    static void clearPool();

    // The public filter, made on first request and bound to this record.
    core::Ref<rigid::dynamics::InteractionFilter> wrapper();
    // Lets go of the public filter (a record going back to the pool).
    void free();
    void alloc() noexcept {}
    void feature_cons();
    void addShape(shape::RI_Shape* s);
    void remShape(shape::RI_Shape* s);
    // A record in use with the same six words and nothing else.
    core::Ref<RI_InteractionFilter> copy() const;

    bool shouldCollide(const RI_InteractionFilter* x) const noexcept {
        return (x->collisionGroup & collisionMask) != 0 && (collisionGroup & x->collisionMask) != 0;
    }
    bool shouldSense(const RI_InteractionFilter* x) const noexcept {
        return (x->sensorGroup & sensorMask) != 0 && (sensorGroup & x->sensorMask) != 0;
    }
    bool shouldFlow(const RI_InteractionFilter* x) const noexcept {
        return (x->fluidGroup & fluidMask) != 0 && (fluidGroup & x->fluidMask) != 0;
    }

    // Tells every shape in `shapes` that its filter changed (refreshes its
    // flag and wakes its body).
    void invalidate();
};

}  // namespace rigid_impl::dynamics
