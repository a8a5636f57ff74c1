#include "rigid_impl/space/RI_ContactOrder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace rigid_impl::space {

namespace {

// Below this many arbiters the merges cost less than the radix sort's counts.
constexpr size_t kRadixMinimum = 64;

}  // namespace

void RI_ContactOrder::reserve(size_t count) {
    out_.reserve(count);
    scratch_.reserve(count);
    ranked_.reserve(count);
    rankedScratch_.reserve(count);
    odd_.reserve(count);
    badBefore_.reserve(count + 1);
    // A pass has at most half as many runs as the one before it.
    badRuns_.reserve(count + 64);
    runOf_.reserve(count);
    cursor_.reserve(count);
    order_.reserve(count);
}

void RI_ContactOrder::merge(size_t begin, size_t middle, size_t end) {
    // The earlier run's keys that come before the later run's first stay
    // where they are: the merge takes them one by one without moving them.
    const Key& first = out_[middle];
    while (begin < middle && !takeQ(out_[begin], first)) ++begin;
    // Only the rest of the earlier run is copied aside: the merge writes in
    // place, never past the later run's next key, and the later run's rest
    // is in place.
    std::copy(out_.begin() + static_cast<std::ptrdiff_t>(begin), out_.begin() + static_cast<std::ptrdiff_t>(middle),
              scratch_.begin() + static_cast<std::ptrdiff_t>(begin));
    const Key* p = scratch_.data() + begin;
    const Key* const pEnd = scratch_.data() + middle;
    const Key* q = out_.data() + middle;
    const Key* const qEnd = out_.data() + end;
    Key* at = out_.data() + begin;
    while (p < pEnd && q < qEnd) {
        const bool fromQ = takeQ(*p, *q);
        *at++ = *(fromQ ? q : p);
        q += fromQ;
        p += !fromQ;
    }
    std::copy(p, pEnd, at);
}

void RI_ContactOrder::mergeAll() {
    const size_t n = count_;
    out_.resize(n);
    for (const Ranked& r : ranked_) out_[r.index] = keyOf(r);
    for (const Key& k : odd_) out_[k.index] = k;
    scratch_.resize(n);
    for (size_t k = 1; k < n; k *= 2)
        for (size_t start = 0; start + k < n; start += 2 * k) merge(start, start + k, std::min(start + 2 * k, n));
}

namespace {

// Sorts `ranked[0, count)` by the key bytes [From, To), low byte first, equal
// bytes keeping their order, or with `Reverse` in the reverse of their order;
// `scratch` holds as many. Answers where the sorted keys are, `ranked` or
// `scratch`.
template <int From, int To, bool Reverse, class Ranked>
Ranked* sortBytes(Ranked* ranked, Ranked* scratch, size_t count) {
    std::array<std::array<uint32_t, 256>, To - From> counts{};
    for (size_t i = 0; i < count; ++i)
        for (int b = From; b < To; ++b) ++counts[b - From][(ranked[i].key >> (8 * b)) & 255];
    const uint64_t first = ranked[0].key;
    Ranked* in = ranked;
    Ranked* out = scratch;
    bool reverse = Reverse;
    for (int b = From; b < To; ++b) {
        std::array<uint32_t, 256>& place = counts[b - From];
        // A byte that every key shares leaves the order as it is.
        if (place[(first >> (8 * b)) & 255] == count) continue;
        uint32_t sum = 0;
        for (uint32_t& c : place) {
            const uint32_t here = c;
            c = sum;
            sum += here;
        }
        // Reading the keys from the last turns their order within each
        // byte; the passes after that keep it.
        if (reverse) {
            for (size_t i = count; i-- > 0;) out[place[(in[i].key >> (8 * b)) & 255]++] = in[i];
            reverse = false;
        } else {
            for (size_t i = 0; i < count; ++i) out[place[(in[i].key >> (8 * b)) & 255]++] = in[i];
        }
        std::swap(in, out);
    }
    if (reverse) std::reverse(in, in + count);
    return in;
}

// Runs of keys with equal upper halves at most this long are put in order by
// insertion; longer ones by their lower bytes.
constexpr size_t kInsertionRun = 16;
// The moves per arbiter that one insertion over all the keys may take to
// order those runs before they are ordered run by run.
constexpr size_t kInsertionMoves = 2;

// The moves per arbiter that the insertion of the keys as they arrive may
// take before the radix sort does it instead (that sort costs about as much
// as a dozen moves per arbiter). After a failure the sorts go straight to
// the radix sort for a while, twice as long after each failure in a row (a
// world whose depths keep trading places, as in a pile of boxes, seldom
// tries), from the first to the last of these waits.
constexpr size_t kSettleMoves = 8;
constexpr uint32_t kSettleFirstWait = 4;
constexpr uint32_t kSettleLastWait = 64;

}  // namespace

