#pragma once
// A walk along a pooled list (RIList.h) that asks the cache for each
// element's record a few places before the element's turn comes: the step's
// passes over long lists of bodies and arbiters read records that the rest of
// the step has pushed out of the cache, and a walk that waits for each in
// turn spends most of its time waiting.
//
// `fetch(element)` issues the prefetches (it reads nothing it does not have
// to: a prefetch never faults, a read might); `visit(element)` does the work.
// The visit must not unlink the nodes ahead of it.

namespace rigid_impl::util {

template <int Distance = 4, class Node, class Fetch, class Visit>
void ri_walkAhead(Node* node, Fetch&& fetch, Visit&& visit) {
    Node* ahead = node;
    for (int i = 0; i < Distance && ahead; ++i) ahead = ahead->next;
    for (; node; node = node->next) {
        if (ahead) {
            fetch(ahead->elt.get());
            ahead = ahead->next;
        }
        visit(node->elt.get());
    }
}

// Asks for the cache line that holds `field`.
template <class T>
void ri_prefetch(const T& field) noexcept {
    __builtin_prefetch(&field);
}

}  // namespace rigid_impl::util
