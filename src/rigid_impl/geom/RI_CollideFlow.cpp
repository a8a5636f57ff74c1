// The fluid overlap: the area and centroid of the region two shapes share,
// which buoyancy and drag act on. Circles and convex polygons are handled
// exactly: two circles share a lens; two polygons a convex polygon, found by
// walking both boundaries; a circle and a polygon share a polygon (the walk
// along the polygon's boundary and the circle's chords) plus the circular
// segments beyond those chords.
//
// The boundary points are collected in `flowpoly`, the most recent at the
// front, so the list runs against the order of the walk; the area and centroid
// sums take that into account (the area is -S/2). Points made here come from
// the vector pool and go back to it when the list is emptied; polygon
// vertices are listed as themselves and stay with their polygon.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rigid/Config.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_CollideGeometry.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::geom {

using dynamics::RI_FluidArbiter;
using shape::RI_Edge;
using shape::RI_Polygon;
using shape::RI_Shape;
using util::RIList_RI_Vec2;
using namespace collide;

core::Ref<RIList_RI_Vec2> RI_Collide::flowpoly = core::make<RIList_RI_Vec2>();
core::Ref<RIList_RI_Vec2> RI_Collide::flowsegs = core::make<RIList_RI_Vec2>();

namespace {

// A polygon's world vertices and edges by index (vertex k starts edge k),
// with one flag per vertex or edge. The arrays are kept from call to call so
// that a resting fluid pair allocates nothing.
struct FlowPolygon {
    std::vector<RI_Vec2*> verts;
    std::vector<RI_Edge*> edges;
    std::vector<char> flag;

    void load(const RI_Polygon& p) {
        verts.clear();
        edges.clear();
        for (RI_Vec2* v = p.gverts->next.get(); v; v = v->next.get()) verts.push_back(v);
        for (auto* node = p.edges->head; node; node = node->next) edges.push_back(node->elt.get());
        flag.assign(verts.size(), 0);
    }
    int32_t size() const { return static_cast<int32_t>(verts.size()); }
    int32_t after(int32_t i) const { return i + 1 == size() ? 0 : i + 1; }
    bool anyFlag() const { return std::find(flag.begin(), flag.end(), 1) != flag.end(); }
    // The first vertex without its flag, -1 when every flag is set.
    int32_t firstUnflagged() const {
        for (int32_t i = 0; i < size(); ++i)
            if (!flag[i]) return i;
        return -1;
    }
};

FlowPolygon flowA;
FlowPolygon flowB;
// A circle's flags on the polygon's edges (the polygon's own flags mark its
// vertices inside the circle).
std::vector<char> flowEdgeFlags;

// The overlap region's boundary as it is walked: `flowpoly` with the first
// point of the call (F), against which every new point is tested for having
// come round again.
class FlowBoundary {
public:
    explicit FlowBoundary(RIList_RI_Vec2& poly) : poly_(poly) {}

    // Gives the points made here back to the pool; polygon vertices belong to
    // their ring, which marks them in use.
    static void empty(RIList_RI_Vec2& poly) {
        while (!poly.empty()) {
            core::Ref<RI_Vec2> p = poly.pop_unsafe();
            if (!p->_inuse) RI_Vec2::giveBack(p);
        }
    }

    // A point closes the boundary when it lies within 1e-4 of the first one
    // (the squared distance against epsilon itself).
    bool closes(double x, double y) const {
        return first_ && distanceSq(x, y, first_->x, first_->y) < rigid::Config::epsilon;
    }
    bool closes(const RI_Vec2& p) const { return closes(p.x, p.y); }

    void addVertex(RI_Vec2* v) {
        poly_.add(v);
        if (!first_) first_ = v;
    }
    RI_Vec2* addPoint(double x, double y) {
        core::Ref<RI_Vec2> p = RI_Vec2::get(x, y);
        p->_inuse = false;
        RI_Vec2* raw = poly_.add(p.get());
        if (!first_) first_ = raw;
        return raw;
    }
    RI_Vec2* last() const { return poly_.head->elt.get(); }
    RI_Vec2* first() const { return first_; }
    int32_t count() const { return poly_.length; }

