#include "rigid_impl/geom/RI_Cutter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_Simple.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_CutVert::clearPool>()))
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_CutInt::clearPool>()))

RI_CutVert* RI_CutVert::take() { return util::ri_takeFree(ri_pool); }

RI_CutVert* RI_CutVert::path(RI_GeomVert* v) {
    RI_CutVert* r = take();
    r->vert = v;
    r->parent = r;
    r->rank = 0;
    r->used = false;
    return r;
}

void RI_CutVert::giveBack(RI_CutVert* r) noexcept {
    r->free();
    r->prev = nullptr;
    util::ri_pushFree(ri_pool, r);
}

void RI_CutVert::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

RI_CutInt* RI_CutInt::get(double time, RI_GeomVert* end, RI_GeomVert* start, RI_CutVert* path0, RI_CutVert* path1,
                          bool virtualint, bool vertex) {
    RI_CutInt* c = util::ri_takeFree(ri_pool);
    c->time = time;
    c->end = end;
    c->start = start;
    c->path0 = path0;
    c->path1 = path1;
    c->virtualint = virtualint;
    c->vertex = vertex;
    return c;
}

void RI_CutInt::giveBack(RI_CutInt* c) noexcept {
    c->free();
    util::ri_pushFree(ri_pool, c);
}

void RI_CutInt::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

namespace {

// The splice of the cutter: b follows a. Two rings become one; within one
// ring it splits it in two.
void cutLink(RI_GeomVert* a, RI_GeomVert* b) noexcept {
    a->next->prev = b->prev;
    b->prev->next = a->next;
    a->next = b;
    b->prev = a;
}

// Drops every vertex that is one with its successor by the rule for points
// a hair apart (RI_RingTolerance.h); answers the ring's head (moved on when
// it was dropped) or null when nothing is left. Dropped vertices are marked
// (`forced`) and chained on `dropped`, to go back to the pool once nothing
// can name them any more.
RI_GeomVert* cutDedupe(RI_GeomVert* head, double near, RI_GeomVert*& dropped) {
    RI_GeomVert* v = head;
    bool started = false;
    while (head && !(started && v == head)) {
        started = true;
        RI_GeomVert* n = v->next;
        if (!ri_samePoint(v->x, v->y, n->x, n->y, near)) {
            v = n;
            continue;
        }
        const bool alone = n == v;
        if (!alone) ri_ringUnlink(v);
        v->forced = true;
        v->prev = nullptr;
        v->next = dropped;
        dropped = v;
        if (alone) return nullptr;
        if (v == head) {
            head = n;
            started = false;
        }
        v = n;
    }
    return head;
}

void cutReleaseDropped(RI_GeomVert* dropped) {
    while (dropped) {
        RI_GeomVert* following = dropped->next;
        dropped->forced = false;
        RI_GeomVert::giveBack(dropped);
        dropped = following;
    }
}

// Whether a vertex on the line lies within the cut's range [lo, hi] of line
// places, exactly: its place along the line has the sign of its change in
// one coordinate from the line's first point (and from its second).
bool cutWithin(const RI_CutVert* v, double px, double py, double ex, double ey, double lo, double hi) {
    const bool byX = px != ex;
    const double from = byX ? (v->posx - px) * (ex - px) : (v->posy - py) * (ey - py);
    const double to = byX ? (v->posx - ex) * (ex - px) : (v->posy - ey) * (ey - py);
    return !(lo == 0 && from < 0) && !(hi == 1 && to > 0);
}

// The place along the line (0 at its first point, 1 at its second) of a
// point on it or a hair beside it, by the coordinate in which the line runs
// furthest: one difference and one quotient, so that it is as good as the
// point itself however close the line's two points lie against the ring.
double linePlace(double x, double y, double px, double py, double ex, double ey) {
    const double nx = ex - px;
    const double ny = ey - py;
    return std::abs(nx) >= std::abs(ny) ? (x - px) / nx : (y - py) / ny;
}

// The place along the line of a vertex on it, within the cut's range.
double cutPlace(const RI_CutVert* v, double px, double py, double ex, double ey, double lo, double hi) {
    double t = linePlace(v->posx, v->posy, px, py, ex, ey);
    if (lo == 0) t = std::max(t, 0.0);
    if (hi == 1) t = std::min(t, 1.0);
    return t;
}

// Two vertices of the ring that are one by the rule for points a hair
// apart, or false when the ring passes through each point once.
bool cutRepeat(RI_GeomVert* s, double near, RI_GeomVert*& a, RI_GeomVert*& b) {
    static std::vector<RI_GeomVert*> order;
    ri_ringByPlace(s, order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size() && order[j]->x - order[i]->x <= near; ++j) {
            if (!ri_samePoint(order[i]->x, order[i]->y, order[j]->x, order[j]->y, near)) continue;
            a = order[i];
            b = order[j];
            return true;
        }
    }
    return false;
}

