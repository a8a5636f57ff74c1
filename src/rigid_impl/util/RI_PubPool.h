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

    static inline RI_ValuePool<rigid::geom::GeomPoly> poolGeomPoly;
    static inline RI_ValuePool<rigid::geom::Vec2> poolVec2;
    static inline RI_ValuePool<rigid::geom::Vec3> poolVec3;
};

}  // namespace rigid_impl::util
