#include "rigid_impl/geom/RI_CellClearance.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "rigid_impl/geom/RI_ClearanceChecks.h"

namespace rigid_impl::geom {

namespace {

// The cells' side is the mean of the edges' longer extents, and at least
// kLeastSideInReach reach: a maze's cells then hold some five edges each.
// Smaller cells were no quicker on a turned maze, and cells twice as large
// crowd a maze's buckets past kMostInABucket.
constexpr double kLeastSideInReach = 4.0;
// More edges than this in one bucket is a crowd (the spikes of a star at
// its middle): testing every two of them would cost more than the search.
constexpr uint32_t kMostInABucket = 24;
constexpr uint32_t kNone = UINT32_MAX;
// The cells are taken along the ring's lean where its edges, weighted by
// their lengths' fourth powers, keep to one grid by at least this much (1 when every
// edge does), and it leans by more than this (radians).
constexpr double kLeaningAll = 0.5;
constexpr double kLeastLean = 0x1p-10;

// Each level's cells are a quarter the side of the level above; an edge is
// filed at the finest level whose cells are as long as it is across x and
// y, so that a ring whose edges differ in size (a spiral, finer towards its
// middle) does not crowd the cells sized for its mean edge with its short
// ones. Levels stop where the cells would come below kLeastSideInReach
// reach, at the sixteenth, or where a level's cells would number more than
// 2^56: a bucket's key is a cell's place in its level, with the level in
// the bits above it. Edges finer than the finest level are filed there.
constexpr int kMostLevels = 16;
constexpr double kMostCellsInALevel = 0x1p56;

// The cells an edge covers: columns `x0` to `x1` and rows `y0` to `y1`.
struct Cover {
    uint64_t x0, x1, y0, y1;
};

// The grid the ring is cut into, at every level. Each edge's box is
// widened by `widen`, at least reach and a margin beyond the rounding of
// the widened bounds, so that the bounds of two edges within reach of each
// other across an axis (as the pair test measures it, itself rounded) still
// overlap once rounded. A cell's column is the floor of (x - the grid's
// left) / side, which never falls as x rises however it rounds: bounds
// that overlap give columns that overlap, and two edges within reach across
// x and y share a cell at each level.
struct Grid {
    double left;
    double bottom;
    double widen;
    // Per level, 1 / the cells' side, and the columns across the ring.
    double perSide[kMostLevels];
    uint64_t columns[kMostLevels];
    // Where the ring is filed at one level and the table holds every cell,
    // a cell's bucket is its place row by row, so that cells near each
    // other are filed near each other in memory; else the high bits of a
    // product of its place and level with an odd constant, `shift` the bits
    // below them.
    bool direct;
    int shift;

    Cover cover(int level, double loX, double hiX, double loY, double hiY) const {
        const double per = perSide[level];
        auto at = [per](double v, double from) { return static_cast<uint64_t>((v - from) * per); };
        return {at(loX - widen, left), at(hiX + widen, left), at(loY - widen, bottom), at(hiY + widen, bottom)};
    }

