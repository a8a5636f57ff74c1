#pragma once
// The free lists of the pooled public value objects: 2-vectors, 3-vectors and
// editable polygons, which the engine hands out and drops at a high rate.
// The internal records have pools of their own (each class's `ri_pool`).

#include "RI_PublicSeams.h"
#include "RI_ValuePool.h"

namespace rigid_impl::util {

class RI_PubPool final {
public:
    RI_PubPool() = delete;

    // Emptied last, in this order (see RI_Context::registerValuePool).
    static inline RI_ValuePool<rigid::geom::GeomPoly> poolGeomPoly{0};
    static inline RI_ValuePool<rigid::geom::Vec2> poolVec2{1};
    static inline RI_ValuePool<rigid::geom::Vec3> poolVec3{2};
};

}  // namespace rigid_impl::util
