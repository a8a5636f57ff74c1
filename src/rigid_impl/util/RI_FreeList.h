#pragma once
// The steps of the engine's free lists: last-in-first-out stacks of spare
// records in a static `ri_pool` of the record's class. Taking a record from
// a non-empty list and giving one back are a few loads and stores; a record
// is made only when its list is empty.
//
// Three kinds of list, told apart by the type of `ri_pool`:
//  - records with one owner at a time (list nodes, set records, hash
//    entries) are threaded through their own `next`, a raw pointer, with
//    the head in `ri_pool`. The owner of the moment holds the record's one
//    reference count: the free list, the structure that links it, or the
//    code that just took it.
//  - shared records (internal vectors, boxes, matrices), which a public twin,
//    a ring and an owner may hold at once, are threaded through a strong
//    `next`, with the head a strong reference.
//  - records taken by the hundred thousand (the polygon toolkit's ring and
//    partition vertices) wait in a stack of their addresses
//    (RI_AddressStack, below), not threaded through the records at all.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "core/Object.h"

namespace rigid_impl::util {

// Pops the head of a free list, with its link cleared; a new record when the
// list is empty.
template <class R>
R* ri_takeFree(R*& pool) {
    R* record = pool;
    if (!record) return new R();
    pool = record->next;
    record->next = nullptr;
    return record;
}

template <class R>
core::Ref<R> ri_takeFree(core::Ref<R>& pool) {
    if (!pool) return core::make<R>();
    core::Ref<R> record = std::move(pool);
    pool = std::move(record->next);
    return record;
}

// Pushes a record onto a free list; whatever the caller needs of its link
// was read before.
template <class R>
void ri_pushFree(R*& pool, R* record) noexcept {
    record->next = pool;
    pool = record;
}

template <class R>
void ri_pushFree(core::Ref<R>& pool, const core::Ref<R>& record) {
    record->next = std::move(pool);
    pool = record;
}

// Rethreads a free list so that its records are taken in address order. A
// list refilled by a world that went away holds them in the order that world
// gave them back; records taken from it in that order scatter the next
// world's arbiters, contacts and vertices over memory.
template <class R>
void ri_orderFreeList(R*& pool) {
    std::vector<R*> records;
    for (R* record = pool; record; record = record->next) records.push_back(record);
    std::sort(records.begin(), records.end(), std::less<R*>());
    R* following = nullptr;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        (*it)->next = following;
        following = *it;
    }
    pool = following;
}

// Sorts records by address: a radix sort of their offsets from the lowest
// in digits of 11 bits, linear in their number where a comparison sort
// grows as n log n. Fewer records than a digit has values are sorted by
// comparison: each pass of the radix sort clears and sums its 2,048
// counts. The scratch keeps its room.
template <class R>
void ri_sortByAddress(R** records, std::size_t count) {
    constexpr int kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    if (count < kBuckets) {
        std::sort(records, records + count, std::less<R*>());
        return;
    }
    static std::vector<R*> spare;
    spare.resize(count);
    const auto address = [](const R* r) { return reinterpret_cast<std::uintptr_t>(r); };
    std::uintptr_t low = address(records[0]);
    std::uintptr_t high = low;
    for (std::size_t k = 0; k < count; ++k) {
        low = std::min(low, address(records[k]));
        high = std::max(high, address(records[k]));
    }
    constexpr int kAligned = std::countr_zero(alignof(R));
    const int bits = static_cast<int>(std::bit_width((high - low) >> kAligned));
    R** from = records;
    R** to = spare.data();
    for (int shift = 0; shift < bits; shift += kDigit) {
        std::size_t counts[kBuckets + 1] = {};
        const auto digit = [&](const R* r) { return ((address(r) - low) >> (kAligned + shift)) & (kBuckets - 1); };
        for (std::size_t k = 0; k < count; ++k) ++counts[digit(from[k]) + 1];
        for (std::size_t b = 1; b <= kBuckets; ++b) counts[b] += counts[b - 1];
        for (std::size_t k = 0; k < count; ++k) to[counts[digit(from[k])]++] = from[k];
        std::swap(from, to);
    }
    if (from != records) std::copy(from, from + count, records);
}

template <class R>
void ri_sortByAddress(std::vector<R*>& records) {
    ri_sortByAddress(records.data(), records.size());
}

// Readies a free list for a structure about to take `count` records: the
// records it will take come in address order, and so lie along memory in
// the order they are taken, where records given back by earlier work in
// that work's order would scatter them (a walk over 100,000 scattered
// records misses the cache at nearly every step). Records given back
// together lie together, so the first twice `count` records are sorted and
// the lowest taken first (of 1, 2, 4 and 8 times, twice made the quickest
// decompositions of the polygon toolkit); the rest of the list follows as
// it was. The cost grows as count, however long the list; the scratch keeps
// its room.
template <class R>
void ri_orderFreeListFront(R*& pool, std::size_t count) {
    static std::vector<R*> records;
    records.clear();
    R* rest = pool;
    while (rest && records.size() < 2 * count) {
        records.push_back(rest);
        rest = rest->next;
    }
    ri_sortByAddress(records);
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        (*it)->next = rest;
        rest = *it;
    }
    pool = rest;
}

