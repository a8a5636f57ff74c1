// The tree broadphase's grid: when nearly every leaf searches, the pairs of
// leaves whose boxes meet are found by laying a grid of square cells over
// all the leaves' boxes instead of descending the trees against themselves.
// A leaf is listed in every cell its box covers, and two leaves are tested
// only where they share a cell. The finds are the descent's, each pair once,
// but for pairs that can never interact; searchAll then puts them in the
// order the walks would make them, so which way found them changes nothing
// after.
//
// The leaves of the most common class (RI_AABBNode::mayPair) are "quiet"
// when two leaves of that class can never pair (a crowd of shots that sense
// only their targets, say): only the other ("loud") leaves are listed in
// the cells, and each quiet leaf is tested against the loud leaves listed
// in its cells, so a crowd of quiet leaves costs the tests of their few
// partners only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_DynAABBPhase.h"

namespace rigid_impl::space {

namespace {

using Bounds = RI_AABBNode::Bounds;
using Lanes = RI_AABBNode::Lanes;

// The size a scratch array takes when it must hold `needed` entries: all the
// room it has reserved, or twice what is needed once that is too little.
template <class T>
size_t gridRoom(const std::vector<T>& v, size_t needed) noexcept {
    return needed <= v.capacity() ? v.capacity() : 2 * needed;
}

// A cell's side against the mean of the boxes' widths and heights: about
// the side that needs the fewest tests of pairs, in a crowd of boxes of one
// size, and few cells under each box.
constexpr double kCellPerMeanSide = 1.2;

// Each cell lists its loud leaves in four groups, by whether the cell lies
// in the first column and in the first row of the leaf's box (its
// position: both for the box's first cell, the first row only, the first
// column only, neither). Two leaves whose boxes meet are tested in the one
// cell they share where one has its first column and one its first row,
// which is where their positions have no "not first" in common. The groups
// lie in the order that makes the partners of each position one run: not
// first row, first cell, not first column, neither (`kSlot`, by position);
// a quiet leaf at a position is tested against the groups from
// `kQuietFrom` up to `kQuietTo`.
constexpr uint32_t kGroups = 4;
constexpr uint32_t kNotFirstColumn = 1;
constexpr uint32_t kNotFirstRow = 2;
constexpr uint32_t kSlot[4] = {1, 2, 0, 3};
constexpr uint32_t kQuietFrom[4] = {0, 0, 1, 1};
constexpr uint32_t kQuietTo[4] = {4, 2, 3, 2};
// The mark of a quiet leaf in place of its groups.
constexpr uint32_t kQuietMark = ~uint32_t{0};

uint32_t position(uint32_t x, uint32_t y, uint32_t x0, uint32_t y0) noexcept {
    return (x == x0 ? 0 : kNotFirstColumn) + (y == y0 ? 0 : kNotFirstRow);
}

// Calls `visit(from, to)` with the run of listed loud leaves the quiet
// leaf `q` is tested against in each cell its box covers.
template <class Quiet, class Frame, class Visit>
void visitQuietRuns(const Quiet& q, const Frame& grid, const uint32_t* start, const Bounds* boxes, Visit visit) {
    if (q.cells[0] != kQuietMark) {
        for (uint32_t p = 0; p < 4; ++p) {
            const uint32_t* g = start + q.cells[p];
            visit(g[kQuietFrom[p]], g[kQuietTo[p]]);
        }
        return;
    }
    const Bounds& box = boxes[q.place];
    const uint32_t x0 = grid.column(box.minx());
    const uint32_t y0 = grid.row(box.miny());
    const uint32_t x1 = grid.column(box.maxx());
    const uint32_t y1 = grid.row(box.maxy());
    for (uint32_t y = y0; y <= y1; ++y) {
        for (uint32_t x = x0; x <= x1; ++x) {
            const uint32_t* g = start + grid.cell(x, y);
            const uint32_t p = position(x, y, x0, y0);
            visit(g[kQuietFrom[p]], g[kQuietTo[p]]);
        }
    }
}

}  // namespace

// The grid laid over the leaves' boxes: its origin, the cells to a unit of
// length, and its columns and rows. A cell's column and row never fall as
// the coordinate grows (every coordinate is at least the grid's origin):
// the first column two boxes share is the later of their first columns,
// and so for rows.
struct RI_DynAABBPhase::GridFrame {
    double minX = 0;
    double minY = 0;
    double perSide = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    // After every cell's groups, one group that stands for no cell: a loud
    // box over fewer than two columns or rows counts there the cells it
    // lacks, so that every box over at most two by two cells counts four
    // places without a branch. Empty groups follow, on which a quiet box
    // over fewer stands for the cells it lacks.
    uint32_t none = 0;
    // The places of loud leaves in cells.
    size_t loudPlaces = 0;
    static_assert(kGroups == kGridGroupsPerCell);
    // The class of the quiet leaves, when there are any.
    bool anyQuiet = false;
    LeafClass quiet{};