    // The polygon's area and first moment from the list taken cyclically in
    // list order (against the walk, so S is minus twice the area).
    void sums(double& area, double& mx, double& my) const {
        double S = 0;
        double cx = 0;
        double cy = 0;
        const auto* head = poly_.head;
        const RI_Vec2* prev = poly_.back();
        for (const auto* node = head; node; node = node->next) {
            const RI_Vec2& p = *node->elt;
            const RI_Vec2& q = node->next ? *node->next->elt : *head->elt;
            S += p.x * (q.y - prev->y);
            const double c = p.x * q.y - q.x * p.y;
            cx += (p.x + q.x) * c;
            cy += (p.y + q.y) * c;
            prev = &p;
        }
        area = -0.5 * S;
        const double k = 1 / (0.5 * S * 6.0);
        mx = area * cx * k;
        my = area * cy * k;
    }

private:
    RIList_RI_Vec2& poly_;
    RI_Vec2* first_ = nullptr;
};

// Writes a result that has an area; a region of no area (shapes that only
// touch, a circle of radius 0) is no overlap, and its centroid would be 0/0.
bool report(RI_FluidArbiter* arb, double area, double cx, double cy) {
    if (!(area > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    arb->inject(area, cx, cy);
    return true;
}

bool wholeShape(RI_FluidArbiter* arb, RI_Shape* s) {
    s->validate_worldCOM();
    return report(arb, s->area, s->worldCOMx, s->worldCOMy);
}

// The circular segment of a circle of radius r cut off by a chord at signed
// distance h from the centre (the part beyond the chord): its area and the
// distance of its centroid from the centre.
void circularSegment(double r, double h, double& area, double& g) {
    const double kappa = std::clamp(h / r, -1.0, 1.0);
    const double sigma = std::sqrt(1 - kappa * kappa);
    const double theta = std::acos(kappa);
    area = (r * theta - h * sigma) * r;
    const double denom = theta - kappa * sigma;
    g = denom > 0 ? (r * (2.0 / 3.0) * sigma * sigma * sigma) / denom : r;
}

bool flowCircles(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    const double r1 = s1->circle->radius;
    const double r2 = s2->circle->radius;
    const double dx = s2->worldCOMx - s1->worldCOMx;
    const double dy = s2->worldCOMy - s1->worldCOMy;
    const double dsq = dx * dx + dy * dy;
    if (dsq > (r1 + r2) * (r1 + r2)) return false;
    const double eps = rigid::Config::epsilon;
    if (eps * eps > dsq) {
        RI_Shape* inner = r1 < r2 ? s1 : s2;
        return report(arb, inner->area, inner->worldCOMx, inner->worldCOMy);
    }
    const double D = std::sqrt(dsq);
    // The distances from each centre to the common chord.
    const double a = (D - (r2 * r2 - r1 * r1) * (1 / D)) * 0.5;
    const double b = D - a;
    if (a <= -r1) return report(arb, s1->area, s1->worldCOMx, s1->worldCOMy);
    if (b <= -r2) return report(arb, s2->area, s2->worldCOMx, s2->worldCOMy);
    double A1;
    double g1;
    double A2;
    double g2;
    circularSegment(r1, a, A1, g1);
    circularSegment(r2, b, A2, g2);
    const double total = A1 + A2;
    if (!(total > 0)) return false;
    const double t = (1 / D) * (((D - g2) * A2 + g1 * A1) / total);
    return report(arb, total, s1->worldCOMx + t * dx, s1->worldCOMy + t * dy);
}

// Flags the vertices of `verts` that lie outside some edge of `edges`; false
// when an edge separates the two. `inside` is set when no vertex was flagged
// (which is checked before the separation: a polygon flush inside the other
// is contained).
bool flagOutside(FlowPolygon& edges, FlowPolygon& verts, bool& inside) {
    const double eps = rigid::Config::epsilon;
    bool apart = false;
    for (const RI_Edge* e : edges.edges) {
        double m = RI_Const::LARGE;
        for (int32_t i = 0; i < verts.size(); ++i) {
            const double d = project(*e, *verts.verts[i]);
            if (d >= e->gprojection + eps) verts.flag[i] = 1;
            if (d < m) m = d;
        }
        if (m - e->gprojection > 0) {
            apart = true;
            break;
        }
    }
    inside = !verts.anyFlag();
    return !apart;
}

// Where the segment from p along d crosses the segment from w along e: the
// fractions s along the first and r along the second. False when the two
// run parallel (within epsilon).
bool crossing(const RI_Vec2& p, double dx, double dy, const RI_Vec2& w, double ex, double ey, double& s, double& r) {
    const double eps = rigid::Config::epsilon;
    const double X = ey * dx - ex * dy;
    if (!(eps * eps < X * X)) return false;
    r = (dy * (w.x - p.x) - dx * (w.y - p.y)) / X;
    s = ((w.x - p.x) * ey - (w.y - p.y) * ex) / X;
    return true;
}

// Strictly inside a segment, its ends (within epsilon) excluded.
bool withinSegment(double f) { return rigid::Config::epsilon < f && f < 1 - rigid::Config::epsilon; }

// Where the segment from `from` to `to` leaves polygon `p`, searching its
// edges once round from edge `start`: the k-th hit (or the last one found)
// whose position along the edge does not go back. False with no hit.
bool leaving(const FlowPolygon& p, int32_t start, const RI_Vec2& from, const RI_Vec2& to, int32_t k, double& hx,
             double& hy, int32_t& edge) {
    double prevU = -1.0;
    int32_t hits = 0;
    for (int32_t n = 0, i = start; n < p.size(); ++n, i = p.after(i)) {
        const RI_Vec2& w = *p.verts[i];
        const RI_Vec2& w2 = *p.verts[p.after(i)];
        double t;
        double u;
        if (!crossing(from, to.x - from.x, to.y - from.y, w, w2.x - w.x, w2.y - w.y, t, u)) continue;
        if (!(withinSegment(u) && withinSegment(t) && u >= prevU)) continue;
        prevU = u;
        hx = w.x + u * (w2.x - w.x);
        hy = w.y + u * (w2.y - w.y);
        edge = i;
        if (++hits == k) break;
    }
    return hits > 0;
}

// With every vertex of both polygons outside the other, the boundary starts
// where an edge of the first crosses an edge of the second: the crossing
// nearest the start of the first such edge of the first polygon.
bool crossingStart(const FlowPolygon& pa, const FlowPolygon& pb, double& px, double& py, int32_t& ia, int32_t& ib) {
    for (int32_t i = 0; i < pa.size(); ++i) {
        const RI_Vec2& a = *pa.verts[i];
        const RI_Vec2& b = *pa.verts[pa.after(i)];
        double best = 2.0;
        for (int32_t j = 0; j < pb.size(); ++j) {
            const RI_Vec2& w = *pb.verts[j];
            const RI_Vec2& w2 = *pb.verts[pb.after(j)];
            double s;
            double r;
            if (!crossing(a, b.x - a.x, b.y - a.y, w, w2.x - w.x, w2.y - w.y, s, r)) continue;
            if (withinSegment(s) && withinSegment(r) && s < best) {
                best = s;
                ib = j;
            }
        }
        if (best < 2.0) {
            px = a.x + best * (b.x - a.x);
            py = a.y + best * (b.y - a.y);
            ia = i;
            return true;
        }
    }
    return false;
}

// The second polygon cut down by the first one's edges, one half-plane at a
// time: the shared region of two convex polygons when the boundary walk
// cannot follow it (edges that lie along one another give the walk no
// crossing to turn at). Points that repeat or line up add nothing to the
// area sums.
struct Clipper {
    std::vector<double> in;
    std::vector<double> out;

    bool region(const FlowPolygon& a, const FlowPolygon& b, double& area, double& cx, double& cy) {
        in.clear();
        for (const RI_Vec2* v : b.verts) {
            in.push_back(v->x);
            in.push_back(v->y);
        }
        for (const RI_Edge* e : a.edges) {
            out.clear();
            const size_t n = in.size() / 2;
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                const double px = in[2 * i];
                const double py = in[2 * i + 1];
                const double qx = in[2 * j];
                const double qy = in[2 * j + 1];
                const double dp = e->gnormx * px + e->gnormy * py - e->gprojection;
                const double dq = e->gnormx * qx + e->gnormy * qy - e->gprojection;
                if (dp <= 0) {
                    out.push_back(px);
                    out.push_back(py);
                }
                if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
                    const double t = dp / (dp - dq);
                    out.push_back(px + t * (qx - px));
                    out.push_back(py + t * (qy - py));
                }
            }
            in.swap(out);
            if (in.size() < 6) return false;
        }
        const size_t n = in.size() / 2;
        double twice = 0;
        double mx = 0;
        double my = 0;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const double c = in[2 * i] * in[2 * j + 1] - in[2 * j] * in[2 * i + 1];
            twice += c;
            mx += (in[2 * i] + in[2 * j]) * c;
            my += (in[2 * i + 1] + in[2 * j + 1]) * c;
        }
        area = 0.5 * twice;
        if (!(area > 0)) return false;
        cx = mx / (3 * twice);
        cy = my / (3 * twice);
        return true;
    }
};

