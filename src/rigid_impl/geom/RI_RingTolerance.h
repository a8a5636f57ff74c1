#pragma once
// The one rule by which the polygon toolkit takes two points a hair apart
// for one point.
//
// Two points of a ring are one when they lie within `near` of each other in
// both x and y, with
//
//   near = max(2^-46 * extent, 2^-49 * magnitude)
//
// where the extent is the larger side of the ring's bounding box and the
// magnitude its largest coordinate. Why these two terms:
//   - A point the toolkit works out (the crossing a + (b - a) t of two
//     edges) is off along the edges by the rounding of t, relative and a
//     few units of 2^-53, times the edge, which is about the extent at
//     most: a few 2^-53 of the extent. 2^-46 of the extent is 64 such
//     units, far above what a worked-out point is off by, and far below any
//     feature a ring can show at its own scale: a ring of 1e-6 across at the
//     origin and one of 1e12 across at 1e25 keep the same features, and a
//     triangle 128 across at 1e15 keeps its side of 12.5, which a rule
//     relative to where the ring lies (2^-46 of 1e15 is 14) would swallow.
//   - Every coordinate is a double, known to within a unit in the last place
//     of the magnitude, and a worked-out point rounds by about two more
//     (taking b - a, up to twice the magnitude, and the sum): two points
//     worked out from different edges for one position differ by some four
//     units in the last place whatever the ring's extent. Below that, and
//     a margin, a difference is rounding and nothing else: 2^-49 of the
//     magnitude is 8 to 16 units in the last place. The floor is the
//     larger term for a ring that lies farther than eight times its extent
//     from the origin; it merges nothing that is more than rounding, and
//     keeps the relative term from keeping apart the points of a ring a few
//     units in the last place across, which differ by rounding alone.
// Nothing else in the toolkit has a tolerance: sides, crossings and circles
// are decided exactly (RI_Orient.h), so no absolute epsilon (which would
// swallow a ring of 1e-4 across and mean nothing at 1e25) decides anything.
// The rule is taken of the ring a call is given, once, and the same `near`
// holds for everything that call makes of it (its cleaning, its crossings,
// its pieces).

#include <algorithm>
#include <cmath>

#include "RI_Orient.h"
#include "RI_RingSteps.h"

