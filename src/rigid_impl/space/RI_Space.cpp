#include "rigid_impl/space/RI_Space.h"

// The world's operations are defined in the sources named in RI_Space.h, one
// per concern, as each is built.
