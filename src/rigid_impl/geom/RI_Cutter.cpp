#include "rigid_impl/geom/RI_Cutter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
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
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Cutter::clearWork>()))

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

RI_Cutter::Scratch RI_Cutter::scratch;

void RI_Cutter::clearWork() noexcept { scratch = Scratch{}; }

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
// a hair apart (RI_RingTolerance.h), back to the pool; answers the ring's
// head (moved on when it was dropped) or null when nothing is left.
RI_GeomVert* cutDedupe(RI_GeomVert* head, double near) {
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
        RI_GeomVert::giveBack(v);
        if (alone) return nullptr;
        if (v == head) {
            head = n;
            started = false;
        }
        v = n;
    }
    return head;
}

void cutReleaseRing(RI_GeomVert* v) {
    v->prev->next = nullptr;
    while (v) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

// Takes every spike out of a ring whose neighbours are never one by the
// rule for points a hair apart: a vertex whose two neighbours are one is
// the tip of a run out and back through one point (a piece that holds the
// tip of a needle beyond a line that crosses both its sides at points that
// are one by the rule), which encloses nothing and would
// make that point one the piece passes twice. The tip goes, and the way
// back with it; what is left may hold a neighbour one with the next, or a
// spike that the one taken out hung on. Answers a vertex of what is left,
// or null (and the vertices given back) when that is two points or fewer.
RI_GeomVert* cutDropSpikes(RI_GeomVert* head, double near) {
    std::size_t size = ri_ringLength(head);
    RI_GeomVert* v = head;
    // A lap of the ring with nothing taken out ends the search; a ring with
    // no spike keeps its head.
    std::size_t quiet = 0;
    while (size > 2 && quiet < size) {
        RI_GeomVert* p = v->prev;
        RI_GeomVert* n = v->next;
        if (ri_samePoint(v->x, v->y, n->x, n->y, near)) {
            // As cutDedupe: the later of two points that are one stays.
            if (head == v) head = n;
            ri_ringUnlink(v);
            RI_GeomVert::giveBack(v);
            size -= 1;
        } else if (ri_samePoint(p->x, p->y, n->x, n->y, near)) {
            if (head == v || head == n) head = p;
            ri_ringUnlink(v);
            ri_ringUnlink(n);
            RI_GeomVert::giveBack(v);
            RI_GeomVert::giveBack(n);
            size -= 2;
        } else {
            v = n;
            ++quiet;
            continue;
        }
        v = p;
        quiet = 0;
    }
    if (size > 2) return head;
    cutReleaseRing(v);
    return nullptr;
}

// A piece held to the rule for points a hair apart: neighbours that are one
// become one point (two crossings worked out from the two sides of a
// sliver, a chord between crossings a hair apart), and a spike out and
// back through one point goes. What is left with fewer than three points,
// or with every point on one line, encloses nothing and goes back to the
// pool (null).
RI_GeomVert* cutHold(RI_GeomVert* piece, double near) {
    // One lap tells whether there is anything to take out: a piece of a
    // large ring is seldom touched, and each lap over it costs a walk
    // through memory.
    bool clean = true;
    const RI_GeomVert* v = piece;
    do {
        const RI_GeomVert* n = v->next;
        clean = !ri_samePoint(v->x, v->y, n->x, n->y, near) && !ri_samePoint(v->prev->x, v->prev->y, n->x, n->y, near);
        v = n;
    } while (clean && v != piece);
    if (!clean) {
        piece = cutDedupe(piece, near);
        if (!piece) return nullptr;
        piece = cutDropSpikes(piece, near);
        if (!piece) return nullptr;
    }
    // Two points a and b that are not one; the piece is flat when every
    // other point lies on the line through them, exactly.
    const RI_GeomVert* a = piece;
    const RI_GeomVert* b = piece->next;
    bool flat = true;
    for (const RI_GeomVert* v = b->next; flat && v != a; v = v->next)
        flat = ri_orientSign(a->x, a->y, b->x, b->y, v->x, v->y) == 0;
    if (flat) {
        cutReleaseRing(piece);
        return nullptr;
    }
    return piece;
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

// Where a crossing lies along the coordinate the line runs furthest in,
// exactly, as num / den: at a vertex, that coordinate over 1; on an edge
// from a to b whose ends lie on either side of the line (sides va and vb,
// against the line's base point and way), (va * b - vb * a) / (va - vb).
// False where a part overflows.
bool cutExactPlace(const RI_CutInt& c, const RI_CutLine& line, orient_detail::Expansion& num,
                   orient_detail::Expansion& den) {
    const double a = line.byX ? c.ax : c.ay;
    const double b = line.byX ? c.bx : c.by;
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
    line.exactSide(c.ax, c.ay, va);
    line.exactSide(c.bx, c.by, vb);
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

// The sign of p's place less q's, exactly, into `sign` (0 where they are
// one); false, and no sign, where the products that tell overflow (a line
// fixed by points far beyond the ring, near the largest doubles).
bool cutExactOrder(const RI_CutInt& p, const RI_CutInt& q, const RI_CutLine& line, int& sign) {
    orient_detail::Expansion pn;
    orient_detail::Expansion pd;
    orient_detail::Expansion qn;
    orient_detail::Expansion qd;
    if (!cutExactPlace(p, line, pn, pd) || !cutExactPlace(q, line, qn, qd)) return false;
    // Each product's size is about that of its largest parts; a margin
    // below the largest double keeps every part and sum of it finite.
    auto fits = [](const orient_detail::Expansion& e, const orient_detail::Expansion& f) {
        return e.n == 0 || f.n == 0 || std::fabs(e.t[e.n - 1]) * std::fabs(f.t[f.n - 1]) < 0x1p1000;
    };
    if (!fits(pn, qd) || !fits(qn, pd)) return false;
    orient_detail::Expansion left;
    orient_detail::Expansion right;
    orient_detail::Expansion difference;
    orient_detail::expProduct(pn, qd, left);
    orient_detail::expProduct(qn, pd, right);
    orient_detail::expNegate(right);
    orient_detail::expSum(left, right, difference);
    sign = orient_detail::expSign(difference) * orient_detail::expSign(pd) * orient_detail::expSign(qd) *
           (line.way > 0 ? 1 : -1);
    return true;
}

// Whether every vertex of the ring as given lies on the line exactly.
bool cutLiesOnLine(const RI_GeomVert* P, const RI_CutLine& line) {
    const RI_GeomVert* u = P;
    do {
        if (line.side(u->x, u->y) != 0) return false;
        u = u->next;
    } while (u != P);
    return true;
}

// Whether the work ring winds counter-clockwise, where the sum of its
// signed area, taken about its first vertex, leaves no doubt of it: into
// `ccw`; false where it leaves doubt.
bool cutWorkWinding(const RI_CutVert* ret, bool& ccw) {
    const RI_PlainArea plain = ri_ringPlainArea(
        ret, [](const RI_CutVert& v) { return v.posx; }, [](const RI_CutVert& v) { return v.posy; });
    if (!std::isfinite(plain.twiceArea) || !(std::fabs(plain.twiceArea) > plain.error)) return false;
    ccw = plain.twiceArea > 0;
    return true;
}

// e as an expansion of its two parts (the smaller first, zeros left out).
orient_detail::ExpansionOf<2> cutParts(double hi, double lo) {
    orient_detail::ExpansionOf<2> e;
    if (lo != 0) e.t[e.n++] = lo;
    if (hi != 0) e.t[e.n++] = hi;
    return e;
}

}  // namespace

RI_CutDirection RI_Cutter::direction(double px, double py, double ex, double ey) noexcept {
    RI_CutDirection d;
    orient_detail::twoSum(ex, -px, d.xHi, d.xLo);
    orient_detail::twoSum(ey, -py, d.yHi, d.yLo);
    if (!std::isfinite(d.xHi) || !std::isfinite(d.yHi)) {
        // Points on either side near the largest doubles: their halves (a
        // coordinate that small enough to round when halved changes the way
        // by less than 2^-2000 of itself).
        orient_detail::twoSum(ex * 0.5, -(px * 0.5), d.xHi, d.xLo);
        orient_detail::twoSum(ey * 0.5, -(py * 0.5), d.yHi, d.yLo);
    }
    // To about unit size, where every part scales exactly: a way of a few
    // units in the last place keeps every digit through the side test's
    // products, and a long one keeps them finite.
    int exponent = 0;
    (void)std::frexp(std::max(std::fabs(d.xHi), std::fabs(d.yHi)), &exponent);
    bool exact = true;
    for (const double v : {d.xHi, d.xLo, d.yHi, d.yLo})
        exact = exact && std::ldexp(std::ldexp(v, -exponent), exponent) == v;
    if (exact) {
        for (double* v : {&d.xHi, &d.xLo, &d.yHi, &d.yLo}) *v = std::ldexp(*v, -exponent);
    }
    return d;
}

RI_CutLine::RI_CutLine(double px_, double py_, double ex_, double ey_, const RI_CutDirection& d, bool boundedStart_,
                       bool boundedEnd_) noexcept
    : px(px_), py(py_), ex(ex_), ey(ey_), boundedStart(boundedStart_), boundedEnd(boundedEnd_) {
    // The base is the lower point, by x then y: the way from it is the one
    // whose x (else y) is positive.
    flip = d.xHi > 0 || (d.xHi == 0 && d.yHi > 0) ? 1 : -1;
    baseX = flip > 0 ? px : ex;
    baseY = flip > 0 ? py : ey;
    along = {flip * d.xHi, flip * d.xLo, flip * d.yHi, flip * d.yLo};
    byX = std::fabs(d.xHi) >= std::fabs(d.yHi);
    way = (byX ? d.xHi : d.yHi) > 0 ? 1 : -1;
    first = place(px, py);
    second = place(ex, ey);
}

double RI_CutLine::side(double x, double y) const {
    const double left = along.xHi * (y - baseY);
    const double right = along.yHi * (x - baseX);
    const double det = left - right;
    if (std::fabs(det) > 0.5 * (std::fabs(left) + std::fabs(right)) || !std::isfinite(det)) return flip * det;
    orient_detail::Expansion h;
    exactSide(x, y, h);
    return h.n == 0 ? 0 : flip * h.t[h.n - 1];
}

void RI_CutLine::exactSide(double x, double y, orient_detail::Expansion& h) const {
    const orient_detail::ExpansionOf<2> ax = cutParts(along.xHi, along.xLo);
    const orient_detail::ExpansionOf<2> ay = cutParts(along.yHi, along.yLo);
    orient_detail::ExpansionOf<2> dx;
    orient_detail::ExpansionOf<2> dy;
    orient_detail::expDiff(x, baseX, dx);
    orient_detail::expDiff(y, baseY, dy);
    orient_detail::ProductOf<2, 2> left;
    orient_detail::ProductOf<2, 2> right;
    orient_detail::expProduct(ax, dy, left);
    orient_detail::expProduct(ay, dx, right);
    orient_detail::expNegate(right);
    orient_detail::expSum(left, right, h);
}

double RI_CutLine::band(double near) const noexcept {
    return near * std::fabs(along.xHi) + near * std::fabs(along.yHi);
}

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

void RI_Cutter::emitWhole(const RI_CutVert* ret, double near, Whole whole, util::RIList_RI_GeomVert& rets,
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
    RI_GeomVert* piece = whole == Whole::asGiven ? last->next : cutHold(last->next, near);
    if (piece && whole != Whole::asGiven &&
        (whole == Whole::heldIfItEncloses ? ri_ringThin(piece, near) : ri_pieceNarrow(piece, near))) {
        cutReleaseRing(piece);
        piece = nullptr;
        ++scratch.narrow;
    }
    if (piece) tail = rets.insert(tail, piece);
}

RI_CutVert* RI_Cutter::sideRing(const RI_GeomVert* P, double near, const Line& line, RingSides& sides) {
    // The work ring lies along one array, in ring order, so that each pass
    // over it walks memory forwards wherever earlier work left the pools.
    const std::size_t size = ri_ringLength(P);
    if (size > scratch.workRoom) {
        scratch.work = std::make_unique<RI_CutVert[]>(size);
        scratch.workRoom = size;
    }
    RI_CutVert* work = scratch.work.get();
    // The input ring, each run of points that are one (consecutive, the
    // ring closing on itself included) kept as its first point.
    std::size_t kept = 0;
    const RI_GeomVert* u = P;
    do {
        if (kept == 0 || !ri_samePoint(u->x, u->y, work[kept - 1].posx, work[kept - 1].posy, near)) {
            RI_CutVert& w = work[kept++];
            w.vert = const_cast<RI_GeomVert*>(u);
            w.posx = u->x;
            w.posy = u->y;
        }
        u = u->next;
    } while (u != P);
    while (kept > 1 && ri_samePoint(work[kept - 1].posx, work[kept - 1].posy, work[0].posx, work[0].posy, near)) --kept;
    for (std::size_t k = 0; k < kept; ++k) {
        work[k].prev = &work[k == 0 ? kept - 1 : k - 1];
        work[k].next = &work[k + 1 == kept ? 0 : k + 1];
    }
    RI_CutVert* ret = &work[kept - 1];
    // The line passes through a vertex by the rule for points a hair apart
    // where it meets the box of half-side `near` about it: where the vertex
    // lies off it by at most near (|nx| + |ny|) in the units of the side
    // test (as ri_passesNear takes it). Elsewhere the side is exact. So a
    // crossing is worked out only on an edge whose ends both lie off the
    // line by more than the rule, never one with an end of its edge, and the
    // rounding of its point (a few units in the last place, far below the
    // rule) cannot carry it past a vertex that lies off the line.
    const double band = line.band(near);
    RI_CutVert* w = ret;
    do {
        // Held close to the exact value: crossings are placed by it.
        const double value = line.side(w->posx, w->posy);
        w->value = std::fabs(value) <= band ? 0 : value;
        w->positive = w->value > 0;
        w->through = false;
        w->cross = nullptr;
        sides.anyZero = sides.anyZero || w->value == 0;
        sides.allZero = sides.allZero && w->value == 0;
        sides.finite = sides.finite && std::isfinite(value);
        w = w->next;
    } while (w != ret);
    return ret;
}

void RI_Cutter::releaseWork() {
    while (!scratch.ints->empty()) RI_CutInt::giveBack(scratch.ints->pop_unsafe().get());
}

void RI_Cutter::sideOnLineRuns(RI_CutVert* ret, const Line& line, bool ccw) {
    // The way the line runs, as given (its sign flips exactly with it).
    const double nx = line.flip * line.along.xHi;
    const double ny = line.flip * line.along.yHi;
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
        if (i == g) {
            // A lone vertex takes the side of its neighbour before it; when
            // both neighbours lie on one side and the ring turns there
            // against its winding (reflex), the polygon lies on both sides
            // of the line around it.
            i->positive = a->positive;
            if (a->positive == b->positive) {
                const int turn = ri_orientSign(a->posx, a->posy, i->posx, i->posy, b->posx, b->posy);
                i->through = turn != 0 && (turn > 0) != ccw;
            }
        } else {
            // Along each edge of the run the polygon lies to the left of the
            // edge for a counter-clockwise ring: to the left of the line
            // where the edge runs the line's way. A vertex of the run takes
            // the side of the edge from it, the run's last that of the edge
            // to it. Where the neighbours lie on one side and the polygon on
            // the other along the run (the flat floor of a notch), the line
            // leaves the polygon at one end of the run and enters it again
            // at the other; where the run turns back along the line (round
            // the tip of a slit), the line passes into the polygon at the
            // vertex it turns at.
            bool side = a->positive;
            for (RI_CutVert* x = i; x != g; x = x->next) {
                const RI_CutVert* h = x->next;
                const double along = (h->posx - x->posx) * nx + (h->posy - x->posy) * ny;
                if (along != 0) side = (along > 0) == ccw;
                x->positive = side;
            }
            g->positive = side;
        }
        if (b == s) break;
        a = b;
        i = b->next;
    }
}

int32_t RI_Cutter::findCrossings(RI_CutVert* ret, const Line& line, bool ccw) {
    const double px = line.px;
    const double py = line.py;
    const double ex = line.ex;
    const double ey = line.ey;
    // The place of a vertex on the line (or a hair beside it), and whether
    // it lies beyond a bounded end of the cut: exact.
    auto vertexPlace = [&line](const RI_CutVert* v, bool& beyond) {
        const double t = line.place(v->posx, v->posy);
        beyond = (line.boundedStart && t < line.first) || (line.boundedEnd && t > line.second);
        return t;
    };
    int32_t index = 0;
    // The vertices of the work ring, counted on the way round.
    int32_t count = 0;
    // For a counter-clockwise ring the polygon lies to the left of every
    // edge, so going the line's way it begins where an edge crosses from the
    // line's left to its right; for a clockwise ring where one crosses back.
    auto add = [&](RI_CutVert* owner, double t, bool beyond, bool fromPositive, double x, double y) {
        RI_CutInt* c = RI_CutInt::get(t, nullptr, nullptr, nullptr, nullptr, beyond);
        c->entering = fromPositive == ccw;
        c->onStart = false;
        c->cut = false;
        c->index = index++;
        c->group = c->index;
        c->pair = false;
        c->x = x;
        c->y = y;
        owner->cross = c;
        scratch.ints->add(c);
        return c;
    };
    const double inf = std::numeric_limits<double>::infinity();
    RI_CutVert* i = ret;
    do {
        RI_CutVert* j = i->next;
        if (i->positive == j->positive) {
            if (j->through) {
                // The line leaves the polygon at the vertex and enters it
                // again: two crossings at one place, as if the vertex lay on
                // the other side, one on the edge to it and one on the edge
                // from it. Their order at that place is the pairing's.
                bool beyond;
                const double t = vertexPlace(j, beyond);
                RI_CutInt* to = add(i, t, beyond, i->positive, j->posx, j->posy)->on(j, j);
                to->vertex = true;
                to->pair = true;
                RI_CutInt* from = add(j, t, beyond, !i->positive, j->posx, j->posy)->on(j, j);
                from->vertex = true;
                from->onStart = true;
                from->pair = true;
                from->group = to->index;
            }
        } else if (i->value == 0 || j->value == 0) {
            // At the vertex on the line (the two ends of an edge that changes
            // side never both lie on it).
            RI_CutVert* v = j->value == 0 ? j : i;
            bool beyond;
            const double t = vertexPlace(v, beyond);
            RI_CutInt* c = add(i, t, beyond, i->positive, v->posx, v->posy)->on(v, v);
            c->vertex = true;
            c->onStart = v == i;
        } else {
            // Inside the edge: the point the sides of its ends give, a point
            // a hair off the line at worst. It is worked out from the edge's
            // lower end (by x, then y), whichever way the ring runs, and the
            // sides are the line's one form, so the crossing depends on the
            // line and the edge alone.
            const bool forward = i->posx < j->posx || (i->posx == j->posx && i->posy < j->posy);
            const RI_CutVert* a = forward ? i : j;
            const RI_CutVert* b = forward ? j : i;
            const double s = a->value / (a->value - b->value);
            const double X = cutBetween(a->posx, b->posx, s);
            const double Y = cutBetween(a->posy, b->posy, s);
            const double x0 = i->posx;
            const double y0 = i->posy;
            // Whether the crossing lies beyond an end of the line's two
            // points is decided by exact signs: it does where both lie on
            // one side of the edge's line (the sides o and oe of the two
            // points against the edge), on the side named below.
            const double o = ri_orient(x0, y0, j->posx, j->posy, px, py);
            const double oe = ri_orient(x0, y0, j->posx, j->posy, ex, ey);
            auto sign = [](double v) { return (v > 0) - (v < 0); };
            // o - oe = j's side - i's side, so its sign is j's.
            const int toward = sign(j->value);
            const bool before = sign(o) * toward < 0;
            const bool after = sign(oe) * toward > 0;
            double t = line.place(X, Y);
            if (before) t = std::min(t, std::nextafter(line.first, -inf));
            if (after) t = std::max(t, std::nextafter(line.second, inf));
            if (!before && !after)
                t = std::clamp(t, std::min(line.first, line.second), std::max(line.first, line.second));
            const bool beyond = (before && line.boundedStart) || (after && line.boundedEnd);
            add(i, t, beyond, i->positive, X, Y)->on(i, j)->vertex = false;
        }
        i = j;
        ++count;
    } while (i != ret);
    return count;
}

bool RI_Cutter::pairCrossings(const Line& line) {
    if (!scratch.ints->head) return false;
    if (scratch.ints->head->next) {
        // The crossings' one key (RI_CutInt.h): the place along the line,
        // then, at one place, the crossings where the line leaves the
        // polygon, the two of each vertex it passes through, those where it
        // enters; then the vertex a pair lies at, leaving before entering,
        // and the walk round the ring. A place is read off a crossing point
        // (RI_CutLine::place), good to a few units in the last place of the
        // largest coordinate about; two places closer than many times that
        // are put in order exactly, or, where the exact products overflow,
        // by those rounded places. The exact order is that of the line's
        // own way: the same places given the other way round come in the
        // other order.
        double largest = std::max({std::abs(line.px), std::abs(line.py), std::abs(line.ex), std::abs(line.ey)});
        for (util::RINode_RI_CutInt* n = scratch.ints->head; n; n = n->next) {
            const RI_CutInt& c = *n->elt;
            largest = std::max({largest, std::abs(c.ax), std::abs(c.ay), std::abs(c.bx), std::abs(c.by)});
        }
        auto placeOrder = [&](const RI_CutInt* p, const RI_CutInt* q) {
            const int rounded = (p->time > q->time) - (p->time < q->time);
            if (std::abs(p->time - q->time) > 0x1p-45 * (largest + std::abs(p->time) + std::abs(q->time)))
                return rounded;
            int sign = 0;
            return cutExactOrder(*p, *q, line, sign) ? sign : rounded;
        };
        // The key is taken along the line's one form (from its base point,
        // where entering and leaving are as seen that way), and its order
        // turned round for the line given the other way: so the line's two
        // points in either order give the same crossings the same places
        // in the list, read from the other end, and the same pairs.
        const bool turned = line.flip < 0;
        auto entersOnward = [turned](const RI_CutInt* c) { return c->entering != turned; };
        auto rank = [&](const RI_CutInt* c) { return c->pair ? 1 : entersOnward(c) ? 2 : 0; };
        auto onward = [&](const RI_CutInt* p, const RI_CutInt* q) {
            if (const int order = placeOrder(p, q) * (turned ? -1 : 1); order != 0) return order < 0;
            if (rank(p) != rank(q)) return rank(p) < rank(q);
            if (p->group != q->group) return p->group < q->group;
            if (entersOnward(p) != entersOnward(q)) return entersOnward(q);
            return p->index < q->index;
        };
        auto before = [&](const RI_CutInt* p, const RI_CutInt* q) { return turned ? onward(q, p) : onward(p, q); };
        ri_mergeSortList(*scratch.ints, [&](RI_CutInt* p, RI_CutInt* q) { return before(q, p); });
    }
    // Along the line the polygon begins at an entering crossing and ends at
    // the leaving one after it: the chord between them lies inside. For a
    // simple ring the two kinds take turns; where they do not (a ring that
    // meets itself), a crossing that finds no partner is not cut.
    bool any = false;
    RI_CutInt* open = nullptr;
    for (util::RINode_RI_CutInt* n = scratch.ints->head; n; n = n->next) {
        RI_CutInt* c = n->elt.get();
        if (c->entering) {
            open = c;
            continue;
        }
        if (!open) continue;
        // The cut runs along the chord only where the whole chord lies
        // within its range.
        if (!open->virtualint && !c->virtualint) {
            open->cut = true;
            c->cut = true;
            open->mate = c;
            c->mate = open;
            any = true;
        }
        open = nullptr;
    }
    return any;
}

void RI_Cutter::walkPieces(RI_CutVert* ret, int32_t count) {
    // The walk starts at a crossing that is cut, so that every piece begins
    // at one and ends at one.
    RI_CutVert* first = ret;
    while (!(first->cross && first->cross->cut)) first = first->next;
    // The pieces' vertices are taken at once, in address order, so that
    // they lie along memory in the order the walk makes them: one for each
    // vertex of the work ring, at most two more for each cut crossing (its
    // place closes one piece and begins the next), and two to spare.
    std::size_t cuts = 0;
    for (util::RINode_RI_CutInt* n = scratch.ints->head; n; n = n->next) cuts += n->elt->cut ? 1 : 0;
    RI_GeomVert::takeInOrder(static_cast<std::size_t>(count) + 2 * cuts + 2, scratch.fresh);
    std::vector<RI_GeomVert*>& fresh = scratch.fresh;
    std::size_t used = 0;
    auto vertexAt = [&used](double x, double y) {
        assert(used < scratch.fresh.size());
        return RI_GeomVert::place(scratch.fresh[used++], x, y);
    };
    RI_GeomVert* c = nullptr;
    RI_CutVert* path = nullptr;
    // A vertex at (x, y) after the current piece's last.
    auto append = [&c, &vertexAt](double x, double y) { return ri_ringPrepend(c, vertexAt(x, y)); };
    // A piece ends at the crossing on the edge from i: at the point inside
    // the edge, or at the vertex on the line (the edge's end, or its start,
    // which the piece holds already).
    auto close = [&](RI_CutInt* x) {
        x->end = x->vertex && x->onStart ? c->prev : append(x->x, x->y);
        x->path0 = path;
    };
    // The next piece begins at the same place, and goes on to the edge's
    // end unless it begins there.
    auto begin = [&](RI_CutInt* x, const RI_CutVert* j) {
        c = ri_ringAppend<RI_GeomVert>(nullptr, vertexAt(x->x, x->y));
        path = RI_CutVert::path(c);
        scratch.paths->add(path);
        x->start = c;
        x->path1 = path;
        if (!x->vertex || x->onStart) append(j->posx, j->posy);
    };
    begin(first->cross, first->next);
    for (RI_CutVert* i = first->next; i != first; i = i->next) {
        RI_CutVert* j = i->next;
        RI_CutInt* x = i->cross;
        if (x && x->cut) {
            close(x);
            begin(x, j);
        } else {
            append(j->posx, j->posy);
        }
    }
    close(first->cross);
    // Those left over go back, the lowest on top.
    while (fresh.size() > used) {
        RI_GeomVert::giveBack(fresh.back());
        fresh.pop_back();
    }
    fresh.clear();
    // Each chord: the piece that ends at its first crossing goes on along
    // it to the piece that begins at its second, and the piece that ends at
    // the second comes back along it to the one that begins at the first.
    for (util::RINode_RI_CutInt* n = scratch.ints->head; n; n = n->next) {
        RI_CutInt* a = n->elt.get();
        if (!a->cut || !a->entering) continue;
        RI_CutInt* b = a->mate;
        cutLink(a->end, b->start);
        cutLink(b->end, a->start);
        unite(a->path0, b->path1);
        unite(a->path1, b->path0);
    }
}

void RI_Cutter::emitPieces(double near, util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    // Every piece ends at a crossing that is cut and goes on to the piece
    // that begins at its chord's other end, so each set of joined pieces is
    // one ring.
    for (util::RINode_RI_CutVert* n = scratch.paths->head; n; n = n->next) {
        RI_CutVert* r = find(n->elt.get());
        if (r->used) continue;
        r->used = true;
        RI_GeomVert* piece = cutHold(r->vert, near);
        if (piece && ri_pieceNarrow(piece, near)) {
            cutReleaseRing(piece);
            piece = nullptr;
            ++scratch.narrow;
        }
        if (piece) tail = rets.insert(tail, piece);
    }
}

std::size_t RI_Cutter::run(const RI_GeomVert* P, double px, double py, double ex, double ey,
                           const RI_CutDirection& along, bool bstart, bool bend, util::RIList_RI_GeomVert& rets) {
    if (!scratch.ints) scratch.ints = core::make<util::RIList_RI_CutInt>();
    if (!scratch.paths) scratch.paths = core::make<util::RIList_RI_CutVert>();
    scratch.narrow = 0;
    util::RINode_RI_GeomVert* tail = rets.head;
    while (tail && tail->next) tail = tail->next;
    const Line line(px, py, ex, ey, along, bstart, bend);
    // The one rule for points a hair apart, taken of the ring as given and
    // held to everything the cut makes of it; a ring with a coordinate that
    // is not finite has none but exact equality.
    double near = ri_ringNear(P);
    if (!std::isfinite(near)) near = 0;
    // The way the ring winds, told exactly of the ring as given: merging
    // points a hair apart may leave the work ring's lowest vertex reflex.
    cutRing(P, near, line, ri_ringCounterClockwise(P), true, rets, tail);
    return scratch.narrow;
}

void RI_Cutter::cutSimplePieces(const RI_GeomVert* P, double near, const Line& line, bool ccw,
                                util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    // Their points are never one with each other, nor with an edge but its
    // own: each is simple under the rule, and is cut as it is.
    if (!scratch.simplePieces) scratch.simplePieces = core::make<util::RIList_RI_GeomVert>();
    util::RIList_RI_GeomVert& pieces = *scratch.simplePieces;
    RI_Simple::decompose(P, &pieces);
    while (!pieces.empty()) {
        RI_GeomVert* ring = pieces.pop_unsafe().get();
        if (!ccw) ri_ringReverse(ring);
        cutRing(ring, near, line, ccw, false, rets, tail);
        cutReleaseRing(ring);
    }
}

void RI_Cutter::cutRing(const RI_GeomVert* P, double near, const Line& line, bool ccw, bool ask,
                        util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    RingSides sides;
    RI_CutVert* ret = sideRing(P, near, line, sides);
    if (!sides.finite || ret->next == ret->prev || (line.along.xHi == 0 && line.along.yHi == 0)) {
        emitWhole(ret, near, Whole::asGiven, rets, tail);
        releaseWork();
        return;
    }
    if (sides.allZero) {
        // A ring that lies on the line as given comes back as it is; one
        // that the rule lays on it comes back held to the rule, unless it
        // then encloses nothing.
        const bool exactly = cutLiesOnLine(P, line);
        emitWhole(ret, near, exactly ? Whole::asGiven : Whole::heldIfItEncloses, rets, tail);
        releaseWork();
        return;
    }
    if (ask && ri_ringAlongALine(P, near)) {
        // A ring that lies along one line under the rule (and not on the
        // cut's) encloses nothing: every piece of it, held to the rule,
        // would be flat. It gives none, as from every decomposition.
        releaseWork();
        return;
    }
    if (ask && foldsUnderRule(static_cast<std::size_t>(ret - scratch.work.get()) + 1, near)) {
        releaseWork();
        cutSimplePieces(P, near, line, ccw, rets, tail);
        return;
    }
    // A ring that is simple under the rule but not as given (a vertex a
    // hair beside its lowest, whose short edge turns the other way there)
    // is walked as its work ring winds, where its area tells that clearly.
    if (ask) (void)cutWorkWinding(ret, ccw);
    if (sides.anyZero) sideOnLineRuns(ret, line, ccw);
    const int32_t count = findCrossings(ret, line, ccw);
    if (pairCrossings(line)) {
        walkPieces(ret, count);
        emitPieces(near, rets, tail);
        while (!scratch.paths->empty()) RI_CutVert::giveBack(scratch.paths->pop_unsafe().get());
    } else {
        emitWhole(ret, near, Whole::held, rets, tail);
    }
    releaseWork();
}

}  // namespace rigid_impl::geom
