// The one polygon vertex list, over the public vector list.
#include "rigid_impl/util/RI_MixVec2List.h"

#include "rigid/geom/Vec2List.h"
#include "rigid_impl/util/RI_Startup.h"

template class rigid_impl::util::RI_MixVec2ListOver<rigid::geom::Vec2List>;

RI_AT_STARTUP(rigid_impl::util::RI_MixVec2List::staticClass())