    uint32_t bucket(int level, uint64_t x, uint64_t y) const {
        const uint64_t place = y * columns[level] + x;
        if (direct) return static_cast<uint32_t>(place);
        const uint64_t key = place | static_cast<uint64_t>(level) << 58;
        return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
    }
};

}  // namespace

bool RI_CellClearance::clear(const Point* points, std::size_t count, double reach) {
    if (count < 4 || count > UINT32_MAX / 16 || !(reach > 0) || !std::isfinite(reach)) return false;
    // The way the ring's edges lean, as the sum over its edges of their
    // directions turned four times over (so that the two ways of a grid,
    // and each edge's two ends, add up), each weighted by the fourth power
    // of its length.
    double leanX = 0;
    double leanY = 0;
    double weight = 0;
    double magnitude = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Point& p = points[k];
        const Point& q = points[k + 1 == count ? 0 : k + 1];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        const double square = dx * dx + dy * dy;
        const double twiceX = dx * dx - dy * dy;
        const double twiceY = 2 * dx * dy;
        leanX += twiceX * twiceX - twiceY * twiceY;
        leanY += 2 * twiceX * twiceY;
        weight += square * square;
    }
    // Where the edges keep to one grid turned from the axes (a maze or an
    // outline drawn at an angle), the cells are taken along it: the points
    // turned back onto the axes hold each edge in the cells it passes
    // through rather than in the square its box fills. Two edges within
    // reach of each other across x and y lie within reach times the
    // square root of 2 of each other in any direction, so they are filed
    // with the reach so widened, and a margin against the rounding of the
    // turn; the pair tests are taken of the points as they are.
    const double lean = std::atan2(leanY, leanX) / 4;
    if (std::hypot(leanX, leanY) >= kLeaningAll * weight && std::fabs(lean) > kLeastLean) {
        const double c = std::cos(lean);
        const double s = std::sin(lean);
        turned_.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            turned_[k] = {points[k].x * c + points[k].y * s, points[k].y * c - points[k].x * s};
        const double widened = reach * std::numbers::sqrt2 * (1 + 0x1p-40) + 0x1p-48 * magnitude;
        return clearIn(points, turned_.data(), count, reach, widened);
    }
    return clearIn(points, points, count, reach, reach);
}