// Puts each vertex of the input on the cut line (`onLine`) into the edges of
// the piece that pass through it, by the rule for points a hair apart: a
// chord between two crossings is worked out, and may pass a hair beside a
// vertex it runs through (the end of a run of edges along the line, where
// the chord runs on along the line through the polygon). The piece then
// meets itself there, and is cut apart.
void cutThroughOnLineVertices(RI_GeomVert* piece, const std::vector<const RI_CutVert*>& onLine, double near) {
    if (onLine.empty()) return;
    // Each vertex goes in once at most: points a hair apart may each lie
    // within the rule of the edge up to the other.
    static std::vector<uint8_t> taken;
    taken.assign(onLine.size(), 0);
    RI_GeomVert* u = piece;
    do {
        RI_GeomVert* w = u->next;
        bool inserted = false;
        for (std::size_t k = 0; k < onLine.size(); ++k) {
            const double x = onLine[k]->posx;
            const double y = onLine[k]->posy;
            if (taken[k] || ri_samePoint(x, y, u->x, u->y, near) || ri_samePoint(x, y, w->x, w->y, near)) continue;
            const double dx = w->x - u->x;
            const double dy = w->y - u->y;
            if (!((x - u->x) * dx + (y - u->y) * dy > 0 && (x - w->x) * dx + (y - w->y) * dy < 0)) continue;
            if (!ri_passesNear(u->x, u->y, w->x, w->y, x, y, near)) continue;
            RI_GeomVert* g = RI_GeomVert::get(x, y);
            g->forced = u->forced;
            ri_ringAppend(u, g);
            taken[k] = 1;
            inserted = true;
            break;
        }
        // Once a vertex went in, the edge up to it is looked at again.
        if (!inserted) u = w;
    } while (u != piece);
}

void cutMarkRing(RI_GeomVert* start, bool mark) {
    RI_GeomVert* v = start;
    do {
        v->forced = mark;
        v = v->next;
    } while (v != start);
}

// Merging points a hair apart moves a point by a hair, and a vertex that
// lay a hair beside an edge of the ring may then lie across it: the ring
// was simple, the piece meets itself. Such a piece goes as the simple rings
// that bound what it encloses (RI_Simple::decompose, which the
// decompositions use for a ring that merging folds the same way), wound as
// the ring is, or not at all where it encloses nothing (a sliver merged
// onto one line); its own vertices are chained on `dropped`.
void cutSettle(RI_GeomVert* piece, bool counterClockwise, util::RIList_RI_GeomVert& rets,
               util::RINode_RI_GeomVert*& tail, RI_GeomVert*& dropped) {
    static core::Ref<util::RIList_RI_GeomVert> settled;
    if (!settled) settled = core::make<util::RIList_RI_GeomVert>();
    RI_Simple::decompose(piece, settled.get());
    piece->prev->next = nullptr;
    for (RI_GeomVert* v = piece; v;) {
        RI_GeomVert* following = v->next;
        v->forced = true;
        v->prev = nullptr;
        v->next = dropped;
        dropped = v;
        v = following;
    }
    while (!settled->empty()) {
        RI_GeomVert* ring = settled->pop_unsafe().get();
        if (!counterClockwise) ri_ringReverse(ring);
        tail = rets.insert(tail, ring);
    }
}

