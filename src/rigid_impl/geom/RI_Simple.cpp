#include "rigid_impl/geom/RI_Simple.h"

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/util/Hashable2_Boolfalse.h"

namespace rigid_impl::geom {

using util::RI_Set_RI_SimpleEvent;
using util::RI_Set_RI_SimpleSeg;
using util::RI_Set_RI_SimpleVert;

namespace {

// Removes one node holding o from a set: by the descent when it finds it,
// else by a walk (a set holding distinct points at one position may hide o
// from the descent). Does nothing when o is not there.
template <class Set, class E>
void simpleEraseOne(Set* set, E* o) {
    auto* n = set->find(o);
    if (!n && !set->empty()) {
        n = set->parent;
        while (n->prev) n = n->prev;
        while (n && n->data.get() != o) n = set->successor_node(n);
    }
    if (n) set->remove_node(n);
}

// The edge between two points with its start and end events, ordered by
// the events (whose types, on one position, are what recycled events carry).
RI_SimpleSeg* simpleJoin(RI_SimpleVert* u, RI_SimpleVert* v, RI_SimpleEvent*& e1, RI_SimpleEvent*& e2) {
    e1 = RI_SimpleEvent::get(u);
    e2 = RI_SimpleEvent::get(v);
    RI_SimpleSeg* s;
    if (RI_SimpleEvent::less_xy(e1, e2)) {
        e1->type = 1;
        e2->type = 2;
        s = RI_SimpleSeg::get(u, v);
    } else {
        e1->type = 2;
        e2->type = 1;
        s = RI_SimpleSeg::get(v, u);
    }
    e1->segment = s;
    e2->segment = s;
    return s;
}

}  // namespace

void RI_Simple::makeSweep() {
    if (sweep) return;
    sweep = core::make<RI_SimpleSweep>();
    inthash = core::make<util::FastHash2_Hashable2_Boolfalse>();
}

bool RI_Simple::isSimple(const RI_GeomVert* poly) {
    makeSweep();
    if (!list_vertices) list_vertices = core::make<util::RIList_RI_SimpleVert>();
    if (!list_queue) list_queue = core::make<util::RIList_RI_SimpleEvent>();
    const RI_GeomVert* g = poly;
    do {
        list_vertices->add(RI_SimpleVert::get(g->x, g->y));
        g = g->next;
    } while (g != poly);
    auto join = [](RI_SimpleVert* u, RI_SimpleVert* v) {
        RI_SimpleEvent* e1;
        RI_SimpleEvent* e2;
        (void)simpleJoin(u, v, e1, e2);
        list_queue->add(e1);
        list_queue->add(e2);
    };
    util::RINode_RI_SimpleVert* n = list_vertices->head;
    for (; n->next; n = n->next) join(n->elt.get(), n->next->elt.get());
    join(n->elt.get(), list_vertices->head->elt.get());
    ri_mergeSortList(*list_queue, [](RI_SimpleEvent* p, RI_SimpleEvent* q) { return !RI_SimpleEvent::less_xy(p, q); });

    bool simple = true;
    while (!list_queue->empty()) {
        RI_SimpleEvent* e = list_queue->pop_unsafe().get();
        sweep->sweepx = e->vertex->x;
        RI_SimpleSeg* s = e->segment;
        if (e->type == 1) {
            sweep->add(s);
            if (sweep->intersect(s, s->next) || sweep->intersect(s, s->prev)) simple = false;
        } else if (e->type == 2) {
            if (sweep->intersect(s->prev, s->next)) {
                simple = false;
            } else {
                sweep->remove(s);
                RI_SimpleSeg::giveBack(s);
            }
        }
        // On a stop the edge that this end event would have let go goes now.
        if (!simple && e->type == 2) RI_SimpleSeg::giveBack(s);
        RI_SimpleEvent::giveBack(e);
        if (!simple) break;
    }
    while (!list_queue->empty()) {
        RI_SimpleEvent* e = list_queue->pop_unsafe().get();
        if (e->type == 2) RI_SimpleSeg::giveBack(e->segment);
        RI_SimpleEvent::giveBack(e);
    }
    sweep->clear();
    while (!list_vertices->empty()) RI_SimpleVert::giveBack(list_vertices->pop_unsafe().get());
    return simple;
}

void RI_Simple::check(RI_SimpleSeg* a, RI_SimpleSeg* b) {
    if (!a || !b) return;
    const int32_t id = a->id < b->id ? a->id : b->id;
    const int32_t di = a->id < b->id ? b->id : a->id;
    if (inthash->has(id, di)) return;
    RI_SimpleEvent* x = sweep->intersection(a, b);
    if (!x) return;
    RI_SimpleVert* at = x->vertex;
    if (at != a->left && at != a->right && at != b->left && at != b->right) {
        at->made = true;
        list_vertices->add(at);
    }
    // Behind the sweep line, or already queued at that position: dropped,
    // and the pair stays untested.
    if (at->x < sweep->sweepx || queue->find_weak(x)) {
        RI_SimpleEvent::giveBack(x);
        return;
    }
    if (RI_Set_RI_SimpleEvent* f = ints->find_weak(x)) {
        // A second crossing at one position shares the first one's point.
        x->vertex = f->data->vertex;
        f->data = core::Ref<RI_SimpleEvent>(x);
        (void)queue->insert(x);
    } else {
        (void)queue->insert(x);
        (void)ints->insert(x);
    }
    util::Hashable2_Boolfalse* entry = util::Hashable2_Boolfalse::get(id, di, true);
    inthash->add(entry);
    entry->next = hashed;
    hashed = entry;
}

void RI_Simple::handleCrossing(RI_SimpleEvent* e) {
    RI_SimpleVert* x = e->vertex;
    // An edge that already ended (a crossing rounded past its end) takes
    // no more pieces.
    if (e->segment->node && e->segment2->node) {
        RI_SimpleSeg* A = e->segment2->next == e->segment ? e->segment : e->segment2;
        RI_SimpleSeg* B = A == e->segment ? e->segment2 : e->segment;
        for (RI_SimpleSeg* S : {A, B}) {
            if (S->vertices->find_weak(x)) continue;
            RI_Set_RI_SimpleVert* n = S->vertices->insert(x);
            RI_Set_RI_SimpleVert* un = S->vertices->predecessor_node(n);
            RI_Set_RI_SimpleVert* wn = S->vertices->successor_node(n);
            RI_SimpleVert* u = un ? un->data.get() : x;
            RI_SimpleVert* w = wn ? wn->data.get() : x;
            simpleEraseOne(u->links, w);
            if (u != x) (void)u->links->insert(x);
            simpleEraseOne(w->links, u);
            if (w != x) (void)w->links->insert(x);
            if (u != x) (void)x->links->insert(u);
            if (w != x) (void)x->links->insert(w);
        }
        if (!x->node) {
            x->node = vertices->insert(x);
            x->forced = true;
            // B was just above A on the sweep line; past the crossing A is.
            RI_Set_RI_SimpleSeg* na = A->node;
            RI_Set_RI_SimpleSeg* nb = B->node;
            na->data = core::Ref<RI_SimpleSeg>(B);
            nb->data = core::Ref<RI_SimpleSeg>(A);
            A->node = nb;
            B->node = na;
            sweep->relink(A);
            sweep->relink(B);
        } else {
            x->forced = true;
        }
        check(B->next, B);
        check(A, A->prev);
    }
    simpleEraseOne(ints, e);
}

void RI_Simple::emptyHash() {
    // The entries of this call are chained through their free-list link as
    // they are added, so emptying the table costs one step per entry, not
    // one per bucket.
    util::FastHash2_Hashable2_Boolfalse& h = *inthash;
    while (util::Hashable2_Boolfalse* entry = hashed) {
        hashed = entry->next;
        entry->next = nullptr;
        h.table[util::FastHash2_Hashable2_Boolfalse::hash(entry->id, entry->di)] = nullptr;
        entry->hnext = nullptr;
        util::Hashable2_Boolfalse::giveBack(entry);
    }
    h.cnt = 0;
}

core::Ref<util::RIList_RI_GeomVert> RI_Simple::decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* given) {
    makeSweep();
    if (!list_vertices) list_vertices = core::make<util::RIList_RI_SimpleVert>();
    if (!vertices) {
        vertices = RI_Set_RI_SimpleVert::take();
        vertices->lt = RI_Set_RI_SimpleVert::Lt::of<&RI_SimpleVert::less_xy>();
        vertices->swapped = RI_Set_RI_SimpleVert::Swapped::of<&RI_SimpleVert::swap_nodes>();
        queue = RI_Set_RI_SimpleEvent::take();
        queue->lt = RI_Set_RI_SimpleEvent::Lt::of<&RI_SimpleEvent::less_xy>();
        queue->swapped = RI_Set_RI_SimpleEvent::Swapped::of<&RI_SimpleEvent::swap_nodes>();
    }
    // The graph: one point per position, an edge per pair of consecutive
    // points. Consecutive vertices at one position make no edge.
    auto join = [](RI_SimpleVert* pre, RI_SimpleVert* cur) {
        RI_SimpleEvent* e1;
        RI_SimpleEvent* e2;
        (void)simpleJoin(pre, cur, e1, e2);
        (void)queue->insert(e1);
        (void)queue->insert(e2);
        (void)pre->links->insert(cur);
        (void)cur->links->insert(pre);
    };
    RI_SimpleVert* first = nullptr;
    RI_SimpleVert* pre = nullptr;
    const RI_GeomVert* g = poly;
    do {
        RI_SimpleVert* p = RI_SimpleVert::get(g->x, g->y);
        if (RI_Set_RI_SimpleVert* same = vertices->find_weak(p)) {
            RI_SimpleVert::giveBack(p);
            p = same->data.get();
        } else {
            p->node = vertices->insert(p);
        }
        if (!pre)
            first = p;
        else if (pre != p)
            join(pre, p);
        pre = p;
        g = g->next;
    } while (g != poly);
    if (pre != first) join(pre, first);
    if (!ints) {
        ints = RI_Set_RI_SimpleEvent::take();
        ints->lt = RI_Set_RI_SimpleEvent::Lt::of<&RI_SimpleEvent::less_xy>();
    }

    while (!queue->empty()) {
        core::Ref<RI_SimpleEvent> e = queue->pop_front();
        sweep->sweepx = e->vertex->x;
        RI_SimpleSeg* s = e->segment;
        if (e->type == 1) {
            sweep->add(s);
            check(s->next, s);
            check(s, s->prev);
        } else if (e->type == 2) {
            if (s->node) {
                RI_SimpleSeg* nx = s->next;
                RI_SimpleSeg* pv = s->prev;
                sweep->remove(s);
                RI_SimpleSeg::giveBack(s);
                check(nx, pv);
            }
        } else {
            handleCrossing(e.get());
        }
        RI_SimpleEvent::giveBack(e.get());
    }
    if (!ints->empty()) ints->clear();
    sweep->clear();
    emptyHash();

    core::Ref<util::RIList_RI_GeomVert> rets(given);
    if (!rets) rets = core::make<util::RIList_RI_GeomVert>();
    while (!vertices->empty()) clip_polygon(vertices, rets.get());
    while (!list_vertices->empty()) {
        core::Ref<RI_SimpleVert> made = list_vertices->pop_unsafe();
        made->made = false;
        RI_SimpleVert::giveBack(made.get());
    }
    return rets;
}

