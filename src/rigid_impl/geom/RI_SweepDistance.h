#pragma once
// Closest distances between shapes and the time-of-impact sweeps built on
// them, as static operations (an instance holds nothing).
//
// `distance` answers the signed distance of two convex shapes (positive
// apart, zero touching, negative the depth of an overlap) with a witness
// point on each and the unit axis from the first towards the second;
// `distanceBody` the least distance over the shape pairs of two bodies. Both
// read the shapes' cached world data and never validate it.
//
// The sweeps find the first fraction of a step at which two shapes, each
// moving with its body's velocity, come within a small distance: they place
// the bodies at a trial fraction, take the distance, bound how fast the gap
// can close and step on by the largest time that cannot skip a contact. They
// move the bodies and the event's shapes' world data, and leave them at the
// last fraction evaluated (the body's `sweepTime` records it). A sweep of two
// moving bodies first bounds the distance from below with a cheap test at
// its start and at the step's end; when that proves the advance would take
// one stride past the end and never come within reach, only the poses'
// arithmetic of those two evaluations is done and the shapes placed at the
// end, the same bits without the measuring.

#include "RI_ToiEvent.h"

namespace rigid_impl::phys {
class RI_Body;
}
namespace rigid_impl::shape {
class RI_Shape;
}

namespace rigid_impl::geom {

class RI_Vec2;

class RI_SweepDistance final {
public:
    RI_SweepDistance() = delete;

    // The signed distance of s1 and s2. The witnesses (w1 on s1, w2 on s2)
    // and the axis are written, through their numbers only, when the answer
    // is below `bound`; the search may stop early once it cannot get below
    // it. A circle-and-polygon pair answers the value it reached (for an
    // early stop, the separation that passed the bound); two polygons answer
    // the bound itself.
    static double distance(shape::RI_Shape* s1, shape::RI_Shape* s2, RI_Vec2* w1, RI_Vec2* w2, RI_Vec2* axis,
                           double bound = 1e100);
    // The least distance over every shape of b1 against every shape of b2,
    // with that pair's witnesses in w1 (on b1) and w2; 1e100 when no pair
    // gets below it (w1 and w2 then untouched).
    static double distanceBody(phys::RI_Body* b1, phys::RI_Body* b2, RI_Vec2* w1, RI_Vec2* w2);

    // Sweeps the event's s1 on its moving body against s2 held where it is,
    // from fraction t0 of a step of length dt; `slop` is added to every
    // distance, so a positive slop stops the sweep once the shapes overlap
    // by about that much. Writes `toi` (-1 when the gap cannot close within
    // the step), the witnesses and axis, and may raise `slipped` and `failed`.
    static void staticSweep(RI_ToiEvent* event, double dt, double t0, double slop);
    // The same with both bodies moving. Unless `user` or the event is
    // kinematic, a slow, barely turning pair is declined: `toi` -1 and
    // `failed`, nothing evaluated. With `user`, coming within the threshold
    // ends the sweep whatever the witnesses do.
    static void dynamicSweep(RI_ToiEvent* event, double dt, double t0, double slop, bool user = false);
};

}  // namespace rigid_impl::geom