// a + (b - a) * s for s in [0, 1], finite for finite ends: where b - a
// overflows (ends near the largest doubles, on either side of 0) it is
// taken in halves, which scale exactly.
double cutBetween(double a, double b, double s) {
    const double d = b - a;
    if (std::isfinite(d)) return a + d * s;
    return 2 * (a * 0.5 + (b * 0.5 - a * 0.5) * s);
}

// Whether every part of an expansion is a finite number: products of
// coordinates near the largest doubles overflow.
bool cutFinite(const orient_detail::Expansion& e) {
    for (int i = 0; i < e.n; ++i)
        if (!std::isfinite(e.t[i])) return false;
    return true;
}

// Where a crossing lies along the coordinate the line runs furthest in
// (x when byX), exactly, as num / den: at a vertex, that coordinate over 1;
// on an edge from a to b whose ends lie on either side of the line (sides
// va and vb), (va * b - vb * a) / (va - vb). False where a part overflows.
bool cutExactPlace(const RI_CutInt& c, double px, double py, double ex, double ey, bool byX,
                   orient_detail::Expansion& num, orient_detail::Expansion& den) {
    const double a = byX ? c.ax : c.ay;
    const double b = byX ? c.bx : c.by;
    if (c.ax == c.bx && c.ay == c.by) {
        num.n = a != 0 ? 1 : 0;
        num.t[0] = a;
        den.n = 1;
        den.t[0] = 1;
        return true;
    }
    orient_detail::Expansion va;
    orient_detail::Expansion vb;
    orient_detail::Expansion left;
    orient_detail::Expansion right;
    orient_detail::exactOrient(px, py, ex, ey, c.ax, c.ay, va);
    orient_detail::exactOrient(px, py, ex, ey, c.bx, c.by, vb);
    if (!cutFinite(va) || !cutFinite(vb)) return false;
    orient_detail::expScale(va, b, left);
    orient_detail::expScale(vb, a, right);
    if (!cutFinite(left) || !cutFinite(right)) return false;
    orient_detail::expNegate(right);
    orient_detail::expSum(left, right, num);
    orient_detail::expNegate(vb);
    orient_detail::expSum(va, vb, den);
    return cutFinite(num) && cutFinite(den);
}

// The sign of p's place less q's along the coordinate the line runs
// furthest in, exactly; 0 where they are one, or where the products that
// tell overflow (coordinates near the largest doubles).
int cutExactOrder(const RI_CutInt& p, const RI_CutInt& q, double px, double py, double ex, double ey, bool byX) {
    orient_detail::Expansion pn;
    orient_detail::Expansion pd;
    orient_detail::Expansion qn;
    orient_detail::Expansion qd;
    if (!cutExactPlace(p, px, py, ex, ey, byX, pn, pd) || !cutExactPlace(q, px, py, ex, ey, byX, qn, qd)) return 0;
    // Each product's size is about that of its largest parts; a margin
    // below the largest double keeps every part and sum of it finite.
    auto fits = [](const orient_detail::Expansion& e, const orient_detail::Expansion& f) {
        return e.n == 0 || f.n == 0 || std::fabs(e.t[e.n - 1]) * std::fabs(f.t[f.n - 1]) < 0x1p1000;
    };
    if (!fits(pn, qd) || !fits(qn, pd)) return 0;
    orient_detail::Expansion left;
    orient_detail::Expansion right;
    orient_detail::Expansion difference;
    orient_detail::expProduct(pn, qd, left);
    orient_detail::expProduct(qn, pd, right);
    orient_detail::expNegate(right);
    orient_detail::expSum(left, right, difference);
    return orient_detail::expSign(difference) * orient_detail::expSign(pd) * orient_detail::expSign(qd);
}

}  // namespace

