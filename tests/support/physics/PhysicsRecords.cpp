/*
 * Answers record counts, block sizes and pool clearing by forwarding to the engine's internal
 * record blocks and context, so callers need only the plain header.
 */
#include "support/physics/PhysicsRecords.h"

#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_RecordBlocks.h"

namespace testsupport::physics {

namespace {

template <class Record>
int64_t recordsInUse() {
    // Records handed out are found by subtraction: a capacity of 64 with 60 spare gives 4.
    return rigid_impl::util::RI_RecordBlocks<Record>::capacity() - rigid_impl::util::RI_RecordBlocks<Record>::spare();
}

}  // namespace

int64_t bodyRecordsInUse() { return recordsInUse<rigid_impl::phys::RI_Body>(); }

int64_t polygonRecordsInUse() { return recordsInUse<rigid_impl::shape::RI_Polygon>(); }

int64_t recordBlockBytes() { return rigid_impl::util::RI_RecordBlockBytes::held(); }

void emptyPhysicsFreeLists() { rigid_impl::util::RI_Context::clearPools(); }

}  // namespace testsupport::physics
