#include "rigid_impl/geom/RI_SimpleSweep.h"

#include <algorithm>
#include <cmath>

#include "rigid_impl/RI_ID.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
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

RI_SimpleSeg::RI_SimpleSeg() : id(RI_ID::RI_SimpleSeg()) {}

RI_SimpleSeg::~RI_SimpleSeg() {
    if (vertices) vertices->core::Object::release();
}

RI_SimpleSeg* RI_SimpleSeg::get(RI_SimpleVert* left, RI_SimpleVert* right) {
    RI_SimpleSeg* s = util::ri_takeFree(ri_pool);
    s->left = left;
    s->right = right;
    s->ax = left->x;
    s->ay = left->y;
    s->bx = right->x;
    s->by = right->y;
    if (!s->vertices) {
        s->vertices = util::RI_Set_RI_SimpleVert::take();
        s->vertices->lt = util::RI_Set_RI_SimpleVert::Lt::bind<&RI_SimpleSeg::less_xy>(s);
    }
    s->vertices->insert(left);
    s->vertices->insert(right);
    return s;
}

RI_SimpleSeg* RI_SimpleSeg::between(double x1, double y1, double x2, double y2, int32_t tag) {
    RI_SimpleSeg* s = util::ri_takeFree(ri_pool);
    const bool first = x1 < x2 || (x1 == x2 && y1 < y2);
    s->ax = first ? x1 : x2;
    s->ay = first ? y1 : y2;
    s->bx = first ? x2 : x1;
    s->by = first ? y2 : y1;
    s->tag = tag;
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
    mark = false;
    if (vertices) vertices->clear();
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

// Positive when (x, y) lies above the line of s (left end to right end),
// with an exact sign: 1, 0 or -1. A vertical edge that the sweep line cuts
// passes through the point being handled (see the header): 0.
int sweepSideOf(const RI_SimpleSeg* s, double x, double y) {
    if (s->vertical()) return 0;
    // At an end the side is 0; the exact test would work that out at length.
    if ((x == s->ax && y == s->ay) || (x == s->bx && y == s->by)) return 0;
    return ri_orientSign(s->ax, s->ay, s->bx, s->by, x, y);
}

// The same for an edge made from point records (intersect, intersection).
double sweepSide(const RI_SimpleSeg* s, const RI_SimpleVert* P) {
    const RI_SimpleVert* a = s->left;
    const RI_SimpleVert* b = s->right;
    return ri_orientSign(a->x, a->y, b->x, b->y, P->x, P->y);
}

bool sweepShareEnd(const RI_SimpleSeg* p, const RI_SimpleSeg* q) {
    return p->left == q->left || p->left == q->right || p->right == q->left || p->right == q->right;
}

// Whether two edges cross at one point inside both, exactly.
bool sweepCross(const RI_SimpleSeg* u, const RI_SimpleSeg* w) {
    const int o1 = ri_orientSign(u->ax, u->ay, u->bx, u->by, w->ax, w->ay);
    const int o2 = ri_orientSign(u->ax, u->ay, u->bx, u->by, w->bx, w->by);
    if (o1 * o2 >= 0) return false;
    const int o3 = ri_orientSign(w->ax, w->ay, w->bx, w->by, u->ax, u->ay);
    const int o4 = ri_orientSign(w->ax, w->ay, w->bx, w->by, u->bx, u->by);
    return o3 * o4 < 0;
}

// The crossing of a and b lies at a + (a's right end - a's left end) * t,
// t = na / d: na is the side of a's left end against b, nb that of its right
// end, d = na - nb (of opposite signs, as the edges cross).
struct CrossingTerms {
    Expansion na, d;
};

void crossingTerms(const RI_SimpleSeg* a, const RI_SimpleSeg* b, CrossingTerms& c) {
    Expansion nb;
    orient_detail::exactOrient(b->ax, b->ay, b->bx, b->by, a->ax, a->ay, c.na);
    orient_detail::exactOrient(b->ax, b->ay, b->bx, b->by, a->bx, a->by, nb);
    orient_detail::expNegate(nb);
    orient_detail::expSum(c.na, nb, c.d);
}

// A bound on how far a rounded place of a crossing along one axis may be
// off: a few units in the last place of the terms it is built from, taken
// 32 times over.
constexpr double kCrossingSlack = 0x1p-46;

RI_SimpleSweep::Crossing sweepCrossing(RI_SimpleSeg* a, RI_SimpleSeg* b) {
    // Both sides are within a few units in the last place (ri_orientValue)
    // and of opposite signs, so their difference and t are too.
    const double na = ri_orientValue(b->ax, b->ay, b->bx, b->by, a->ax, a->ay);
    const double nb = ri_orientValue(b->ax, b->ay, b->bx, b->by, a->bx, a->by);
    const double t = std::clamp(na / (na - nb), 0.0, 1.0);
    const double dx = a->bx - a->ax;
    const double dy = a->by - a->ay;
    return {a,
            b,
            a->ax + dx * t,
            a->ay + dy * t,
            kCrossingSlack * (std::fabs(a->ax) + std::fabs(dx)),
            kCrossingSlack * (std::fabs(a->ay) + std::fabs(dy))};
}

// The sign of (the crossing's place along an axis) - p, exactly: of
// (a0 - p) * d + (a1 - a0) * na, times the sign of d.
int crossingMinusExact(const RI_SimpleSweep::Crossing& c, double p, bool alongY) {
    CrossingTerms terms;
    crossingTerms(c.a, c.b, terms);
    const double a0 = alongY ? c.a->ay : c.a->ax;
    const double a1 = alongY ? c.a->by : c.a->bx;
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
int crossingAgainstPoint(const RI_SimpleSweep::Crossing& c, double x, double y) {
    const double dx = c.x - x;
    int s = dx > c.ex ? 1 : (dx < -c.ex ? -1 : crossingMinusExact(c, x, false));
    if (s != 0) return s;
    const double dy = c.y - y;
    s = dy > c.ey ? 1 : (dy < -c.ey ? -1 : crossingMinusExact(c, y, true));
    return s;
}

// The sign of (c's place - e's place) along an axis, exactly. With c's
// crossing at a0 + da * na / d and e's at a0' + da' * na' / d':
// (a0 - a0') d d' + da na d' - da' na' d, times the signs of d and d'.
int crossingsMinusExact(const RI_SimpleSweep::Crossing& c, const RI_SimpleSweep::Crossing& e, bool alongY) {
    CrossingTerms tc, te;
    crossingTerms(c.a, c.b, tc);
    crossingTerms(e.a, e.b, te);
    const double a0 = alongY ? c.a->ay : c.a->ax;
    const double a1 = alongY ? c.a->by : c.a->bx;
    const double b0 = alongY ? e.a->ay : e.a->ax;
    const double b1 = alongY ? e.a->by : e.a->bx;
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
int crossingAgainstCrossing(const RI_SimpleSweep::Crossing& c, const RI_SimpleSweep::Crossing& e) {
    const double dx = c.x - e.x;
    const double sx = c.ex + e.ex;
    int s = dx > sx ? 1 : (dx < -sx ? -1 : crossingsMinusExact(c, e, false));
    if (s != 0) return s;
    const double dy = c.y - e.y;
    const double sy = c.ey + e.ey;
    return dy > sy ? 1 : (dy < -sy ? -1 : crossingsMinusExact(c, e, true));
}

// Whether the crossing lies on the line of s. s's side of a point a0 +
// (a1 - a0) t is (1 - t) o0 + t o1 for the sides o0, o1 of a0 and a1, so
// the crossing's side is (na o1 - nb o0) / d with nb = na - d.
bool crossingOn(const RI_SimpleSeg* s, const RI_SimpleSweep::Crossing& c) {
    const RI_SimpleSeg* a = c.a;
    const RI_SimpleSeg* b = c.b;
    const double na = ri_orientValue(b->ax, b->ay, b->bx, b->by, a->ax, a->ay);
    const double nb = ri_orientValue(b->ax, b->ay, b->bx, b->by, a->bx, a->by);
    const double o0 = ri_orientValue(s->ax, s->ay, s->bx, s->by, a->ax, a->ay);
    const double o1 = ri_orientValue(s->ax, s->ay, s->bx, s->by, a->bx, a->by);
    const double value = na * o1 - nb * o0;
    if (std::fabs(value) > kCrossingSlack * (std::fabs(na * o1) + std::fabs(nb * o0))) return false;
    Expansion nae, nbe, e0, e1, p1, p0, sum;
    orient_detail::exactOrient(b->ax, b->ay, b->bx, b->by, a->ax, a->ay, nae);
    orient_detail::exactOrient(b->ax, b->ay, b->bx, b->by, a->bx, a->by, nbe);
    orient_detail::exactOrient(s->ax, s->ay, s->bx, s->by, a->ax, a->ay, e0);
    orient_detail::exactOrient(s->ax, s->ay, s->bx, s->by, a->bx, a->by, e1);
    orient_detail::expProduct(nae, e1, p1);
    orient_detail::expProduct(nbe, e0, p0);
    orient_detail::expNegate(p0);
    orient_detail::expSum(p1, p0, sum);
    return orient_detail::expSign(sum) == 0;
}

// The heap's order: the crossing met later goes below.
bool crossingLater(const RI_SimpleSweep::Crossing& c, const RI_SimpleSweep::Crossing& e) {
    return crossingAgainstCrossing(c, e) > 0;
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

bool RI_SimpleSweep::edge_lt(RI_SimpleSeg* p, RI_SimpleSeg* q) {
    // Vertical edges lie highest where they reach (see the header); two of
    // them on one x are on one line and tie.
    if (q->vertical()) return false;
    const int side = sweepSideOf(q, p->ax, p->ay);
    if (side != 0) return side > 0;
    // q passes through p's left end: the higher is the one turned further
    // counter-clockwise from there.
    if (p->vertical()) return true;
    return ri_orientSign(q->ax, q->ay, q->bx, q->by, p->bx, p->by) > 0;
}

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

void RI_SimpleSweep::turnRound() {
    for (std::size_t k = 0, m = through_.size(); k + 1 < m; ++k, --m) {
        RI_SimpleSeg* p = through_[k];
        RI_SimpleSeg* q = through_[m - 1];
        util::RI_Set_RI_SimpleSeg* np = p->node;
        util::RI_Set_RI_SimpleSeg* nq = q->node;
        np->data.swap(nq->data);
        p->node = nq;
        q->node = np;
    }
}

RI_SimpleSeg* RI_SimpleSweep::before(RI_SimpleSeg* s) const {
    util::RI_Set_RI_SimpleSeg* n = tree->predecessor_node(s->node);
    return n ? n->data.get() : nullptr;
}

RI_SimpleSeg* RI_SimpleSweep::after(RI_SimpleSeg* s) const {
    util::RI_Set_RI_SimpleSeg* n = tree->successor_node(s->node);
    return n ? n->data.get() : nullptr;
}

bool RI_SimpleSweep::neighbours(RI_SimpleSeg* u, RI_SimpleSeg* w, Meetings& meetings) {
    if (!u || !w || !sweepCross(u, w)) return true;
    const Crossing c = sweepCrossing(u, w);
    if ((atCrossing_ ? crossingAgainstCrossing(c, at_) : crossingAgainstPoint(c, atX_, atY_)) <= 0) return true;
    if (!meetings.meet(u, w)) return false;
    crossings_.push_back(c);
    std::push_heap(crossings_.begin(), crossings_.end(), crossingLater);
    return true;
}

bool RI_SimpleSweep::run(RI_SimpleSeg* const* edges, std::size_t count, Meetings& meetings) {
    ends_.clear();
    crossings_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        RI_SimpleSeg* e = edges[i];
        e->node = nullptr;
        ends_.push_back({e->ax, e->ay, e, false});
        ends_.push_back({e->bx, e->by, e, true});
    }
    std::sort(ends_.begin(), ends_.end(),
              [](const End& p, const End& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    std::size_t i = 0;
    bool going = true;
    while (going && (i < ends_.size() || !crossings_.empty())) {
        const bool point = i < ends_.size() && (crossings_.empty() ||
                                                crossingAgainstPoint(crossings_.front(), ends_[i].x, ends_[i].y) >= 0);
        if (!point) {
            const Crossing c = crossings_.front();
            // Every crossing at this point: the edges through it are found
            // from the tree.
            do {
                std::pop_heap(crossings_.begin(), crossings_.end(), crossingLater);
                crossings_.pop_back();
            } while (!crossings_.empty() && crossingAgainstCrossing(crossings_.front(), c) == 0);
            going = handleCrossing(c, meetings);
            continue;
        }
        const double x = ends_[i].x;
        const double y = ends_[i].y;
        std::size_t j = i + 1;
        while (j < ends_.size() && ends_[j].x == x && ends_[j].y == y) ++j;
        while (!crossings_.empty() && crossingAgainstPoint(crossings_.front(), x, y) == 0) {
            std::pop_heap(crossings_.begin(), crossings_.end(), crossingLater);
            crossings_.pop_back();
        }
        going = handlePoint(x, y, i, j, meetings);
        i = j;
    }
    if (!going) {
        tree->clear();
        for (std::size_t k = 0; k < count; ++k) edges[k]->node = nullptr;
        crossings_.clear();
    }
    return going;
}

bool RI_SimpleSweep::handlePoint(double x, double y, std::size_t from, std::size_t to, Meetings& meetings) {
    sweepx = x;
    atX_ = x;
    atY_ = y;
    atCrossing_ = false;
    if (!meetings.endsAt(to - from)) return false;
    through_.clear();
    ending_.clear();
    starting_.clear();
    // The edges through the point lie together in the tree: next to an edge
    // that ends there, or else found by a walk down the tree (those the point
    // lies below come before it).
    util::RI_Set_RI_SimpleSeg* above = nullptr;
    util::RI_Set_RI_SimpleSeg* below = nullptr;
    util::RI_Set_RI_SimpleSeg* on = nullptr;
    for (std::size_t k = from; k < to && !on; ++k)
        if (ends_[k].right) on = ends_[k].edge->node;
    util::RI_Set_RI_SimpleSeg* c = on ? nullptr : tree->parent;
    while (c) {
        const int side = sweepSideOf(c->data.get(), x, y);
        if (side == 0) {
            on = c;
            break;
        }
        if (side > 0) {
            below = c;
            c = c->prev;
        } else {
            above = c;
            c = c->next;
        }
    }
    RI_SimpleSeg* upper = above ? above->data.get() : nullptr;
    RI_SimpleSeg* lower = below ? below->data.get() : nullptr;
    if (on) {
        util::RI_Set_RI_SimpleSeg* first = on;
        for (util::RI_Set_RI_SimpleSeg* p = tree->predecessor_node(first); p && sweepSideOf(p->data.get(), x, y) == 0;
             p = tree->predecessor_node(p))
            first = p;
        util::RI_Set_RI_SimpleSeg* last = on;
        for (util::RI_Set_RI_SimpleSeg* n = tree->successor_node(last); n && sweepSideOf(n->data.get(), x, y) == 0;
             n = tree->successor_node(n))
            last = n;
        util::RI_Set_RI_SimpleSeg* p = tree->predecessor_node(first);
        util::RI_Set_RI_SimpleSeg* n = tree->successor_node(last);
        upper = p ? p->data.get() : nullptr;
        lower = n ? n->data.get() : nullptr;
        for (util::RI_Set_RI_SimpleSeg* k = first;; k = tree->successor_node(k)) {
            RI_SimpleSeg* s = k->data.get();
            (s->bx == x && s->by == y ? ending_ : through_).push_back(s);
            if (k == last) break;
        }
    }
    for (std::size_t k = from; k < to; ++k)
        if (!ends_[k].right) starting_.push_back(ends_[k].edge);
    // Meetings: an edge through the point meets every other edge there;
    // edges that end (or start) there meet where they run along each other.
    for (std::size_t k = 0; k < through_.size(); ++k) {
        RI_SimpleSeg* t = through_[k];
        for (std::size_t m = k + 1; m < through_.size(); ++m)
            if (!meetings.meet(t, through_[m])) return false;
        for (RI_SimpleSeg* e : ending_)
            if (!meetings.meet(t, e)) return false;
        for (RI_SimpleSeg* s : starting_)
            if (!meetings.meet(t, s)) return false;
    }
    std::sort(starting_.begin(), starting_.end(), [this](RI_SimpleSeg* p, RI_SimpleSeg* q) { return edge_lt(p, q); });
    // Of the edges from one side, those along one line are neighbours in
    // their order; each run of them meets in every pair.
    auto runsAlong = [&meetings, x, y](const std::vector<RI_SimpleSeg*>& side, bool fromRight) {
        for (std::size_t k = 0; k + 1 < side.size();) {
            std::size_t m = k + 1;
            auto far = [fromRight](const RI_SimpleSeg* s, double& fx, double& fy) {
                fx = fromRight ? s->bx : s->ax;
                fy = fromRight ? s->by : s->ay;
            };
            double kx, ky;
            far(side[k], kx, ky);
            for (; m < side.size(); ++m) {
                double mx, my;
                far(side[m], mx, my);
                if (ri_orientSign(x, y, kx, ky, mx, my) != 0) break;
            }
            for (std::size_t p = k; p < m; ++p)
                for (std::size_t q = p + 1; q < m; ++q)
                    if (!meetings.meet(side[p], side[q])) return false;
            k = m;
        }
        return true;
    };
    if (!runsAlong(ending_, false) || !runsAlong(starting_, true)) return false;
    // The order after the point.
    if (through_.empty() && ending_.size() == 1 && starting_.size() == 1) {
        // One edge goes on from where another ends: it takes its place.
        RI_SimpleSeg* e = ending_[0];
        RI_SimpleSeg* s = starting_[0];
        util::RI_Set_RI_SimpleSeg* n = e->node;
        n->data = core::Ref<RI_SimpleSeg>(s);
        s->node = n;
        e->node = nullptr;
        return neighbours(upper, s, meetings) && neighbours(s, lower, meetings);
    }
    for (RI_SimpleSeg* e : ending_) {
        tree->remove_node(e->node);
        e->node = nullptr;
    }
    turnRound();
    for (RI_SimpleSeg* s : starting_) s->node = tree->insert(s);
    if (through_.empty() && starting_.empty()) return neighbours(upper, lower, meetings);
    // The new run of edges at the point, from its highest to its lowest.
    RI_SimpleSeg* top = through_.empty() ? starting_.front() : through_.front();
    for (RI_SimpleSeg* s : through_) s->mark = true;
    for (RI_SimpleSeg* s : starting_) s->mark = true;
    RI_SimpleSeg* bottom = top;
    for (RI_SimpleSeg* p = before(top); p && p->mark; p = before(p)) top = p;
    for (RI_SimpleSeg* n = after(bottom); n && n->mark; n = after(n)) bottom = n;
    for (RI_SimpleSeg* s : through_) s->mark = false;
    for (RI_SimpleSeg* s : starting_) s->mark = false;
    return neighbours(before(top), top, meetings) && neighbours(bottom, after(bottom), meetings);
}

bool RI_SimpleSweep::handleCrossing(const Crossing& c, Meetings& meetings) {
    sweepx = c.x;
    at_ = c;
    atCrossing_ = true;
    through_.clear();
    // Both edges pass through the crossing, and so does every edge between
    // them; the run is found from one of them.
    util::RI_Set_RI_SimpleSeg* first = c.a->node;
    while (util::RI_Set_RI_SimpleSeg* p = tree->predecessor_node(first)) {
        if (!crossingOn(p->data.get(), c)) break;
        first = p;
    }
    for (util::RI_Set_RI_SimpleSeg* k = first; k; k = tree->successor_node(k)) {
        RI_SimpleSeg* s = k->data.get();
        if (s != c.a && s != c.b && !crossingOn(s, c)) break;
        through_.push_back(s);
    }
    for (std::size_t k = 0; k < through_.size(); ++k)
        for (std::size_t m = k + 1; m < through_.size(); ++m)
            if (!meetings.meet(through_[k], through_[m])) return false;
    turnRound();
    RI_SimpleSeg* top = through_.back();
    RI_SimpleSeg* bottom = through_.front();
    return neighbours(before(top), top, meetings) && neighbours(bottom, after(bottom), meetings);
}

}  // namespace rigid_impl::geom
