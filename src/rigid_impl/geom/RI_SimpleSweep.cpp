#include "rigid_impl/geom/RI_SimpleSweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "rigid_impl/RI_ID.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_RadixSort.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SimpleVert::clearPool>()))
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SimpleSeg::clearPool>()))
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SimpleEvent::clearPool>()))

// --- points

RI_SimpleVert::RI_SimpleVert() : links(util::RI_Set_RI_SimpleVert::take()), id(RI_ID::RI_SimpleVert()) {
    links->lt = util::RI_Set_RI_SimpleVert::Lt::of<&RI_SimpleVert::less_xy>();
}

RI_SimpleVert::~RI_SimpleVert() { links->core::Object::release(); }

RI_SimpleVert* RI_SimpleVert::get(double x, double y) {
    RI_SimpleVert* v = util::ri_takeFree(ri_pool);
    v->x = x;
    v->y = y;
    return v;
}

void RI_SimpleVert::giveBack(RI_SimpleVert* v) {
    v->free();
    util::ri_pushFree(ri_pool, v);
}

void RI_SimpleVert::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

void RI_SimpleVert::free() {
    links->clear();
    node = nullptr;
    forced = false;
}

bool RI_SimpleVert::less_xy(RI_SimpleVert* a, RI_SimpleVert* b) noexcept {
    return a->y < b->y || (a->y == b->y && a->x < b->x);
}

void RI_SimpleVert::swap_nodes(RI_SimpleVert* a, RI_SimpleVert* b) noexcept {
    util::RI_Set_RI_SimpleVert* t = a->node;
    a->node = b->node;
    b->node = t;
}

// --- edges

RI_SimpleSeg::RI_SimpleSeg() : vertices(util::RI_Set_RI_SimpleVert::take()), id(RI_ID::RI_SimpleSeg()) {
    vertices->lt = util::RI_Set_RI_SimpleVert::Lt::bind<&RI_SimpleSeg::less_xy>(this);
}

RI_SimpleSeg::~RI_SimpleSeg() { vertices->core::Object::release(); }

RI_SimpleSeg* RI_SimpleSeg::get(RI_SimpleVert* left, RI_SimpleVert* right) {
    RI_SimpleSeg* s = util::ri_takeFree(ri_pool);
    s->left = left;
    s->right = right;
    s->ax = left->x;
    s->ay = left->y;
    s->bx = right->x;
    s->by = right->y;
    s->vertices->insert(left);
    s->vertices->insert(right);
    return s;
}

void RI_SimpleSeg::giveBack(RI_SimpleSeg* s) {
    s->free();
    util::ri_pushFree(ri_pool, s);
}

void RI_SimpleSeg::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

void RI_SimpleSeg::free() {
    left = nullptr;
    right = nullptr;
    prev = nullptr;
    node = nullptr;
    vertices->clear();
}

bool RI_SimpleSeg::less_xy(RI_SimpleVert* a, RI_SimpleVert* b) noexcept {
    return a->x < b->x || (a->x == b->x && a->y < b->y);
}

// --- events

RI_SimpleEvent* RI_SimpleEvent::get(RI_SimpleVert* v) {
    RI_SimpleEvent* e = util::ri_takeFree(ri_pool);
    e->vertex = v;
    return e;
}

void RI_SimpleEvent::giveBack(RI_SimpleEvent* e) {
    e->free();
    util::ri_pushFree(ri_pool, e);
}

void RI_SimpleEvent::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

bool RI_SimpleEvent::less_xy(RI_SimpleEvent* a, RI_SimpleEvent* b) noexcept {
    if (a->vertex->x < b->vertex->x) return true;
    if (a->vertex->x > b->vertex->x) return false;
    if (a->vertex->y < b->vertex->y) return true;
    if (a->vertex->y > b->vertex->y) return false;
    return a->type < b->type;
}

void RI_SimpleEvent::swap_nodes(RI_SimpleEvent* a, RI_SimpleEvent* b) noexcept {
    util::RI_Set_RI_SimpleEvent* t = a->node;
    a->node = b->node;
    b->node = t;
}

// --- the sweep