Clipper flowClipper;

bool flowPolygons(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    FlowPolygon& A = flowA;
    FlowPolygon& B = flowB;
    A.load(*s1->polygon);
    B.load(*s2->polygon);
    if (A.size() < 3 || B.size() < 3) return false;
    bool inside = false;
    const bool meet1 = flagOutside(A, B, inside);
    if (inside) return wholeShape(arb, s2);
    if (!meet1) return false;
    const bool meet2 = flagOutside(B, A, inside);
    if (inside) return wholeShape(arb, s1);
    if (!meet2) return false;

    RIList_RI_Vec2& poly = *RI_Collide::flowpoly;
    FlowBoundary::empty(poly);
    FlowBoundary walk(poly);
    // The walk's state: the polygon walked (0 for s1, 1 for s2), the current
    // vertex of each, and which hit of the next search to take.
    FlowPolygon* sides[2] = {&A, &B};
    int32_t cur[2] = {0, 0};
    int32_t side;
    int32_t k = 1;
    if (const int32_t i = B.firstUnflagged(); i >= 0) {
        walk.addVertex(B.verts[i]);
        side = 1;
        cur[1] = i;
    } else if (const int32_t j = A.firstUnflagged(); j >= 0) {
        walk.addVertex(A.verts[j]);
        side = 0;
        cur[0] = j;
    } else {
        double px;
        double py;
        // Every flag is set, so the indices only name where the walk stands.
        if (!crossingStart(A, B, px, py, cur[0], cur[1])) {
            double area;
            double cx;
            double cy;
            return flowClipper.region(A, B, area, cx, cy) && report(arb, area, cx, cy);
        }
        walk.addPoint(px, py);
        side = 0;
        k = 2;
    }

    // Each step adds a point or ends the walk; the bound only stops a walk
    // that rounding keeps from closing.
    for (int32_t steps = 4 * (A.size() + B.size()) + 8; steps > 0; --steps) {
        FlowPolygon& own = *sides[side];
        const FlowPolygon& other = *sides[1 - side];
        cur[side] = own.after(cur[side]);
        RI_Vec2* c = own.verts[cur[side]];
        if (!own.flag[cur[side]]) {
            if (walk.closes(*c)) break;
            walk.addVertex(c);
            k = 1;
            continue;
        }
        double hx;
        double hy;
        int32_t edge;
        if (!leaving(other, cur[1 - side], *walk.last(), *c, k, hx, hy, edge)) break;
        if (walk.closes(hx, hy)) break;
        walk.addPoint(hx, hy);
        cur[1 - side] = edge;
        side = 1 - side;
        k = 2;
    }

    bool flows = false;
    if (walk.count() >= 3) {
        double area;
        double mx;
        double my;
        walk.sums(area, mx, my);
        flows = report(arb, area, mx / area, my / area);
    }
    FlowBoundary::empty(poly);
    if (!flows) {
        // The walk found no region: either there is none (the shapes touch),
        // or edges along one another left it without a turn.
        double area;
        double cx;
        double cy;
        if (flowClipper.region(A, B, area, cx, cy)) flows = report(arb, area, cx, cy);
    }
    return flows;
}