template <class R>
void ri_orderFreeList(core::Ref<R>& pool) {
    std::vector<core::Ref<R>> records;
    while (pool) {
        core::Ref<R> after = std::move(pool->next);
        records.push_back(std::move(pool));
        pool = std::move(after);
    }
    std::sort(records.begin(), records.end(),
              [](const core::Ref<R>& a, const core::Ref<R>& b) { return std::less<R*>()(a.get(), b.get()); });
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        (*it)->next = std::move(pool);
        pool = std::move(*it);
    }
}

// Destroys every record of a raw chain, first to last, without recursing.
template <class R>
void ri_releaseChain(R* first) noexcept {
    while (first) {
        R* following = first->next;
        first->next = nullptr;
        first->release();
        first = following;
    }
}

// Drops a strong chain that only this link holds, one record at a time, so
// that destroying the head of a long pool or ring does not recurse. Records
// that others still hold keep their own successors.
template <class R>
void ri_dropChain(core::Ref<R>& link) noexcept {
    core::Ref<R> record = std::move(link);
    while (record && record->refCount() == 1) {
        core::Ref<R> after = std::move(record->next);
        record = std::move(after);
    }
}

// Empties a free list: every record is unlinked and the list's hold on it is
// dropped (a record nobody else holds is destroyed).
template <class R>
void ri_drainFreeList(R*& pool) noexcept {
    R* first = pool;
    pool = nullptr;
    ri_releaseChain(first);
}

template <class R>
void ri_drainFreeList(core::Ref<R>& pool) noexcept {
    while (pool) {
        core::Ref<R> after = std::move(pool->next);
        pool = std::move(after);
    }
}

// A free list kept as a stack of its records' addresses rather than
// threaded through the records, for records taken by the hundred thousand
// (a polygon's vertices). Taking one reads no other record, so a run of
// takes never waits on one load after another, and the records about to be
// taken can be sorted by address without touching them. Trivially
// destroyed: the registered drain lets its records go; until then they
// stay reachable through it.
template <class R>
struct RI_AddressStack {
    R** spare = nullptr;
    std::size_t size = 0;
    std::size_t room = 0;
};

template <class R>
R* ri_takeFree(RI_AddressStack<R>& pool) {
    if (pool.size == 0) return new R();
    return pool.spare[--pool.size];
}

// A record that finds no room (the stack could not grow) is let go instead.
template <class R>
void ri_pushFree(RI_AddressStack<R>& pool, R* record) noexcept {
    if (pool.size == pool.room) {
        const std::size_t room = std::max<std::size_t>(64, 2 * pool.room);
        auto* grown = static_cast<R**>(std::realloc(static_cast<void*>(pool.spare), room * sizeof(R*)));
        if (!grown) {
            record->release();
            return;
        }
        pool.spare = grown;
        pool.room = room;
    }
    pool.spare[pool.size++] = record;
}

// As for a threaded list: the first twice `count` records to be taken are
// sorted, the lowest taken first.
template <class R>
void ri_orderFreeListFront(RI_AddressStack<R>& pool, std::size_t count) {
    const std::size_t n = std::min(pool.size, 2 * count);
    R** top = pool.spare + (pool.size - n);
    ri_sortByAddress(top, n);
    std::reverse(top, top + n);
}

// Takes `count` records (new ones where the stack runs short) into `out`,
// in address order. They are the records that taking one by one would
// give, the most lately given back and so the likeliest still in the
// cache, but a ring built from them in this order lies along memory in
// ring order: its later walks step forwards instead of jumping about as
// the order they came back in would have them.
template <class R>
void ri_takeFreeInOrder(RI_AddressStack<R>& pool, std::size_t count, std::vector<R*>& out) {
    const std::size_t n = std::min(pool.size, count);
    out.assign(pool.spare + (pool.size - n), pool.spare + pool.size);
    pool.size -= n;
    while (out.size() < count) out.push_back(new R());
    ri_sortByAddress(out);
}

// Lets every record go and the stack's room with them.
template <class R>
void ri_drainFreeList(RI_AddressStack<R>& pool) noexcept {
    for (std::size_t k = 0; k < pool.size; ++k) pool.spare[k]->release();
    std::free(static_cast<void*>(pool.spare));
    pool = RI_AddressStack<R>{};
}

}  // namespace rigid_impl::util