namespace {

using orient_detail::Expansion;
using Ends = RI_SimpleSweep::Ends;
using Crossing = RI_SimpleSweep::Crossing;

// Positive when (x, y) lies above the line of s (left end to right end),
// with an exact sign: 1, 0 or -1. A vertical edge that the sweep line cuts
// passes through the point being handled (see the header): 0.
int sweepSideOf(const Ends& s, double x, double y) {
    if (s.vertical()) return 0;
    // At an end the side is 0; the exact test would work that out at length.
    if ((x == s.ax && y == s.ay) || (x == s.bx && y == s.by)) return 0;
    return ri_orientSign(s.ax, s.ay, s.bx, s.by, x, y);
}

// Whether p lies above q just after p's left end (see edge_lt).
bool sweepAbove(const Ends& p, const Ends& q) {
    // Vertical edges lie highest where they reach (see the header); two of
    // them on one x are on one line and tie.
    if (q.vertical()) return false;
    const int side = sweepSideOf(q, p.ax, p.ay);
    if (side != 0) return side > 0;
    // q passes through p's left end: the higher is the one turned further
    // counter-clockwise from there.
    if (p.vertical()) return true;
    return ri_orientSign(q.ax, q.ay, q.bx, q.by, p.bx, p.by) > 0;
}

Ends endsOf(const RI_SimpleSeg* s) { return {s->ax, s->ay, s->bx, s->by}; }

// The side of a point record against an edge made from point records
// (intersect, intersection).
double sweepSide(const RI_SimpleSeg* s, const RI_SimpleVert* P) {
    const RI_SimpleVert* a = s->left;
    const RI_SimpleVert* b = s->right;
    return ri_orientSign(a->x, a->y, b->x, b->y, P->x, P->y);
}

bool sweepShareEnd(const RI_SimpleSeg* p, const RI_SimpleSeg* q) {
    return p->left == q->left || p->left == q->right || p->right == q->left || p->right == q->right;
}

// Whether two edges cross at one point inside both, exactly.
bool sweepCross(const Ends& u, const Ends& w) {
    const int o1 = ri_orientSign(u.ax, u.ay, u.bx, u.by, w.ax, w.ay);
    const int o2 = ri_orientSign(u.ax, u.ay, u.bx, u.by, w.bx, w.by);
    if (o1 * o2 >= 0) return false;
    const int o3 = ri_orientSign(w.ax, w.ay, w.bx, w.by, u.ax, u.ay);
    const int o4 = ri_orientSign(w.ax, w.ay, w.bx, w.by, u.bx, u.by);
    return o3 * o4 < 0;
}

// The crossing of a and b lies at a + (a's right end - a's left end) * t,
// t = na / d: na is the side of a's left end against b, nb that of its right
// end, d = na - nb (of opposite signs, as the edges cross).
struct CrossingTerms {
    Expansion na, d;
};

void crossingTerms(const Ends& a, const Ends& b, CrossingTerms& c) {
    Expansion nb;
    orient_detail::exactOrient(b.ax, b.ay, b.bx, b.by, a.ax, a.ay, c.na);
    orient_detail::exactOrient(b.ax, b.ay, b.bx, b.by, a.bx, a.by, nb);
    orient_detail::expNegate(nb);
    orient_detail::expSum(c.na, nb, c.d);
}

// A bound on how far a rounded place of a crossing along one axis may be
// off: a few units in the last place of the terms it is built from, taken
// 32 times over.
constexpr double kCrossingSlack = 0x1p-46;

Crossing sweepCrossing(uint32_t ia, const Ends& a, uint32_t ib, const Ends& b) {
    // Both sides are within a few units in the last place (ri_orientValue)
    // and of opposite signs, so their difference and t are too.
    const double na = ri_orientValue(b.ax, b.ay, b.bx, b.by, a.ax, a.ay);
    const double nb = ri_orientValue(b.ax, b.ay, b.bx, b.by, a.bx, a.by);
    const double t = std::clamp(na / (na - nb), 0.0, 1.0);
    const double dx = a.bx - a.ax;
    const double dy = a.by - a.ay;
    return {ia,
            ib,
            a.ax + dx * t,
            a.ay + dy * t,
            kCrossingSlack * (std::fabs(a.ax) + std::fabs(dx)),
            kCrossingSlack * (std::fabs(a.ay) + std::fabs(dy))};
}

// The sign of (the crossing's place along an axis) - p, exactly: of
// (a0 - p) * d + (a1 - a0) * na, times the sign of d.
int crossingMinusExact(const Crossing& c, const Ends* ends, double p, bool alongY) {
    const Ends& a = ends[c.a];
    CrossingTerms terms;
    crossingTerms(a, ends[c.b], terms);
    const double a0 = alongY ? a.ay : a.ax;
    const double a1 = alongY ? a.by : a.bx;
    Expansion off, da, t1, t2, sum;
    orient_detail::expDiff(a0, p, off);
    orient_detail::expDiff(a1, a0, da);
    orient_detail::expProduct(off, terms.d, t1);
    orient_detail::expProduct(da, terms.na, t2);
    orient_detail::expSum(t1, t2, sum);
    return orient_detail::expSign(sum) * orient_detail::expSign(terms.d);
}

// Where a crossing lies against the point (x, y), by x and then y: -1
// before it, 0 at it, 1 after it. Exact.
int crossingAgainstPoint(const Crossing& c, const Ends* ends, double x, double y) {
    const double dx = c.x - x;
    int s = dx > c.ex ? 1 : (dx < -c.ex ? -1 : crossingMinusExact(c, ends, x, false));
    if (s != 0) return s;
    const double dy = c.y - y;
    s = dy > c.ey ? 1 : (dy < -c.ey ? -1 : crossingMinusExact(c, ends, y, true));
    return s;
}

// The sign of (c's place - e's place) along an axis, exactly. With c's
// crossing at a0 + da * na / d and e's at a0' + da' * na' / d':
// (a0 - a0') d d' + da na d' - da' na' d, times the signs of d and d'.
int crossingsMinusExact(const Crossing& c, const Crossing& e, const Ends* ends, bool alongY) {
    const Ends& ca = ends[c.a];
    const Ends& ea = ends[e.a];
    CrossingTerms tc, te;
    crossingTerms(ca, ends[c.b], tc);
    crossingTerms(ea, ends[e.b], te);
    const double a0 = alongY ? ca.ay : ca.ax;
    const double a1 = alongY ? ca.by : ca.bx;
    const double b0 = alongY ? ea.ay : ea.ax;
    const double b1 = alongY ? ea.by : ea.bx;
    Expansion off, da, db, dd, t1, nd, t2, nd2, t3, s1, sum;
    orient_detail::expDiff(a0, b0, off);
    orient_detail::expDiff(a1, a0, da);
    orient_detail::expDiff(b1, b0, db);
    orient_detail::expProduct(tc.d, te.d, dd);
    orient_detail::expProduct(off, dd, t1);
    orient_detail::expProduct(tc.na, te.d, nd);
    orient_detail::expProduct(da, nd, t2);
    orient_detail::expProduct(te.na, tc.d, nd2);
    orient_detail::expProduct(db, nd2, t3);
    orient_detail::expNegate(t3);
    orient_detail::expSum(t1, t2, s1);
    orient_detail::expSum(s1, t3, sum);
    return orient_detail::expSign(sum) * orient_detail::expSign(tc.d) * orient_detail::expSign(te.d);
}

// Where crossing c lies against crossing e, by x and then y. Exact.
int crossingAgainstCrossing(const Crossing& c, const Crossing& e, const Ends* ends) {
    const double dx = c.x - e.x;
    const double sx = c.ex + e.ex;
    int s = dx > sx ? 1 : (dx < -sx ? -1 : crossingsMinusExact(c, e, ends, false));
    if (s != 0) return s;
    const double dy = c.y - e.y;
    const double sy = c.ey + e.ey;
    return dy > sy ? 1 : (dy < -sy ? -1 : crossingsMinusExact(c, e, ends, true));
}

// Whether the crossing lies on the line of s. s's side of a point a0 +
// (a1 - a0) t is (1 - t) o0 + t o1 for the sides o0, o1 of a0 and a1, so
// the crossing's side is (na o1 - nb o0) / d with nb = na - d.
bool crossingOn(const Ends& s, const Crossing& c, const Ends* ends) {
    const Ends& a = ends[c.a];
    const Ends& b = ends[c.b];
    const double na = ri_orientValue(b.ax, b.ay, b.bx, b.by, a.ax, a.ay);
    const double nb = ri_orientValue(b.ax, b.ay, b.bx, b.by, a.bx, a.by);
    const double o0 = ri_orientValue(s.ax, s.ay, s.bx, s.by, a.ax, a.ay);
    const double o1 = ri_orientValue(s.ax, s.ay, s.bx, s.by, a.bx, a.by);
    const double value = na * o1 - nb * o0;
    if (std::fabs(value) > kCrossingSlack * (std::fabs(na * o1) + std::fabs(nb * o0))) return false;
    Expansion nae, nbe, e0, e1, p1, p0, sum;
    orient_detail::exactOrient(b.ax, b.ay, b.bx, b.by, a.ax, a.ay, nae);
    orient_detail::exactOrient(b.ax, b.ay, b.bx, b.by, a.bx, a.by, nbe);
    orient_detail::exactOrient(s.ax, s.ay, s.bx, s.by, a.ax, a.ay, e0);
    orient_detail::exactOrient(s.ax, s.ay, s.bx, s.by, a.bx, a.by, e1);
    orient_detail::expProduct(nae, e1, p1);
    orient_detail::expProduct(nbe, e0, p0);
    orient_detail::expNegate(p0);
    orient_detail::expSum(p1, p0, sum);
    return orient_detail::expSign(sum) == 0;
}

// y + d (d of either sign) rounded away from y, so that the segment from y
// to it covers the exact one.
double outward(double y, double d) {
    double hi;
    double lo;
    orient_detail::twoSum(y, d, hi, lo);
    if (lo > 0) return std::nextafter(hi, HUGE_VAL);
    if (lo < 0) return std::nextafter(hi, -HUGE_VAL);
    return hi;
}

}  // namespace