RI_CutVert* RI_Cutter::find(RI_CutVert* x) noexcept {
    RI_CutVert* root = x;
    while (root->parent != root) root = root->parent;
    while (x != root) {
        RI_CutVert* up = x->parent;
        x->parent = root;
        x = up;
    }
    return root;
}

void RI_Cutter::unite(RI_CutVert* x, RI_CutVert* y) noexcept {
    RI_CutVert* rx = find(x);
    RI_CutVert* ry = find(y);
    if (rx == ry) return;
    if (rx->rank < ry->rank) {
        rx->parent = ry;
    } else {
        ry->parent = rx;
        if (rx->rank == ry->rank) ++rx->rank;
    }
}

void RI_Cutter::emitWhole(const RI_CutVert* ret, bool settle, bool ccw, util::RIList_RI_GeomVert& rets,
                          util::RINode_RI_GeomVert*& tail) {
    // The work ring is the input cleaned already; fewer than three points
    // enclose nothing.
    if (ret->next == ret->prev) return;
    RI_GeomVert* last = nullptr;
    const RI_CutVert* u = ret->next;
    do {
        last = ri_ringAppend(last, RI_GeomVert::get(u->posx, u->posy));
        u = u->next;
    } while (u != ret->next);
    if (!settle || RI_Simple::isSimpleRing(last)) {
        tail = rets.insert(tail, last->next);
        return;
    }
    RI_GeomVert* dropped = nullptr;
    cutSettle(last->next, ccw, rets, tail, dropped);
    cutReleaseDropped(dropped);
}

RI_CutVert* RI_Cutter::sideRing(const RI_GeomVert* P, double near, double px, double py, double ex, double ey,
                                RingSides& sides) {
    // The input ring, each run of points that are one (consecutive, the
    // ring closing on itself included) kept as its first point.
    RI_CutVert* ret = nullptr;
    const RI_GeomVert* u = P;
    do {
        if (!ret || !ri_samePoint(u->x, u->y, ret->posx, ret->posy, near)) {
            RI_CutVert* w = RI_CutVert::take();
            w->vert = const_cast<RI_GeomVert*>(u);
            w->posx = u->x;
            w->posy = u->y;
            ret = ri_ringAppend(ret, w);
        }
        u = u->next;
    } while (u != P);
    while (ret->next != ret && ri_samePoint(ret->posx, ret->posy, ret->next->posx, ret->next->posy, near)) {
        RI_CutVert* last = ret;
        ret = ret->prev;
        ri_ringUnlink(last);
        last->next = nullptr;
        RI_CutVert::giveBack(last);
    }
    RI_CutVert* w = ret;
    do {
        // The side, exactly: a vertex on the line has the value 0 whatever
        // the rounding of the line's equation would say. Crossings are
        // placed by these values, so they are held close to the exact ones
        // as well.
        w->value = ri_orientValue(px, py, ex, ey, w->posx, w->posy);
        w->positive = w->value > 0;
        w->through = false;
        sides.anyZero = sides.anyZero || w->value == 0;
        sides.allZero = sides.allZero && w->value == 0;
        sides.finite = sides.finite && std::isfinite(w->value);
        w = w->next;
    } while (w != ret);
    return ret;
}

void RI_Cutter::releaseWork(RI_CutVert* ret) {
    RI_CutVert* w = ret;
    ret->prev->next = nullptr;
    while (w) {
        RI_CutVert* following = w->next;
        w->next = nullptr;
        RI_CutVert::giveBack(w);
        w = following;
    }
}