// The two crossings of the segment from p to e with a circle (centre q,
// radius r): parameters t1 (near) and t2 (far) along the segment, and the
// discriminant.
struct CircleCrossings {
    double dx, dy, beta, dd, delta;

    CircleCrossings(double px, double py, double ex, double ey, double qx, double qy, double r) {
        const double fx = px - qx;
        const double fy = py - qy;
        dx = ex - px;
        dy = ey - py;
        beta = 2 * (fx * dx + fy * dy);
        dd = dx * dx + dy * dy;
        delta = beta * beta - (fx * fx + fy * fy - r * r) * 4 * dd;
    }
    double root() const { return std::sqrt(std::max(delta, 0.0)); }
    double near() const { return (-beta - root()) / (2 * dd); }
    double far() const { return (root() - beta) / (2 * dd); }
    // The crossing out of (or into) the circle from a point inside (or on)
    // it: the near root unless it lies at the start.
    double across() const {
        const double t = near();
        return t < rigid::Config::epsilon ? far() : t;
    }
};

// How a circle lies against a polygon's edges.
enum class CircleReach {
    Apart,   // beyond an edge, or with a depth that is not a number
    Inside,  // reaching across no edge: wholly inside
    Across,  // reaching across the edges flagged
};

// E: the edges of P the circle (centre q, radius r) reaches across; deepest:
// the edge the centre lies deepest behind.
CircleReach reachedEdges(const FlowPolygon& P, double qx, double qy, double r, std::vector<char>& E, int32_t& deepest) {
    const double eps = rigid::Config::epsilon;
    const int32_t n = P.size();
    E.assign(n, 0);
    // The search for the deepest edge starts below every number, not at
    // -LARGE: a circle whose radius passes LARGE puts every edge's depth
    // below -LARGE, and the corner test needs an edge.
    deepest = -1;
    double most = RI_Const::NEGINF();
    for (int32_t k = 0; k < n; ++k) {
        const RI_Edge& e = *P.edges[k];
        const double nq = e.gnormx * qx + e.gnormy * qy;
        if (nq > e.gprojection + r) return CircleReach::Apart;
        if (nq + r > eps + e.gprojection) E[k] = 1;
        const double s = nq - (e.gprojection + r);
        if (s > most) {
            most = s;
            deepest = k;
        }
    }
    if (std::find(E.begin(), E.end(), 1) == E.end()) return CircleReach::Inside;
    // An edge the circle reaches has a depth that is a number, unless its
    // sums overflowed to infinities: no overlap is measured then.
    return deepest < 0 ? CircleReach::Apart : CircleReach::Across;
}

