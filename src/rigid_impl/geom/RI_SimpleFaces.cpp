// The faces of the settled arrangement and which of them the ring encloses
// (see RI_SimpleArrangement.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rigid_impl/geom/RI_SimpleArrangement.h"

namespace rigid_impl::geom::simple_arr {

// --- the faces of a plane graph of the arrangement's points, and which of
// them the ring encloses.

// Orders the half-edges around every point by angle, exactly: first those
// pointing up or along +x (a half turn from +x), then the others, and within
// a half turn by side.
void arrOrderAround(const std::vector<ArrPoint>& points, const std::vector<ArrPiece>& pieces, ArrFaces& f,
                    std::vector<uint32_t>& fill) {
    const std::size_t np = points.size();
    const auto halves = static_cast<uint32_t>(2 * pieces.size());
    f.first.assign(np + 1, 0);
    for (uint32_t h = 0; h < halves; ++h) ++f.first[halfFrom(pieces, h) + 1];
    for (std::size_t p = 0; p < np; ++p) f.first[p + 1] += f.first[p];
    f.out.resize(halves);
    fill.assign(f.first.begin(), f.first.end() - 1);
    for (uint32_t h = 0; h < halves; ++h) f.out[fill[halfFrom(pieces, h)]++] = h;
    for (std::size_t p = 0; p < np; ++p) {
        const ArrPoint& o = points[p];
        auto upper = [&](uint32_t h) {
            const ArrPoint& q = points[halfTo(pieces, h)];
            return q.y > o.y || (q.y == o.y && q.x > o.x);
        };
        std::sort(f.out.begin() + f.first[p], f.out.begin() + f.first[p + 1], [&](uint32_t g, uint32_t h) {
            const bool ug = upper(g);
            const bool uh = upper(h);
            if (ug != uh) return ug;
            return arrTurn(o, points[halfTo(pieces, g)], points[halfTo(pieces, h)]) > 0;
        });
    }
    f.rank.resize(halves);
    for (uint32_t k = 0; k < halves; ++k) f.rank[f.out[k]] = k;
}

// Numbers the cycles of half-edges (each a walk round one side of a face)
// and answers how many there are.
uint32_t arrNumberCycles(const std::vector<ArrPiece>& pieces, ArrFaces& f) {
    const auto halves = static_cast<uint32_t>(2 * pieces.size());
    f.face.assign(halves, kNone);
    uint32_t cycles = 0;
    for (uint32_t h = 0; h < halves; ++h) {
        if (f.face[h] != kNone) continue;
        for (uint32_t g = h; f.face[g] == kNone; g = halfNext(pieces, f, g)) f.face[g] = cycles;
        ++cycles;
    }
    return cycles;
}

// Numbers the faces of the arrangement (every face of a connected plane
// graph is one cycle) and finds which of them the ring encloses an odd
// number of times: the outside does not; crossing a piece the ring runs
// along an odd number of times changes the answer. Answers false if the
// ring's runs do not add up (which a closed ring cannot do).
bool arrFindFaces(SimpleScratch& s) {
    const Arrangement& arr = s.arr;
    ArrFaces& f = s.faces;
    const auto halves = static_cast<uint32_t>(2 * arr.pieces.size());
    const uint32_t faces = arrNumberCycles(arr.pieces, f);
    f.odd.assign(faces, -1);
    if (faces == 0) return true;
    // The outside lies below the lowest point: on the left of its last
    // leaving half-edge, the one turned furthest from +x.
    std::size_t low = 0;
    for (std::size_t p = 1; p < arr.points.size(); ++p) {
        const ArrPoint& q = arr.points[p];
        const ArrPoint& l = arr.points[low];
        if (f.first[p + 1] > f.first[p] && (f.first[low + 1] == f.first[low] || q.y < l.y || (q.y == l.y && q.x < l.x)))
            low = p;
    }
    std::vector<uint32_t>& stack = s.stack;
    stack.clear();
    const uint32_t outside = f.face[f.out[f.first[low + 1] - 1]];
    f.odd[outside] = 0;
    stack.push_back(outside);
    // Each face's half-edges, found by a walk per face from any of them.
    std::vector<uint32_t>& start = s.start;
    start.assign(faces, kNone);
    for (uint32_t h = 0; h < halves; ++h)
        if (start[f.face[h]] == kNone) start[f.face[h]] = h;
    bool consistent = true;
    while (!stack.empty()) {
        const uint32_t face = stack.back();
        stack.pop_back();
        uint32_t h = start[face];
        do {
            const uint32_t other = f.face[h ^ 1u];
            const int8_t odd = static_cast<int8_t>(f.odd[face] ^ (arr.pieces[h / 2].count & 1));
            if (f.odd[other] < 0) {
                f.odd[other] = odd;
                stack.push_back(other);
            } else if (f.odd[other] != odd) {
                consistent = false;
            }
            h = halfNext(arr.pieces, f, h);
        } while (h != start[face]);
    }
    return consistent;
}

}  // namespace rigid_impl::geom::simple_arr
