// The time-of-impact sweeps of RI_SweepDistance: conservative advancement of
// one or two moving bodies through a step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rigid/Config.h"
#include "rigid_impl/geom/RI_SweepDistance.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"

namespace rigid_impl::geom {

using phys::RI_Body;
using shape::RI_Shape;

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

// What a sweep's arithmetic changes on a body: its pose and the fraction
// it stands at (the axis memos only spare sines and cosines).
struct SweptPose {
    double posx, posy, rot, axisx, axisy, sweepTime;

    explicit SweptPose(const RI_Body& b)
        : posx(b.posx), posy(b.posy), rot(b.rot), axisx(b.axisx), axisy(b.axisy), sweepTime(b.sweepTime) {}
    void restore(RI_Body& b) const {
        b.posx = posx;
        b.posy = posy;
        b.rot = rot;
        b.axisx = axisx;
        b.axisy = axisy;
        b.sweepTime = sweepTime;
    }
};

// A disc holding a shape at any rotation of its body: about the body's
// origin, through the shape's farthest point (for a centred circle, the
// circle itself).
struct Disc {
    double x, y, r;
};

Disc discOf(const RI_Shape& s, const RI_Body& b) { return {b.posx, b.posy, s.sweepRadius}; }

// A lower bound on the distance of two shapes at their bodies' present
// poses, from local data alone (nothing is placed): the disc of the smaller
// shape against the edge lines of the larger one where that is a polygon
// (each edge line's gap bounds the distance from below), else the two
// discs. A NaN anywhere, a stale radius or edge, or an axis that is not a
// unit vector answers minus infinity: nothing is proved.
double apartBound(const RI_Shape& s1, const RI_Body& b1, const RI_Shape& s2, const RI_Body& b2) {
    constexpr double none = -std::numeric_limits<double>::infinity();
    if (s1.zip_sweepRadius || s2.zip_sweepRadius) return none;
    for (const RI_Body* b : {&b1, &b2})
        if (!(std::abs(b->axisx * b->axisx + b->axisy * b->axisy - 1) <= 1e-9)) return none;
    const bool firstLarger = s1.sweepRadius >= s2.sweepRadius;
    const RI_Shape& large = firstLarger ? s1 : s2;
    const RI_Body& lb = firstLarger ? b1 : b2;
    const Disc d = discOf(firstLarger ? s2 : s1, firstLarger ? b2 : b1);
    if (large.isCircle()) {
        const Disc e = discOf(large, lb);
        const double gap = std::sqrt((d.x - e.x) * (d.x - e.x) + (d.y - e.y) * (d.y - e.y)) - d.r - e.r;
        return std::isfinite(gap) ? gap : none;
    }
    const shape::RI_Polygon& p = *large.polygon;
    if (p.zip_laxi) return none;
    // The edge normals turned to the pose as the placing turns them.
    const double cx = d.x - lb.posx;
    const double cy = d.y - lb.posy;
    double best = none;
    double sum = 0;
    for (auto* node = p.edges->head; node; node = node->next) {
        const shape::RI_Edge& e = *node->elt;
        const double nx = lb.axisy * e.lnormx - lb.axisx * e.lnormy;
        const double ny = e.lnormx * lb.axisx + e.lnormy * lb.axisy;
        const double gap = cx * nx + cy * ny - e.lprojection;
        sum += gap;
        best = std::max(best, gap);
    }
    return std::isfinite(sum) && std::isfinite(d.r) ? best - d.r : none;
}

// Whether a sweep of two moving bodies from fraction t0 is proved to find
// no impact after two evaluations, at t0 and at the step's end. That is the
// path of `advance` when neither distance comes within the threshold and
// the gap found at t0 exceeds what the bodies can close within the whole
// step, whatever axis the distance finds (the closing speed along any unit
// axis is at most the bias plus the relative speed, and the bias exceeds
// the relative speed, so the denominator is positive). When proved, the
// bodies have been moved as the two evaluations move them and both shapes
// placed at the end, the bits `advance` leaves; otherwise the bodies are
// put back as they were and nothing has changed.
bool provedApart(RI_ToiEvent& e, const Motion& m, double dt, double t0, double slop) {
    const double threshold = rigid::Config::distanceThresholdCCD;
    const double rx = m.u2x - m.u1x;
    const double ry = m.u2y - m.u1y;
    const double relative = std::sqrt(rx * rx + ry * ry);
    // Relative margins far above the rounding of the placing and the
    // distance, which only ever differ from the bounds here by a few units
    // in the last place of the coordinates.
    if (!(t0 >= 0) || !(m.bias > relative * (1 + 1e-9)) || !(m.bias * dt > 1e-200)) return false;
    const double closing = (m.bias + relative) * dt * (1 + 1e-8);
    const SweptPose was1(*m.b1);
    const SweptPose was2(*m.b2);
    const double scale = std::abs(m.b1->posx) + std::abs(m.b1->posy) + std::abs(m.b2->posx) + std::abs(m.b2->posy) +
                         e.s1->sweepRadius + e.s2->sweepRadius;
    const double margin = 1e-7 * (1 + scale);
    m.b1->sweepIntegrate(t0 * dt);
    m.b2->sweepIntegrate(t0 * dt);
    const double start = apartBound(*e.s1, *m.b1, *e.s2, *m.b2) + slop - margin;
    if (start >= threshold && start >= closing) {
        m.b1->sweepIntegrate(dt);
        m.b2->sweepIntegrate(dt);
        if (apartBound(*e.s1, *m.b1, *e.s2, *m.b2) + slop - margin >= threshold) {
            m.b1->sweepValidate(e.s1);
            m.b2->sweepValidate(e.s2);
            e.toi = -1;
            return true;
        }
    }
    was1.restore(*m.b1);
    was2.restore(*m.b2);
    return false;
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
    if (provedApart(*event, m, dt, t0, slop)) return;
    advance(*event, m, dt, t0, slop);
}

}  // namespace rigid_impl::geom
