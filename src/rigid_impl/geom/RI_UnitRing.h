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
// The ring's own vertices are scaled in place and put back exactly as they
// were when the call ends (also when it ends by an exception). Only a
// coordinate more than 2^1022 times smaller than the ring's largest would
// round on the way down (to a subnormal or 0); then the call decides on a
// scaled copy instead and the ring is never touched, the copy's rounding
// moving such a coordinate by less than 2^-1074 of the ring's size, far
// inside the merge distance. A coordinate of an answer that the call works
// out (a crossing) rounds when scaled back into the subnormal range, by at
// most half of 2^-1074: it is the nearest double to the point the call
// found. Points apart at unit size may so round onto one (the rule's
// distance is then below 2^-1074): scaleBack makes them one.
//
// Ownership: a copy's vertices come from and go back to RI_GeomVert's free
// list; the object lives on the stack of one entry of the toolkit, under
// its guard.

#include <cstddef>

#include "../util/RIList.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_UnitRing final {
public:
    // `ring`: a ring of finite coordinates.
    explicit RI_UnitRing(RI_GeomVert* ring);
    // As above, with the two points of a line (a cut's) scaled alike. Where
    // a point of the line lies so far beyond the ring that it would not stay
    // finite, the scaling stops short of unit size, at the largest that
    // keeps the line finite.
    RI_UnitRing(RI_GeomVert* ring, double& px, double& py, double& ex, double& ey);
    ~RI_UnitRing();
    RI_UnitRing(const RI_UnitRing&) = delete;
    RI_UnitRing& operator=(const RI_UnitRing&) = delete;

    // The ring to decide on.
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

private:
    void bringToUnit();
    // A scaled copy of the given ring, to decide on.
    void makeCopy();

    RI_GeomVert* _given;
    RI_GeomVert* _copy = nullptr;
    int _exponent = 0;
};

}  // namespace rigid_impl::geom
