#include "rigid_impl/geom/RI_SimpleSweep.h"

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

RI_SimpleSeg::RI_SimpleSeg() : vertices(util::RI_Set_RI_SimpleVert::take()), id(RI_ID::RI_SimpleSeg()) {
    vertices->lt = util::RI_Set_RI_SimpleVert::Lt::bind<&RI_SimpleSeg::less_xy>(this);
}

RI_SimpleSeg::~RI_SimpleSeg() { vertices->core::Object::release(); }

RI_SimpleSeg* RI_SimpleSeg::get(RI_SimpleVert* left, RI_SimpleVert* right) {
    RI_SimpleSeg* s = util::ri_takeFree(ri_pool);
    s->left = left;
    s->right = right;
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

// Positive when P lies above the line of s (left end to right end), with
// an exact sign: 1, 0 or -1.
double sweepSide(const RI_SimpleSeg* s, const RI_SimpleVert* P) {
    const RI_SimpleVert* a = s->left;
    const RI_SimpleVert* b = s->right;
    return ri_orientSign(a->x, a->y, b->x, b->y, P->x, P->y);
}

bool sweepVertical(const RI_SimpleSeg* s) { return s->left->x == s->right->x; }
double sweepMinY(const RI_SimpleSeg* s) { return s->left->y < s->right->y ? s->left->y : s->right->y; }
double sweepMaxY(const RI_SimpleSeg* s) { return s->left->y > s->right->y ? s->left->y : s->right->y; }

bool sweepShareEnd(const RI_SimpleSeg* p, const RI_SimpleSeg* q) {
    return p->left == q->left || p->left == q->right || p->right == q->left || p->right == q->right;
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
    if (p->left == q->left && p->right == q->right) return false;
    if (p->left == q->right) return sweepVertical(p) ? sweepMinY(p) > q->left->y : sweepSide(p, q->left) < 0;
    if (p->right == q->left) return sweepVertical(q) ? sweepMinY(q) <= p->left->y : sweepSide(q, p->left) >= 0;
    if (p->left == q->left) return sweepVertical(p) ? sweepMinY(p) > q->right->y : sweepSide(p, q->right) < 0;
    if (p->right == q->right) return sweepVertical(p) ? sweepMinY(p) > q->left->y : sweepSide(p, q->left) < 0;
    const bool pv = sweepVertical(p);
    const bool qv = sweepVertical(q);
    if (!pv && !qv) {
        const double c1 = sweepSide(p, q->left);
        const double c2 = sweepSide(p, q->right);
        if ((c1 < 0) == (c2 < 0)) return c1 < 0;
        const double e1 = sweepSide(q, p->left);
        const double e2 = sweepSide(q, p->right);
        if ((e1 >= 0) == (e2 >= 0)) return e1 >= 0;
        // The edges cross: compare their heights on the sweep line.
        const double yp =
            p->left->y + (p->right->y - p->left->y) * ((sweepx - p->left->x) / (p->right->x - p->left->x));
        const double yq =
            q->left->y + (q->right->y - q->left->y) * ((sweepx - q->left->x) / (q->right->x - q->left->x));
        return yp > yq;
    }
    if (!pv) {
        const double c1 = sweepSide(p, q->left);
        const double c2 = sweepSide(p, q->right);
        if (c1 * c2 >= 0) return c1 < 0;
        return q->left->x > sweepx;
    }
    if (!qv) {
        const double e1 = sweepSide(q, p->left);
        const double e2 = sweepSide(q, p->right);
        if (e1 * e2 < 0) return p->left->x <= sweepx;
        return e1 >= 0;
    }
    return sweepMaxY(p) > sweepMaxY(q);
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

}  // namespace rigid_impl::geom
