#pragma once
// How many physics records are in use, for tests above the physics (the
// game's soak) that must see the count come back after every match but may
// not include the physics internals.

#include <cstdint>

namespace testsupport::physics {

int64_t bodyRecordsInUse();
int64_t polygonRecordsInUse();

}  // namespace testsupport::physics
