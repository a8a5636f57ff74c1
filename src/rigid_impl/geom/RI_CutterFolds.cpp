// The cutter's one question of a ring: whether it is simple under the rule
// for points a hair apart (RI_Cutter.h), asked of the one merge-rule search
// (RI_NearSearch) where the quick proofs that the ring keeps clear of
// itself (RI_QuickClearance) leave it open.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "rigid_impl/geom/RI_Cutter.h"
#include "rigid_impl/geom/RI_NearSearch.h"

namespace rigid_impl::geom {

namespace {

// What the search tells of a ring, edge k from point k to k + 1: it folds
// where two edges meet (but at the vertex two neighbours share, which the
// search does not tell), where a position holds more than one vertex (more
// than two ends), where an edge passes within the rule of a point but its
// own ends, or where two points are one. The first two stop the search.
class FoldFound final : public RI_NearSearch::Found {
public:
    bool meet(uint32_t, uint32_t) override {
        folds = true;
        return false;
    }
    bool endsAt(std::size_t count) override {
        folds = folds || count > 2;
        return !folds;
    }
    void near(uint32_t, uint32_t) override { folds = true; }
    void same(uint32_t, uint32_t) override { folds = true; }

    bool folds = false;
};

}  // namespace

bool RI_Cutter::foldsUnderRule(std::size_t count, double near) {
    Scratch& s = scratch;
    const RI_CutVert* work = s.work.get();
    s.points.resize(count);
    for (std::size_t k = 0; k < count; ++k) s.points[k] = {work[k].posx, work[k].posy};
    // Most rings keep well clear of themselves, and a quick proof shows it
    // in a pass or two along the ring (a margin of twice the rule keeps the
    // proof clear of the rounding of the search's own tests). Where none
    // proves it, the search tells.
    if (near > 0 && s.clearance.clear(s.points.data(), count, 2 * near)) return false;
    // The points by the search's cells. Points more than near apart across
    // x or y fill a cell with at most (side / near + 1)^2 of them, one more
    // each way against the rounding of the cells' sides: a cell with more
    // holds two that are one, and the search, which would test every two
    // of them, is not asked.
    const double side = RI_NearSearch::cellSide(near);
    if (near > 0) {
        s.cells.make(s.points.data(), count, side);
        if (static_cast<double>(s.cells.mostInACell()) > std::pow(side / near + 2, 2)) return true;
    }
    s.edges.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        s.edges[k] = {static_cast<uint32_t>(k), static_cast<uint32_t>(k + 1 == count ? 0 : k + 1)};
    if (!s.search) s.search = std::make_unique<RI_NearSearch>();
    FoldFound found;
    s.search->run(s.points.data(), count, s.edges.data(), count, near, found, true, near > 0 ? &s.cells : nullptr);
    return found.folds;
}

}  // namespace rigid_impl::geom
