#pragma once
// How often the lazily derived quantities of shapes and bodies were actually
// recomputed: each validation that finds its quantity stale counts one.
//
// Laziness is the point of the stale flags: a quantity is recomputed at most
// once per change, and a change reaches exactly the objects it concerns.
// Tests and benchmarks read these counts to see that it holds; counting is
// one increment on a path that recomputes anyway.

#include <cstdint>

namespace rigid_impl::util {

struct RI_Recomputes {
    RI_Recomputes() = delete;

    static inline int64_t shapeAreaInertia = 0;
    static inline int64_t shapeAngDrag = 0;
    static inline int64_t shapeLocalCOM = 0;
    static inline int64_t shapeWorldCOM = 0;
    static inline int64_t shapeAABB = 0;
    static inline int64_t shapeSweepRadius = 0;
    static inline int64_t polygonLaxi = 0;
    static inline int64_t polygonGverts = 0;
    static inline int64_t polygonGaxi = 0;
    static inline int64_t polygonValidity = 0;
    static inline int64_t bodyMass = 0;
    static inline int64_t bodyInertia = 0;
    static inline int64_t bodyGravMass = 0;
    static inline int64_t bodyLocalCOM = 0;
    static inline int64_t bodyWorldCOM = 0;
    static inline int64_t bodyAABB = 0;

    static void reset() noexcept {
        shapeAreaInertia = shapeAngDrag = shapeLocalCOM = shapeWorldCOM = shapeAABB = shapeSweepRadius = 0;
        polygonLaxi = polygonGverts = polygonGaxi = polygonValidity = 0;
        bodyMass = bodyInertia = bodyGravMass = bodyLocalCOM = bodyWorldCOM = bodyAABB = 0;
    }
};

}  // namespace rigid_impl::util
