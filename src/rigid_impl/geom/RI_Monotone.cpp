#include "rigid_impl/geom/RI_Monotone.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/util/RINode.h"
#include "rigid_impl/util/RI_RadixSort.h"

namespace rigid_impl::geom {

bool RI_Monotone::isMonotone(const RI_GeomVert* v) {
    const RI_GeomVert* n = v->next;
    const RI_GeomVert* lo = n->y < v->y ? n : v;
    const RI_GeomVert* hi = v->y < n->y ? n : v;
    for (const RI_GeomVert* x = n->next; x != v; x = x->next) {
        if (x->y < lo->y) lo = x;
        if (x->y > hi->y) hi = x;
    }
    // Both chains from the lowest vertex to the highest must never go down.
    if (hi != lo->next) {
        const RI_GeomVert* x = lo->next;
        if (x->y < lo->y) return false;
        for (; x->next != hi; x = x->next)
            if (x->next->y < x->y) return false;
    }
    if (hi != lo->prev) {
        const RI_GeomVert* x = lo->prev;
        if (x->y < lo->y) return false;
        for (; x->prev != hi; x = x->prev)
            if (x->prev->y < x->y) return false;
    }
    return true;
}

RI_PartitionedPoly* RI_Monotone::getShared() {
    if (!sharedPPoly) sharedPPoly = core::make<RI_PartitionedPoly>();
    return sharedPPoly.get();
}

void RI_Monotone::bisector(const RI_PartitionVertex* v, double& bx, double& by) {
    const double ax = v->x - v->prev->x;
    const double ay = v->y - v->prev->y;
    const double cx = v->next->x - v->x;
    const double cy = v->next->y - v->y;
    double x = -(ay + cy);
    double y = ax + cx;
    const double len = std::sqrt(x * x + y * y);
    x /= len;
    y /= len;
    if (ax * cy - ay * cx < 0) {
        x = -x;
        y = -y;
    }
    bx = x;
    by = y;
}

bool RI_Monotone::above(const RI_PartitionVertex* p, const RI_PartitionVertex* q) {
    if (q->y > p->y) return true;
    if (q->y < p->y) return false;
    if (q->x > p->x) return true;
    if (q->x < p->x) return false;
    // One position: compare points moved a unit into each vertex's corner.
    double px, py, qx, qy;
    bisector(p, px, py);
    bisector(q, qx, qy);
    px += p->x;
    py += p->y;
    qx += q->x;
    qy += q->y;
    return qx > px || (qx == px && qy > py);
}

// Of a regular vertex: whether the ring comes down to it (its previous
// vertex comes first in the sweep), in the sweep's own order: in a level run
// of edges (kept when the tolerance is 0) the ring runs down towards smaller
// x, and a vertex within the run is on a left chain when it is reached from
// the right.
bool RI_Monotone::left_vertex(const RI_PartitionVertex* v) { return above(v, v->prev); }

// The nearest edge of the status set whose line has w strictly on its side
// of larger x; null when there is none. The set runs from the edge of
// largest x to that of smallest x, and for a simple ring every edge before
// the answer has w on its line or on its side of smaller x (w is not left
// of it) and every edge from the answer on has w strictly on its side of
// larger x: one descent from the root finds the first of those.
RI_PartitionVertex* RI_Monotone::searchLeft(RI_PartitionVertex* w) {
    RI_PartitionVertex* found = nullptr;
    for (util::RI_Set_RI_PartitionVertex* n = edges->parent; n;) {
        RI_PartitionVertex* l = n->data.get();
        if (RI_PartitionVertex::vert_lt(l, w)) {
            n = n->next;
        } else {
            found = l;
            n = n->prev;
        }
    }
    return found;
}

core::Ref<RI_PartitionedPoly> RI_Monotone::decompose(RI_GeomVert* v, RI_PartitionedPoly* given) {
    core::Ref<RI_PartitionedPoly> ret(given);
    if (!ret)
        ret = core::make<RI_PartitionedPoly>(v);
    else
        ret->init(v);
    sweep(*ret);
    return ret;
}

// Fills `events` with the ring's vertices in sweep order (`above`). The
// vertices are sorted by their places (y, then x, falling), ties by their
// order along the ring; a run at one place is then put in sweep order by
// `above`, those it leaves level keeping their order along the ring.
void RI_Monotone::sortEvents(RI_PartitionVertex* start) {
    events.clear();
    RI_PartitionVertex* w = start;
    do {
        events.push_back({w->y, w->x, static_cast<int32_t>(events.size()), w});
        w = w->next;
    } while (w != start);
    // Falling y, then falling x, then along the ring (the order they come
    // in, which each sort keeps for ties).
    util::ri_radixSort(events, spareEvents, radixCounts, [](const Event& e) { return ~util::ri_radixKey(e.x); });
    util::ri_radixSort(events, spareEvents, radixCounts, [](const Event& e) { return ~util::ri_radixKey(e.y); });
    for (std::size_t i = 1; i < events.size(); ++i) {
        if (events[i].y != events[i - 1].y || events[i].x != events[i - 1].x) continue;
        // One place: a stable insertion by `above`.
        const Event e = events[i];
        std::size_t j = i;
        while (j > 0 && events[j - 1].y == e.y && events[j - 1].x == e.x && above(events[j - 1].v, e.v)) {
            events[j] = events[j - 1];
            --j;
        }
        events[j] = e;
    }
}

void RI_Monotone::sweep(RI_PartitionedPoly& poly) {
    if (!poly.vertices) return;
    RI_PartitionVertex* start = poly.vertices;
    RI_PartitionVertex* w = start;
    do {
        // Scratch of a former sweep must not lead this one astray.
        w->helper = nullptr;
        w->node = nullptr;
        // Whether w turns left, exactly, as the simplicity test decides it.
        const double c = ri_orient(w->x, w->y, w->next->x, w->next->y, w->prev->x, w->prev->y);
        if (above(w->prev, w) && above(w->next, w))
            w->type = c > 0 ? 0 : 3;
        else if (!above(w->prev, w) && above(w, w->next))
            w->type = c > 0 ? 1 : 2;
        else
            w->type = 4;
        w = w->next;
    } while (w != start);
    sortEvents(start);
    // The diagonals' list nodes, two a diagonal, at most one diagonal a vertex.
    ri_readyPool(util::RINode_RI_PartitionVertex::ri_pool, 2 * events.size());
    if (!edges) {
        edges = util::RI_Set_RI_PartitionVertex::take();
        edges->lt = util::RI_Set_RI_PartitionVertex::Lt::of<&RI_PartitionVertex::edge_lt>();
        edges->swapped = util::RI_Set_RI_PartitionVertex::Swapped::of<&RI_PartitionVertex::edge_swap>();
    }
    // A helper that is a merge vertex gets a diagonal; a ring that is not
    // simple may reach an edge that never entered the set, which has none.
    auto closeEdge = [&](RI_PartitionVertex* cur, RI_PartitionVertex* e) {
        if (e->helper && e->helper->type == 2) poly.add_diagonal(cur, e->helper);
        if (e->node) {
            edges->remove_node(e->node);
            e->node = nullptr;
        }
    };
    auto insertEdge = [&](RI_PartitionVertex* cur) {
        if (!cur->node) cur->node = edges->insert(cur);
        cur->helper = cur;
    };
    for (const Event& event : events) {
        w = event.v;
        switch (w->type) {
            case 0:
                insertEdge(w);
                break;
            case 1:
                closeEdge(w, w->prev);
                break;
            case 2:
                closeEdge(w, w->prev);
                if (RI_PartitionVertex* l = searchLeft(w)) {
                    if (l->helper && l->helper->type == 2) poly.add_diagonal(w, l->helper);
                    l->helper = w;
                }
                break;
            case 3:
                if (RI_PartitionVertex* l = searchLeft(w)) {
                    if (l->helper) poly.add_diagonal(w, l->helper);
                    l->helper = w;
                }
                insertEdge(w);
                break;
            case 4:
                if (left_vertex(w)) {
                    closeEdge(w, w->prev);
                    insertEdge(w);
                } else if (RI_PartitionVertex* l = searchLeft(w)) {
                    if (l->helper && l->helper->type == 2) poly.add_diagonal(w, l->helper);
                    l->helper = w;
                }
                break;
            default:
                break;
        }
    }
    // A simple ring leaves the set empty; any other may leave edges behind,
    // which must not take part in the next sweep.
    if (!edges->empty()) {
        for (RI_PartitionVertex* e = start;;) {
            e->node = nullptr;
            e = e->next;
            if (e == start) break;
        }
        edges->clear();
    }
}

}  // namespace rigid_impl::geom
