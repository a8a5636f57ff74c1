#pragma once
// A ring brought to unit size for the length of one toolkit call, and the
// call's answers brought back to the ring's own size.
//
// The toolkit decides exactly (RI_Orient.h) only while the products it
// takes of differences of coordinates (up to five of them) neither overflow
// nor underflow: a ring at 2^600 or at 2^-540 is out of that reach. A
// scaling by a power of two moves every coordinate exactly and commutes
// with every operation the toolkit takes, so a ring scaled until its
// largest coordinate lies in [0.5, 1) gets the answers its shape gets, and
// the answers scaled back are those of the ring as given. The merge rule
// scales with the ring (RI_RingTolerance.h).
//
// The call decides on a scaled copy of the ring, made in one walk over the
// given vertices, which are only read: a ring's vertices may lie anywhere in
// memory (those a trace or a long run of edits left), and every walk over
// them waits on a load at each vertex, where a walk over the copy, whose
// vertices lie one after another in ring order in one block, does not. Every
// test the call makes before its work (finite, along a line, thin, simple)
// reads the copy. Scaling a coordinate by a power of two is exact unless it
// falls below the normal range: a coordinate more than 2^1022 times smaller
// than the ring's largest rounds there (to a subnormal or 0), by less than
// 2^-1074 of the ring's size, far inside the merge distance. A coordinate of
// an answer that the call works out (a crossing) rounds when scaled back
// into the subnormal range, by at most half of 2^-1074: it is the nearest
// double to the point the call found. Points apart at unit size may so round
// onto one (the rule's distance is then below 2^-1074): scaleBack makes them
// one.
//
// Ownership: the copy's vertices and the gathered points are the unit
// rings' scratch (one block of vertices, never on the free list), refilled
// by every unit ring (one toolkit call at a time) and let go with the
// engine's pools; the object lives on the stack of one entry of the
// toolkit, under its guard.

#include <cstddef>
#include <vector>

#include "../util/RIList.h"
#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_UnitRing final {
public:
    using Point = RI_SimpleSweep::Point;

    // `ring`: any ring, read once. A ring with a coordinate that is not a
    // finite number is not copied (finite() answers false).
    explicit RI_UnitRing(RI_GeomVert* ring);
    // As above, with the two points of a line (a cut's) scaled alike. Where
    // a point of the line lies so far beyond the ring that it would not stay
    // finite, the scaling stops short of unit size, at the largest that
    // keeps the line finite.
    RI_UnitRing(RI_GeomVert* ring, double& px, double& py, double& ex, double& ey);
    ~RI_UnitRing() = default;
    RI_UnitRing(const RI_UnitRing&) = delete;
    RI_UnitRing& operator=(const RI_UnitRing&) = delete;

    // Whether every coordinate of the ring is a finite number.
    bool finite() const noexcept { return _finite; }
    // The ring to decide on: the copy at unit size, or the given ring when
    // it is not finite.
    RI_GeomVert* ring() const noexcept { return _copy ? _copy : _given; }
    // The power of two that brought the ring to unit size: a coordinate
    // decided on is the given one times 2^-exponent.
    int exponent() const noexcept { return _exponent; }
    // Brings every ring of the list (one vertex of each) back to the given
    // ring's size. A ring brought into the subnormal range may round: its
    // points that round onto one become one, a vertex that rounds onto the
    // line through its neighbours goes, and a ring that this empties or
    // leaves not simple leaves the list, so that every ring stays simple.
    // Answers how many left.
    std::size_t scaleBack(util::RIList_RI_GeomVert& rings) const;

    // The points of a ring at unit size, in ring order, gathered in one
    // walk without a copy of vertices (the simplicity test's input), in
    // scratch that the next call refills; null when a coordinate is not a
    // finite number.
    static const std::vector<Point>* unitPoints(const RI_GeomVert* ring);
    // Lets the scratch go (with the engine's pools).
    static void clearScratch() noexcept;

private:
    RI_GeomVert* _given;
    RI_GeomVert* _copy = nullptr;
    int _exponent = 0;
    bool _finite = true;
};

}  // namespace rigid_impl::geom