RI_SimpleSweep::RI_SimpleSweep() : tree(util::RI_Set_RI_SimpleSeg::take()) {
    tree->lt = util::RI_Set_RI_SimpleSeg::Lt::bind<&RI_SimpleSweep::edge_lt>(this);
    tree->swapped = util::RI_Set_RI_SimpleSeg::Swapped::bind<&RI_SimpleSweep::swap_nodes>(this);
}

RI_SimpleSweep::~RI_SimpleSweep() { tree->core::Object::release(); }

void RI_SimpleSweep::swap_nodes(RI_SimpleSeg* p, RI_SimpleSeg* q) noexcept {
    util::RI_Set_RI_SimpleSeg* t = p->node;
    p->node = q->node;
    q->node = t;
}

bool RI_SimpleSweep::edge_lt(RI_SimpleSeg* p, RI_SimpleSeg* q) { return sweepAbove(endsOf(p), endsOf(q)); }

void RI_SimpleSweep::clear() { tree->clear(); }

void RI_SimpleSweep::relink(RI_SimpleSeg* s) {
    util::RI_Set_RI_SimpleSeg* after = tree->successor_node(s->node);
    util::RI_Set_RI_SimpleSeg* before = tree->predecessor_node(s->node);
    s->next = after ? after->data.get() : nullptr;
    s->prev = before ? before->data.get() : nullptr;
    if (s->next) s->next->prev = s;
    if (s->prev) s->prev->next = s;
}

