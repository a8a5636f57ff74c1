// Stand-ins for the contact and fluid overlap generation, which is built
// apart. Until it joins, pairs of shapes sense each other but never collide
// or flow: contact and flow generation answer "apart", so no collision or
// fluid arbiter is ever assigned. This file goes when the real operations
// join.
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/shape/RI_Shape.h"

namespace rigid_impl::geom {
bool RI_Collide::contactCollide(shape::RI_Shape*, shape::RI_Shape*, dynamics::RI_ColArbiter*, bool) { return false; }
bool RI_Collide::flowCollide(shape::RI_Shape*, shape::RI_Shape*, dynamics::RI_FluidArbiter*) { return false; }
}  // namespace rigid_impl::geom
