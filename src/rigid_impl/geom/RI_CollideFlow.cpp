// The overlap of a fluid pair: the area and centroid of the region where the
// two shapes overlap, for buoyancy and drag. Two circles overlap in a lens;
// two convex polygons in a convex polygon found by walking both boundaries;
// a circle and a polygon in a polygon plus the circular segments cut off by
// its chords along the circle.
//
// The boundary points and arcs are kept in scratch arrays that keep their
// capacity from call to call, so a resting fluid pair allocates nothing.
// Points are added at the front of the boundary: the sums below walk it
// from the most recent point back to the first.
#include <cmath>
#include <cstddef>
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
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::geom {

using dynamics::RI_FluidArbiter;
using shape::RI_Edge;
using shape::RI_Polygon;
using shape::RI_Shape;
using namespace collide;

namespace {

struct P {
    double x, y;
};

// The scratch of one call (the operation is not re-entrant).
struct Scratch {
    std::vector<P> poly;  // in the order added; the boundary is read backwards
    std::vector<P> segs;  // arcs as pairs (from, to), a stack
    std::vector<P> v1, v2;
    std::vector<const RI_Edge*> e1, e2;
    std::vector<char> f1, f2;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void loadPolygon(const RI_Polygon& p, std::vector<P>& verts, std::vector<const RI_Edge*>& edges) {
    verts.clear();
    edges.clear();
    for (const RI_Vec2* v = firstVertex(p); v; v = v->next.get()) verts.push_back({v->x, v->y});
    for (auto* node = p.edges->head; node; node = node->next) edges.push_back(node->elt.get());
}

// The boundary being built, with its first point and the closing rule.
class Boundary {
public:
    explicit Boundary(std::vector<P>& points) : _points(points) { _points.clear(); }
    bool empty() const { return _points.empty(); }
    size_t size() const { return _points.size(); }
    const P& last() const { return _points.back(); }
    bool closes(const P& p) const {
        if (_points.empty()) return false;
        const P& f = _points.front();
        return distanceSq(p.x, p.y, f.x, f.y) < rigid::Config::epsilon;
    }
    void add(const P& p) { _points.push_back(p); }
    // Twice the signed area (S) and the first moments' sums, over the list
    // order (most recent first).
    void sums(double& S, double& mx, double& my) const {
        S = mx = my = 0;
        const size_t n = _points.size();
        auto at = [&](size_t i) -> const P& { return _points[n - 1 - (i % n)]; };
        for (size_t i = 0; i < n; ++i) {
            const P& a = at(i);
            const P& b = at(i + 1);
            const P& prev = at(i + n - 1);
            S += a.x * (b.y - prev.y);
            const double c = a.x * b.y - b.x * a.y;
            mx += (a.x + b.x) * c;
            my += (a.y + b.y) * c;
        }
    }

private:
    std::vector<P>& _points;
};

void whole(RI_Shape* s, RI_FluidArbiter* arb) {
    s->validate_worldCOM();
    arb->overlap = s->area;
    arb->centroidx = s->worldCOMx;
    arb->centroidy = s->worldCOMy;
}

bool circleCircle(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    const double eps = rigid::Config::epsilon;
    const double r1 = s1->circle->radius;
    const double r2 = s2->circle->radius;
    const double dx = s2->worldCOMx - s1->worldCOMx;
    const double dy = s2->worldCOMy - s1->worldCOMy;
    const double dsq = dx * dx + dy * dy;
    if (dsq > (r1 + r2) * (r1 + r2)) return false;
    if (eps * eps > dsq) {
        RI_Shape* smaller = r1 < r2 ? s1 : s2;
        arb->overlap = smaller->area;
        arb->centroidx = smaller->worldCOMx;
        arb->centroidy = smaller->worldCOMy;
        return true;
    }
    const double D = std::sqrt(dsq);
    const double a = (D - (r2 * r2 - r1 * r1) * (1 / D)) * 0.5;
    const double b = D - a;
    if (a <= -r1) {
        arb->overlap = s1->area;
        arb->centroidx = s1->worldCOMx;
        arb->centroidy = s1->worldCOMy;
        return true;
    }
    if (b <= -r2) {
        arb->overlap = s2->area;
        arb->centroidx = s2->worldCOMx;
        arb->centroidy = s2->worldCOMy;
        return true;
    }
    auto segment = [](double h, double r, double& area, double& g) {
        const double k = h / r;
        const double s = std::sqrt(1 - k * k);
        const double t = std::acos(k);
        area = (r * t - h * s) * r;
        g = (r * 2 / 3 * s * s * s) / (t - k * s);
    };
    double A1, g1, A2, g2;
    segment(a, r1, A1, g1);
    segment(b, r2, A2, g2);
    // Circles that only touch overlap in no area: no flow.
    if (!(A1 + A2 > 0)) return false;
    arb->overlap = A1 + A2;
    const double t = (1 / D) * (((D - g2) * A2 + g1 * A1) / (A1 + A2));
    arb->centroidx = s1->worldCOMx + t * dx;
    arb->centroidy = s1->worldCOMy + t * dy;
    return true;
}

// Flags the vertices of `verts` outside some edge of `edges`; false when an
// edge separates the two (the loop stops there).
bool flagOutside(const std::vector<const RI_Edge*>& edges, const std::vector<P>& verts, std::vector<char>& flags,
                 bool& any) {
    const double eps = rigid::Config::epsilon;
    flags.assign(verts.size(), 0);
    any = false;
    for (const RI_Edge* e : edges) {
        double m = RI_Const::LARGE;
        for (size_t i = 0; i < verts.size(); ++i) {
            const double d = e->gnormx * verts[i].x + e->gnormy * verts[i].y;
            if (d >= e->gprojection + eps) {
                flags[i] = 1;
                any = true;
            }
            if (d < m) m = d;
        }
        if (m - e->gprojection > 0) return false;
    }
    return true;
}

struct Side {
    std::vector<P>* v;
    std::vector<char>* flags;
    size_t c = 0;  // the current vertex
    size_t i = 0;  // the current flag index
};

bool polygonPolygon(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    const double eps = rigid::Config::epsilon;
    Scratch& w = scratch();
    loadPolygon(*s1->polygon, w.v1, w.e1);
    loadPolygon(*s2->polygon, w.v2, w.e2);
    bool anyB, anyA;
    const bool apart1 = !flagOutside(w.e1, w.v2, w.f2, anyB);
    if (!anyB) {
        whole(s2, arb);
        return true;
    }
    if (apart1) return false;
    const bool apart2 = !flagOutside(w.e2, w.v1, w.f1, anyA);
    if (!anyA) {
        whole(s1, arb);
        return true;
    }
    if (apart2) return false;

    Boundary poly(w.poly);
    Side sides[2] = {{&w.v1, &w.f1}, {&w.v2, &w.f2}};
    int on = 0;
    int k = 1;
    auto firstUnflagged = [](const std::vector<char>& flags) -> size_t {
        for (size_t i = 0; i < flags.size(); ++i)
            if (!flags[i]) return i;
        return flags.size();
    };
    const size_t in2 = firstUnflagged(w.f2);
    const size_t in1 = firstUnflagged(w.f1);
    if (in2 < w.v2.size()) {
        poly.add(w.v2[in2]);
        on = 1;
        sides[1].c = sides[1].i = in2;
    } else if (in1 < w.v1.size()) {
        poly.add(w.v1[in1]);
        on = 0;
        sides[0].c = sides[0].i = in1;
    } else {
        // No corner inside the other: start where the edges first cross.
        double best = 2.0;
        size_t at1 = 0, at2 = 0;
        bool found = false;
        const size_t n1 = w.v1.size(), n2 = w.v2.size();
        for (size_t a = 0; a < n1 && !found; ++a) {
            const P& pa = w.v1[a];
            const P& pb = w.v1[(a + 1) % n1];
            const double d1x = pb.x - pa.x, d1y = pb.y - pa.y;
            for (size_t b = 0; b < n2; ++b) {
                const P& pw = w.v2[b];
                const P& pw2 = w.v2[(b + 1) % n2];
                const double d2x = pw2.x - pw.x, d2y = pw2.y - pw.y;
                const double X = d1y * d2x - d1x * d2y;
                if (!(eps * eps < X * X)) continue;
                const double s = (d2y * (pa.x - pw.x) - d2x * (pa.y - pw.y)) / X;
                const double r = ((pa.x - pw.x) * d1y - (pa.y - pw.y) * d1x) / X;
                if (eps < s && s < 1 - eps && eps < r && r < 1 - eps && s < best) {
                    best = s;
                    at1 = a;
                    at2 = b;
                    found = true;
                }
            }
        }
        // Rounding alone leads here: report no overlap.
        if (!found) return false;
        const P& pa = w.v1[at1];
        const P& pb = w.v1[(at1 + 1) % n1];
        poly.add({pa.x + best * (pb.x - pa.x), pa.y + best * (pb.y - pa.y)});
        on = 0;
        sides[0].c = at1;
        sides[1].c = at2;
        sides[0].i = sides[1].i = 0;
        k = 2;
    }

    // Every step adds a point or ends; a boundary longer than all corners and
    // crossings together can only come from rounding.
    const size_t limit = 4 * (w.v1.size() + w.v2.size()) + 8;
    for (size_t guard = 0; guard < limit; ++guard) {
        Side& me = sides[on];
        Side& other = sides[1 - on];
        const std::vector<P>& mv = *me.v;
        const std::vector<P>& ov = *other.v;
        me.c = (me.c + 1) % mv.size();
        me.i = (me.i + 1) % mv.size();
        const P c = mv[me.c];
        if (!(*me.flags)[me.i]) {
            if (poly.closes(c)) break;
            poly.add(c);
            k = 1;
            continue;
        }
        const P last = poly.last();
        const double Dx = c.x - last.x, Dy = c.y - last.y;
        int hits = 0;
        double hitU = -1.0;
        size_t hitEdge = 0;
        const size_t n = ov.size();
        for (size_t step = 0; step < n; ++step) {
            const size_t e = (other.c + step) % n;
            const P& pw = ov[e];
            const P& pw2 = ov[(e + 1) % n];
            const double Ex = pw2.x - pw.x, Ey = pw2.y - pw.y;
            const double X = Ey * Dx - Ex * Dy;
            if (!(eps * eps < X * X)) continue;
            const double u = (Dy * (pw.x - last.x) - Dx * (pw.y - last.y)) / X;
            const double t = ((pw.x - last.x) * Ey - (pw.y - last.y) * Ex) / X;
            if (eps < u && u < 1 - eps && eps < t && t < 1 - eps && u >= hitU) {
                hitU = u;
                hitEdge = e;
                if (++hits == k) break;
            }
        }
        if (hits == 0) break;
        const P& pw = ov[hitEdge];
        const P& pw2 = ov[(hitEdge + 1) % n];
        const P hit{pw.x + hitU * (pw2.x - pw.x), pw.y + hitU * (pw2.y - pw.y)};
        if (poly.closes(hit)) break;
        poly.add(hit);
        other.c = hitEdge;
        other.i = hitEdge;
        on = 1 - on;
        k = 2;
    }

    if (poly.size() < 3) return false;
    double S, mx, my;
    poly.sums(S, mx, my);
    const double area = -0.5 * S;
    if (!(area > 0)) return false;
    arb->overlap = area;
    const double f = 1 / (0.5 * S * 6.0);
    arb->centroidx = mx * f;
    arb->centroidy = my * f;
    return true;
}

// The two crossings of the segment p -> e with the circle (centre q, radius
// r): Δ, and the parameters of the near and the far root.
struct Crossing {
    double dx, dy, dd, beta, delta;
    double near() const { return (-beta - std::sqrt(delta)) / (2 * dd); }
    double far() const { return (std::sqrt(delta) - beta) / (2 * dd); }
};

Crossing crossing(const P& p, const P& e, double qx, double qy, double r) {
    Crossing c;
    const double fx = p.x - qx, fy = p.y - qy;
    c.dx = e.x - p.x;
    c.dy = e.y - p.y;
    c.dd = c.dx * c.dx + c.dy * c.dy;
    c.beta = 2 * (fx * c.dx + fy * c.dy);
    c.delta = c.beta * c.beta - (fx * fx + fy * fy - r * r) * 4 * c.dd;
    return c;
}

bool circlePolygon(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    const double eps = rigid::Config::epsilon;
    Scratch& w = scratch();
    loadPolygon(*s2->polygon, w.v2, w.e2);
    const std::vector<P>& v = w.v2;
    const size_t n = v.size();
    const double qx = s1->worldCOMx, qy = s1->worldCOMy;
    const double r = s1->circle->radius;
    std::vector<char>& E = w.f1;
    std::vector<char>& I = w.f2;
    E.assign(n, 0);
    bool anyE = false;
    double most = -RI_Const::LARGE;
    size_t kept = 0;
    for (size_t k = 0; k < n; ++k) {
        const RI_Edge& e = *w.e2[k];
        const double d = e.gnormx * qx + e.gnormy * qy;
        if (d > e.gprojection + r) return false;
        if (d + r > eps + e.gprojection) {
            E[k] = 1;
            anyE = true;
        }
        if (d - (e.gprojection + r) > most) {
            most = d - (e.gprojection + r);
            kept = k;
        }
    }
    if (!anyE) {
        arb->overlap = s1->area;
        arb->centroidx = qx;
        arb->centroidy = qy;
        return true;
    }
    {
        const RI_Edge& e = *w.e2[kept];
        const P& a = v[kept];
        const P& b = v[(kept + 1) % n];
        const double tq = tau(e, qx, qy);
        const double ta = tau(e, a.x, a.y);
        if (ta >= tq && r * r < distanceSq(a.x, a.y, qx, qy)) return false;
        if (ta < tq && tq >= tau(e, b.x, b.y) && r * r < distanceSq(b.x, b.y, qx, qy)) return false;
    }
    I.assign(n, 0);
    bool all = true;
    size_t L = n;
    for (size_t i = 0; i < n; ++i) {
        I[i] = r * r >= distanceSq(v[i].x, v[i].y, qx, qy);
        if (I[i])
            L = i;
        else
            all = false;
    }
    if (all) {
        whole(s2, arb);
        return true;
    }

    Boundary poly(w.poly);
    std::vector<P>& segs = w.segs;
    segs.clear();
    auto pushArc = [&segs](const P& from, const P& to) {
        segs.push_back(from);
        segs.push_back(to);
    };
    bool inside = L < n;
    size_t c = inside ? L : 0;
    if (inside) poly.add(v[L]);

    const size_t limit = 4 * n + 8;
    bool done = false;
    for (size_t guard = 0; guard < limit && !done; ++guard) {
        if (inside) {
            const size_t j = (c + 1) % n;
            const P& e = v[j];
            if (I[j]) {
                if (poly.closes(e)) break;
                poly.add(e);
                c = j;
                continue;
            }
            const P last = poly.last();
            const Crossing x = crossing(last, e, qx, qy, r);
            double t = x.near();
            if (t < eps) t = x.far();
            const P p{last.x + t * x.dx, last.y + t * x.dy};
            if (poly.closes(p)) break;
            poly.add(p);
            c = j;
            inside = false;
            continue;
        }
        // Outside: one turn over the edges from c.
        bool switched = false;
        for (size_t step = 0; step < n; ++step) {
            const size_t k = (c + step) % n;
            if (!E[k]) continue;
            const P& a = v[k];
            const P& b = v[(k + 1) % n];
            const Crossing x = crossing(a, b, qx, qy, r);
            if (I[(k + 1) % n]) {
                double t = x.near();
                if (t < eps) t = x.far();
                const P p{a.x + t * x.dx, a.y + t * x.dy};
                if (poly.closes(p)) {
                    done = true;
                    break;
                }
                pushArc(poly.last(), p);
                poly.add(p);
                c = k;
                inside = true;
                switched = true;
                break;
            }
            double t1, t2;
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
            if (t1 < 1 - eps && eps < t2) {
                const P p1{a.x + t1 * x.dx, a.y + t1 * x.dy};
                if (poly.closes(p1)) {
                    done = true;
                    break;
                }
                if (!poly.empty()) pushArc(poly.last(), p1);
                poly.add(p1);
                if (two) poly.add({a.x + t2 * x.dx, a.y + t2 * x.dy});
            }
        }
        if (!switched) break;
    }

    if (poly.empty()) return false;
    if (poly.size() == 1) {
        for (const RI_Edge* e : w.e2)
            if (e->gnormx * qx + e->gnormy * qy > e->gprojection) return false;
        arb->overlap = s1->area;
        arb->centroidx = qx;
        arb->centroidy = qy;
        return true;
    }
    double area = 0, mx = 0, my = 0;
    if (poly.size() == 2) {
        // The front (most recent) point first, then the other.
        pushArc(w.poly[1], w.poly[0]);
    } else {
        double S, sx, sy;
        poly.sums(S, sx, sy);
        area = -0.5 * S;
        const double f = area / (0.5 * S * 6.0);
        mx = sx * f;
        my = sy * f;
    }
    // Arcs were pushed as (from, to) and are read back as a = to, b = from.
    for (size_t i = segs.size(); i >= 2; i -= 2) {
        const P& a = segs[i - 1];
        const P& b = segs[i - 2];
        const double len = std::sqrt(distanceSq(a.x, a.y, b.x, b.y));
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        const double mxn = -uy, myn = ux;
        const double h = mxn * ((a.x + b.x) * 0.5 - qx) + myn * ((a.y + b.y) * 0.5 - qy);
        const double k = h / r;
        const double s = std::sqrt(1 - k * k);
        const double th = std::acos(k);
        const double A = (r * th - h * s) * r;
        const double g = (r * 2 / 3 * s * s * s) / (th - k * s);
        area += A;
        mx += A * (qx + g * mxn);
        my += A * (qy + g * myn);
    }
    segs.clear();
    if (!(area > 0)) return false;
    arb->overlap = area;
    arb->centroidx = mx * (1 / area);
    arb->centroidy = my * (1 / area);
    return true;
}

}  // namespace

bool RI_Collide::flowCollide(RI_Shape* s1, RI_Shape* s2, RI_FluidArbiter* arb) {
    if (s2->type != util::RI_Flags::id_ShapeType_POLYGON) return circleCircle(s1, s2, arb);
    if (s1->type == util::RI_Flags::id_ShapeType_CIRCLE) return circlePolygon(s1, s2, arb);
    return polygonPolygon(s1, s2, arb);
}

}  // namespace rigid_impl::geom
