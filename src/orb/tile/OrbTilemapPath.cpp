// Path finding through a tile map's open cells: a breadth-first distance
// field from the start, a walk back from the end along falling distances,
// and two ways of dropping points that a straight walk does not need.

#include <cmath>
#include <utility>

#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"

namespace orb::tile {

using util::OrbPoint;

namespace {

// The eight neighbours of a cell in the order searches and walks take them:
// up, right, down, left, then up-right, down-right, down-left, up-left.
// Writes the neighbours' indices (-1 where there is none) and answers how
// many slots it filled.
struct PathNeighbours {
    int64_t cell[8];
    // Which orthogonal neighbours stand beside each diagonal (indices into
    // cell): up-right touches up and right, and so on.
    static constexpr int kBeside[4][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};

    PathNeighbours(int64_t index, int32_t width, int32_t height) {
        const int64_t column = index % width, row = index / width;
        const bool up = row > 0, down = row<height - 1, left = column> 0, right = column < width - 1;
        cell[0] = up ? index - width : -1;
        cell[1] = right ? index + 1 : -1;
        cell[2] = down ? index + width : -1;
        cell[3] = left ? index - 1 : -1;
        cell[4] = up && right ? index - width + 1 : -1;
        cell[5] = down && right ? index + width + 1 : -1;
        cell[6] = down && left ? index + width - 1 : -1;
        cell[7] = up && left ? index - width - 1 : -1;
    }
};

}  // namespace

int32_t OrbTilemap::cellOf(const OrbPoint& point) const {
    const double column = (point.x - x) / _scaledTileWidth;
    const double row = (point.y - y) / _scaledTileHeight;
    // A point beside the map has no cell (truncation alone would put it in
    // the first column or another row).
    if (!(column >= 0 && column < widthInTiles && row >= 0 && row < heightInTiles)) return -1;
    const int64_t index = static_cast<int64_t>(row) * widthInTiles + static_cast<int64_t>(column);
    return static_cast<uint64_t>(index) < _data.size() ? static_cast<int32_t>(index) : -1;
}

std::optional<OrbTilemap::Points> OrbTilemap::findPath(OrbPoint& start, OrbPoint& end, bool simplify, bool raySimplify,
                                                       bool wideDiagonal) {
    const int32_t startIndex = cellOf(start);
    const int32_t endIndex = cellOf(end);
    if (startIndex < 0 || endIndex < 0) return std::nullopt;
    if (getTileCollisions(_data[static_cast<size_t>(startIndex)]) > 0) return std::nullopt;
    if (getTileCollisions(_data[static_cast<size_t>(endIndex)]) > 0) return std::nullopt;

    std::optional<std::vector<int32_t>> distances = computePathDistance(startIndex, endIndex, wideDiagonal);
    if (!distances) return std::nullopt;

    Points points;
    walkPath(*distances, endIndex, points);
    // The walk runs from the end cell's centre to the start cell's; its ends
    // take the exact points asked for.
    points.back()->set_x(start.x);
    points.back()->set_y(start.y);
    points.front()->set_x(end.x);
    points.front()->set_y(end.y);

    if (simplify) simplifyPath(points);
    if (raySimplify) raySimplifyPath(points);

    Points path;
    path.reserve(points.size());
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (*it) path.push_back(std::move(*it));
    return path;
}

std::optional<std::vector<int32_t>> OrbTilemap::computePathDistance(int32_t startIndex, int32_t endIndex,
                                                                    bool wideDiagonal, bool stopOnEnd) {
    const int32_t width = widthInTiles, height = heightInTiles;
    if (width <= 0 || height <= 0) return std::nullopt;
    const int64_t cells = int64_t{width} * height;
    if (startIndex < 0 || startIndex >= cells || endIndex < 0 || endIndex >= cells) return std::nullopt;

    std::vector<int32_t> distances(static_cast<size_t>(cells));
    for (int64_t i = 0; i < cells; ++i) distances[static_cast<size_t>(i)] = isSolidValue(valueAt(i)) ? -2 : -1;
    distances[static_cast<size_t>(startIndex)] = 0;

    std::vector<int32_t> wave{startIndex};
    std::vector<int32_t> next;
    int32_t distance = 1;
    bool found = false;
    while (!wave.empty()) {
        next.clear();
        for (const int32_t current : wave) {
            if (current == endIndex) {
                found = true;
                if (stopOnEnd) {
                    next.clear();
                    break;
                }
            }
            const PathNeighbours around(current, width, height);
            for (int k = 0; k < 8; ++k) {
                const int64_t neighbour = around.cell[k];
                if (neighbour < 0 || distances[static_cast<size_t>(neighbour)] != -1) continue;
                if (k >= 4 && wideDiagonal) {
                    // A diagonal step needs both cells beside it open.
                    const int* beside = PathNeighbours::kBeside[k - 4];
                    if (distances[static_cast<size_t>(around.cell[beside[0]])] == -2 ||
                        distances[static_cast<size_t>(around.cell[beside[1]])] == -2)
                        continue;
                }
                distances[static_cast<size_t>(neighbour)] = distance;
                next.push_back(static_cast<int32_t>(neighbour));
            }
        }
        std::swap(wave, next);
        ++distance;
    }
    if (!found) return std::nullopt;
    return distances;
}

void OrbTilemap::walkPath(const std::vector<int32_t>& data, int32_t start, Points& points) {
    const int32_t width = widthInTiles, height = heightInTiles;
    int64_t index = start;
    // A loop, not recursion: a path may cross a million cells. Each step
    // goes to a strictly smaller distance, so the walk ends.
    for (;;) {
        points.push_back(cellPoint(static_cast<int32_t>(index), true));
        if (width <= 0 || index < 0 || static_cast<uint64_t>(index) >= data.size()) return;
        const int32_t here = data[static_cast<size_t>(index)];
        if (here == 0) return;
        const PathNeighbours around(index, width, height);
        int64_t step = -1;
        for (const int64_t neighbour : around.cell) {
            if (neighbour < 0 || static_cast<uint64_t>(neighbour) >= data.size()) continue;
            const int32_t there = data[static_cast<size_t>(neighbour)];
            if (there >= 0 && there < here) {
                step = neighbour;
                break;
            }
        }
        if (step < 0) return;
        index = step;
    }
}

void OrbTilemap::simplifyPath(Points& points) {
    if (points.size() < 3) return;
    OrbPoint* last = points[0].get();
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        OrbPoint* node = points[i].get();
        OrbPoint* next = points[i + 1].get();
        if (!last || !node || !next) continue;
        // Quotients as the floating point gives them: 0/0 equals nothing.
        if (last->x == next->x || last->y == next->y ||
            (node->x - last->x) / (node->y - last->y) == (node->x - next->x) / (node->y - next->y)) {
            points[i] = nullptr;
        } else {
            last = node;
        }
    }
}

void OrbTilemap::raySimplifyPath(Points& points) {
    if (points.empty()) return;
    core::Ref<OrbPoint> source = points[0];
    std::optional<size_t> kept;
    const size_t count = points.size();
    for (size_t i = 1; i < count; ++i) {
        core::Ref<OrbPoint> point = points[i];
        if (!point || !source) continue;
        if (ray(*source, *point, _point.get(), 1)) {
            if (kept) points[*kept] = nullptr;
        } else if (kept) {
            source = points[*kept];
        }
        // A blocked first ray has no earlier point to start again from: the
        // source stays where it was.
        kept = i;
    }
}

}  // namespace orb::tile
