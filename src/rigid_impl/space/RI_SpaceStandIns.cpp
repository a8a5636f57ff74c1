// A stand-in for the fluid overlap, which is built apart. Until it joins,
// fluid pairs never flow: the overlap answers "apart", so no fluid arbiter is
// ever assigned. This file goes when the real operation joins.
#include "rigid_impl/geom/RI_Collide.h"

namespace rigid_impl::geom {

bool RI_Collide::flowCollide(shape::RI_Shape*, shape::RI_Shape*, dynamics::RI_FluidArbiter*) { return false; }

}  // namespace rigid_impl::geom