// The centre lies beyond a corner of the deepest edge, farther than r from it.
bool beyondCorner(const FlowPolygon& P, int32_t deepest, double qx, double qy, double rr) {
    const RI_Edge& e = *P.edges[deepest];
    const RI_Vec2& a = *P.verts[deepest];
    const RI_Vec2& b = *P.verts[P.after(deepest)];
    const double tq = tau(e, qx, qy);
    const double ta = tau(e, a.x, a.y);
    if (ta >= tq && rr < distanceSq(a.x, a.y, qx, qy)) return true;
    return ta < tq && tq >= tau(e, b.x, b.y) && rr < distanceSq(b.x, b.y, qx, qy);
}

// Flags the vertices of P inside the circle; answers the last of them (-1
// for none).
int32_t flagVerticesInside(FlowPolygon& P, double qx, double qy, double rr) {
    std::vector<char>& I = P.flag;
    int32_t lastInside = -1;
    for (int32_t i = 0; i < P.size(); ++i) {
        I[i] = rr >= distanceSq(P.verts[i]->x, P.verts[i]->y, qx, qy) ? 1 : 0;
        if (I[i]) lastInside = i;
    }
    return lastInside;
}

// Walks the boundary of the region the circle and P share into walk: the
// vertices inside the circle, the crossings of the edges E with it, and
// each arc between two points as its chord's ends in segs.
void walkCircleRegion(const FlowPolygon& P, const std::vector<char>& E, int32_t lastInside, double qx, double qy,
                      double r, FlowBoundary& walk, RIList_RI_Vec2& segs) {
    const double eps = rigid::Config::epsilon;
    const int32_t n = P.size();
    const std::vector<char>& I = P.flag;
    // Mode 1 walks vertices inside the circle, mode 2 the edges outside it.
    bool inCircle = lastInside >= 0;
    int32_t c = inCircle ? lastInside : 0;
    if (inCircle) walk.addVertex(P.verts[c]);
    // An arc of the circle joins the last point to the new one.
    auto addArcTo = [&](double px, double py) {
        RI_Vec2* from = walk.last();
        RI_Vec2* to = walk.addPoint(px, py);
        segs.add(from);
        segs.add(to);
    };

    bool walking = true;
    for (int32_t steps = 4 * n + 8; walking && steps > 0; --steps) {
        if (inCircle) {
            const int32_t j = P.after(c);
            RI_Vec2* e = P.verts[j];
            if (I[j]) {
                if (walk.closes(*e)) break;
                walk.addVertex(e);
                c = j;
                continue;
            }
            const RI_Vec2& from = *walk.last();
            const CircleCrossings x(from.x, from.y, e->x, e->y, qx, qy, r);
            const double t = x.across();
            const double px = from.x + t * x.dx;
            const double py = from.y + t * x.dy;
            if (walk.closes(px, py)) break;
            walk.addPoint(px, py);
            c = j;
            inCircle = false;
            continue;
        }
        // One turn round the edges from c, then the walk is over.
        walking = false;
        for (int32_t m = 0, k = c; m < n; ++m, k = P.after(k)) {
            if (!E[k]) continue;
            const RI_Vec2& a = *P.verts[k];
            const int32_t kb = P.after(k);
            const RI_Vec2& b = *P.verts[kb];
            const CircleCrossings x(a.x, a.y, b.x, b.y, qx, qy, r);
            if (I[kb]) {
                const double t = x.across();
                const double px = a.x + t * x.dx;
                const double py = a.y + t * x.dy;
                if (walk.closes(px, py)) break;
                addArcTo(px, py);
                c = k;
                inCircle = true;
                walking = true;
                break;
            }
            double t1;
            double t2;
            bool two = false;
            if (x.delta * x.delta >= eps) {
                t1 = x.near();
                t2 = x.far();
                two = true;
            } else if (x.delta >= 0) {
                t1 = t2 = x.beta / (x.dd * -2.0);
            } else {
                t1 = t2 = 10.0;
            }
            if (!(t1 < 1 - eps && eps < t2)) continue;
            const double p1x = a.x + t1 * x.dx;
            const double p1y = a.y + t1 * x.dy;
            if (walk.closes(p1x, p1y)) break;
            if (walk.count() > 0)
                addArcTo(p1x, p1y);
            else
                walk.addPoint(p1x, p1y);
            if (two) walk.addPoint(a.x + t2 * x.dx, a.y + t2 * x.dy);
        }
    }
}