RI_SimpleSeg* RI_SimpleSweep::add(RI_SimpleSeg* s) {
    s->node = tree->insert(s);
    relink(s);
    return s;
}

void RI_SimpleSweep::remove(RI_SimpleSeg* s) {
    if (s->next) s->next->prev = s->prev;
    if (s->prev) s->prev->next = s->next;
    tree->remove_node(s->node);
    s->node = nullptr;
}

bool RI_SimpleSweep::intersect(const RI_SimpleSeg* p, const RI_SimpleSeg* q) const {
    if (!p || !q || sweepShareEnd(p, q)) return false;
    if (sweepSide(p, q->right) * sweepSide(p, q->left) > 0) return false;
    return sweepSide(q, p->right) * sweepSide(q, p->left) <= 0;
}

RI_SimpleEvent* RI_SimpleSweep::intersection(RI_SimpleSeg* p, RI_SimpleSeg* q) const {
    if (!p || !q || sweepShareEnd(p, q)) return nullptr;
    const RI_SimpleVert* a = p->left;
    const RI_SimpleVert* c = q->left;
    const double gx = p->right->x - a->x;
    const double gy = p->right->y - a->y;
    const double hx = q->right->x - c->x;
    const double hy = q->right->y - c->y;
    const double den = gx * hy - gy * hx;
    if (den == 0) return nullptr;
    const double r = 1 / den;
    const double u = (hy * (c->x - a->x) - hx * (c->y - a->y)) * r;
    if (!(u >= 0 && u <= 1)) return nullptr;
    const double t = (gy * (c->x - a->x) - gx * (c->y - a->y)) * r;
    if (!(t >= 0 && t <= 1)) return nullptr;
    RI_SimpleVert* at;
    if (t == 0)
        at = q->left;
    else if (t == 1)
        at = q->right;
    else if (u == 0)
        at = p->left;
    else if (u == 1)
        at = p->right;
    else
        at = RI_SimpleVert::get((hx * t + c->x + gx * u + a->x) * 0.5, (hy * t + c->y + gy * u + a->y) * 0.5);
    RI_SimpleEvent* e = RI_SimpleEvent::get(at);
    e->type = 0;
    e->segment = p;
    e->segment2 = q;
    return e;
}

// --- the order: a red-black tree over `nodes_`, node 0 its nil, the left
// side higher.

uint32_t RI_SimpleSweep::leftmost(uint32_t x) const {
    while (nodes_[x].left != kNone) x = nodes_[x].left;
    return x;
}

void RI_SimpleSweep::rotateLeft(uint32_t x) {
    Node* n = nodes_.data();
    const uint32_t y = n[x].right;
    n[x].right = n[y].left;
    if (n[y].left != kNone) n[n[y].left].parent = x;
    n[y].parent = n[x].parent;
    if (n[x].parent == kNone)
        root_ = y;
    else if (x == n[n[x].parent].left)
        n[n[x].parent].left = y;
    else
        n[n[x].parent].right = y;
    n[y].left = x;
    n[x].parent = y;
}

void RI_SimpleSweep::rotateRight(uint32_t x) {
    Node* n = nodes_.data();
    const uint32_t y = n[x].left;
    n[x].left = n[y].right;
    if (n[y].right != kNone) n[n[y].right].parent = x;
    n[y].parent = n[x].parent;
    if (n[x].parent == kNone)
        root_ = y;
    else if (x == n[n[x].parent].right)
        n[n[x].parent].right = y;
    else
        n[n[x].parent].left = y;
    n[y].right = x;
    n[x].parent = y;
}

uint32_t RI_SimpleSweep::insertBelow(uint32_t after, uint32_t e, const Ends& ends) {
    const auto z = e + 1;
    Node* n = nodes_.data();
    n[z].ends = ends;
    n[z].edge = e;
    n[z].left = n[z].right = kNone;
    n[z].red = true;
    nodeOf_[e] = z;
    if (root_ == kNone) {
        root_ = z;
        n[z].parent = n[z].up = n[z].down = kNone;
    } else if (after == kNone) {
        // The new highest: left of the highest so far.
        const uint32_t top = leftmost(root_);
        n[top].left = z;
        n[z].parent = top;
        n[z].up = kNone;
        n[z].down = top;
        n[top].up = z;
    } else {
        const uint32_t below = n[after].down;
        if (n[after].right == kNone) {
            n[after].right = z;
            n[z].parent = after;
        } else {
            // The next below `after` is the leftmost of its right side, with
            // no left child.
            n[below].left = z;
            n[z].parent = below;
        }
        n[z].up = after;
        n[z].down = below;
        n[after].down = z;
        if (below != kNone) n[below].up = z;
    }
    insertFixup(z);
    return z;
}