namespace rigid_impl::geom {

// Of the extent, and of the magnitude (see above).
inline constexpr double kRingNearOfExtent = 0x1p-46;
inline constexpr double kRingNearOfMagnitude = 0x1p-49;

// The distance below which two points of the ring reached from `start` are
// one, by the rule above; 0 for a ring of one point at the origin.
template <class V>
double ri_ringNear(const V* start) noexcept {
    double minX = start->x;
    double maxX = start->x;
    double minY = start->y;
    double maxY = start->y;
    const V* v = start->next;
    while (v != start) {
        minX = std::min(minX, v->x);
        maxX = std::max(maxX, v->x);
        minY = std::min(minY, v->y);
        maxY = std::max(maxY, v->y);
        v = v->next;
    }
    const double magnitude = std::max({-minX, maxX, -minY, maxY});
    // Halves first: the extent of a ring across the whole double range does
    // not overflow.
    const double halfExtent = std::max(maxX * 0.5 - minX * 0.5, maxY * 0.5 - minY * 0.5);
    return std::max(2 * kRingNearOfExtent * halfExtent, kRingNearOfMagnitude * magnitude);
}

// Whether two points are one under the ring's `near`.
inline bool ri_samePoint(double ax, double ay, double bx, double by, double near) noexcept {
    return std::fabs(ax - bx) <= near && std::fabs(ay - by) <= near;
}

// Whether the segment from a to b passes through p: some point of it is one
// with p under `near`, so that the segment meets the box of half-side near
// about p. It does when it meets the box across x, across y (its own box
// reaches p's) and across its own line: p lies off that line by at most the
// box's half-width across it, near (|dx| + |dy|) in the units of the side
// test (exact in its sign, RI_Orient.h).
inline bool ri_passesNear(double ax, double ay, double bx, double by, double px, double py, double near) noexcept {
    if (!(std::fabs(px - std::clamp(px, std::min(ax, bx), std::max(ax, bx))) <= near)) return false;
    if (!(std::fabs(py - std::clamp(py, std::min(ay, by), std::max(ay, by))) <= near)) return false;
    const double across = std::fabs(ri_orient(ax, ay, bx, by, px, py));
    return across <= near * (std::fabs(bx - ax) + std::fabs(by - ay));
}

// Whether the triangle a, b, c is nowhere wider than `near`: twice its area
// is at most `near` times its longest side, measured as |dx| + |dy| (the
// measure of ri_passesNear; twice the area over the longest side is the
// triangle's least height). The plain area answers where its error bound
// (that of ri_orient) leaves no doubt; else the area is worked out exactly
// (to a few units in the last place, and 0 exactly when the three lie on
// one line, so that with `near` 0 this asks exactly that).
inline bool ri_triangleThin(double ax, double ay, double bx, double by, double cx, double cy, double near) noexcept {
    const double longest = std::max({std::fabs(bx - ax) + std::fabs(by - ay), std::fabs(cx - bx) + std::fabs(cy - by),
                                     std::fabs(ax - cx) + std::fabs(ay - cy)});
    const double bound = near * longest;
    const double left = (bx - ax) * (cy - ay);
    const double right = (by - ay) * (cx - ax);
    const double off = 0x1p-51 * (std::fabs(left) + std::fabs(right));
    const double twiceArea = std::fabs(left - right);
    if (twiceArea - off > bound) return false;
    if (twiceArea + off <= bound && bound > 0) return true;
    return std::fabs(orient_detail::exactOrient(ax, ay, bx, by, cx, cy)) <= bound;
}

// Cleans the ring reached from `head` by the rule: a vertex one with its
// successor goes (handing its `forced` on to it), first in one lap round
// the ring; then so does a vertex whose triangle with its two neighbours is
// nowhere wider than `near` (ri_triangleThin: the vertex lies within the
// rule's distance of the line through its neighbours, or is the tip of a
// spike out and back), or that taking out such a vertex left one with its
// successor, in laps until one takes out nothing. `head` follows the ring's
// current vertex (the one after it when it goes); `release` takes each
// vertex taken out. Answers true when the ring vanished (head null). With
// `near` 0 it takes out repeated points and vertices exactly on the line
// through their neighbours.
template <class V, class Release>
bool ri_cleanRing(V*& head, double near, Release release) {
    for (bool thinToo = false;; thinToo = true) {
        bool removed = false;
        V* p = head;
        // A lap ends when the walk is back at the head without having just
        // moved the head.
        bool started = false;
        while (!(started && p == head)) {
            started = true;
            V* n = p->next;
            const bool same = ri_samePoint(p->x, p->y, n->x, n->y, near);
            if (!same && !(thinToo && ri_triangleThin(p->prev->x, p->prev->y, p->x, p->y, n->x, n->y, near))) {
                p = n;
                continue;
            }
            if (same && p->forced) n->forced = true;
            if (n == p) {
                release(p);
                head = nullptr;
                return true;
            }
            if (p == head) {
                head = n;
                started = false;
            }
            ri_ringUnlink(p);
            release(p);
            removed = true;
            p = n;
        }
        if (thinToo && !removed) return false;
    }
}

// Whether the ring reached from `start` lies along one line under the
// rule: every vertex is one with a point of the segment between the ring's
// two ends along its longer side (its leftmost and rightmost vertices, or
// its lowest and highest, the first met of each). A ring of one point does.
template <class V>
bool ri_ringAlongALine(const V* start, double near) noexcept {
    const V* left = start;
    const V* right = start;
    const V* low = start;
    const V* high = start;
    for (const V* v = start->next; v != start; v = v->next) {
        if (v->x < left->x) left = v;
        if (v->x > right->x) right = v;
        if (v->y < low->y) low = v;
        if (v->y > high->y) high = v;
    }
    // Halves, as above: the sides of a ring across the double range do not overflow.
    const bool wide = right->x * 0.5 - left->x * 0.5 >= high->y * 0.5 - low->y * 0.5;
    const V* a = wide ? left : low;
    const V* b = wide ? right : high;
    const V* v = start;
    do {
        if (!ri_passesNear(a->x, a->y, b->x, b->y, v->x, v->y, near)) return false;
        v = v->next;
    } while (v != start);
    return true;
}

// Twice the signed area of the ring reached from `start`, summed plainly as
// a fan about its first vertex, and how far the sum may be off: each term
// by at most 3 units in the last place of the sum of its products' sizes,
// and the sum of k terms by k more. `x` and `y` read a vertex's position.
struct RI_PlainArea {
    double twiceArea;
    double error;
};
template <class V, class X, class Y>
RI_PlainArea ri_ringPlainArea(const V* start, X x, Y y) noexcept {
    double plain = 0;
    double sizes = 0;
    double terms = 0;
    const double sx = x(*start);
    const double sy = y(*start);
    const V* v = start->next;
    for (const V* n = v->next; n != start; v = n, n = n->next) {
        const double left = (x(*v) - sx) * (y(*n) - sy);
        const double right = (y(*v) - sy) * (x(*n) - sx);
        plain += left - right;
        sizes += std::fabs(left) + std::fabs(right);
        ++terms;
    }
    return {plain, (terms + 4) * 0x1p-52 * sizes};
}

// Whether twice the area of the ring reached from `start` is at most
// `bound`. The area is summed about the first vertex: plainly first, which
// answers a ring clearly larger than the bound of the sum's error; else
// from values good to a few units in the last place, with the sum's own
// rounding carried.
template <class V>
bool ri_ringTwiceAreaAtMost(const V* start, double bound) noexcept {
    const RI_PlainArea plain = ri_ringPlainArea(
        start, [](const V& v) { return v.x; }, [](const V& v) { return v.y; });
    if (std::fabs(plain.twiceArea) - plain.error > bound) return false;
    double twiceArea = 0;
    double carried = 0;
    const V* v = start->next;
    for (const V* n = v->next; n != start; v = n, n = n->next) {
        const double term = ri_orientValue(start->x, start->y, v->x, v->y, n->x, n->y);
        const double sum = twiceArea + term;
        carried += std::fabs(twiceArea) >= std::fabs(term) ? (twiceArea - sum) + term : (term - sum) + twiceArea;
        twiceArea = sum;
    }
    return std::fabs(twiceArea + carried) <= bound;
}

// Whether the ring reached from `start`, a simple one, is nowhere wider
// than `near`: twice its area is at most `near` times the length of its
// outline, each edge measured as |dx| + |dy| (the measure of ri_passesNear:
// a triangle whose third corner passes within near of its base has twice
// its area at most near times its base). A sliver of any shape thinner than
// the rule is; a ring that bends is not caught by ri_ringAlongALine. This
// is the test of whether a ring encloses anything.
template <class V>
bool ri_ringThin(const V* start, double near) noexcept {
    double outline = 0;
    const V* v = start;
    do {
        outline += std::fabs(v->next->x - v->x) + std::fabs(v->next->y - v->y);
        v = v->next;
    } while (v != start);
    return ri_ringTwiceAreaAtMost(start, near * outline);
}

// Whether a piece, a simple ring, is narrower than the rule: twice its area
// over its longest edge (its width, for a triangle its least height) is at
// most `near`, the edge measured as |dx| + |dy| (as ri_triangleThin does).
// A piece of any shape wider than this is kept: a long piece with a base
// between one and two of the rule's distances, which a ring of its own
// would not pass (ri_ringThin, taken over its outline), stays a piece.
template <class V>
bool ri_pieceNarrow(const V* start, double near) noexcept {
    double longest = 0;
    const V* v = start;
    do {
        longest = std::max(longest, std::fabs(v->next->x - v->x) + std::fabs(v->next->y - v->y));
        v = v->next;
    } while (v != start);
    return ri_ringTwiceAreaAtMost(start, near * longest);
}

}  // namespace rigid_impl::geom
