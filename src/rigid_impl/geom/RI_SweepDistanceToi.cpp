// The time-of-impact sweeps of RI_SweepDistance: conservative advancement of
// one or two moving bodies through a step.
#include <algorithm>
#include <cmath>

#include "rigid/Config.h"
#include "rigid_impl/geom/RI_SweepDistance.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"

namespace rigid_impl::geom {

using phys::RI_Body;

namespace {

// What a sweep reads once at its start: the bodies' velocities and the bound
// on how fast rotation can close the gap.
struct Motion {
    RI_Body* b1;
    RI_Body* b2;
    bool both;  // whether the second body moves (and is placed) too
    bool user;  // any distance below the threshold ends the sweep
    double u1x, u1y, w1;
    double u2x, u2y, w2;
    double bias;
};

// Places the moving bodies and the event's shapes at fraction t of the step
// and answers the distance plus the slop.
double separation(RI_ToiEvent& e, const Motion& m, double t, double dt, double slop) {
    m.b1->sweepIntegrate(t * dt);
    m.b1->sweepValidate(e.s1);
    if (m.both) {
        m.b2->sweepIntegrate(t * dt);
        m.b2->sweepValidate(e.s2);
    }
    return RI_SweepDistance::distance(e.s1, e.s2, e.c1.get(), e.c2.get(), e.axis.get()) + slop;
}

// (u2 - u1) along the axis.
double approach(const RI_ToiEvent& e, const Motion& m) {
    return (m.u2x - m.u1x) * e.axis->x + (m.u2y - m.u1y) * e.axis->y;
}

// Whether shapes found within the threshold count as meeting: always for a
// user sweep; otherwise when the witness points are not moving apart along
// the axis, or are close enough whatever they do. Witnesses moving apart mark
// the event slipped.
bool meets(RI_ToiEvent& e, const Motion& m, double sep, double threshold) {
    if (m.user) return true;
    const double ax = e.axis->x;
    const double ay = e.axis->y;
    const double r1x = e.c1->x - m.b1->posx;
    const double r1y = e.c1->y - m.b1->posy;
    double rel = approach(e, m);
    if (m.both) {
        const double r2x = e.c2->x - m.b2->posx;
        const double r2y = e.c2->y - m.b2->posy;
        rel += m.w2 * (r2x * ay - r2y * ax);
    }
    rel -= m.w1 * (r1x * ay - r1y * ax);
    if (rel > 0) e.slipped = true;
    return rel <= 0 || sep < threshold * 0.5;
}

void advance(RI_ToiEvent& e, const Motion& m, double dt, double t0, double slop) {
    const double threshold = rigid::Config::distanceThresholdCCD;
    double t = t0;
    for (int n = 0;; ++n) {
        const double sep = separation(e, m, t, dt, slop);
        if (sep < threshold && meets(e, m, sep, threshold)) {
            e.toi = t;
            return;
        }
        // The gap closes at most this fast per unit of the fraction.
        const double denom = (m.bias - approach(e, m)) * dt;
        if (denom <= 0) {
            e.toi = -1;
            return;
        }
        t += std::max(sep / denom, 1e-6);
        if (t >= 1) {
            const double last = separation(e, m, 1, dt, slop);
            e.toi = last < threshold && meets(e, m, last, threshold) ? 1 : -1;
            return;
        }
        if (n > 38) {
            // Forty evaluations: give up where the advance got to, failed
            // only while the shapes are still apart.
            if (sep > slop) e.failed = true;
            e.toi = t;
            return;
        }
    }
}

}  // namespace

void RI_SweepDistance::staticSweep(RI_ToiEvent* event, double dt, double t0, double slop) {
    RI_Body* b1 = event->s1->body;
    const Motion m{b1,
                   event->s2->body,
                   false,
                   false,
                   b1->velx,
                   b1->vely,
                   b1->sweep_angvel,
                   0,
                   0,
                   0,
                   std::abs(b1->sweep_angvel) * event->s1->sweepCoef};
    advance(*event, m, dt, t0, slop);
}

void RI_SweepDistance::dynamicSweep(RI_ToiEvent* event, double dt, double t0, double slop, bool user) {
    RI_Body* b1 = event->s1->body;
    RI_Body* b2 = event->s2->body;
    const Motion m{b1,
                   b2,
                   true,
                   user,
                   b1->velx,
                   b1->vely,
                   b1->sweep_angvel,
                   b2->velx,
                   b2->vely,
                   b2->sweep_angvel,
                   std::abs(b1->angvel) * event->s1->sweepCoef + std::abs(b2->angvel) * event->s2->sweepCoef};
    if (!user && !event->kinematic) {
        // A slow, barely turning pair cannot pass through anything within a
        // step; the discrete narrow phase has it.
        const double dx = m.u2x - m.u1x;
        const double dy = m.u2y - m.u1y;
        const double linear = rigid::Config::dynamicSweepLinearThreshold;
        if (dx * dx + dy * dy < linear * linear && m.bias < rigid::Config::dynamicSweepAngularThreshold) {
            event->toi = -1;
            event->failed = true;
            return;
        }
    }
    advance(*event, m, dt, t0, slop);
}

}  // namespace rigid_impl::geom
