#pragma once
// The order in which a step solves the collision arbiters between dynamic
// bodies: the order a bottom-up merge sort of the arbiter list gives, pass k
// merging each run of k arbiters with the next run of (up to) k, where a
// merge takes the later run's arbiter when both are active and its first
// contact is at least as deep (a NaN depth takes it too), and the earlier
// run's arbiter when either is inactive. Inactive arbiters and NaN depths
// make the result depend on those exact merges, so the order is defined by
// them.
//
// What makes it cheaper than running the merges: a run of active arbiters
// with numeric depths comes out of its merges sorted by depth, equal depths
// by falling place in the list, whatever the merges did on the way. So the
// world's active arbiters are sorted once by a radix sort on that key, each
// largest such run takes its arbiters from that sorted array, and only the
// merges of runs that hold an inactive arbiter or a NaN depth are run.
//
// The world keeps one order and reuses its arrays from step to step; keys are
// added in list order and `sort` answers each place's list index. `add`
// already files each arbiter as a radix key or as one the merges must see,
// so the sort starts without another pass over the list.
//
// The world's list keeps the order of its last sort, so from step to step
// the keys arrive nearly sorted: the active arbiters are first put in order
// by insertion, which moves only what is out of place, and the radix sort
// runs only when that takes more moves than it is worth (both give the one
// order of depth, then falling place). The insertion writes a second array,
// so after a failure the keys are still in list order for the radix sort.
// After such a failure the next few sorts go straight to the radix sort,
// more of them after each failure in a row.

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace rigid_impl::space {

class RI_ContactOrder {
public:
    // Forgets the keys of the last sort (the arrays keep their capacity).
    void clear() noexcept {
        count_ = 0;
        ranked_.clear();
        odd_.clear();
    }
    // Makes room for `count` keys and their sort.
    void reserve(size_t count);
    // The next arbiter of the list: its first contact's depth and whether it
    // is active (an inactive arbiter's depth is never read).
    void add(double dist, bool active) {
        const uint32_t index = count_++;
        if (active && !std::isnan(dist))
            ranked_.push_back({depthKey(dist), index});
        else
            odd_.push_back({dist, index, active});
    }

    // The list index of the arbiter that goes to each place.
    std::span<const uint32_t> sort();

private:
    // An arbiter in the merges: its depth, its place in the list and whether
    // the merges take it as active.
    struct Key {
        double dist;
        uint32_t index;
        bool active;
    };
    // An active arbiter in the radix sort: its depth as an unsigned key.
    struct Ranked {
        uint64_t key;
        uint32_t index;
    };
    // A run of the merge tree: pass `level` (runs of 2^level) and its number.
    struct Run {
        uint32_t level;
        uint32_t number;
    };

    static bool takeQ(const Key& p, const Key& q) { return p.active && q.active && !(q.dist > p.dist); }
    // A depth as an unsigned number in the same order; both zeros give one
    // key, as the merges take them as equal.
    static uint64_t depthKey(double dist) {
        const auto bits = std::bit_cast<uint64_t>(dist + 0.0);
        const uint64_t flip = (0 - (bits >> 63)) | (uint64_t{1} << 63);
        return bits ^ flip;
    }
    // The depth of a key (a zero comes back positive, which the merges
    // take as equal to the negative one).
    static double depthOf(uint64_t key) {
        const uint64_t flip = ((key >> 63) - 1) | (uint64_t{1} << 63);
        return std::bit_cast<double>(key ^ flip);
    }
    // An active arbiter with a numeric depth as the merges see it.
    static Key keyOf(const Ranked& r) { return {depthOf(r.key), r.index, true}; }
    // Merges out_[begin, middle) with out_[middle, end) as one merge of a pass
    // does, in place.
    void merge(size_t begin, size_t middle, size_t end);
    // The whole bottom-up sort, merge by merge (short lists).
    void mergeAll();
    // Sorts ranked_ (in rising list order) by key, equal keys in falling
    // list order.
    void radixSort();
    // Puts ranked_ (in rising list order) in the order of `radixSort` by
    // insertion into rankedScratch_, then trades the two; false, with
    // ranked_ as it was, when that takes more moves than the radix sort is
    // worth.
    bool settle();

    // The keys added: their number, the active arbiters with numeric depths
    // as radix keys and the others as the merges see them, both in rising
    // list order.
    uint32_t count_ = 0;
    std::vector<Ranked> ranked_;
    std::vector<Key> odd_;
    std::vector<Key> out_;
    std::vector<Key> scratch_;
    std::vector<Ranked> rankedScratch_;
    std::vector<uint32_t> badBefore_;
    std::vector<Run> badRuns_;
    std::vector<uint32_t> runOf_;
    std::vector<uint32_t> cursor_;
    std::vector<uint32_t> order_;
    // Sorts left that go straight to the radix sort after `settle` failed,
    // and the last such wait (0 after a success).
    uint32_t unsettled_ = 0;
    uint32_t wait_ = 0;
};

}  // namespace rigid_impl::space