// Measures the region walked (its polygon plus the circular segments over
// its chords in segs) and reports it to arb; true when it flows.
bool reportCircleRegion(const FlowPolygon& P, const RI_Shape* s1, int32_t lastInside, double qx, double qy, double r,
                        FlowBoundary& walk, RIList_RI_Vec2& segs, RI_FluidArbiter* arb) {
    bool flows = false;
    const int32_t count = walk.count();
    if (count == 1) {
        // A single point: the circle touches the boundary from inside, or
        // only a corner from outside.
        bool outside = false;
        for (const RI_Edge* e : P.edges)
            if (e->gnormx * qx + e->gnormy * qy > e->gprojection) outside = true;
        flows = !outside && report(arb, s1->area, qx, qy);
    } else if (count >= 2) {
        double area = 0;
        double mx = 0;
        double my = 0;
        if (count >= 3) walk.sums(area, mx, my);
        // The arc from the last point back to the first closes the boundary
        // of two points, and of a walk that met no vertex inside the circle
        // (it starts and ends on an arc).
        if (count == 2 || lastInside < 0) {
            segs.add(walk.last());
            segs.add(walk.first());
        }
        while (!segs.empty()) {
            core::Ref<RI_Vec2> a = segs.pop_unsafe();
            core::Ref<RI_Vec2> b = segs.pop_unsafe();
            const double len = std::sqrt(distanceSq(a->x, a->y, b->x, b->y));
            if (!(len > 0)) continue;
            const double mxu = -(b->y - a->y) / len;
            const double myu = (b->x - a->x) / len;
            const double h = mxu * ((a->x + b->x) * 0.5 - qx) + myu * ((a->y + b->y) * 0.5 - qy);
            double A;
            double g;
            circularSegment(r, h, A, g);
            area += A;
            mx += A * (qx + g * mxu);
            my += A * (qy + g * myu);
        }
        flows = area > 0 && report(arb, area, mx / area, my / area);
    }
    return flows;
}