namespace {

void simpleDropPoint(RI_Set_RI_SimpleVert* vertices, RI_SimpleVert* p) {
    if (!p->node) return;
    vertices->remove_node(p->node);
    p->node = nullptr;
    if (!p->made) RI_SimpleVert::giveBack(p);
}

// Of nxt's links, the one that turns furthest left coming from cur.
RI_SimpleVert* simpleFollowing(RI_SimpleVert* nxt, const RI_SimpleVert* cur) {
    RI_Set_RI_SimpleVert* links = nxt->links;
    if (links->empty()) return nullptr;
    if (links->singular()) return links->parent->data.get();
    RI_SimpleVert* best = nullptr;
    double bestD = 0;
    RI_Set_RI_SimpleVert* n = links->parent;
    while (n->prev) n = n->prev;
    for (; n; n = links->successor_node(n)) {
        RI_SimpleVert* w = n->data.get();
        const double d = (w->y - nxt->y) * (nxt->x - cur->x) - (w->x - nxt->x) * (nxt->y - cur->y);
        if (!best || (d > 0 && bestD <= 0) ||
            (d * bestD >= 0 && (best->y - nxt->y) * (nxt->x - w->x) - (best->x - nxt->x) * (nxt->y - w->y) > 0)) {
            best = w;
            bestD = d;
        }
    }
    return best;
}

}  // namespace