    uint32_t column(double x) const { return std::min(static_cast<uint32_t>((x - minX) * perSide), columns - 1); }
    uint32_t row(double y) const { return std::min(static_cast<uint32_t>((y - minY) * perSide), rows - 1); }
    static bool sameClass(const LeafClass& a, const LeafClass& b) noexcept {
        return a.flags == b.flags && a.words.group == b.words.group && a.words.mask == b.words.mask;
    }
    bool isQuiet(const LeafClass& c) const noexcept { return anyQuiet && sameClass(c, quiet); }
    uint32_t cell(uint32_t x, uint32_t y) const { return kGroups * (y * columns + x); }
    uint32_t group(uint32_t x, uint32_t y, uint32_t x0, uint32_t y0) const {
        return cell(x, y) + kSlot[position(x, y, x0, y0)];
    }
};

// The leaves' boxes (the lines a walk reads), places in the searches and
// classes (on the line of the walk number the leaves were just given) go
// to the scratch; the grid is framed over the boxes' union with cells of about
// their mean side, and the class that holds a majority of the leaves, if
// one does, found by a vote in the same loop (which may find another class
// when none does), is quiet when two of its leaves can never pair. False when
// the boxes would make a poor grid.
bool RI_DynAABBPhase::gridGatherAndFrame(size_t count, GridFrame& grid) {
    const size_t dynamicCount = dtreeLeaves.size();
    if (gridLeaves.size() < count) gridLeaves.resize(gridRoom(gridLeaves, count));
    if (gridBoxes.size() < count) gridBoxes.resize(gridRoom(gridBoxes, count));
    if (gridGroups.size() < count) gridGroups.resize(gridRoom(gridGroups, count));
    if (gridOrders.size() < count) gridOrders.resize(gridRoom(gridOrders, count));
    if (gridClasses.size() < count) gridClasses.resize(gridRoom(gridClasses, count));
    RI_AABBNode** leaves = gridLeaves.data();
    Bounds* boxes = gridBoxes.data();
    uint32_t* orders = gridOrders.data();
    LeafClass* classes = gridClasses.data();

    // The boxes' union and the sum of their widths and heights.
    Lanes negLow = {-HUGE_VAL, -HUGE_VAL};
    Lanes high = {-HUGE_VAL, -HUGE_VAL};
    Lanes extents = {0, 0};
    LeafClass candidate{};
    size_t votes = 0;
    for (size_t i = 0; i < count; ++i) {
        RI_AABBNode* leaf = i < dynamicCount ? dtreeLeaves[i] : streeLeaves[i - dynamicCount];
        const Bounds box = leaf->box;
        leaves[i] = leaf;
        boxes[i] = box;
        orders[i] = leaf->searchOrder;
        const LeafClass leafClass{leaf->senseWords, leaf->partnerFlags};
        classes[i] = leafClass;
        if (votes == 0) {
            candidate = leafClass;
            votes = 1;
        } else {
            votes += GridFrame::sameClass(leafClass, candidate) ? 1 : -1;
        }
        negLow = Bounds::greater(negLow, box.negMin);
        high = Bounds::greater(high, box.max);
        extents += box.max + box.negMin;
    }
    const double minX = -negLow[0];
    const double minY = -negLow[1];
    const double width = high[0] - minX;
    const double height = high[1] - minY;
    const double side = kCellPerMeanSide * (extents[0] + extents[1]) / static_cast<double>(2 * count);
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(side) || !(side > 0)) return false;
    const double mostCells = static_cast<double>(kGridCellsPerLeaf * count + kGridCellsFew);
    double perSide = 1 / side;
    if ((width * perSide + 1) * (height * perSide + 1) > mostCells) {
        // A world wide for its leaves takes larger cells, as many as a grid
        // may have: (width * u + 1) * (height * u + 1) = mostCells for u, the
        // cells to a unit of length.
        const double area = width * height;
        const double span = width + height;
        perSide = area > 0 ? (std::sqrt(span * span + 4 * area * (mostCells - 1)) - span) / (2 * area)
                           : (mostCells - 1) / span;
    }
    const double columnsAcross = std::floor(width * perSide) + 1;
    const double rowsAcross = std::floor(height * perSide) + 1;
    if (!(perSide > 0) || !(columnsAcross * rowsAcross <= mostCells)) return false;
    grid.minX = minX;
    grid.minY = minY;
    grid.perSide = perSide;
    grid.columns = static_cast<uint32_t>(columnsAcross);
    grid.rows = static_cast<uint32_t>(rowsAcross);
    grid.none = kGroups * grid.columns * grid.rows;
    grid.anyQuiet = !RI_AABBNode::mayPair(candidate.flags, candidate.words, candidate.flags, candidate.words);
    grid.quiet = candidate;
    return true;
}