void RI_Cutter::sideOnLineRuns(RI_CutVert* ret, double nx, double ny, bool ccw) {
    RI_CutVert* s = ret;
    while (s->value == 0) s = s->next;
    RI_CutVert* a = s;
    RI_CutVert* i = s->next;
    while (i != s) {
        if (i->value != 0) {
            a = i;
            i = i->next;
            continue;
        }
        RI_CutVert* g = i;
        while (g->next->value == 0) g = g->next;
        RI_CutVert* b = g->next;
        bool side;
        if (a->value * b->value > 0) {
            side = a->positive;
            // A lone vertex on the line, turning away from the polygon's
            // inside (reflex), has the polygon on both sides of the line.
            if (i == g) {
                const int turn = ri_orientSign(a->posx, a->posy, i->posx, i->posy, b->posx, b->posy);
                i->through = turn != 0 && (turn > 0) != ccw;
            }
        } else {
            // The run goes with the side of the line that the polygon lies
            // on along its first edge: the left of that edge's way for a
            // counter-clockwise ring. The edge lies on the line, so its way
            // along the line is the sign of one coordinate's change.
            const RI_CutVert* f = i;
            const RI_CutVert* h = f->next;
            const double along = nx != 0 ? (h->posx - f->posx) * nx : (h->posy - f->posy) * ny;
            side = (along > 0) == ccw;
        }
        for (RI_CutVert* x = i;; x = x->next) {
            x->positive = side;
            if (x == g) break;
        }
        if (b == s) break;
        a = b;
        i = b->next;
    }
}

