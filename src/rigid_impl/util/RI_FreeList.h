#pragma once
// The steps of the engine's free lists: last-in-first-out stacks of spare
// records threaded through each record's own `next` field, with the head in a
// static `ri_pool` of the record's class. Taking a record from a non-empty
// list and giving one back are a few loads and stores; a record is made only
// when its list is empty.
//
// Two kinds of record use them, told apart by the type of their link:
//  - records with one owner at a time (list nodes, set records, hash
//    entries) link through a raw pointer. The owner of the moment holds the
//    record's one reference count: the free list, the structure that links
//    it, or the code that just took it.
//  - shared records (internal vectors, boxes, matrices), which a public twin,
//    a ring and an owner may hold at once, link through a strong reference.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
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
// grows as n log n. The scratch keeps its room.
template <class R>
void ri_sortByAddress(std::vector<R*>& records) {
    if (records.size() < 2) return;
    static std::vector<R*> spare;
    spare.resize(records.size());
    const auto address = [](const R* r) { return reinterpret_cast<std::uintptr_t>(r); };
    std::uintptr_t low = address(records[0]);
    std::uintptr_t high = low;
    for (const R* r : records) {
        low = std::min(low, address(r));
        high = std::max(high, address(r));
    }
    constexpr int kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    constexpr int kAligned = std::countr_zero(alignof(R));
    const int bits = static_cast<int>(std::bit_width((high - low) >> kAligned));
    for (int shift = 0; shift < bits; shift += kDigit) {
        std::size_t counts[kBuckets + 1] = {};
        const auto digit = [&](const R* r) { return ((address(r) - low) >> (kAligned + shift)) & (kBuckets - 1); };
        for (const R* r : records) ++counts[digit(r) + 1];
        for (std::size_t b = 1; b <= kBuckets; ++b) counts[b] += counts[b - 1];
        for (R* r : records) spare[counts[digit(r)]++] = r;
        records.swap(spare);
    }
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

}  // namespace rigid_impl::util