bool flowCirclePolygon(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    const double qx = s1->worldCOMx;
    const double qy = s1->worldCOMy;
    const double r = s1->circle->radius;
    const double rr = r * r;
    FlowPolygon& P = flowB;
    P.load(*s2->polygon);
    if (P.size() < 3) return false;
    std::vector<char>& E = flowEdgeFlags;
    int32_t deepest;
    const CircleReach reach = reachedEdges(P, qx, qy, r, E, deepest);
    if (reach == CircleReach::Apart) return false;
    if (reach == CircleReach::Inside) return report(arb, s1->area, qx, qy);
    if (beyondCorner(P, deepest, qx, qy, rr)) return false;
    const int32_t lastInside = flagVerticesInside(P, qx, qy, rr);
    if (std::find(P.flag.begin(), P.flag.end(), 0) == P.flag.end()) return wholeShape(arb, s2);

    RIList_RI_Vec2& poly = *RI_Collide::flowpoly;
    RIList_RI_Vec2& segs = *RI_Collide::flowsegs;
    FlowBoundary::empty(poly);
    segs.clear();
    FlowBoundary walk(poly);
    walkCircleRegion(P, E, lastInside, qx, qy, r, walk, segs);
    const bool flows = reportCircleRegion(P, s1, lastInside, qx, qy, r, walk, segs, arb);
    segs.clear();
    FlowBoundary::empty(poly);
    return flows;
}

}  // namespace

bool RI_Collide::flowCollide(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    if (s2->type == util::RI_Flags::id_ShapeType_CIRCLE) return flowCircles(s1, s2, arb);
    if (s1->type == util::RI_Flags::id_ShapeType_CIRCLE) return flowCirclePolygon(s1, s2, arb);
    return flowPolygons(s1, s2, arb);
}

}  // namespace rigid_impl::geom