void RI_Cutter::walkPieces(RI_CutVert* ret, double px, double py, double ex, double ey, double lo, double hi) {
    RI_GeomVert* fst = ri_ringAppend<RI_GeomVert>(nullptr, RI_GeomVert::get(ret->posx, ret->posy));
    RI_GeomVert* c = fst;
    RI_CutVert* firstPath = RI_CutVert::path(c);
    paths->add(firstPath);
    RI_CutVert* i = ret;
    do {
        RI_CutVert* j = i->next;
        RI_GeomVert* v = RI_GeomVert::get(j->posx, j->posy);
        if (i->positive == j->positive) {
            ri_ringPrepend(c, v);
            if (j->through && cutWithin(j, px, py, ex, ey, lo, hi)) {
                // Two crossings at the vertex, as where the ring crosses
                // the line twice: the piece so far ends at it, a piece of
                // the vertex alone follows, then the piece after it. The
                // pairing joins each to the pieces across the cut.
                // Both crossings lie at the vertex's place t; the one that
                // ends the piece so far goes on the side of t where that
                // piece meets the line: the side of i's edge away from the
                // next edge, which the turn at the vertex and i's side of the
                // line tell.
                const double t = cutPlace(j, px, py, ex, ey, lo, hi);
                const double inf = std::numeric_limits<double>::infinity();
                const RI_CutVert* k = j->next;
                const int turn = ri_orientSign(i->posx, i->posy, j->posx, j->posy, k->posx, k->posy);
                const bool ahead = (turn > 0) != (i->value > 0);
                // Places run past [0, 1] on a ray or a line: the next
                // place is taken toward an infinity.
                const double tEnd = std::nextafter(t, ahead ? inf : -inf);
                RI_CutVert* last = paths->head->elt.get();
                RI_GeomVert* alone = ri_ringAppend<RI_GeomVert>(nullptr, RI_GeomVert::get(j->posx, j->posy));
                RI_CutVert* middle = RI_CutVert::path(alone);
                paths->add(middle);
                ints->add(RI_CutInt::get(tEnd, v, alone, last, middle, false, true)->on(j, j));
                c = ri_ringAppend<RI_GeomVert>(nullptr, RI_GeomVert::get(j->posx, j->posy));
                RI_CutVert* after = RI_CutVert::path(c);
                paths->add(after);
                ints->add(RI_CutInt::get(t, alone, c, middle, after, false, true)->on(j, j));
            }
        } else {
            const double x0 = i->posx;
            const double y0 = i->posy;
            // The edge the crossing lies on, or the vertex on the line it
            // lies at (from and to one; the two ends of an edge that changes
            // side are never both on the line).
            const RI_CutVert* from = j->value == 0 ? j : i;
            const RI_CutVert* to = i->value == 0 ? i : j;
            // Where the edge meets the line: at the vertex on it, or at the
            // point the sides of the edge's ends give, a point a hair off the
            // line at worst.
            double X = from->posx;
            double Y = from->posy;
            if (from != to) {
                const double s = i->value / (i->value - j->value);
                X = cutBetween(x0, j->posx, s);
                Y = cutBetween(y0, j->posy, s);
            }
            // Whether the crossing lies beyond an end of the line's two
            // points is decided by exact signs: it does where both lie on
            // one side of the edge's line (the sides o and oe of the two
            // points against the edge), on the side named below.
            const double o = ri_orient(x0, y0, j->posx, j->posy, px, py);
            const double oe = ri_orient(x0, y0, j->posx, j->posy, ex, ey);
            auto sign = [](double v) { return (v > 0) - (v < 0); };
            // o - oe = j's side - i's side, so its sign is j's, or minus i's
            // when j is on the line.
            const int toward = j->value != 0 ? sign(j->value) : -sign(i->value);
            const bool before = sign(o) * toward < 0;
            const bool after = sign(oe) * toward > 0;
            // Its place is taken of the point, never as o / (o - oe): two
            // points a hair apart on a large ring make o and oe two large
            // values whose difference their rounding swamps.
            double t = linePlace(X, Y, px, py, ex, ey);
            if (before) t = std::min(t, -std::numeric_limits<double>::denorm_min());
            if (after) t = std::max(t, std::nextafter(1.0, 2.0));
            if (!before && !after) t = std::clamp(t, 0.0, 1.0);
            if ((before && lo == 0) || (after && hi == 1)) {
                ri_ringPrepend(c, v);
                ints->add(RI_CutInt::get(t, nullptr, nullptr, nullptr, nullptr, true)->on(from, to));
            } else {
                RI_CutVert* last = paths->head->elt.get();
                RI_GeomVert* e;
                bool onLine = true;
                if (i->value != 0 && j->value != 0) {
                    e = RI_GeomVert::get(X, Y);
                    ri_ringPrepend(c, e);
                    c = ri_ringAppend<RI_GeomVert>(nullptr, RI_GeomVert::get(X, Y));
                    ri_ringPrepend(c, v);
                    onLine = false;
                } else if (j->value == 0) {
                    e = v;
                    ri_ringPrepend(c, v);
                    c = ri_ringAppend<RI_GeomVert>(nullptr, RI_GeomVert::get(j->posx, j->posy));
                } else {
                    e = c->prev;
                    c = ri_ringAppend<RI_GeomVert>(nullptr, RI_GeomVert::get(e->x, e->y));
                    ri_ringPrepend(c, v);
                }
                RI_CutVert* path = RI_CutVert::path(c);
                paths->add(path);
                ints->add(RI_CutInt::get(t, e, c, last, path, false, onLine)->on(from, to));
            }
        }
        i = j;
    } while (i != ret);
    // The walk began inside the piece that holds its first vertex.
    cutLink(c->prev, fst);
    unite(firstPath, paths->head->elt.get());
}

