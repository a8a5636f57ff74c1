#include "rigid_impl/geom/RI_Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rigid/Config.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_ConvexRayResult.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Fn.h"

namespace rigid_impl::geom {

namespace {

// One of the ray's two views: a public vector at (0, 0), not weak, held by
// the ray for its whole life.
core::Ref<rigid::geom::Vec2> makeRayView(util::RI_Fn<void(RI_Vec2*)> onWrite) {
    core::Ref<rigid::geom::Vec2> v = RI_Vec2::takePublic(0, 0, false);
    v->ri_inner->_inuse = true;
    v->ri_inner->_invalidate = onWrite;
    return v;
}

void releaseRayView(const core::Ref<rigid::geom::Vec2>& v) {
    if (!v || !v->ri_inner) return;
    RI_Vec2::detachHooks(v);
    v->ri_inner->_inuse = false;
}

}  // namespace

RI_Ray::RI_Ray()
    : origin(makeRayView(util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Ray::origin_invalidate>(this))),
      direction(makeRayView(util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Ray::direction_invalidate>(this))) {}

RI_Ray::~RI_Ray() {
    // A view the program keeps becomes a vector of its own.
    releaseRayView(origin);
    releaseRayView(direction);
}

void RI_Ray::origin_invalidate(RI_Vec2* v) {
    originx = v->x;
    originy = v->y;
}

void RI_Ray::direction_invalidate(RI_Vec2* v) {
    dirx = v->x;
    diry = v->y;
    zip_dir = true;
}

void RI_Ray::validate_dir() {
    if (!zip_dir) return;
    zip_dir = false;
    // hypot neither overflows for long directions nor underflows for short
    // ones, so any finite non-zero direction becomes a unit vector.
    const double length = std::hypot(dirx, diry);
    dirx /= length;
    diry /= length;
    if (!std::isfinite(dirx) || !std::isfinite(diry)) {
        // Zero, infinite or NaN: no direction at all.
        dirx = std::numeric_limits<double>::quiet_NaN();
        diry = dirx;
    }
    idirx = 1 / dirx;
    idiry = 1 / diry;
    normalx = -diry;
    normaly = dirx;
    absnormalx = std::abs(diry);
    absnormaly = std::abs(dirx);
}

bool RI_Ray::canHit() const {
    return maxdist > 0 && !std::isnan(dirx) && std::isfinite(originx) && std::isfinite(originy);
}

core::Ref<RI_AABB> RI_Ray::rayAABB() const {
    double endx;
    double endy;
    if (maxdist >= RI_Const::POSINF()) {
        const double inf = RI_Const::POSINF();
        endx = dirx > 0 ? inf : dirx < 0 ? -inf : originx;
        endy = diry > 0 ? inf : diry < 0 ? -inf : originy;
    } else {
        endx = originx + maxdist * dirx;
        endy = originy + maxdist * diry;
    }
    return RI_AABB::get(std::min(originx, endx), std::min(originy, endy), std::max(originx, endx),
                        std::max(originy, endy));
}

bool RI_Ray::aabbtest(const RI_AABB& a) const {
    const double cx = (a.minx + a.maxx) / 2;
    const double cy = (a.miny + a.maxy) / 2;
    const double s = (originx - cx) * normalx + (originy - cy) * normaly;
    const double r = (a.maxx - a.minx) / 2 * absnormalx + (a.maxy - a.miny) / 2 * absnormaly;
    return r > std::abs(s);
}

double RI_Ray::aabbsect(const RI_AABB& a) const {
    const double ox = originx;
    const double oy = originy;
    if (ox >= a.minx && ox <= a.maxx && oy >= a.miny && oy <= a.maxy) return 0;
    if ((dirx >= 0 && ox >= a.maxx) || (dirx <= 0 && ox <= a.minx) || (diry >= 0 && oy >= a.maxy) ||
        (diry <= 0 && oy <= a.miny))
        return -1;
    if (dirx > 0 || dirx < 0) {
        const double t = ((dirx > 0 ? a.minx : a.maxx) - ox) * idirx;
        if (t >= 0 && t <= maxdist) {
            const double y = oy + t * diry;
            if (y >= a.miny && y <= a.maxy) return t;
        }
    }
    if (!(diry > 0 || diry < 0)) return -1;
    const double t = ((diry > 0 ? a.miny : a.maxy) - oy) * idiry;
    if (t >= 0 && t <= maxdist) {
        const double x = ox + t * dirx;
        if (x >= a.minx && x <= a.maxx) return t;
    }
    return -1;
}

core::Ref<rigid::geom::RayResult> RI_Ray::circleHit(shape::RI_Circle* c, double t, bool exit) const {
    double nx = originx + t * dirx - c->worldCOMx;
    double ny = originy + t * diry - c->worldCOMy;
    const double length = std::sqrt(nx * nx + ny * ny);
    if (length == 0) {
        // A circle of radius 0 has no surface direction: the normal faces
        // the ray.
        return RI_ConvexRayResult::getRay(RI_Vec2::takePublic(-dirx, -diry, false), t, exit, c->wrapper());
    }
    nx /= length;
    ny /= length;
    if (exit) {
        nx = -nx;
        ny = -ny;
    }
    return RI_ConvexRayResult::getRay(RI_Vec2::takePublic(nx, ny, false), t, exit, c->wrapper());
}

namespace {

// The crossings of the ray's line with a circle: o + t d with
// |o + t d - c|² = r², that is a t² + b t + c = 0, where c < 0 when the origin
// lies inside and d is the discriminant.
struct CircleCrossing {
    double a, b, c, d;

