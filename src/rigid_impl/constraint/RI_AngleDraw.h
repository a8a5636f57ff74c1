#pragma once
// How joints show angles in a debug drawer: a dot marking an angle at a
// distance from a centre, an arc of an Archimedean spiral between two angles
// and two radii, and the same spiral with a wave over its radius, drawn as a
// coiled spring. They draw through the drawer's primitives only and keep no
// state.
//
// A spiral whose span or radii are not finite draws nothing, and one piece
// covers at least span / kMaxPieces, so a huge span cannot stall a drawing
// pass.

#include <cstdint>

#include "core/Object.h"

namespace rigid::util {
class Debug;
}  // namespace rigid::util
namespace rigid::geom {
class Vec2;
}  // namespace rigid::geom

namespace rigid_impl::constraint {

class RI_AngleDraw {
public:
    RI_AngleDraw() = default;

    // The largest angle that one piece of a plain spiral covers.
    static inline double maxarc = 3.141592653589793 * 0.25;
    static constexpr int32_t kMaxPieces = 4096;

    static void indicator(rigid::util::Debug* g, const core::Ref<rigid::geom::Vec2>& position, double angle,
                          double radius, int32_t colour);
    static void drawSpiral(rigid::util::Debug* g, const core::Ref<rigid::geom::Vec2>& centre, double a, double b,
                           double ra, double rb, int32_t colour);
    static void drawSpiralSpring(rigid::util::Debug* g, const core::Ref<rigid::geom::Vec2>& centre, double a, double b,
                                 double ra, double rb, int32_t colour, int32_t coils = 4);
};

}  // namespace rigid_impl::constraint