void RI_SimpleSweep::insertFixup(uint32_t z) {
    Node* n = nodes_.data();
    while (n[n[z].parent].red) {
        const uint32_t p = n[z].parent;
        const uint32_t g = n[p].parent;
        if (p == n[g].left) {
            const uint32_t y = n[g].right;
            if (n[y].red) {
                n[p].red = false;
                n[y].red = false;
                n[g].red = true;
                z = g;
            } else {
                if (z == n[p].right) {
                    z = p;
                    rotateLeft(z);
                }
                n[n[z].parent].red = false;
                n[n[n[z].parent].parent].red = true;
                rotateRight(n[n[z].parent].parent);
            }
        } else {
            const uint32_t y = n[g].left;
            if (n[y].red) {
                n[p].red = false;
                n[y].red = false;
                n[g].red = true;
                z = g;
            } else {
                if (z == n[p].left) {
                    z = p;
                    rotateRight(z);
                }
                n[n[z].parent].red = false;
                n[n[n[z].parent].parent].red = true;
                rotateLeft(n[n[z].parent].parent);
            }
        }
    }
    n[root_].red = false;
}

void RI_SimpleSweep::transplant(uint32_t u, uint32_t v) {
    Node* n = nodes_.data();
    const uint32_t p = n[u].parent;
    if (p == kNone)
        root_ = v;
    else if (u == n[p].left)
        n[p].left = v;
    else
        n[p].right = v;
    n[v].parent = p;  // the nil's too: the repair below starts from it
}

void RI_SimpleSweep::erase(uint32_t z) {
    Node* n = nodes_.data();
    nodeOf_[n[z].edge] = kNone;
    if (n[z].up != kNone) n[n[z].up].down = n[z].down;
    if (n[z].down != kNone) n[n[z].down].up = n[z].up;
    uint32_t y = z;
    bool wasRed = n[y].red;
    uint32_t x;
    if (n[z].left == kNone) {
        x = n[z].right;
        transplant(z, n[z].right);
    } else if (n[z].right == kNone) {
        x = n[z].left;
        transplant(z, n[z].left);
    } else {
        y = leftmost(n[z].right);
        wasRed = n[y].red;
        x = n[y].right;
        if (n[y].parent == z) {
            n[x].parent = y;
        } else {
            transplant(y, n[y].right);
            n[y].right = n[z].right;
            n[n[y].right].parent = y;
        }
        transplant(z, y);
        n[y].left = n[z].left;
        n[n[y].left].parent = y;
        n[y].red = n[z].red;
    }
    if (!wasRed) eraseFixup(x);
    n[0].parent = kNone;
}

void RI_SimpleSweep::eraseFixup(uint32_t x) {
    Node* n = nodes_.data();
    while (x != root_ && !n[x].red) {
        const uint32_t p = n[x].parent;
        if (x == n[p].left) {
            uint32_t w = n[p].right;
            if (n[w].red) {
                n[w].red = false;
                n[p].red = true;
                rotateLeft(p);
                w = n[p].right;
            }
            if (!n[n[w].left].red && !n[n[w].right].red) {
                n[w].red = true;
                x = p;
            } else {
                if (!n[n[w].right].red) {
                    n[n[w].left].red = false;
                    n[w].red = true;
                    rotateRight(w);
                    w = n[p].right;
                }
                n[w].red = n[p].red;
                n[p].red = false;
                n[n[w].right].red = false;
                rotateLeft(p);
                x = root_;
            }
        } else {
            uint32_t w = n[p].left;
            if (n[w].red) {
                n[w].red = false;
                n[p].red = true;
                rotateRight(p);
                w = n[p].left;
            }
            if (!n[n[w].right].red && !n[n[w].left].red) {
                n[w].red = true;
                x = p;
            } else {
                if (!n[n[w].left].red) {
                    n[n[w].right].red = false;
                    n[w].red = true;
                    rotateLeft(w);
                    w = n[p].left;
                }
                n[w].red = n[p].red;
                n[p].red = false;
                n[n[w].left].red = false;
                rotateRight(p);
                x = root_;
            }
        }
    }
    n[x].red = false;
}

uint32_t RI_SimpleSweep::locate(double x, double y, uint32_t& above, uint32_t& below) const {
    uint32_t c = root_;
    while (c != kNone) {
        // Both ways on are read ahead while the side is worked out: deep in
        // a long order the next node is seldom in the cache.
        __builtin_prefetch(&nodes_[nodes_[c].left]);
        __builtin_prefetch(&nodes_[nodes_[c].right]);
        const int side = sweepSideOf(nodes_[c].ends, x, y);
        if (side == 0) return c;
        if (side > 0) {
            below = c;
            c = nodes_[c].left;
        } else {
            above = c;
            c = nodes_[c].right;
        }
    }
    return kNone;
}

// --- the sweep's steps

void RI_SimpleSweep::turnRound() {
    for (std::size_t k = 0, m = through_.size(); k + 1 < m; ++k, --m) {
        Node& p = nodes_[through_[k]];
        Node& q = nodes_[through_[m - 1]];
        std::swap(p.ends, q.ends);
        std::swap(p.edge, q.edge);
        nodeOf_[p.edge] = through_[k];
        nodeOf_[q.edge] = through_[m - 1];
    }
}

