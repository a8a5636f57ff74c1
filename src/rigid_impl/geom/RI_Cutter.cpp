#include "rigid_impl/geom/RI_Cutter.h"

#include <cmath>
#include <limits>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_RingSteps.h"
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

// Even-odd containment of (tx, ty) in the input ring.
bool cutInside(const RI_GeomVert* P, double tx, double ty) {
    bool inside = false;
    const RI_GeomVert* u = P;
    do {
        const RI_GeomVert* w = u->prev;
        if (((ty > u->y && w->y >= ty) || (ty > w->y && u->y >= ty)) && (tx >= u->x || tx >= w->x) &&
            tx > u->x + (ty - u->y) / (w->y - u->y) * (w->x - u->x))
            inside = !inside;
        u = u->next;
    } while (u != P);
    return inside;
}

// Drops every vertex whose position equals its successor's; answers the
// ring's head (moved on when it was dropped) or null when nothing is left.
// Dropped vertices are marked (`forced`) and chained on `dropped`, to go
// back to the pool once nothing can name them any more.
RI_GeomVert* cutDedupe(RI_GeomVert* head, RI_GeomVert*& dropped) {
    RI_GeomVert* v = head;
    bool started = false;
    while (head && !(started && v == head)) {
        started = true;
        RI_GeomVert* n = v->next;
        if (v->x != n->x || v->y != n->y) {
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

void cutMarkRing(RI_GeomVert* start, bool mark) {
    RI_GeomVert* v = start;
    do {
        v->forced = mark;
        v = v->next;
    } while (v != start);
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

void RI_Cutter::emitWhole(const RI_GeomVert* P, util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    RI_GeomVert* last = nullptr;
    const RI_GeomVert* u = P;
    do {
        last = ri_ringAppend(last, RI_GeomVert::get(u->x, u->y));
        u = u->next;
    } while (u != P);
    RI_GeomVert* dropped = nullptr;
    RI_GeomVert* head = cutDedupe(last->next, dropped);
    cutReleaseDropped(dropped);
    if (head) tail = rets.insert(tail, head);
}

RI_CutVert* RI_Cutter::sideRing(const RI_GeomVert* P, double nx, double ny, double det, RingSides& sides) {
    RI_CutVert* ret = nullptr;
    const RI_GeomVert* u = P;
    do {
        RI_CutVert* w = RI_CutVert::take();
        w->vert = const_cast<RI_GeomVert*>(u);
        w->posx = u->x;
        w->posy = u->y;
        w->value = (w->posy * nx - ny * w->posx) - det;
        w->positive = w->value > 0;
        sides.anyZero = sides.anyZero || w->value == 0;
        sides.allZero = sides.allZero && w->value == 0;
        sides.finite = sides.finite && std::isfinite(w->value);
        ret = ri_ringAppend(ret, w);
        u = u->next;
    } while (u != P);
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

void RI_Cutter::sideOnLineRuns(const RI_GeomVert* P, RI_CutVert* ret, double nx, double ny) {
    RI_CutVert* s = ret;
    while (s->value == 0) s = s->next;
    RI_CutVert* a = s;
    RI_CutVert* i = s->next;
    const double L = std::sqrt(nx * nx + ny * ny);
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
        } else {
            const RI_CutVert* f = i;
            const RI_CutVert* h = f->next;
            side = cutInside(P, (f->posx + h->posx) * 0.5 - 1e-8 * ny / L, (f->posy + h->posy) * 0.5 + 1e-8 * nx / L);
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

void RI_Cutter::walkPieces(RI_CutVert* ret, double px, double py, double nx, double ny, double lo, double hi) {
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
        } else {
            const double x0 = i->posx;
            const double y0 = i->posy;
            const double dx = j->posx - x0;
            const double dy = j->posy - y0;
            const double k = 1 / (ny * dx - nx * dy);
            const double t = (dy * (px - x0) - dx * (py - y0)) * k;
            if (t < lo || t > hi) {
                ri_ringPrepend(c, v);
                ints->add(RI_CutInt::get(t, nullptr, nullptr, nullptr, nullptr, true));
            } else {
                RI_CutVert* before = paths->head->elt.get();
                RI_GeomVert* e;
                bool onLine = true;
                if (i->value != 0 && j->value != 0) {
                    const double s = ((px - x0) * ny - (py - y0) * nx) * k;
                    const double X = x0 + dx * s;
                    const double Y = y0 + dy * s;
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
                RI_CutVert* after = RI_CutVert::path(c);
                paths->add(after);
                ints->add(RI_CutInt::get(t, e, c, before, after, false, onLine));
            }
        }
        i = j;
    } while (i != ret);
    // The walk began inside the piece that holds its first vertex.
    cutLink(c->prev, fst);
    unite(firstPath, paths->head->elt.get());
}

void RI_Cutter::pairCrossings() {
    if (ints->head && ints->head->next)
        ri_mergeSortList(*ints, [](RI_CutInt* p, RI_CutInt* q) { return q->time <= p->time; });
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

void RI_Cutter::emitPieces(util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    RI_GeomVert* dropped = nullptr;
    util::RINode_RI_GeomVert* firstOut = nullptr;
    for (util::RINode_RI_CutVert* n = paths->head; n; n = n->next) {
        RI_CutVert* r = find(n->elt.get());
        if (r->used) continue;
        r->used = true;
        r->vert = cutDedupe(r->vert, dropped);
        if (!r->vert) continue;
        cutMarkRing(r->vert, true);
        tail = rets.insert(tail, r->vert);
        if (!firstOut) firstOut = tail;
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
    const double det = py * nx - px * ny;
    const double inf = std::numeric_limits<double>::infinity();
    const double lo = bstart ? 0.0 : -inf;
    const double hi = bend ? 1.0 : inf;

    RingSides sides;
    RI_CutVert* ret = sideRing(P, nx, ny, det, sides);
    if (sides.allZero || !sides.finite) {
        releaseWork(ret);
        emitWhole(P, rets, tail);
        return;
    }
    if (sides.anyZero) sideOnLineRuns(P, ret, nx, ny);
    walkPieces(ret, px, py, nx, ny, lo, hi);
    pairCrossings();
    emitPieces(rets, tail);
    // The path records and the work ring go back.
    while (!paths->empty()) RI_CutVert::giveBack(paths->pop_unsafe().get());
    releaseWork(ret);
}

}  // namespace rigid_impl::geom