// Counts the loud leaves of each cell's groups (in `groupStart`), noting
// the groups of every loud box over at most two by two cells, and lists the
// quiet leaves with their cells (`gridQuiet`); answers the places of leaves
// in cells, quiet ones too, and keeps the loud ones' count in the frame.
size_t RI_DynAABBPhase::gridCountPlaces(size_t count, GridFrame& grid) {
    const Bounds* boxes = gridBoxes.data();
    const LeafClass* classes = gridClasses.data();
    LeafGroups* leafGroups = gridGroups.data();
    const uint32_t none = grid.none;
    const uint32_t columns = grid.columns;
    if (groupStart.size() < none + 2 + kGroups) groupStart.resize(gridRoom(groupStart, none + 2 + kGroups));
    uint32_t* start = groupStart.data();
    std::fill(start, start + none + 2 + kGroups, 0);
    gridQuiet.clear();
    size_t places = 0;
    size_t quietPlaces = 0;
    for (size_t i = 0; i < count; ++i) {
        const Bounds& box = boxes[i];
        const uint32_t x0 = grid.column(box.minx());
        const uint32_t y0 = grid.row(box.miny());
        const uint32_t x1 = grid.column(box.maxx());
        const uint32_t y1 = grid.row(box.maxy());
        const size_t cells = static_cast<size_t>(x1 - x0 + 1) * (y1 - y0 + 1);
        if (grid.isQuiet(classes[i])) {
            leafGroups[i].group[0] = kQuietMark;
            // A box over at most two by two cells keeps its cells' first
            // groups in the order of their positions (the empty groups past
            // the rest for those it lacks); a larger one is marked, and its
            // cells are found again from its box.
            if (x1 - x0 <= 1 && y1 - y0 <= 1) {
                const uint32_t cell = grid.cell(x0, y0);
                const uint32_t down = kGroups * columns;
                const uint32_t empty = none + 1;
                const bool wide = x1 > x0;
                const bool tall = y1 > y0;
                gridQuiet.push_back({static_cast<uint32_t>(i),
                                     {cell, wide ? cell + kGroups : empty, tall ? cell + down : empty,
                                      wide && tall ? cell + down + kGroups : empty}});
            } else {
                gridQuiet.push_back({static_cast<uint32_t>(i), {kQuietMark, 0, 0, 0}});
            }
            quietPlaces += cells;
        } else if (x1 - x0 <= 1 && y1 - y0 <= 1) {
            const uint32_t cell = grid.cell(x0, y0);
            const uint32_t down = kGroups * columns;
            const bool wide = x1 > x0;
            const bool tall = y1 > y0;
            const bool both = wide & tall;
            const LeafGroups g{{cell + kSlot[0], wide ? cell + kGroups + kSlot[kNotFirstColumn] : none,
                                tall ? cell + down + kSlot[kNotFirstRow] : none,
                                both ? cell + down + kGroups + kSlot[kNotFirstColumn + kNotFirstRow] : none}};
            leafGroups[i] = g;
            for (uint32_t k : g.group) ++start[k];
            places += std::size(g.group);
        } else {
            // Counted again as it is listed below.
            leafGroups[i].group[0] = none;
            for (uint32_t y = y0; y <= y1; ++y)
                for (uint32_t x = x0; x <= x1; ++x) ++start[grid.group(x, y, x0, y0)];
            places += cells;
        }
    }
    grid.loudPlaces = places;
    return places + quietPlaces;
}