bool RI_CellClearance::clearIn(const Point* points, const Point* frame, std::size_t count, double reach,
                               double frameReach) {
    double loX = frame[0].x;
    double hiX = loX;
    double loY = frame[0].y;
    double hiY = loY;
    double sumSides = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Point& p = frame[k];
        const Point& q = frame[k + 1 == count ? 0 : k + 1];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        loX = std::min(loX, p.x);
        hiX = std::max(hiX, p.x);
        loY = std::min(loY, p.y);
        hiY = std::max(hiY, p.y);
        sumSides += std::max(std::fabs(q.x - p.x), std::fabs(q.y - p.y));
    }
    const double least = kLeastSideInReach * frameReach;
    const double side = std::max(sumSides / static_cast<double>(count), least);
    const double magnitude = std::max({-loX, hiX, -loY, hiY});
    Grid grid{};
    // Bounds round by half a unit in the last place of the magnitude; a
    // pair test's gap, by half a unit of reach.
    grid.widen = frameReach + 0x1p-50 * (magnitude + frameReach);
    grid.left = loX - grid.widen;
    grid.bottom = loY - grid.widen;
    // The cells across the ring's box, per level, bound every column and
    // row (a ring that spans the doubles gives up here).
    double sides[kMostLevels];
    double cells[kMostLevels];
    int levels = 0;
    for (double s = side; levels < kMostLevels && (levels == 0 || s >= least); s /= 4) {
        const double per = 1 / s;
        const double columns = std::floor((hiX + grid.widen - grid.left) * per) + 1;
        const double rows = std::floor((hiY + grid.widen - grid.bottom) * per) + 1;
        if (!(columns * rows <= kMostCellsInALevel)) {
            if (levels == 0) return false;
            break;
        }
        sides[levels] = s;
        cells[levels] = columns * rows;
        grid.perSide[levels] = per;
        grid.columns[levels] = static_cast<uint64_t>(columns);
        ++levels;
    }
    // Each edge's level; the edges are then filed level by level from the
    // coarsest, so that each finds every coarser edge within reach filed
    // already.
    level_.resize(count);
    uint32_t inLevel[kMostLevels] = {};
    for (std::size_t k = 0; k < count; ++k) {
        const Point& p = frame[k];
        const Point& q = frame[k + 1 == count ? 0 : k + 1];
        const double extent = std::max(std::fabs(q.x - p.x), std::fabs(q.y - p.y));
        int level = 0;
        while (level + 1 < levels && extent <= sides[level + 1]) ++level;
        level_[k] = static_cast<uint8_t>(level);
        ++inLevel[level];
    }
    // More edges at a level than its full buckets hold is a crowd
    // somewhere.
    int used = 0;
    for (int l = 0; l < levels; ++l) {
        if (cells[l] * kMostInABucket < static_cast<double>(inLevel[l])) return false;
        if (inLevel[l] > 0) used = l + 1;
    }
    order_.resize(count);
    if (used == 1) {
        for (std::size_t k = 0; k < count; ++k) order_[k] = static_cast<uint32_t>(k);
    } else {
        uint32_t at[kMostLevels];
        uint32_t sum = 0;
        for (int l = 0; l < used; ++l) {
            at[l] = sum;
            sum += inLevel[l];
        }
        for (std::size_t k = 0; k < count; ++k) order_[at[level_[k]]++] = static_cast<uint32_t>(k);
    }
    // About four buckets an edge, or a bucket a cell where the ring is
    // filed at one level and that is fewer.
    const int bits = static_cast<int>(std::bit_width(4 * count));
    grid.direct = used == 1 && cells[0] <= static_cast<double>(std::size_t{1} << bits);
    grid.shift = 64 - bits;
    heads_.assign(grid.direct ? static_cast<std::size_t>(cells[0]) : std::size_t{1} << bits, kNone);
    filed_.clear();
    // A few passes over the ring; past that, the full search is the faster
    // way to the answer.
    const std::size_t budget = 8 * count + 1024;
    std::size_t looked = 0;
    for (const uint32_t k : order_) {
        const Point& p = points[k];
        const Point& q = points[k + 1 == count ? 0 : k + 1];
        if (!ri_clearAtCorner(p, q, points[k + 2 < count ? k + 2 : k + 2 - count], reach)) return false;
        const Point& fp = frame[k];
        const Point& fq = frame[k + 1 == count ? 0 : k + 1];
        const Filed edge{.loX = std::min(fp.x, fq.x),
                         .hiX = std::max(fp.x, fq.x),
                         .loY = std::min(fp.y, fq.y),
                         .hiY = std::max(fp.y, fq.y),
                         .edge = k,
                         .next = kNone};
        // Every edge filed under a bucket before it that shares no point
        // with it; most keep apart across x or y by more than reach, which
        // the pair test would find first.
        auto clearOfBucket = [&](uint32_t b) {
            uint32_t held = 0;
            for (uint32_t e = heads_[b]; e != kNone; e = filed_[e].next) {
                if (++held == kMostInABucket) return false;
                const Filed& f = filed_[e];
                if ((f.loX - edge.hiX > frameReach) | (edge.loX - f.hiX > frameReach) |
                    (f.loY - edge.hiY > frameReach) | (edge.loY - f.hiY > frameReach))
                    continue;
                if (!ri_edgesJoined(count, edge.edge, f.edge) &&
                    !ri_segmentsApart(p, q, points[f.edge], points[f.edge + 1 == count ? 0 : f.edge + 1], reach))
                    return false;
            }
            return true;
        };
        // The coarser levels' cells it covers, each at most two across.
        const int level = level_[k];
        for (int l = 0; l < level; ++l) {
            if (inLevel[l] == 0) continue;
            const Cover c = grid.cover(l, edge.loX, edge.hiX, edge.loY, edge.hiY);
            for (uint64_t y = c.y0; y <= c.y1; ++y)
                for (uint64_t x = c.x0; x <= c.x1; ++x) {
                    if (++looked == budget) return false;
                    if (!clearOfBucket(grid.bucket(l, x, y))) return false;
                }
        }
        // Its own level's, where it is filed.
        const Cover c = grid.cover(level, edge.loX, edge.hiX, edge.loY, edge.hiY);
        for (uint64_t y = c.y0; y <= c.y1; ++y)
            for (uint64_t x = c.x0; x <= c.x1; ++x) {
                const uint32_t b = grid.bucket(level, x, y);
                if (!clearOfBucket(b)) return false;
                if (filed_.size() == budget) return false;
                filed_.push_back(edge);
                filed_.back().next = heads_[b];
                heads_[b] = static_cast<uint32_t>(filed_.size() - 1);
            }
    }
    return true;
}

}  // namespace rigid_impl::geom
