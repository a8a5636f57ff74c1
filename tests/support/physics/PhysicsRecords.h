#pragma once
// How many physics records are in use, for tests above the physics (the
// game's soak) that must see the count come back after every match but may
// not include the physics internals.

#include <cstdint>

namespace testsupport::physics {

int64_t bodyRecordsInUse();
int64_t polygonRecordsInUse();

// The bytes the record blocks of every physics class hold. The blocks keep
// the peak of records for the process: a heap check between worlds leaves
// them out, as a busier world than any before adds a block.
int64_t recordBlockBytes();

// Empties the physics' free lists. A pooled arbiter keeps the two shapes of
// its last pair until it serves another pair, so after a world is gone its
// shapes still count as in use, as many as the last interactions happened to
// leave in the pool; with the free lists empty, a record still in use is
// held by something else.
void emptyPhysicsFreeLists();

}  // namespace testsupport::physics