// Two leaves whose boxes meet share every cell over the corner of their
// overlap nearest the grid's origin, and that is the one cell they share
// where one of them has its first column and one its first row: the pair is
// tested there only, unless both leaves are quiet. In a cell's groups'
// order (kSlot) a leaf of the "not first row" group is tested against the
// first cells and "not first column" groups, a first cell against those
// listed after it, and a quiet leaf against the groups its position allows
// (all of them from its first cell, the "not first row" and first cells
// from its "not first column", the first cells and "not first column" from
// its "not first row", the first cells from neither; `gridQuietTests`
// counts those once the groups are listed). Turns each group's count into
// its end and answers the tests of the loud leaves.
size_t RI_DynAABBPhase::gridPlanTests(const GridFrame& grid) {
    uint32_t* start = groupStart.data();
    const uint32_t none = grid.none;
    size_t tests = 0;
    uint32_t end = 0;
    for (uint32_t c = 0; c < none; c += kGroups) {
        const size_t notFirstRow = start[c];
        const size_t firsts = start[c + 1];
        const size_t notFirstColumn = start[c + 2];
        const size_t neither = start[c + 3];
        tests +=
            notFirstRow * (firsts + notFirstColumn) + firsts * (firsts - 1) / 2 + firsts * (notFirstColumn + neither);
        // Each count becomes its group's end; the leaves then go in from the
        // end back, which leaves each group's start in its place.
        for (uint32_t k = c; k < c + kGroups; ++k) start[k] = end += start[k];
    }
    start[none] = end += start[none];
    // The end, and the empty groups a quiet leaf's missing cells stand on.
    std::fill(start + none + 1, start + none + 2 + kGroups, end);
    return tests;
}

// Lists every loud leaf's place in each group it belongs to
// (`groupLeaves`), from each group's end back to its start.
void RI_DynAABBPhase::gridListLeaves(size_t count, const GridFrame& grid) {
    const Bounds* boxes = gridBoxes.data();
    const LeafGroups* leafGroups = gridGroups.data();
    uint32_t* start = groupStart.data();
    const uint32_t none = grid.none;
    if (groupLeaves.size() < grid.loudPlaces) groupLeaves.resize(gridRoom(groupLeaves, grid.loudPlaces));
    uint32_t* listed = groupLeaves.data();
    for (size_t i = 0; i < count; ++i) {
        const auto place = static_cast<uint32_t>(i);
        const LeafGroups& g = leafGroups[i];
        if (g.group[0] == kQuietMark) continue;
        if (g.group[0] != none) {
            for (uint32_t k : g.group) listed[--start[k]] = place;
        } else {
            const Bounds& box = boxes[i];
            const uint32_t x0 = grid.column(box.minx());
            const uint32_t y0 = grid.row(box.miny());
            const uint32_t x1 = grid.column(box.maxx());
            const uint32_t y1 = grid.row(box.maxy());
            for (uint32_t y = y0; y <= y1; ++y)
                for (uint32_t x = x0; x <= x1; ++x) listed[--start[grid.group(x, y, x0, y0)]] = place;
        }
    }
}

