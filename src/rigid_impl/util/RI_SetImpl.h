/*
 * Keeps elements in the order given by `lt`, in a binary tree whose nodes have the set's own type:
 * in the holder `parent` is the root, in a node it is the node above, null at the root. Insertion
 * hangs a red leaf; removal unlinks a node with at most one child; the fix functions then restore
 * the balance, working upwards. Colour 0 is red and 1 black, while 2 and -1 occur just during a
 * removal. Nodes come from the free list `ri_pool` and return to it unlinked. `lt` must be set
 * before a search or a second insertion.
 */
#pragma once
// Definitions of the red-black set template; included only by the files that
// instantiate it, through RI_INSTANTIATE_SET.

#include <string>
#include <utility>

#include "RI_Context.h"
#include "RI_FreeList.h"
#include "RI_Set.h"
#include "RI_Startup.h"
#include "core/Error.h"

namespace rigid_impl::util {

namespace ri_set_detail {
// n must not be null, so callers test for an empty tree or a missing child first.
template <class R>
R* leftmost(R* n) noexcept {
    while (n->prev) n = n->prev;
    return n;
}
template <class R>
R* rightmost(R* n) noexcept {
    while (n->next) n = n->next;
    return n;
}
// A missing child counts as not red, and so do the passing colours 2 and -1.
template <class R>
bool isRed(const R* n) noexcept {
    return n && n->colour == 0;
}
}  // namespace ri_set_detail

template <class E>
const core::ClassInfo& RI_Set<E>::staticClass() {
    // The initializer runs once, on the first call; nothing here deletes the record, so the
    // returned reference stays valid.
    static core::ClassInfo* info = [] {
        auto* c = new core::ClassInfo(std::string("rigid_impl.util.RI_Set_") + RI_ElementName<E>::value,
                                      &core::Object::staticClass(), core::factoryFor<RI_Set>());
        c->field("colour", &RI_Set::colour);
        c->property("data", [](core::Object& o) { return core::Value(static_cast<RI_Set&>(o).data); });
        return c;
    }();
    return *info;
}

template <class E>
RI_Set<E>::~RI_Set() {
    // Only a holder that still owns a tree reaches here with a parent: tree
    // nodes are destroyed detached and free records carry no links.
    RI_Set* node = parent;
    parent = nullptr;
    while (node) {
        node = lowestLeaf(node);
        // Unlinking comes before the release: a node destroyed with `parent` still set would take
        // the node above for its own tree and start destroying it.
        RI_Set* up = detachLeaf(node);
        node->release();
        node = up;
    }
}

template <class E>
RI_Set<E>* RI_Set<E>::lowestLeaf(RI_Set* node) noexcept {
    while (node->prev || node->next) node = node->prev ? node->prev : node->next;
    return node;
}

// n must have no children, as their links are not touched. Returns the former parent, or null for
// the root; the holder's `parent` is left for the caller to clear.
template <class E>
RI_Set<E>* RI_Set<E>::detachLeaf(RI_Set* node) noexcept {
    RI_Set* up = node->parent;
    if (up) {
        if (up->prev == node)
            up->prev = nullptr;
        else
            up->next = nullptr;
        node->parent = nullptr;
    }
    return up;
}

template <class E>
RI_Set<E>* RI_Set<E>::take() {
    return ri_takeFree(ri_pool);
}

// The links must be null by now: free() leaves them alone, and a record taken for an insertion is
// used as a leaf without resetting them.
template <class E>
void RI_Set<E>::giveBack(RI_Set* record) {
    record->free();
    ri_pushFree(ri_pool, record);
}

template <class E>
void RI_Set<E>::ri_clearPool() {
    ri_drainFreeList(ri_pool);
}

template <class E>
void RI_Set<E>::free() {
    data = nullptr;
    lt = nullptr;
    swapped = nullptr;
}

// Compares every ordered pair, so the cost is quadratic: three elements take six comparisons of
// pairs. It fails when a later element is strictly less than an earlier one; equivalent elements
// pass in either order. Colours are not checked.
template <class E>
bool RI_Set<E>::verify() const {
    if (!parent) return true;
    using ri_set_detail::leftmost;
    for (RI_Set* e = leftmost(parent); e; e = successor_node(e)) {
        bool fBeforeE = true;
        for (RI_Set* f = leftmost(parent); f; f = successor_node(f)) {
            if (f == e) {
                fBeforeE = false;
                continue;
            }
            E* a = e->data.get();
            E* b = f->data.get();
            if (fBeforeE ? (lt(a, b) && !lt(b, a)) : (lt(b, a) && !lt(a, b))) return false;
        }
    }
    return true;
}

// No counter is kept, so a call walks the whole tree.
template <class E>
int32_t RI_Set<E>::size() const noexcept {
    if (!parent) return 0;
    int32_t count = 0;
    for (RI_Set* n = ri_set_detail::leftmost(parent); n; n = successor_node(n)) ++count;
    return count;
}

// Matches by pointer, with `lt` used just to choose the side; an equivalent but different element
// is passed over.
template <class E>
RI_Set<E>* RI_Set<E>::find(E* o) const {
    RI_Set* c = parent;
    while (c) {
        if (c->data.get() == o) return c;
        c = lt(o, c->data.get()) ? c->prev : c->next;
    }
    return nullptr;
}

// Matches by order instead of identity: the first node met that is neither less nor greater than o
// is returned, whichever object it holds.
template <class E>
RI_Set<E>* RI_Set<E>::find_weak(E* o) const {
    RI_Set* c = parent;
    while (c) {
        if (lt(o, c->data.get()))
            c = c->prev;
        else if (lt(c->data.get(), o))
            c = c->next;
        else
            return c;
    }
    return nullptr;
}

// Scans in order from the smallest, so the cost is linear. With 1, 3 and 5 in the set, 4 gives 5
// and 6 gives null.
template <class E>
E* RI_Set<E>::lower_bound(E* o) const {
    if (!parent) return nullptr;
    for (RI_Set* n = ri_set_detail::leftmost(parent); n; n = successor_node(n))
        if (!lt(n->data.get(), o)) return n->data.get();
    return nullptr;
}

template <class E>
E* RI_Set<E>::first() const {
    if (!parent) throw core::Error("Error: Cannot read the first element of an empty set");
    return ri_set_detail::leftmost(parent)->data.get();
}

template <class E>
core::Ref<E> RI_Set<E>::pop_front() {
    if (!parent) throw core::Error("Error: Cannot pop from an empty set");
    RI_Set* n = ri_set_detail::leftmost(parent);
    // Take a reference before the removal, which clears the node's own.
    core::Ref<E> element = n->data;
    remove_node(n);
    return element;
}

template <class E>
void RI_Set<E>::remove(E* o) {
    RI_Set* n = find(o);
    if (!n) throw core::Error("Error: Cannot remove an element that is not in the set");
    remove_node(n);
}

// Without a right subtree, the next node is the first ancestor reached from its left side.
// Climbing out of the root from the right means n was the last, giving null.
template <class E>
RI_Set<E>* RI_Set<E>::successor_node(RI_Set* n) const noexcept {
    if (n->next) return ri_set_detail::leftmost(n->next);
    while (RI_Set* p = n->parent) {
        if (n == p->prev) return p;
        n = p;
    }
    return nullptr;
}

template <class E>
RI_Set<E>* RI_Set<E>::predecessor_node(RI_Set* n) const noexcept {
    if (n->prev) return ri_set_detail::rightmost(n->prev);
    while (RI_Set* p = n->parent) {
        if (n == p->next) return p;
        n = p;
    }
    return nullptr;
}

// Null means either that o was not found or that it is the last element.
template <class E>
E* RI_Set<E>::successor(E* o) const {
    RI_Set* n = find(o);
    RI_Set* s = n ? successor_node(n) : nullptr;
    return s ? s->data.get() : nullptr;
}

template <class E>
E* RI_Set<E>::predecessor(E* o) const {
    RI_Set* n = find(o);
    RI_Set* s = n ? predecessor_node(n) : nullptr;
    return s ? s->data.get() : nullptr;
}

// Redirects the downward link alone; the caller must set the parent of `now`. A null oldParent
// means `was` is the root, so the holder's own link changes.
template <class E>
void RI_Set<E>::replaceChild(RI_Set* oldParent, RI_Set* was, RI_Set* now) noexcept {
    if (!oldParent)
        parent = now;
    else if (oldParent->prev == was)
        oldParent->prev = now;
    else
        oldParent->next = now;
}

template <class E>
void RI_Set<E>::remove_node(RI_Set* n) {
    if (n->prev && n->next) {
        // Move the successor's element here and remove the successor's record.
        RI_Set* s = ri_set_detail::leftmost(n->next);
        n->data.swap(s->data);
        // Two elements have changed nodes, so an owner that remembers nodes must be told: the
        // first argument now sits in the node that stays, the second in the one about to go.
        if (swapped) swapped(n->data.get(), s->data.get());
        n = s;
    }
    RI_Set* child = n->prev ? n->prev : n->next;
    if (n->colour == 1) {
        // A black node's single child must be red, or the two sides would differ in black count;
        // painting it black makes up for the loss.
        if (child) {
            child->colour = 1;
        } else {
            // A black leaf leaves: push one unit of black up until it lands on
            // a red node, the root, or a repair absorbs it.
            RI_Set* p = n->parent;
            while (p) {
                // Adding one to p and taking one from both children keeps the count of every path
                // through p. In the first round n itself drops from 1 to 0, so it can leave
                // unnoticed. Neither child is null, because the side opposite a black node must
                // hold a black too.
                ++p->colour;
                RI_Set* l = p->prev;
                RI_Set* r = p->next;
                --l->colour;
                const int32_t rWas = r->colour;
                --r->colour;
                if (l->colour == 0) {
                    if (fixRedChild(l)) break;
                } else if (l->colour == -1) {
                    fix_neg_red_(l);
                    break;
                }
                if (rWas == 1) {
                    if (fixRedChild(r)) break;
                } else if (rWas == 0) {
                    fix_neg_red_(r);
                    break;
                }
                // A red p has become plain black and the repair is done; a black p is now 2 and
                // must pass its surplus on.
                if (p->colour != 2) break;
                if (!p->parent) {
                    // At the root the surplus can be dropped, since this shortens all paths
                    // equally.
                    p->colour = 1;
                    break;
                }
                p = p->parent;
            }
        }
    }
    // A repair may have moved n under another parent: read it only now.
    RI_Set* up = n->parent;
    replaceChild(up, n, child);
    if (child) child->parent = up;
    n->next = nullptr;
    n->prev = nullptr;
    n->parent = nullptr;
    giveBack(n);
}

template <class E>
void RI_Set<E>::clear() {
    clearLeaves(Visit());
}

template <class E>
void RI_Set<E>::clear_with(Visit f) {
    clearLeaves(f);
}

// f sees the element while its node is still linked, before the record is recycled. The holder's
// `parent` is reset at the end, as detaching the root does not do it.
template <class E>
void RI_Set<E>::clearLeaves(Visit f) {
    // Leaf by leaf in post-order, climbing back through `parent`.
    RI_Set* node = parent;
    while (node) {
        node = lowestLeaf(node);
        if (f) f(node->data.get());
        RI_Set* up = detachLeaf(node);
        giveBack(node);
        node = up;
    }
    parent = nullptr;
}

// One step of a clearing run by the caller: n must be a leaf and f must be set, and the result is
// the node to go on from, null after the root.
template <class E>
RI_Set<E>* RI_Set<E>::clear_node(RI_Set* n, Visit f) {
    f(n->data.get());
    RI_Set* up = detachLeaf(n);
    giveBack(n);
    return up;
}

// x has just turned red, so a red child would put two reds in a row. Returns true when such a
// child was found and repaired.
template <class E>
bool RI_Set<E>::fixRedChild(RI_Set* x) {
    if (ri_set_detail::isRed(x->prev)) {
        fix_dbl_red_(x->prev);
        return true;
    }
    if (ri_set_detail::isRed(x->next)) {
        fix_dbl_red_(x->next);
        return true;
    }
    return false;
}

// Handles n at -1 under p at 2, when both children of n are black. For p = 30, n = 10 with
// children 5 and 20, and 40 opposite, the result is 20 over 10 and 30: 5 turns red under 10, and
// 40 hangs under 30. Black counts hold: the path to 5 was 2 - 1 + 1 and is now 1 + 1 + 0.
template <class E>
void RI_Set<E>::fix_neg_red_(RI_Set* n) {
    RI_Set* p = n->parent;
    // The inner child of n faces p's other child; the mirror case swaps sides.
    const bool right = n == p->next;
    RI_Set* RI_Set::*const inSide = right ? &RI_Set::prev : &RI_Set::next;
    RI_Set* RI_Set::*const outSide = right ? &RI_Set::next : &RI_Set::prev;
    RI_Set* inner = n->*inSide;
    RI_Set* outer = n->*outSide;
    outer->colour = 0;
    p->colour = 1;
    n->colour = 1;
    RI_Set* innerIn = inner->*inSide;
    RI_Set* innerOut = inner->*outSide;
    RI_Set* pIn = p->*inSide;
    n->*inSide = innerOut;
    if (innerOut) innerOut->parent = n;
    // Swapping elements lets p keep its place below its parent, so nothing above needs relinking;
    // the inner node moves across to carry p's old element.
    p->data.swap(inner->data);
    if (swapped) swapped(p->data.get(), inner->data.get());
    inner->*outSide = innerIn;
    inner->*inSide = pIn;
    if (pIn) pIn->parent = inner;
    p->*inSide = inner;
    inner->parent = p;
    // The outer child went from black to red and may have a red child of its own.
    fixRedChild(outer);
}

// x and its parent are both red. One rebuild settles it or moves the clash two levels up, where
// the loop repeats.
template <class E>
void RI_Set<E>::fix_dbl_red_(RI_Set* x) {
    while (true) {
        RI_Set* p = x->parent;
        RI_Set* g = p->parent;
        if (!g) {
            p->colour = 1;
            return;
        }
        // Name x, p, g in order a < b < c with the four subtrees hanging off
        // them, then rebuild as b over a and c.
        RI_Set *a, *b, *c, *t0, *t1, *t2, *t3;
        if (p == g->prev) {
            if (x == p->prev) {
                a = x, b = p, c = g;
                t0 = x->prev, t1 = x->next, t2 = p->next, t3 = g->next;
            } else {
                a = p, b = x, c = g;
                t0 = p->prev, t1 = x->prev, t2 = x->next, t3 = g->next;
            }
        } else {
            if (x == p->prev) {
                a = g, b = x, c = p;
                t0 = g->prev, t1 = x->prev, t2 = x->next, t3 = p->next;
            } else {
                a = g, b = p, c = x;
                t0 = g->prev, t1 = p->prev, t2 = x->prev, t3 = x->next;
            }
        }
        RI_Set* above = g->parent;
        const int32_t gColour = g->colour;
        replaceChild(above, g, b);
        b->parent = above;
        a->prev = t0;
        a->next = t1;
        b->prev = a;
        b->next = c;
        c->prev = t2;
        c->next = t3;
        a->parent = b;
        c->parent = b;
        if (t0) t0->parent = a;
        if (t1) t1->parent = a;
        if (t2) t2->parent = c;
        if (t3) t3->parent = c;
        // With a and c black, b takes one less than g had, so path counts hold: 1 becomes red
        // after an insertion, 2 becomes black and absorbs a removal's surplus.
        b->colour = gColour - 1;
        a->colour = 1;
        c->colour = 1;
        if (!b->parent) {
            b->colour = 1;
            return;
        }
        if (b->colour == 0 && b->parent->colour == 0) {
            x = b;
            continue;
        }
        return;
    }
}

// `at` must have no child on the chosen side. The new node is red so that no black count changes;
// a red parent is then repaired. The repair relinks nodes without moving elements, so the returned
// node still holds o.
template <class E>
RI_Set<E>* RI_Set<E>::attachNew(E* o, RI_Set* at, bool onLeft) {
    RI_Set* record = take();
    record->data = core::Ref<E>(o);
    if (onLeft)
        at->prev = record;
    else
        at->next = record;
    record->parent = at;
    record->colour = 0;
    if (at->colour == 0) fix_dbl_red_(record);
    return record;
}

template <class E>
RI_Set<E>* RI_Set<E>::insert(E* o) {
    if (!parent) {
        RI_Set* root = take();
        root->data = core::Ref<E>(o);
        root->colour = 1;
        parent = root;
        return root;
    }
    // Equivalent elements go after every element already present.
    RI_Set* c = parent;
    while (true) {
        const bool left = lt(o, c->data.get());
        RI_Set* side = left ? c->prev : c->next;
        if (!side) return attachNew(o, c, left);
        c = side;
    }
}

// Asks `lt` both ways at a node, and stops at the first equivalent element, which is returned with
// `inserted` false. An empty set goes through insert(), with the flag already true.
template <class E>
RI_Set<E>* RI_Set<E>::tryInsert(E* o, bool& inserted) {
    inserted = true;
    if (!parent) return insert(o);
    RI_Set* c = parent;
    while (true) {
        bool left;
        if (lt(o, c->data.get())) {
            left = true;
        } else if (lt(c->data.get(), o)) {
            left = false;
        } else {
            inserted = false;
            return c;
        }
        RI_Set* side = left ? c->prev : c->next;
        if (!side) return attachNew(o, c, left);
        c = side;
    }
}

template <class E>
RI_Set<E>* RI_Set<E>::try_insert(E* o) {
    bool inserted;
    return tryInsert(o, inserted);
}

template <class E>
bool RI_Set<E>::try_insert_bool(E* o) {
    bool inserted;
    tryInsert(o, inserted);
    return inserted;
}

}  // namespace rigid_impl::util

// Makes the set class of one element type: instantiates it and registers its
// name and its free list. The element class must be complete here.
#define RI_INSTANTIATE_SET(E)                                 \
    template class rigid_impl::util::RI_Set<E>;               \
    RI_AT_STARTUP(rigid_impl::util::RI_Set<E>::staticClass()) \
    RI_AT_STARTUP(rigid_impl::util::RI_Context::registerPool( \
        rigid_impl::util::RI_Fn<void()>::of<&rigid_impl::util::RI_Set<E>::ri_clearPool>()))
