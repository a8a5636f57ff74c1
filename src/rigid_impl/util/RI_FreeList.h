#pragma once
// Steps shared by the free lists and chains of pooled records that are
// threaded through a `next` field and hold one reference count each.

namespace rigid_impl::util {

// Destroys every record of a chain, first to last, without recursing.
template <class R>
void ri_releaseChain(R* first) noexcept {
    while (first) {
        R* following = first->next;
        first->next = nullptr;
        first->release();
        first = following;
    }
}

// Empties a free list: every record is unlinked and destroyed.
template <class R>
void ri_drainFreeList(R*& head) noexcept {
    R* first = head;
    head = nullptr;
    ri_releaseChain(first);
}

}  // namespace rigid_impl::util
