#include "rigid_impl/space/RI_ContactOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace rigid_impl::space {

namespace {

// Below this many arbiters the merges cost less than the radix sort's counts.
constexpr size_t kRadixMinimum = 64;

// A depth as an unsigned number in the same order; both zeros give one key,
// as the merges take them as equal.
uint64_t depthKey(double dist) {
    const auto bits = std::bit_cast<uint64_t>(dist + 0.0);
    const uint64_t flip = (0 - (bits >> 63)) | (uint64_t{1} << 63);
    return bits ^ flip;
}

}  // namespace

void RI_ContactOrder::reserve(size_t count) {
    keys_.reserve(count);
    out_.reserve(count);
    scratch_.reserve(count);
    ranked_.reserve(count);
    rankedScratch_.reserve(count);
    badPlaces_.reserve(count);
    badBefore_.reserve(count + 1);
    // A pass has at most half as many runs as the one before it.
    badRuns_.reserve(count + 64);
    runOf_.reserve(count);
    cursor_.reserve(count);
    order_.reserve(count);
}

void RI_ContactOrder::merge(size_t begin, size_t middle, size_t end) {
    // Only the earlier run is copied aside: the merge writes in place, never
    // past the later run's next key, and the later run's rest is in place.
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
    const size_t n = keys_.size();
    out_.assign(keys_.begin(), keys_.end());
    scratch_.resize(n);
    for (size_t k = 1; k < n; k *= 2)
        for (size_t start = 0; start + k < n; start += 2 * k) merge(start, start + k, std::min(start + 2 * k, n));
}

namespace {

// Sorts `ranked[0, count)` by the key bytes [From, To), low byte first, equal
// bytes keeping their order; `scratch` holds as many. The sorted keys end in
// `ranked`.
template <int From, int To, class Ranked>
void sortBytes(Ranked* ranked, Ranked* scratch, size_t count) {
    std::array<std::array<uint32_t, 256>, To - From> counts{};
    for (size_t i = 0; i < count; ++i)
        for (int b = From; b < To; ++b) ++counts[b - From][(ranked[i].key >> (8 * b)) & 255];
    const uint64_t first = ranked[0].key;
    Ranked* in = ranked;
    Ranked* out = scratch;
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
        for (size_t i = 0; i < count; ++i) out[place[(in[i].key >> (8 * b)) & 255]++] = in[i];
        std::swap(in, out);
    }
    if (in != ranked) std::copy(in, in + count, ranked);
}

// Runs of keys with equal upper halves at most this long are put in order by
// insertion; longer ones by their lower bytes.
constexpr size_t kInsertionRun = 16;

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
    rankedScratch_.resize(m);
    Ranked* const ranked = ranked_.data();
    // By the upper halves (sign, exponent and leading digits), which nearly
    // always tell two depths apart; then each run that shares its upper half
    // by the lower one. Both sorts are stable, so equal keys keep their order.
    sortBytes<4, 8>(ranked, rankedScratch_.data(), m);
    size_t begin = 0;
    while (begin < m) {
        const uint64_t upper = ranked[begin].key >> 32;
        size_t end = begin + 1;
        while (end < m && ranked[end].key >> 32 == upper) ++end;
        if (end - begin > kInsertionRun) {
            sortBytes<0, 4>(ranked + begin, rankedScratch_.data(), end - begin);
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

void RI_ContactOrder::gather(bool rising) {
    const size_t n = keys_.size();
    // Room for every key in both arrays, cut down to what each took.
    ranked_.resize(n);
    badPlaces_.resize(n);
    Ranked* const ranked = ranked_.data();
    uint32_t* const bad = badPlaces_.data();
    size_t good = 0;
    size_t left = 0;
    // The stable radix sort leaves equal depths in the order gathered.
    auto take = [&](size_t i) {
        const Key& k = keys_[i];
        if (k.active && !std::isnan(k.dist))
            ranked[good++] = {depthKey(k.dist), static_cast<uint32_t>(i)};
        else
            bad[left++] = static_cast<uint32_t>(i);
    };
    if (rising) {
        for (size_t i = 0; i < n; ++i) take(i);
    } else {
        for (size_t i = n; i-- > 0;) take(i);
        std::reverse(bad, bad + left);
    }
    ranked_.resize(good);
    badPlaces_.resize(left);
}

bool RI_ContactOrder::settle() {
    const size_t m = ranked_.size();
    Ranked* const ranked = ranked_.data();
    // The radix sort's order: by key, equal keys in falling list order.
    auto before = [](const Ranked& p, const Ranked& q) {
        return p.key < q.key || (p.key == q.key && p.index > q.index);
    };
    size_t moves = kSettleMoves * m;
    for (size_t at = 1; at < m; ++at) {
        const Ranked r = ranked[at];
        if (!before(r, ranked[at - 1])) continue;
        size_t to = at;
        do {
            ranked[to] = ranked[to - 1];
            --to;
        } while (to > 0 && before(r, ranked[to - 1]));
        ranked[to] = r;
        const size_t moved = at - to;
        if (moved > moves) return false;
        moves -= moved;
    }
    return true;
}

std::span<const uint32_t> RI_ContactOrder::sort() {
    const size_t n = keys_.size();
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
        gather(true);
        settled = settle();
        wait_ = settled ? 0 : wait_ == 0 ? kSettleFirstWait : std::min(2 * wait_, kSettleLastWait);
        unsettled_ = wait_;
    } else {
        --unsettled_;
    }
    if (!settled) {
        gather(false);
        radixSort();
    }
    if (badPlaces_.empty()) {
        for (size_t i = 0; i < n; ++i) order_[i] = ranked_[i].index;
        return order_;
    }
    badBefore_.assign(n + 1, 0);
    for (const uint32_t p : badPlaces_) badBefore_[p + 1] = 1;
    for (size_t i = 0; i < n; ++i) badBefore_[i + 1] += badBefore_[i];

    // The runs of the merge tree that hold a leaf left out, pass by pass from
    // the first; pass `level` merges runs of 2^(level - 1) into runs of
    // 2^level, up to the pass whose run holds the whole list.
    badRuns_.clear();
    uint32_t levels = 0;
    while ((size_t{1} << levels) < n) ++levels;
    for (uint32_t level = 1; level <= levels; ++level) {
        uint32_t last = UINT32_MAX;
        for (const uint32_t p : badPlaces_) {
            const uint32_t number = p >> level;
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
    for (const Ranked& r : ranked_) out_[cursor_[runOf_[r.index]]++] = keys_[r.index];
    for (const uint32_t p : badPlaces_) out_[p] = keys_[p];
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