bool RI_SimpleSweep::neighbours(uint32_t u, uint32_t w, Meetings& meetings) {
    if (u == kNone || w == kNone) return true;
    const Node& nu = nodes_[u];
    const Node& nw = nodes_[w];
    if (!sweepCross(nu.ends, nw.ends)) return true;
    const Crossing c = sweepCrossing(nu.edge, nu.ends, nw.edge, nw.ends);
    const Ends* ends = ends_.data();
    if ((atCrossing_ ? crossingAgainstCrossing(c, at_, ends) : crossingAgainstPoint(c, ends, atX_, atY_)) <= 0)
        return true;
    if (!meetings.meet(nu.edge, nw.edge)) return false;
    crossings_.push_back(c);
    std::push_heap(crossings_.begin(), crossings_.end(),
                   [ends](const Crossing& p, const Crossing& q) { return crossingAgainstCrossing(p, q, ends) > 0; });
    return true;
}

bool RI_SimpleSweep::run(const Point* points, std::size_t pointCount, const Edge* edges, std::size_t edgeCount,
                         Meetings& meetings, double arm) {
    arm_ = arm;
    ends_.resize(edgeCount);
    nodeOf_.assign(edgeCount, kNone);
    nodes_.resize(edgeCount + 1);
    nodes_[0] = Node{};
    root_ = kNone;
    crossings_.clear();
    firstEnd_.assign(pointCount + 1, 0);
    for (std::size_t e = 0; e < edgeCount; ++e) {
        const Point& p = points[edges[e].a];
        const Point& q = points[edges[e].b];
        const bool first = p.x < q.x || (p.x == q.x && p.y < q.y);
        ends_[e] = first ? Ends{p.x, p.y, q.x, q.y} : Ends{q.x, q.y, p.x, p.y};
        ++firstEnd_[edges[e].a + 1];
        ++firstEnd_[edges[e].b + 1];
    }
    for (std::size_t p = 0; p < pointCount; ++p) firstEnd_[p + 1] += firstEnd_[p];
    // Each point's edges, in `endEdges_` from firstEnd_[p] to firstEnd_[p + 1]:
    // filled down from the end of each point's run, which leaves
    // firstEnd_[p + 1] at the start of p's run, then moved down one.
    endEdges_.resize(2 * edgeCount);
    for (std::size_t e = edgeCount; e-- > 0;) {
        endEdges_[--firstEnd_[edges[e].a + 1]] = static_cast<uint32_t>(e);
        endEdges_[--firstEnd_[edges[e].b + 1]] = static_cast<uint32_t>(e);
    }
    for (std::size_t p = 0; p < pointCount; ++p) firstEnd_[p] = firstEnd_[p + 1];
    firstEnd_[pointCount] = static_cast<uint32_t>(2 * edgeCount);
    places_.clear();
    for (std::size_t p = 0; p < pointCount; ++p)
        if (arm > 0 || firstEnd_[p + 1] > firstEnd_[p])
            places_.push_back({points[p].x, points[p].y, static_cast<uint32_t>(p), 0});
    sortPlaces();
    endAt_.clear();
    endAt_.reserve(2 * edgeCount);
    gathered_ = 0;
    const Ends* ends = ends_.data();
    auto later = [ends](const Crossing& p, const Crossing& q) { return crossingAgainstCrossing(p, q, ends) > 0; };
    std::size_t i = 0;
    bool going = true;
    while (going && (i < places_.size() || !crossings_.empty())) {
        const bool point =
            i < places_.size() &&
            (crossings_.empty() || crossingAgainstPoint(crossings_.front(), ends, places_[i].x, places_[i].y) >= 0);
        if (!point) {
            const Crossing c = crossings_.front();
            // Every crossing at this point: the edges through it are found
            // from the order.
            do {
                std::pop_heap(crossings_.begin(), crossings_.end(), later);
                crossings_.pop_back();
            } while (!crossings_.empty() && crossingAgainstCrossing(crossings_.front(), c, ends) == 0);
            going = handleCrossing(c, meetings);
            continue;
        }
        const double x = places_[i].x;
        const double y = places_[i].y;
        std::size_t j = i + 1;
        while (j < places_.size() && places_[j].x == x && places_[j].y == y) ++j;
        gatherEnds(std::min(j + 1, places_.size()));
        while (!crossings_.empty() && crossingAgainstPoint(crossings_.front(), ends, x, y) == 0) {
            std::pop_heap(crossings_.begin(), crossings_.end(), later);
            crossings_.pop_back();
        }
        going = handlePoint(x, y, i, j, meetings);
        i = j;
    }
    crossings_.clear();
    root_ = kNone;
    return going;
}

void RI_SimpleSweep::sortPlaces() {
    const std::size_t n = places_.size();
    if (n < util::kRadixFewest) {
        std::sort(places_.begin(), places_.end(),
                  [](const Place& p, const Place& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
        return;
    }
    // By x, stably by radix: x's bits, read as an unsigned number with the
    // sign bit turned over (every bit, for a negative x), rise as x does;
    // -0 comes just before 0, in the same run of one x.
    util::ri_radixSort(places_, spare_, radixCounts_, [](const Place& p) {
        const uint64_t bits = std::bit_cast<uint64_t>(p.x);
        return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
    });
    // Then each run of one x by y.
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && places_[j].x == places_[i].x) ++j;
        if (j - i > 1)
            std::sort(places_.begin() + static_cast<std::ptrdiff_t>(i),
                      places_.begin() + static_cast<std::ptrdiff_t>(j),
                      [](const Place& p, const Place& q) { return p.y < q.y; });
        i = j;
    }
}

