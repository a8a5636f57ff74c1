// A polygon's area and inertia, centroid, sweep radius and angular drag: the
// computations the shape base runs when the matching quantity is stale. All
// coordinates are the local ring's, P0 ... P(n-1) in ring order, with P(n)
// meaning P0 and P(-1) meaning P(n-1).
#include <algorithm>
#include <cmath>

#include "rigid/Config.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"

namespace rigid_impl::shape {

using geom::RI_Vec2;

namespace {

// The cross product of consecutive vertices.
double cross(const RI_Vec2& p, const RI_Vec2& q) { return p.x * q.y - q.x * p.y; }

}  // namespace

void RI_Polygon::validate_area_inertia_() {
    if (lverts->length < 3) {
        area = 0;
        inertia = 0;
        return;
    }
    double moments = 0;
    double crosses = 0;
    double twiceArea = 0;
    RI_Vec2* before = lverts->back();
    for (RI_Vec2* p = lverts->next.get(); p; before = p, p = p->next.get()) {
        RI_Vec2* q = following(*lverts, p);
        const double c = cross(*p, *q);
        moments += c * ((p->x * p->x + p->y * p->y) + (p->x * q->x + p->y * q->y) + (q->x * q->x + q->y * q->y));
        crosses += c;
        twiceArea += p->x * (q->y - before->y);
    }
    // The quotient does not depend on the ring's direction.
    inertia = moments / (6 * crosses);
    area = twiceArea / 2;
    if (area < 0) {
        area = -area;
        reverse_vertices();
    }
}

void RI_Polygon::validate_localCOM_() {
    RI_Vec2* first = lverts->next.get();
    if (!first) return;
    if (lverts->length == 1) {
        localCOMx = first->x;
        localCOMy = first->y;
        return;
    }
    if (lverts->length == 2) {
        RI_Vec2* second = first->next.get();
        localCOMx = (first->x + second->x) * 0.5;
        localCOMy = (first->y + second->y) * 0.5;
        return;
    }
    double sx = 0;
    double sy = 0;
    double twiceArea = 0;
    RI_Vec2* before = lverts->back();
    for (RI_Vec2* p = first; p; before = p, p = p->next.get()) {
        RI_Vec2* q = following(*lverts, p);
        const double c = cross(*p, *q);
        sx += (p->x + q->x) * c;
        sy += (p->y + q->y) * c;
        twiceArea += p->x * (q->y - before->y);
    }
    const double r = 1 / (3 * twiceArea);
    localCOMx = sx * r;
    localCOMy = sy * r;
}

void RI_Polygon::validate_sweepRadius_() {
    validate_laxi();
    double farthest = 0;
    for (RI_Vec2* p = lverts->next.get(); p; p = p->next.get())
        farthest = std::max(farthest, p->x * p->x + p->y * p->y);
    sweepRadius = std::sqrt(farthest);
    // A polygon's surface moves with rotation wherever it lies.
    sweepCoef = sweepRadius;
}

void RI_Polygon::validate_angDrag_() {
    validate_area_inertia();
    validate_laxi();
    const double friction = rigid::Config::fluidAngularDragFriction;
    const double pressure = rigid::Config::fluidAngularDrag;
    const double vacuum = rigid::Config::fluidVacuumDrag;
    const double mu = material->dynamicFriction;
    double sum = 0;
    double perimeter = 0;
    RI_Vec2* u = lverts->next.get();
    for (auto* node = edges->head; node && u; node = node->next, u = u->next.get()) {
        const RI_Edge& e = *node->elt;
        RI_Vec2* w = following(*lverts, u);
        const double length = e.length;
        const double h = e.lprojection;
        const double nx = e.lnormx;
        const double ny = e.lnormy;
        const double dx = w->x - u->x;
        const double dy = w->y - u->y;
        // Skin friction.
        sum += length * friction * mu * h * h;
        // k(p): minus the coordinate of p along the side's direction; G(a, b):
        // the mean of the square over [a, b].
        auto k = [&](double px, double py) { return px * ny - py * nx; };
        auto meanSquare = [](double a, double b) { return (b * b * b - a * a * a) / ((b - a) * 3); };
        // Where the perpendicular from the origin meets the side: 0 at u, 1 at w.
        const double t = k(u->x, u->y) / (dy * nx - dx * ny);
        if (t > 0) {
            const double s = std::min(1.0, t);
            sum += meanSquare(k(u->x, u->y), k(u->x + dx * s, u->y + dy * s)) * s * length * pressure;
        }
        if (t < 1) {
            const double s0 = std::max(0.0, t);
            sum += meanSquare(k(u->x + dx * s0, u->y + dy * s0), k(w->x, w->y)) * vacuum * (1 - s0) * length * pressure;
        }
        perimeter += length;
    }
    angDrag = sum / (perimeter * inertia);
}

}  // namespace rigid_impl::shape
