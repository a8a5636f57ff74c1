#pragma once
// A judge of what the polygon toolkit makes of a ring (the pieces of a
// decomposition or of a cut), on the toolkit's own terms: the pieces cover
// the ring, each is simple, wound as asked and of the kind asked, and none
// is thinner than the ring's merge distance (RI_RingTolerance.h), the one
// rule by which the toolkit takes points a hair apart for one. Its answer
// says how far each promise is off, for a test to check and a benchmark to
// print.
//
// The exact tests and areas are those of support/RingJudge.h. A ring is
// measured by its signed area, which is what it encloses when it is simple
// or only weakly so: a slit that runs out and back along itself, a ring
// along one line, a spike out and back, enclose nothing and add nothing.
// A piece's width is twice its area over its longest edge (for a triangle,
// its height above that edge).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "rigid_impl/geom/RI_RingTolerance.h"
#include "support/RingJudge.h"

namespace piecejudge {

using ringjudge::Real;
using ringjudge::Ring;

// What the pieces promise to be, beside simple and covering.
enum class Kind { simple, monotone, convex, triangle };

// The toolkit's merge distance of a ring: points within it in x and in y
// are one.
inline double mergeDistance(const Ring& ring) {
    struct Node {
        double x, y;
        const Node* next;
    };
    if (ring.empty()) return 0;
    std::vector<Node> nodes(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
        nodes[i] = {ring[i].first, ring[i].second, &nodes[(i + 1) % ring.size()]};
    return rigid_impl::geom::ri_ringNear(nodes.data());
}

struct Verdict {
    std::size_t pieces = 0;
    // The ring's signed area (its size, for a decomposition, whose pieces
    // wind counter-clockwise whichever way the ring does) and the pieces'
    // summed, with how far they may differ: see tolerance().
    Real ringArea = 0;
    Real piecesArea = 0;
    Real tolerance = 0;
    double near = 0;
    // Pieces thinner than `near`, and the least width over near.
    std::size_t thin = 0;
    double thinnest = INFINITY;
    std::size_t notSimple = 0;
    std::size_t wrongWinding = 0;
    std::size_t wrongKind = 0;
    // Of a cut along a whole line: pieces with area on both sides.
    std::size_t bothSides = 0;

    // The share of the ring's area the pieces miss (negative: they cover
    // more).
    double lost() const {
        return ringArea == 0 ? static_cast<double>(ringArea - piecesArea)
                             : static_cast<double>((ringArea - piecesArea) / ringArea);
    }
    bool covers() const { return std::fabs(ringArea - piecesArea) <= tolerance; }
    bool good() const {
        return covers() && thin == 0 && notSimple == 0 && wrongWinding == 0 && wrongKind == 0 && bothSides == 0;
    }
};

// How far the pieces' summed area may stray from the ring's: the toolkit
// merges points within `near`, which moves each vertex by at most near in
// x and in y, its two edges over at most near times their lengths, all the
// edges together over at most 2 near times the outline; a sliver thinner
// than the rule that it leaves out spans at most its two ring edges. Twice
// that, 4 near times the outline (measured |dx| + |dy|), bounds both. A
// point it works out (a crossing, a cut) rounds by a few units in the last
// place of the largest coordinate, moving its edges over that much times
// the ring's extent; with the judge's own long double sums, that is the
// second term.
inline Real tolerance(const Ring& ring, double near, std::size_t vertices) {
    Real outline = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const auto& p = ring[i];
        const auto& q = ring[(i + 1) % n];
        outline += std::fabs(static_cast<Real>(q.first) - p.first) + std::fabs(static_cast<Real>(q.second) - p.second);
    }
    const ringjudge::Scale scale = ringjudge::Scale::of(ring);
    return 4 * static_cast<Real>(near) * outline +
           static_cast<Real>(vertices) * scale.extent * scale.largest * 0x1p-50L;
}

namespace detail {

inline double width(const Ring& piece, const ringjudge::Frame& frame) {
    Real longest = 0;
    for (std::size_t i = 0, n = piece.size(); i < n; ++i) {
        const auto& p = piece[i];
        const auto& q = piece[(i + 1) % n];
        longest =
            std::max(longest, std::hypot(static_cast<Real>(q.first) - p.first, static_cast<Real>(q.second) - p.second));
    }
    return longest == 0 ? 0 : static_cast<double>(2 * std::fabs(ringjudge::signedArea(piece, frame)) / longest);
}

inline bool ofKind(const Ring& piece, Kind kind) {
    switch (kind) {
        case Kind::simple:
            return true;
        case Kind::monotone:
            return ringjudge::monotone(piece);
        case Kind::convex:
            return ringjudge::turnsLeftOnly(piece);
        case Kind::triangle:
            return piece.size() == 3;
    }
    return false;
}

// Every piece's own promises; answers the verdict with the ring's measures
// and the pieces' summed signed area.
inline Verdict judgeEach(const Ring& ring, const std::vector<Ring>& pieces, Kind kind, int winding) {
    Verdict v;
    v.pieces = pieces.size();
    v.near = mergeDistance(ring);
    const ringjudge::Frame frame = ringjudge::Frame::of(ring);
    v.ringArea = ringjudge::signedArea(ring, frame);
    std::size_t vertices = ring.size();
    for (const Ring& piece : pieces) {
        vertices += piece.size();
        v.piecesArea += ringjudge::signedArea(piece, frame);
        // A piece that is not simple has no width to speak of.
        if (piece.size() < 3 || ringjudge::shape(piece) != ringjudge::Shape::simple) {
            ++v.notSimple;
            continue;
        }
        const double w = width(piece, frame);
        if (v.near > 0) v.thinnest = std::min(v.thinnest, w / v.near);
        if (w < v.near) ++v.thin;
        if (ringjudge::orientation(piece) != winding) ++v.wrongWinding;
        if (!ofKind(piece, kind)) ++v.wrongKind;
    }
    v.tolerance = tolerance(ring, v.near, vertices);
    return v;
}

}  // namespace detail

// The pieces of a decomposition: counter-clockwise, of `kind`, together
// the ring's size.
inline Verdict judgeDecomposition(const Ring& ring, const std::vector<Ring>& pieces, Kind kind) {
    Verdict v = detail::judgeEach(ring, pieces, kind, 1);
    v.ringArea = std::fabs(v.ringArea);
    return v;
}

// The pieces of a cut: simple, wound as the ring is, together the ring.
// Along a whole line (through start and end), each lies on one side: its
// area on the other is within the tolerance of none.
inline Verdict judgeCut(const Ring& ring, const std::vector<Ring>& pieces, bool wholeLine,
                        const ringjudge::Point& start, const ringjudge::Point& end) {
    const int winding = ringjudge::signedArea(ring, ringjudge::Frame::of(ring)) < 0 ? -1 : 1;
    Verdict v = detail::judgeEach(ring, pieces, Kind::simple, winding);
    if (!wholeLine) return v;
    const ringjudge::Frame frame = ringjudge::Frame::of(ring);
    for (const Ring& piece : pieces) {
        const Real left = ringjudge::areaBeside(piece, frame, start, end, 1);
        const Real right = ringjudge::areaBeside(piece, frame, start, end, -1);
        if (std::min(std::fabs(left), std::fabs(right)) > v.tolerance) ++v.bothSides;
    }
    return v;
}

}  // namespace piecejudge