void RI_SimpleSweep::gatherEnds(std::size_t upTo) {
    if (upTo <= gathered_) return;
    // The ends at each place, in the order the sweep visits them, a run of
    // places at a time: the points' edges lie scattered, and reading a run
    // at once, where no load waits for the one before, costs a fraction of
    // reading them place by place; reading them as the sweep comes to them
    // reads none past where a test that stops at its first meeting stops.
    constexpr std::size_t kRun = 256;
    const std::size_t to = std::min(places_.size(), std::max(upTo, gathered_ + kRun));
    for (; gathered_ < to; ++gathered_) {
        Place& place = places_[gathered_];
        place.ends = static_cast<uint32_t>(endAt_.size());
        for (uint32_t m = firstEnd_[place.point]; m < firstEnd_[place.point + 1]; ++m) {
            const uint32_t e = endEdges_[m];
            endAt_.push_back({ends_[e], e, ends_[e].ax == place.x && ends_[e].ay == place.y});
        }
    }
}

void RI_SimpleSweep::probe(double x, double y, std::size_t from, std::size_t to, uint32_t upper, uint32_t lower,
                           Meetings& meetings) {
    const double top = outward(y, arm_);
    const double bottom = outward(y, -arm_);
    for (std::size_t k = from; k < to; ++k) {
        const uint32_t point = places_[k].point;
        for (const uint32_t t : through_) meetings.passes(nodes_[t].edge, point);
        // The order on the sweep line is the order of the edges' heights at
        // x: those within the arm lie next to the point, above and below.
        for (uint32_t u = upper; u != kNone && sweepSideOf(nodes_[u].ends, x, top) >= 0; u = nodes_[u].up)
            meetings.passes(nodes_[u].edge, point);
        for (uint32_t w = lower; w != kNone && sweepSideOf(nodes_[w].ends, x, bottom) <= 0; w = nodes_[w].down)
            meetings.passes(nodes_[w].edge, point);
    }
}

std::size_t RI_SimpleSweep::findRun(double x, double y, std::size_t from, std::size_t to, uint32_t& upper,
                                    uint32_t& lower) {
    through_.clear();
    ending_.clear();
    starting_.clear();
    // The edges through the point lie together in the order: next to an
    // edge that ends there, or else found by a walk down the tree.
    uint32_t on = kNone;
    const std::size_t endsTo = to < places_.size() ? places_[to].ends : endAt_.size();
    for (std::size_t m = places_[from].ends; m < endsTo; ++m) {
        if (endAt_[m].starts)
            starting_.push_back(static_cast<uint32_t>(m));
        else if (on == kNone)
            on = nodeOf_[endAt_[m].edge];
    }
    const std::size_t count = starting_.size() + (on == kNone ? 0 : 1);
    upper = kNone;
    lower = kNone;
    if (on == kNone) on = locate(x, y, upper, lower);
    if (on == kNone) return count;
    uint32_t first = on;
    while (nodes_[first].up != kNone && sweepSideOf(nodes_[nodes_[first].up].ends, x, y) == 0) first = nodes_[first].up;
    uint32_t last = on;
    while (nodes_[last].down != kNone && sweepSideOf(nodes_[nodes_[last].down].ends, x, y) == 0)
        last = nodes_[last].down;
    upper = nodes_[first].up;
    lower = nodes_[last].down;
    for (uint32_t k = first;; k = nodes_[k].down) {
        const Ends& s = nodes_[k].ends;
        (s.bx == x && s.by == y ? ending_ : through_).push_back(k);
        if (k == last) break;
    }
    return count;
}

bool RI_SimpleSweep::tellMeetings(double x, double y, Meetings& meetings) {
    // An edge through the point meets every other edge there: along it when
    // the other's far end lies on its line too.
    auto tell = [&meetings](const Node& t, uint32_t e, const Ends& s, bool starts) {
        const double fx = starts ? s.bx : s.ax;
        const double fy = starts ? s.by : s.ay;
        return ri_orientSign(t.ends.ax, t.ends.ay, t.ends.bx, t.ends.by, fx, fy) == 0 ? meetings.along(t.edge, e)
                                                                                      : meetings.meet(t.edge, e);
    };
    for (std::size_t k = 0; k < through_.size(); ++k) {
        const Node& t = nodes_[through_[k]];
        for (std::size_t m = k + 1; m < through_.size(); ++m)
            if (!tell(t, nodes_[through_[m]].edge, nodes_[through_[m]].ends, false)) return false;
        for (const uint32_t e : ending_)
            if (!tell(t, nodes_[e].edge, nodes_[e].ends, false)) return false;
        for (const uint32_t s : starting_)
            if (!tell(t, endAt_[s].edge, endAt_[s].ends, true)) return false;
    }
    const EndAt* at = endAt_.data();
    std::sort(starting_.begin(), starting_.end(),
              [at](uint32_t p, uint32_t q) { return sweepAbove(at[p].ends, at[q].ends); });
    // Of the edges from one side, those along one line are neighbours in
    // their order; each run of them runs along in every pair.
    auto runsAlong = [&meetings, x, y](std::size_t size, auto edgeAt, bool fromRight) {
        auto far = [fromRight](const Ends& s, double& fx, double& fy) {
            fx = fromRight ? s.bx : s.ax;
            fy = fromRight ? s.by : s.ay;
        };
        for (std::size_t k = 0; k + 1 < size;) {
            std::size_t m = k + 1;
            double kx, ky;
            far(*edgeAt(k).second, kx, ky);
            for (; m < size; ++m) {
                double mx, my;
                far(*edgeAt(m).second, mx, my);
                if (ri_orientSign(x, y, kx, ky, mx, my) != 0) break;
            }
            for (std::size_t p = k; p < m; ++p)
                for (std::size_t q = p + 1; q < m; ++q)
                    if (!meetings.along(edgeAt(p).first, edgeAt(q).first)) return false;
            k = m;
        }
        return true;
    };
    auto endingAt = [this](std::size_t k) {
        const Node& n = nodes_[ending_[k]];
        return std::pair<uint32_t, const Ends*>(n.edge, &n.ends);
    };
    auto startingAt = [this](std::size_t k) {
        const EndAt& s = endAt_[starting_[k]];
        return std::pair<uint32_t, const Ends*>(s.edge, &s.ends);
    };
    return runsAlong(ending_.size(), endingAt, false) && runsAlong(starting_.size(), startingAt, true);
}

