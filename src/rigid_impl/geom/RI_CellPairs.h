#pragma once
// Every two points in one cell or in cells side by side of a square grid, or
// a few rows apart in neighbouring columns (RI_NearSearch, and the simple
// decomposition's clustering of points a hair apart).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../util/RI_RadixSort.h"

namespace rigid_impl::geom {

// Every two points in one cell or in cells side by side (across or
// corner to corner) of a square grid, found by sorting the points by cell,
// with no table: for the points of the whole arrangement at once (points
// within an arm of each other), where a table of cells would be read at
// random for every point. Each two are told once.
class RI_CellPairs {
public:
    // Sorts the points by cells of side `cell` (as CellGrid's).
    template <class P>
    void make(const std::vector<P>& points, double cell) {
        make(points.data(), points.size(), cell);
    }
    template <class P>
    void make(const P* points, std::size_t count, double cell) {
        const double side = cell > 0 ? cell : 1;
        auto cellOf = [side](double v) {
            const double c = std::floor(v / side);
            return c > -0x1p62 && c < 0x1p62 ? static_cast<int64_t>(c) : 0;
        };
        keyed_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            keyed_[i] = {cellOf(points[i].x), cellOf(points[i].y), static_cast<uint32_t>(i)};
        // By cell, x then y, and by point within a cell: the points come in
        // their order, and each sort keeps the order of the one before.
        util::ri_radixSort(keyed_, spare_, counts_, [](const Keyed& k) { return util::ri_radixKey(k.cy); });
        util::ri_radixSort(keyed_, spare_, counts_, [](const Keyed& k) { return util::ri_radixKey(k.cx); });
        runs_.clear();
        for (std::size_t i = 0; i < keyed_.size(); ++i)
            if (i == 0 || keyed_[i].cx != keyed_[i - 1].cx || keyed_[i].cy != keyed_[i - 1].cy)
                runs_.push_back(static_cast<uint32_t>(i));
        runs_.push_back(static_cast<uint32_t>(keyed_.size()));
        madeFor = count;
    }
    // Calls f(p, q) for every two points in one cell or in cells side by
    // side.
    template <class F>
    void each(F f) const {
        eachWithin(1, f);
    }
    // Calls f(p, q) for every two points in one cell or in cells of
    // neighbouring columns (x) at most `rows` apart in y. The cells after a
    // cell by (x, y) that it reaches are the next `rows` in its column and
    // 2 rows + 1 in the next column, found by a mark that only moves on.
    template <class F>
    void eachWithin(int64_t rows, F f) const {
        const std::size_t cells = runs_.empty() ? 0 : runs_.size() - 1;
        auto both = [this, &f](std::size_t a, std::size_t b) {
            for (uint32_t i = runs_[a]; i < runs_[a + 1]; ++i)
                for (uint32_t j = runs_[b]; j < runs_[b + 1]; ++j) f(keyed_[i].point, keyed_[j].point);
        };
        std::size_t next = 0;
        for (std::size_t c = 0; c < cells; ++c) {
            const Keyed& k = keyed_[runs_[c]];
            for (uint32_t i = runs_[c]; i < runs_[c + 1]; ++i)
                for (uint32_t j = i + 1; j < runs_[c + 1]; ++j) f(keyed_[i].point, keyed_[j].point);
            for (std::size_t m = c + 1; m < cells && keyed_[runs_[m]].cx == k.cx && keyed_[runs_[m]].cy <= k.cy + rows;
                 ++m)
                both(c, m);
            next = std::max(next, c + 1);
            while (next < cells && (keyed_[runs_[next]].cx < k.cx + 1 ||
                                    (keyed_[runs_[next]].cx == k.cx + 1 && keyed_[runs_[next]].cy < k.cy - rows)))
                ++next;
            for (std::size_t m = next;
                 m < cells && keyed_[runs_[m]].cx == k.cx + 1 && keyed_[runs_[m]].cy <= k.cy + rows; ++m)
                both(c, m);
        }
    }
    // The most points any one cell holds.
    std::size_t mostInACell() const {
        std::size_t most = 0;
        for (std::size_t c = 0; c + 1 < runs_.size(); ++c) most = std::max<std::size_t>(most, runs_[c + 1] - runs_[c]);
        return most;
    }
    // How many points the sort was made for.
    std::size_t madeFor = 0;

private:
    struct Keyed {
        int64_t cx, cy;
        uint32_t point;
    };
    std::vector<Keyed> keyed_;
    std::vector<Keyed> spare_;         // the sorts' second array
    std::vector<std::size_t> counts_;  // and their counts
    std::vector<uint32_t> runs_;       // where each cell's points start in keyed_, and the end
};

}  // namespace rigid_impl::geom