// Tests the pairs each cell's groups make, then each quiet leaf against the
// groups of its cells; the pairs whose boxes meet go to `gridFound`, and
// their count is the answer. Each test writes its pair and then counts it
// or not, without a branch: which boxes meet follows no pattern a predictor
// learns.
size_t RI_DynAABBPhase::gridTestPairs(const GridFrame& grid, size_t tests) {
    const Bounds* boxes = gridBoxes.data();
    const uint32_t* listed = groupLeaves.data();
    const uint32_t* start = groupStart.data();
    const uint32_t none = grid.none;
    if (gridFound.size() < tests + 1) gridFound.resize(gridRoom(gridFound, tests + 1));
    PlacePair* pairs = gridFound.data();
    size_t foundCount = 0;
    auto testFrom = [listed, boxes, pairs, &foundCount](uint32_t la, uint32_t from, uint32_t to) {
        const RI_AABBNode::Probe probe(boxes[la]);
        for (uint32_t b = from; b < to; ++b) {
            const uint32_t lb = listed[b];
            pairs[foundCount] = {la, lb};
            foundCount += probe.meets(boxes[lb]);
        }
    };
    // Group k of a cell is [g[k], g[k + 1]): the "not first row", first
    // cells, "not first column" and neither.
    for (uint32_t c = 0; c < none; c += kGroups) {
        const uint32_t* g = start + c;
        for (uint32_t a = g[0]; a < g[1]; ++a) testFrom(listed[a], g[1], g[3]);
        for (uint32_t a = g[1]; a < g[2]; ++a) testFrom(listed[a], a + 1, g[4]);
    }
    for (const QuietLeaf& q : gridQuiet)
        visitQuietRuns(q, grid, start, boxes,
                       [&testFrom, &q](uint32_t from, uint32_t to) { testFrom(q.place, from, to); });
    return foundCount;
}

// Each find of two leaves that may pair goes to whichever of them searches
// first, as the descent's do in searchAll; answers how many went.
size_t RI_DynAABBPhase::gridOwnFinds(size_t foundCount) {
    const PlacePair* pairs = gridFound.data();
    const uint32_t* orders = gridOrders.data();
    const LeafClass* classes = gridClasses.data();
    RI_AABBNode* const* leaves = gridLeaves.data();
    found.resize(foundCount);
    Found* owned = found.data();
    uint32_t* runs = runStart.data();
    size_t ownedCount = 0;
    for (size_t k = 0; k < foundCount; ++k) {
        const PlacePair p = pairs[k];
        const uint32_t oa = orders[p.a];
        const uint32_t ob = orders[p.b];
        const Found f = oa < ob ? Found{oa, leaves[p.b]} : Found{ob, leaves[p.a]};
        if (f.order == RI_AABBNode::kNoSearchOrder) continue;
        const LeafClass ca = classes[p.a];
        const LeafClass cb = classes[p.b];
        if (!RI_AABBNode::mayPair(ca.flags, ca.words, cb.flags, cb.words)) continue;
        owned[ownedCount++] = f;
        ++runs[f.order + 2];
    }
    return ownedCount;
}

// The tests of the quiet leaves against the listed loud ones.
size_t RI_DynAABBPhase::gridQuietTests(const GridFrame& grid) const {
    size_t tests = 0;
    for (const QuietLeaf& q : gridQuiet)
        visitQuietRuns(q, grid, groupStart.data(), gridBoxes.data(),
                       [&tests](uint32_t from, uint32_t to) { tests += to - from; });
    return tests;
}

size_t RI_DynAABBPhase::gridFinds() {
    const size_t count = dtreeLeaves.size() + streeLeaves.size();
    // Places among the leaves are 32 bits, with room to spare.
    if (count < 2 || count >= (size_t{1} << 30)) return kNoGrid;
    GridFrame grid;
    if (!gridGatherAndFrame(count, grid)) return kNoGrid;
    const size_t places = gridCountPlaces(count, grid);
    if (places > kGridPlacesPerLeaf * count) return kNoGrid;
    const size_t loudTests = gridPlanTests(grid);
    if (loudTests > kGridTestsPerLeaf * count) return kNoGrid;
    gridListLeaves(count, grid);
    const size_t tests = loudTests + gridQuietTests(grid);
    if (tests > kGridTestsPerLeaf * count) return kNoGrid;
    return gridOwnFinds(gridTestPairs(grid, tests));
}

}  // namespace rigid_impl::space
