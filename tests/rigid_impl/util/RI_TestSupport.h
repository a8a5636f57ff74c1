#pragma once
// Helpers shared by the tests of the generic physics containers.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_TestElements.h"

namespace rigid_impl::util::ri_test {

// Number of records in a free list threaded through `next`.
template <class R>
int32_t freeCount() {
    int32_t n = 0;
    for (R* r = R::ri_pool; r; r = r->next) ++n;
    return n;
}

// A few elements of type E, numbered from 0, kept alive by the vector.
template <class E>
std::vector<core::Ref<E>> makeElements(int32_t count) {
    std::vector<core::Ref<E>> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(core::make<E>(i));
    return out;
}

// The list's elements from `head`, as raw pointers.
template <class E>
std::vector<E*> contents(const RIList<E>& list) {
    std::vector<E*> out;
    for (auto* n = list.head; n; n = n->next) out.push_back(n->elt.get());
    return out;
}

// Each node's backward link names the node before it (null for the first).
template <class E>
void expectBackwardLinks(const RIList<E>& list) {
    const RINode<E>* before = nullptr;
    for (const RINode<E>* n = list.head; n; before = n, n = n->next) EXPECT_EQ(n->prev, before);
}

}  // namespace rigid_impl::util::ri_test