    CircleCrossing(const RI_Ray& ray, shape::RI_Circle* circle) {
        circle->validate_worldCOM();
        const double px = ray.originx - circle->worldCOMx;
        const double py = ray.originy - circle->worldCOMy;
        a = ray.dirx * ray.dirx + ray.diry * ray.diry;
        b = 2 * (ray.dirx * px + ray.diry * py);
        c = px * px + py * py - circle->radius * circle->radius;
        d = b * b - 4 * a * c;
    }
    // The one root of a line that touches the circle.
    double touch() const { return -b / (2 * a); }
    // A negative discriminant gives NaN roots, which fail every test.
    double near() const { return (-b - std::sqrt(d)) / (2 * a); }
    double far() const { return (std::sqrt(d) - b) / (2 * a); }
};

}  // namespace

core::Ref<rigid::geom::RayResult> RI_Ray::circlesect(shape::RI_Circle* c, bool inner, double limit) {
    const CircleCrossing q(*this, c);
    if (q.d == 0) {
        const double t = q.touch();
        const bool exit = q.c <= 0;
        if (exit && !inner) return nullptr;
        if (!(t > 0 && t < limit && t <= maxdist)) return nullptr;
        return circleHit(c, t, exit);
    }
    // An entry ahead decides alone; only a ray starting inside can exit.
    const double t0 = q.near();
    if (t0 > 0) {
        if (t0 < limit && t0 <= maxdist) return circleHit(c, t0, false);
        return nullptr;
    }
    const double t1 = q.far();
    if (t1 > 0 && inner && t1 < limit && t1 <= maxdist) return circleHit(c, t1, true);
    return nullptr;
}

void RI_Ray::circlesect2(shape::RI_Circle* c, bool inner, rigid::geom::RayResultList* list) {
    const CircleCrossing q(*this, c);
    if (q.d == 0) {
        const double t = q.touch();
        const bool exit = q.c <= 0;
        if ((exit && !inner) || !(t > 0 && t <= maxdist)) return;
        insertByDistance(list, circleHit(c, t, exit));
        return;
    }
    const double t0 = q.near();
    if (t0 > 0 && t0 <= maxdist) insertByDistance(list, circleHit(c, t0, false));
    const double t1 = q.far();
    if (t1 > 0 && t1 <= maxdist && inner) insertByDistance(list, circleHit(c, t1, true));
}

bool RI_Ray::crossEdge(const shape::RI_Edge& e, bool inner, double eps, double& t, double& u) const {
    // Without inner hits only the edges that face the ray can be entered.
    if (!inner && !(e.gnormx * dirx + e.gnormy * diry < 0)) return false;
    const RI_Vec2& a = *e.gp0;
    const RI_Vec2& b = *e.gp1;
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double den = ey * dirx - ex * diry;
    if (!(den * den > eps)) return false;  // parallel
    const double ax = a.x - originx;
    const double ay = a.y - originy;
    t = (ey * ax - ex * ay) / den;
    u = (ax * diry - dirx * ay) / den;
    return u > -eps && u < 1 + eps;
}

core::Ref<rigid::geom::RayResult> RI_Ray::edgeHit(shape::RI_Polygon* p, const shape::RI_Edge& e, double t) const {
    double nx = e.gnormx;
    double ny = e.gnormy;
    const bool exit = nx * dirx + ny * diry > 0;
    if (exit) {
        nx = -nx;
        ny = -ny;
    }
    return RI_ConvexRayResult::getRay(RI_Vec2::takePublic(nx, ny, false), t, exit, p->wrapper());
}

core::Ref<rigid::geom::RayResult> RI_Ray::polysect(shape::RI_Polygon* p, bool inner, double limit) {
    const double eps = rigid::Config::epsilon;
    const shape::RI_Edge* best = nullptr;
    for (auto* node = p->edges->head; node; node = node->next) {
        const shape::RI_Edge& e = *node->elt;
        double t;
        double u;
        if (!crossEdge(e, inner, eps, t, u)) continue;
        // A later edge must be strictly nearer: of two crossings at one
        // distance the first in ring order stays.
        if (t > 0 && t < limit && t <= maxdist) {
            best = &e;
            limit = t;
        }
    }
    if (!best) return nullptr;
    return edgeHit(p, *best, limit);
}

void RI_Ray::polysect2(shape::RI_Polygon* p, bool inner, rigid::geom::RayResultList* list) {
    const double eps = rigid::Config::epsilon;
    const shape::RI_Edge* nearest = nullptr;
    const shape::RI_Edge* farthest = nullptr;
    double near = RI_Const::POSINF();
    double far = -1;
    for (auto* node = p->edges->head; node; node = node->next) {
        const shape::RI_Edge& e = *node->elt;
        double t;
        double u;
        if (!crossEdge(e, inner, eps, t, u)) continue;
        if (!(t > 0 && t <= maxdist)) continue;
        // A crossing between (or at) those kept already adds nothing: a ray
        // through a vertex is reported once.
        if (t >= near && t <= far) continue;
        if (t < near) {
            near = t;
            nearest = &e;
        }
        if (t > far) {
            far = t;
            farthest = &e;
        }
    }
    if (nearest) insertByDistance(list, edgeHit(p, *nearest, near));
    if (farthest && farthest != nearest) insertByDistance(list, edgeHit(p, *farthest, far));
}

void RI_Ray::insertByDistance(rigid::geom::RayResultList* list, const core::Ref<rigid::geom::RayResult>& hit) {
    const double distance = hit->ri_inner->toiDistance;
    auto& inner = *list->ri_inner->inner;
    util::RINode<rigid::geom::RayResult>* before = nullptr;
    for (auto* node = inner.head; node; before = node, node = node->next) {
        const rigid::geom::RayResult* kept = node->elt.get();
        if (kept && kept->ri_inner && kept->ri_inner->toiDistance > distance) break;
    }
    inner.insert(before, hit.get());
}

}  // namespace rigid_impl::geom

CORE_DEFINE_CLASS(rigid_impl::geom::RI_Ray, "rigid_impl.geom.RI_Ray", core::Object, [](core::ClassInfo& c) {
    using T = rigid_impl::geom::RI_Ray;
    c.field("maxdist", &T::maxdist);
    c.field("zip_dir", &T::zip_dir);
})