void RI_Cutter::pairCrossings(double px, double py, double ex, double ey) {
    if (ints->head && ints->head->next) {
        // A place is read off a crossing point (linePlace) that is good to
        // a few units in the last place of the largest coordinate about; two
        // places closer than many times that are put in order exactly. Two
        // crossings at one point (the two at a vertex the line passes
        // through) keep the order of their places.
        const double nx = ex - px;
        const double ny = ey - py;
        const bool byX = std::abs(nx) >= std::abs(ny);
        const double along = byX ? nx : ny;
        double largest = std::max({std::abs(px), std::abs(py), std::abs(ex), std::abs(ey)});
        for (util::RINode_RI_CutInt* n = ints->head; n; n = n->next) {
            const RI_CutInt& c = *n->elt;
            largest = std::max({largest, std::abs(c.ax), std::abs(c.ay), std::abs(c.bx), std::abs(c.by)});
        }
        const double reach = largest / std::abs(along);
        const int way = along > 0 ? 1 : -1;
        auto before = [&](const RI_CutInt* p, const RI_CutInt* q) {
            if (std::abs(p->time - q->time) > 0x1p-45 * (reach + std::abs(p->time) + std::abs(q->time)))
                return p->time < q->time;
            const int order = cutExactOrder(*p, *q, px, py, ex, ey, byX) * way;
            return order != 0 ? order < 0 : p->time < q->time;
        };
        ri_mergeSortList(*ints, [&](RI_CutInt* p, RI_CutInt* q) { return !before(p, q); });
    }
    while (!ints->empty()) {
        core::Ref<RI_CutInt> a = ints->pop_unsafe();
        core::Ref<RI_CutInt> b = ints->empty() ? nullptr : ints->pop_unsafe();
        if (b && !a->virtualint && !b->virtualint) {
            cutLink(a->end, b->start);
            cutLink(b->end, a->start);
            unite(a->path0, b->path1);
            unite(a->path1, b->path0);
        } else if (b && a->virtualint != b->virtualint) {
            RI_CutInt& x = a->virtualint ? *b : *a;
            if (!x.vertex && x.end->prev != x.end) {
                // Both copies of the crossing point go; the piece after it
                // takes over the position of the vertex before it.
                RI_GeomVert* e = x.end;
                RI_GeomVert* before = e->prev;
                ri_ringUnlink(e);
                RI_GeomVert::giveBack(e);
                x.end = before;
                if (x.end == x.path0->vert) {
                    RI_GeomVert* n = x.start->next;
                    if (n != x.start && n != x.end) {
                        x.start->x = n->x;
                        x.start->y = n->y;
                        ri_ringUnlink(n);
                        RI_GeomVert::giveBack(n);
                    }
                } else if (x.end->prev != x.end) {
                    x.start->x = x.end->x;
                    x.start->y = x.end->y;
                    RI_GeomVert* pe = x.end->prev;
                    ri_ringUnlink(x.end);
                    RI_GeomVert::giveBack(x.end);
                    x.end = pe;
                }
            }
            // A crossing at a vertex on the line keeps that vertex: its two
            // copies meet and one goes as a repeat when the ring comes out.
            cutLink(x.end, x.start);
            unite(x.path0, x.path1);
        }
        RI_CutInt::giveBack(a.get());
        if (b) RI_CutInt::giveBack(b.get());
    }
}