void RI_Simple::clip_polygon(RI_Set_RI_SimpleVert* vertices, util::RIList_RI_GeomVert* rets) {
    RI_SimpleVert* first = vertices->first();
    if (first->links->empty()) {
        simpleDropPoint(vertices, first);
        return;
    }
    RI_Set_RI_SimpleVert* root = first->links->parent;
    RI_SimpleVert* A = root->data.get();
    RI_Set_RI_SimpleVert* child = root->prev ? root->prev : root->next;
    RI_SimpleVert* nxt = A;
    if (child) {
        RI_SimpleVert* B = child->data.get();
        const double c = (B->y - first->y) * (first->x - A->x) - (B->x - first->x) * (first->y - A->y);
        if (!(c < 0)) nxt = B;
    }
    RI_GeomVert* last = RI_GeomVert::get(first->x, first->y);
    last->forced = first->forced;
    last = ri_ringAppend<RI_GeomVert>(nullptr, last);
    RI_SimpleVert* cur = first;
    while (true) {
        simpleEraseOne(cur->links, nxt);
        simpleEraseOne(nxt->links, cur);
        if (nxt == first) break;
        RI_GeomVert* g = RI_GeomVert::get(nxt->x, nxt->y);
        g->forced = nxt->forced;
        last = ri_ringAppend(last, g);
        RI_SimpleVert* following = simpleFollowing(nxt, cur);
        if (cur->links->empty()) simpleDropPoint(vertices, cur);
        cur = nxt;
        nxt = following;
        // A dead end closes the ring where it stands.
        if (!nxt) break;
    }
    if (cur->links->empty()) simpleDropPoint(vertices, cur);
    if (first->node && first->links->empty()) simpleDropPoint(vertices, first);
    rets->add(last);
}

}  // namespace rigid_impl::geom