void RI_ContactOrder::radixSort() {
    const size_t m = ranked_.size();
    if (m < 2) return;
    if (rankedScratch_.size() < m) rankedScratch_.resize(m);
    // By the upper halves (sign, exponent and leading digits), which nearly
    // always tell two depths apart, equal upper halves in falling list order
    // as the first pass reads the keys from the last.
    if (sortBytes<4, 8, true>(ranked_.data(), rankedScratch_.data(), m) != ranked_.data()) {
        ranked_.swap(rankedScratch_);
        ranked_.resize(m);
    }
    // Then each run that shares its upper half by the lower one, keeping
    // the order of equal keys: by insertion over the whole array, which
    // only moves keys within such runs, or when that moves too many keys
    // (long runs), run by run, the long ones by their lower bytes.
    Ranked* const ranked = ranked_.data();
    size_t moves = kInsertionMoves * m;
    size_t next = 1;
    for (; next < m; ++next) {
        const Ranked r = ranked[next];
        if (!(r.key < ranked[next - 1].key)) continue;
        size_t to = next;
        do {
            ranked[to] = ranked[to - 1];
            --to;
        } while (to > 0 && ranked[to - 1].key > r.key);
        ranked[to] = r;
        if (next - to > moves) break;
        moves -= next - to;
    }
    if (next >= m) return;
    size_t begin = 0;
    while (begin < m) {
        const uint64_t upper = ranked[begin].key >> 32;
        size_t end = begin + 1;
        while (end < m && ranked[end].key >> 32 == upper) ++end;
        if (end - begin > kInsertionRun) {
            Ranked* const sorted = sortBytes<0, 4, false>(ranked + begin, rankedScratch_.data(), end - begin);
            if (sorted != ranked + begin) std::copy(sorted, sorted + (end - begin), ranked + begin);
        } else {
            for (size_t at = begin + 1; at < end; ++at) {
                const Ranked r = ranked[at];
                size_t to = at;
                for (; to > begin && ranked[to - 1].key > r.key; --to) ranked[to] = ranked[to - 1];
                ranked[to] = r;
            }
        }
        begin = end;
    }
}

bool RI_ContactOrder::settle() {
    const size_t m = ranked_.size();
    if (m < 2) return true;
    if (rankedScratch_.size() < m) rankedScratch_.resize(m);
    const Ranked* const in = ranked_.data();
    Ranked* const out = rankedScratch_.data();
    // The radix sort's order: by key, equal keys in falling list order. The
    // key inserted comes later in the list than every key before it, so it
    // goes before each key it equals.
    auto before = [](const Ranked& p, const Ranked& q) {
        assert(p.index > q.index);
        return p.key <= q.key;
    };
    size_t moves = kSettleMoves * m;
    out[0] = in[0];
    for (size_t at = 1; at < m; ++at) {
        const Ranked r = in[at];
        if (!before(r, out[at - 1])) {
            out[at] = r;
            continue;
        }
        size_t to = at;
        do {
            out[to] = out[to - 1];
            --to;
        } while (to > 0 && before(r, out[to - 1]));
        out[to] = r;
        const size_t moved = at - to;
        if (moved > moves) return false;
        moves -= moved;
    }
    ranked_.swap(rankedScratch_);
    ranked_.resize(m);
    return true;
}

std::span<const uint32_t> RI_ContactOrder::sort() {
    const size_t n = count_;
    order_.resize(n);
    if (n < kRadixMinimum) {
        mergeAll();
        for (size_t i = 0; i < n; ++i) order_[i] = out_[i].index;
        return order_;
    }
    // The active arbiters with numeric depths in order of depth, equal
    // depths in falling list order; the others are the merges' leaves that
    // the sorted runs leave out.
    bool settled = false;
    if (unsettled_ == 0) {
        settled = settle();
        wait_ = settled ? 0 : wait_ == 0 ? kSettleFirstWait : std::min(2 * wait_, kSettleLastWait);
        unsettled_ = wait_;
    } else {
        --unsettled_;
    }
    if (!settled) radixSort();
    if (odd_.empty()) {
        for (size_t i = 0; i < n; ++i) order_[i] = ranked_[i].index;
        return order_;
    }
    badBefore_.assign(n + 1, 0);
    for (const Key& k : odd_) badBefore_[k.index + 1] = 1;
    for (size_t i = 0; i < n; ++i) badBefore_[i + 1] += badBefore_[i];

    // The runs of the merge tree that hold a leaf left out, pass by pass from
    // the first; pass `level` merges runs of 2^(level - 1) into runs of
    // 2^level, up to the pass whose run holds the whole list.
    badRuns_.clear();
    uint32_t levels = 0;
    while ((size_t{1} << levels) < n) ++levels;
    for (uint32_t level = 1; level <= levels; ++level) {
        uint32_t last = UINT32_MAX;
        for (const Key& k : odd_) {
            const uint32_t number = k.index >> level;
            if (number == last) continue;
            last = number;
            badRuns_.push_back({level, number});
        }
    }
    // Every other arbiter lies in exactly one largest run without such a
    // leaf, a child of a run with one: those runs come out sorted.
    runOf_.resize(n);
    cursor_.clear();
    for (const Run& run : badRuns_) {
        for (uint32_t child = 2 * run.number; child <= 2 * run.number + 1; ++child) {
            const size_t begin = size_t{child} << (run.level - 1);
            if (begin >= n) continue;
            const size_t end = std::min(begin + (size_t{1} << (run.level - 1)), n);
            if (badBefore_[end] != badBefore_[begin]) continue;
            const auto id = static_cast<uint32_t>(cursor_.size());
            cursor_.push_back(static_cast<uint32_t>(begin));
            std::fill(runOf_.begin() + static_cast<std::ptrdiff_t>(begin),
                      runOf_.begin() + static_cast<std::ptrdiff_t>(end), id);
        }
    }
    out_.resize(n);
    scratch_.resize(n);
    for (const Ranked& r : ranked_) out_[cursor_[runOf_[r.index]]++] = keyOf(r);
    for (const Key& k : odd_) out_[k.index] = k;
    for (const Run& run : badRuns_) {
        const size_t begin = size_t{run.number} << run.level;
        const size_t middle = begin + (size_t{1} << (run.level - 1));
        if (middle >= n) continue;
        merge(begin, middle, std::min(begin + (size_t{1} << run.level), n));
    }
    for (size_t i = 0; i < n; ++i) order_[i] = out_[i].index;
    return order_;
}

}  // namespace rigid_impl::space