bool RI_SimpleSweep::reorder(uint32_t upper, uint32_t lower, Meetings& meetings) {
    if (through_.empty() && ending_.size() == 1 && starting_.size() == 1) {
        // One edge goes on from where another ends: it takes its place.
        const uint32_t n = ending_[0];
        const EndAt& s = endAt_[starting_[0]];
        nodeOf_[nodes_[n].edge] = kNone;
        nodes_[n].ends = s.ends;
        nodes_[n].edge = s.edge;
        nodeOf_[s.edge] = n;
        return neighbours(upper, n, meetings) && neighbours(n, lower, meetings);
    }
    for (const uint32_t e : ending_) erase(e);
    turnRound();
    // The new run at the point, highest first: the edges through it (their
    // order turned round) and those that start, merged by the order just
    // after it.
    uint32_t place = upper;
    uint32_t top = kNone;
    std::size_t k = 0;
    for (const uint32_t m : starting_) {
        const EndAt& s = endAt_[m];
        for (; k < through_.size() && !sweepAbove(s.ends, nodes_[through_[k]].ends); ++k) {
            place = through_[k];
            if (top == kNone) top = place;
        }
        place = insertBelow(place, s.edge, s.ends);
        if (top == kNone) top = place;
    }
    for (; k < through_.size(); ++k) {
        place = through_[k];
        if (top == kNone) top = place;
    }
    const uint32_t bottom = place;
    if (top == kNone) return neighbours(upper, lower, meetings);
    return neighbours(nodes_[top].up, top, meetings) && neighbours(bottom, nodes_[bottom].down, meetings);
}

bool RI_SimpleSweep::handlePoint(double x, double y, std::size_t from, std::size_t to, Meetings& meetings) {
    sweepx = x;
    atX_ = x;
    atY_ = y;
    atCrossing_ = false;
    uint32_t upper;
    uint32_t lower;
    const std::size_t count = findRun(x, y, from, to, upper, lower);
    if (count == 0 && through_.size() < 2) {
        // Only a point to probe: nothing starts, ends or crosses here.
        probe(x, y, from, to, upper, lower, meetings);
        return true;
    }
    if (count > 0) {
        if (!meetings.endsAt(starting_.size() + ending_.size())) return false;
        meetings.beneath(places_[from].point, upper == kNone ? kNoEdge : nodes_[upper].edge);
    }
    if (!tellMeetings(x, y, meetings)) return false;
    if (arm_ > 0) probe(x, y, from, to, upper, lower, meetings);
    return reorder(upper, lower, meetings);
}

bool RI_SimpleSweep::handleCrossing(const Crossing& c, Meetings& meetings) {
    sweepx = c.x;
    at_ = c;
    atCrossing_ = true;
    through_.clear();
    const Ends* ends = ends_.data();
    // Both edges pass through the crossing, and so does every edge between
    // them; the run is found from one of them.
    uint32_t first = nodeOf_[c.a];
    while (nodes_[first].up != kNone && crossingOn(nodes_[nodes_[first].up].ends, c, ends)) first = nodes_[first].up;
    for (uint32_t k = first; k != kNone; k = nodes_[k].down) {
        const uint32_t e = nodes_[k].edge;
        if (e != c.a && e != c.b && !crossingOn(nodes_[k].ends, c, ends)) break;
        through_.push_back(k);
    }
    for (std::size_t k = 0; k < through_.size(); ++k)
        for (std::size_t m = k + 1; m < through_.size(); ++m)
            if (!meetings.meet(nodes_[through_[k]].edge, nodes_[through_[m]].edge)) return false;
    turnRound();
    const uint32_t top = through_.front();
    const uint32_t bottom = through_.back();
    return neighbours(nodes_[top].up, top, meetings) && neighbours(bottom, nodes_[bottom].down, meetings);
}

}  // namespace rigid_impl::geom
