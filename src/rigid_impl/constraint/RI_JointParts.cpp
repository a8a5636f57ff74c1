/*
 * Draws the allowed length range of a joint as nested segments centred between its two anchors,
 * and for a soft joint adds springs showing which limit is exceeded.
 */
#include "rigid_impl/constraint/RI_JointParts.h"

#include "rigid/geom/Vec2.h"
#include "rigid/util/Debug.h"

namespace rigid_impl::constraint::joint_parts {

void drawLengthRange(rigid::util::Debug* g, const core::Ref<rigid::geom::Vec2>& a1,
                     const core::Ref<rigid::geom::Vec2>& a2, double ux, double uy, double nl, double lo, double hi,
                     bool soft, int32_t ca, int32_t cb) {
    using rigid::geom::Vec2;
    const double mx = (a1->get_x() + a2->get_x()) * 0.5;
    const double my = (a1->get_y() + a2->get_y()) * 0.5;
    // With the middle at x = 50, the unit (1, 0), lo = 10 and hi = 20, s0 and s1 fall at 45 and
    // 55, t0 and t1 at 40 and 60. The 0 ends are paired with a1 below, so the unit must point from
    // a1 to a2.
    auto s0 = Vec2::get(mx - ux * lo / 2, my - uy * lo / 2);
    auto s1 = Vec2::get(mx + ux * lo / 2, my + uy * lo / 2);
    auto t0 = Vec2::get(mx - ux * hi / 2, my - uy * hi / 2);
    auto t1 = Vec2::get(mx + ux * hi / 2, my + uy * hi / 2);
    g->drawLine(s0, s1, ca);
    g->drawLine(t0, s0, cb);
    g->drawLine(t1, s1, cb);
    if (soft) {
        if (nl > hi) {
            g->drawSpring(t0, a1, cb);
            g->drawSpring(t1, a2, cb);
        } else if (nl < lo) {
            g->drawSpring(s0, a1, ca);
            g->drawSpring(s1, a2, ca);
        }
    }
    for (auto* v : {&s0, &s1, &t0, &t1}) (*v)->dispose();
}

}  // namespace rigid_impl::constraint::joint_parts
