#pragma once
// Walks along a pooled list (RIList.h) that ask the cache for each element's
// records a few places before the element's turn comes: the step's passes
// over long lists of bodies and arbiters read records that the rest of the
// step has pushed out of the cache, and a walk that waits for each in turn
// spends most of its time waiting.
//
// A fetch issues prefetches (it reads nothing it does not have to: a
// prefetch never faults, a read might); `visit(element)` does the work. The
// visit must not unlink the nodes ahead of it.

namespace rigid_impl::util {

// `fetch(element)` runs `Distance` places ahead of `visit(element)`.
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

// The same with a chain of records behind each element: of n fetches the
// first runs n * Distance places ahead, the next (n - 1) * Distance places
// and the last Distance places ahead, so that each may read what the one
// before it asked for.
template <int Distance, class Node, class Visit, class... Fetch>
void ri_walkStaged(Node* node, Visit&& visit, Fetch&&... fetch) {
    constexpr int count = sizeof...(Fetch);
    Node* ahead[count];
    Node* at = node;
    for (int k = count - 1; k >= 0; --k) {
        for (int i = 0; i < Distance && at; ++i) at = at->next;
        ahead[k] = at;
    }
    for (; node; node = node->next) {
        int k = 0;
        (
            [&] {
                if (Node*& a = ahead[k++]) {
                    fetch(a->elt.get());
                    a = a->next;
                }
            }(),
            ...);
        visit(node->elt.get());
    }
}

// The same two walks over an array of elements [begin, end), whose places
// ahead need no link to be read.
template <int Distance = 4, class T, class Fetch, class Visit>
void ri_walkArrayAhead(T* const* begin, T* const* end, Fetch&& fetch, Visit&& visit) {
    // The last `Distance` places have nothing ahead to ask for: the stretch
    // before them tests no bound.
    T* const* at = begin;
    if (end - begin > Distance)
        for (T* const* const fetched = end - Distance; at < fetched; ++at) {
            fetch(at[Distance]);
            visit(*at);
        }
    for (; at < end; ++at) visit(*at);
}

template <int Distance, class T, class Visit, class... Fetch>
void ri_walkArrayStaged(T* const* begin, T* const* end, Visit&& visit, Fetch&&... fetch) {
    constexpr int count = sizeof...(Fetch);
    for (T* const* at = begin; at < end; ++at) {
        int k = count;
        (
            [&] {
                if (end - at > k * Distance) fetch(at[k * Distance]);
                --k;
            }(),
            ...);
        visit(*at);
    }
}

// Asks for the cache line that holds `field`.
template <class T>
void ri_prefetch(const T& field) noexcept {
    __builtin_prefetch(&field);
}

}  // namespace rigid_impl::util