void RI_Cutter::emitPieces(RI_CutVert* ret, double near, bool ccw, util::RIList_RI_GeomVert& rets,
                           util::RINode_RI_GeomVert*& tail) {
    RI_GeomVert* dropped = nullptr;
    util::RINode_RI_GeomVert* firstOut = nullptr;
    static std::vector<RI_GeomVert*> pending;
    static std::vector<const RI_CutVert*> onLine;
    onLine.clear();
    const RI_CutVert* w = ret;
    do {
        if (w->value == 0) onLine.push_back(w);
        w = w->next;
    } while (w != ret);
    for (util::RINode_RI_CutVert* n = paths->head; n; n = n->next) {
        RI_CutVert* r = find(n->elt.get());
        if (r->used) continue;
        r->used = true;
        r->vert = cutDedupe(r->vert, near, dropped);
        if (!r->vert) continue;
        cutThroughOnLineVertices(r->vert, onLine, near);
        cutMarkRing(r->vert, true);
        // Each piece is held to the input's rule for points a hair apart:
        // neighbours that are one (two crossings worked out from the two
        // sides of a sliver, a vertex taken into a chord beside a crossing)
        // become one point; a piece that meets itself at a point (where
        // pieces joined across the cut meet) is cut there into pieces that
        // meet at it. A piece of fewer than three points encloses nothing
        // and goes.
        pending.clear();
        pending.push_back(r->vert);
        while (!pending.empty()) {
            RI_GeomVert* piece = cutDedupe(pending.back(), near, dropped);
            pending.pop_back();
            if (!piece) continue;
            RI_GeomVert* a;
            RI_GeomVert* b;
            if (piece->next != piece->prev && cutRepeat(piece, near, a, b)) {
                ri_ringSplitAt(a, b);
                pending.push_back(b);
                pending.push_back(a);
                continue;
            }
            if (piece->next == piece->prev) {
                RI_GeomVert* other = piece->next;
                piece->prev = nullptr;
                piece->next = dropped;
                dropped = piece;
                if (other != piece) {
                    other->prev = nullptr;
                    other->next = dropped;
                    dropped = other;
                }
                continue;
            }
            util::RINode_RI_GeomVert* before = tail;
            if (RI_Simple::isSimpleRing(piece)) {
                tail = rets.insert(tail, piece);
            } else {
                // The settled rings are new vertices; marked, as every
                // emitted ring is until the cut ends, so that the sweep for
                // pieces no ring reached passes them by.
                cutSettle(piece, ccw, rets, tail, dropped);
                for (util::RINode_RI_GeomVert* n = before ? before->next : rets.head; n; n = n->next)
                    cutMarkRing(n->elt.get(), true);
            }
            if (!firstOut && tail != before) firstOut = before ? before->next : rets.head;
        }
    }
    // A piece that no emitted ring reached (input the pairing cannot read
    // as alternating crossings) goes back to the pool.
    for (util::RINode_RI_CutVert* n = paths->head; n; n = n->next) {
        RI_GeomVert* v = n->elt->vert;
        if (!v || v->forced || !v->prev) continue;
        cutMarkRing(v, true);
        RI_GeomVert* w = v;
        v->prev->next = nullptr;
        while (w) {
            RI_GeomVert* following = w->next;
            RI_GeomVert::giveBack(w);
            w = following;
        }
    }
    for (util::RINode_RI_GeomVert* n = firstOut; n; n = n->next) cutMarkRing(n->elt.get(), false);
    cutReleaseDropped(dropped);
}

void RI_Cutter::run(const RI_GeomVert* P, double px, double py, double ex, double ey, bool bstart, bool bend,
                    util::RIList_RI_GeomVert& rets) {
    if (!ints) ints = core::make<util::RIList_RI_CutInt>();
    if (!paths) paths = core::make<util::RIList_RI_CutVert>();
    util::RINode_RI_GeomVert* tail = rets.head;
    while (tail && tail->next) tail = tail->next;

    const double nx = ex - px;
    const double ny = ey - py;
    const double inf = std::numeric_limits<double>::infinity();
    const double lo = bstart ? 0.0 : -inf;
    const double hi = bend ? 1.0 : inf;

    // The one rule for points a hair apart, taken of the ring as given and
    // held to everything the cut makes of it; a ring with a coordinate that
    // is not finite has none but exact equality.
    double near = ri_ringNear(P);
    if (!std::isfinite(near)) near = 0;
    RingSides sides;
    RI_CutVert* ret = sideRing(P, near, px, py, ex, ey, sides);
    // The way the ring winds, told exactly of the ring as given: merging
    // points a hair apart may leave the work ring's lowest vertex reflex.
    const bool ccw = sides.finite && ri_ringCounterClockwise(P);
    if (sides.allZero || !sides.finite || ret->next == ret->prev) {
        // A ring that touches itself as given comes back as it is.
        emitWhole(ret, sides.finite && RI_Simple::isSimple(P), ccw, rets, tail);
        releaseWork(ret);
        return;
    }
    if (sides.anyZero) sideOnLineRuns(ret, nx, ny, ccw);
    walkPieces(ret, px, py, ex, ey, lo, hi);
    pairCrossings(px, py, ex, ey);
    emitPieces(ret, near, ccw, rets, tail);
    // The path records and the work ring go back.
    while (!paths->empty()) RI_CutVert::giveBack(paths->pop_unsafe().get());
    releaseWork(ret);
}

}  // namespace rigid_impl::geom
