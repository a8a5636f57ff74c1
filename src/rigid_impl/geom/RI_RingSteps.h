#pragma once
// The steps that the polygon toolkit repeats on every kind of ring it builds
// (vertex rings, partition rings, work rings): the ring edits, the signed
// area and the winding, and the bottom-up merge sort of a pooled list's
// nodes. A ring is circular and doubly linked through `next` and `prev`; a
// ring of one vertex links to itself both ways.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "../util/RI_FreeList.h"
#include "RI_Orient.h"
#include "core/Object.h"

namespace rigid_impl::geom {

// Inserts v after c (c null: v forms a ring of one); answers v, the new
// current vertex.
template <class V>
V* ri_ringAppend(V* c, V* v) noexcept {
    if (!c) {
        v->prev = v;
        v->next = v;
    } else {
        v->prev = c;
        v->next = c->next;
        c->next->prev = v;
        c->next = v;
    }
    return v;
}

// Inserts v before c (c null: a ring of one); answers v.
template <class V>
V* ri_ringPrepend(V* c, V* v) noexcept {
    if (!c) {
        v->prev = v;
        v->next = v;
    } else {
        v->next = c;
        v->prev = c->prev;
        c->prev->next = v;
        c->prev = v;
    }
    return v;
}

// Joins v's neighbours; v's own links are left for its release to clear.
template <class V>
void ri_ringUnlink(V* v) noexcept {
    v->prev->next = v->next;
    v->next->prev = v->prev;
}

// Turns the ring reached from s the other way round.
template <class V>
void ri_ringReverse(V* s) noexcept {
    V* v = s;
    do {
        std::swap(v->next, v->prev);
        v = v->prev;
    } while (v != s);
}

// Splits the ring through a and b (two vertices of it, at one place) into
// two rings: a ... b's predecessor and b ... a's predecessor. Splitting
// the two again at a and b joins them back.
template <class V>
void ri_ringSplitAt(V* a, V* b) noexcept {
    V* ap = a->prev;
    V* bp = b->prev;
    a->prev = bp;
    bp->next = a;
    b->prev = ap;
    ap->next = b;
}

// The number of vertices of the ring reached from s.
template <class V>
std::size_t ri_ringLength(const V* s) noexcept {
    std::size_t size = 0;
    const V* v = s;
    do {
        ++size;
        v = v->next;
    } while (v != s);
    return size;
}

// Fills `order` with the vertices of the ring reached from s, by x, then
// y: where the ring passes twice through one place, the two are neighbours
// or a few apart there.
template <class V>
void ri_ringByPlace(V* s, std::vector<V*>& order) {
    order.clear();
    V* v = s;
    do {
        order.push_back(v);
        v = v->next;
    } while (v != s);
    std::sort(order.begin(), order.end(),
              [](const V* p, const V* q) { return p->x < q->x || (p->x == q->x && p->y < q->y); });
}

// Twice the signed area of the ring reached from s: the sum of
// x * (y of next - y of prev), positive counter-clockwise with y up.
template <class V>
double ri_ringShoelace(const V* s) noexcept {
    double sum = 0;
    const V* v = s;
    do {
        sum += v->x * (v->next->y - v->prev->y);
        v = v->next;
    } while (v != s);
    return sum;
}

// Whether the ring reached from s runs counter-clockwise (y up), exactly
// for a simple ring: at its lowest vertex (the leftmost of the lowest) a
// simple ring turns, strictly, the way it winds (RI_Orient.h). The sum of
// its signed area rounds, and for a thin ring far from the origin it may
// come out with either sign. Where that turn is flat (a ring that is not
// simple) the sign of the sum decides.
template <class V>
bool ri_ringCounterClockwise(const V* s) noexcept {
    const V* low = s;
    for (const V* v = s->next; v != s; v = v->next)
        if (v->y < low->y || (v->y == low->y && v->x < low->x)) low = v;
    const int turn = ri_orientSign(low->prev->x, low->prev->y, low->x, low->y, low->next->x, low->next->y);
    return turn != 0 ? turn > 0 : ri_ringShoelace(s) > 0;
}

// Readies a free list of the toolkit's records for a ring (or pieces) about
// to take `count` of them, laid along memory in the order taken
// (util::ri_orderFreeListFront). Fewer records stay in the cache whatever
// their order, and are taken as they come.
template <class Pool>
void ri_readyPool(Pool& pool, std::size_t count) {
    constexpr std::size_t kOrderedFrom = 4096;
    if (count >= kOrderedFrom) util::ri_orderFreeListFront(pool, count);
}

// Sorts a pooled list's nodes in place by a bottom-up merge: runs of 1, 2,
// 4 ... are merged pairwise from the front until a pass makes at most one
// merge. takeSecond(p, q), with p the head of the earlier run and q of the
// later one, answers whether q goes first. The length stays; the list's
// change flags are set (setbegin) and its backward links rebuilt.
template <class List, class TakeSecond>
void ri_mergeSortList(List& list, TakeSecond takeSecond) {
    using Node = typename List::Node;
    Node* head = list.head;
    if (!head || !head->next) return;
    for (int insize = 1;; insize *= 2) {
        Node* p = head;
        head = nullptr;
        Node* tail = nullptr;
        int merges = 0;
        while (p) {
            ++merges;
            Node* q = p;
            int psize = 0;
            for (int i = 0; i < insize && q; ++i) {
                ++psize;
                q = q->next;
            }
            int qsize = insize;
            while (psize > 0 || (qsize > 0 && q)) {
                Node* e;
                if (psize == 0) {
                    e = q;
                    q = q->next;
                    --qsize;
                } else if (qsize == 0 || !q || !takeSecond(p->elt.get(), q->elt.get())) {
                    e = p;
                    p = p->next;
                    --psize;
                } else {
                    e = q;
                    q = q->next;
                    --qsize;
                }
                if (tail)
                    tail->next = e;
                else
                    head = e;
                tail = e;
            }
            p = q;
        }
        tail->next = nullptr;
        if (merges <= 1) break;
    }
    list.setbegin(head);
}

}  // namespace rigid_impl::geom
