#include "rigid_impl/geom/RI_UnitRing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_Simple.h"

namespace rigid_impl::geom {

namespace {

// The exponent e of the largest coordinate in size: that coordinate lies in
// [2^(e-1), 2^e); 0 for a ring of points at the origin.
int ringExponent(const RI_GeomVert* start) {
    double magnitude = 0;
    const RI_GeomVert* v = start;
    do {
        magnitude = std::max({magnitude, std::fabs(v->x), std::fabs(v->y)});
        v = v->next;
    } while (v != start);
    int exponent = 0;
    (void)std::frexp(magnitude, &exponent);
    return exponent;
}

// Multiplies coordinates by 2^exponent: by one product with the power of
// two where that power is a normal double (|exponent| up to 1022), else by
// std::ldexp. Either is exact unless the result falls below the normal
// range, where it may round.
class PowerOfTwo {
public:
    explicit PowerOfTwo(int exponent)
        : _exponent(exponent), _byProduct(std::abs(exponent) <= 1022), _factor(std::ldexp(1.0, exponent)) {}

    double operator()(double x) const { return _byProduct ? x * _factor : std::ldexp(x, _exponent); }
    // x times the power, answering whether that was exact.
    bool exactly(double& x) const {
        const double scaled = (*this)(x);
        if (!(std::fabs(scaled) >= std::numeric_limits<double>::min()) && std::ldexp(scaled, -_exponent) != x)
            return false;
        x = scaled;
        return true;
    }
    // x times the power, answering whether that rounded.
    bool rounding(double& x) const {
        const double scaled = (*this)(x);
        const bool rounded =
            !(std::fabs(scaled) >= std::numeric_limits<double>::min()) && std::ldexp(scaled, -_exponent) != x;
        x = scaled;
        return rounded;
    }

private:
    int _exponent;
    bool _byProduct;
    double _factor;
};

void scaleRing(RI_GeomVert* start, const PowerOfTwo& by) {
    RI_GeomVert* v = start;
    do {
        v->x = by(v->x);
        v->y = by(v->y);
        v = v->next;
    } while (v != start);
}

// scaleRing, answering whether a coordinate rounded.
bool scaleRingRounding(RI_GeomVert* start, const PowerOfTwo& by) {
    bool rounded = false;
    RI_GeomVert* v = start;
    do {
        // Both coordinates scale, whatever the first answers.
        const bool x = by.rounding(v->x);
        const bool y = by.rounding(v->y);
        rounded = rounded || x || y;
        v = v->next;
    } while (v != start);
    return rounded;
}

// Gives back every vertex of a ring.
void releaseRing(RI_GeomVert* ring) {
    ring->prev->next = nullptr;
    for (RI_GeomVert* v = ring; v;) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

}  // namespace

RI_UnitRing::RI_UnitRing(RI_GeomVert* ring) : _given(ring), _exponent(ringExponent(ring)) { bringToUnit(); }

RI_UnitRing::RI_UnitRing(RI_GeomVert* ring, double& px, double& py, double& ex, double& ey)
    : _given(ring), _exponent(ringExponent(ring)) {
    int line = 0;
    (void)std::frexp(std::max({std::fabs(px), std::fabs(py), std::fabs(ex), std::fabs(ey)}), &line);
    // The line's points stay below 2^1023 in size.
    _exponent = std::max(_exponent, line - 1023);
    const PowerOfTwo down(-_exponent);
    for (double* c : {&px, &py, &ex, &ey}) *c = down(*c);
    bringToUnit();
}

void RI_UnitRing::bringToUnit() {
    if (_exponent == 0) return;
    // In place while every coordinate scales exactly; at the first that
    // would round, the ring is put back as it was and a copy is scaled.
    const PowerOfTwo down(-_exponent);
    const PowerOfTwo up(_exponent);
    RI_GeomVert* v = _given;
    do {
        const double x = v->x;
        if (!down.exactly(v->x) || !down.exactly(v->y)) {
            v->x = x;
            for (RI_GeomVert* w = _given; w != v; w = w->next) {
                w->x = up(w->x);
                w->y = up(w->y);
            }
            makeCopy();
            return;
        }
        v = v->next;
    } while (v != _given);
}

void RI_UnitRing::makeCopy() {
    const PowerOfTwo down(-_exponent);
    RI_GeomVert* last = nullptr;
    RI_GeomVert* v = _given;
    do {
        RI_GeomVert* c = RI_GeomVert::get(down(v->x), down(v->y));
        c->forced = v->forced;
        last = ri_ringAppend(last, c);
        v = v->next;
    } while (v != _given);
    _copy = last->next;
}

RI_UnitRing::~RI_UnitRing() {
    if (_exponent == 0) return;
    if (!_copy) {
        scaleRing(_given, PowerOfTwo(_exponent));
        return;
    }
    _copy->prev->next = nullptr;
    for (RI_GeomVert* v = _copy; v;) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

std::size_t RI_UnitRing::scaleBack(util::RIList_RI_GeomVert& rings) const {
    if (_exponent == 0) return 0;
    const PowerOfTwo up(_exponent);
    const PowerOfTwo down(-_exponent);
    std::size_t leftOut = 0;
    util::RINode_RI_GeomVert* pre = nullptr;
    for (util::RINode_RI_GeomVert* n = rings.head; n;) {
        RI_GeomVert* ring = n->elt.get();
        // Only a piece brought into the subnormal range rounds. Where it
        // does, points that rounded onto one become one, and a vertex that
        // rounded onto the line through its neighbours goes (ri_cleanRing,
        // exactly); a piece that this empties, or that is no longer simple,
        // is left out. That is decided on the rounded piece at unit size
        // again (exactly there and back: the products of the exact
        // predicates underflow in the subnormal range).
        if (!scaleRingRounding(ring, up)) {
            pre = n;
            n = n->next;
            continue;
        }
        scaleRing(ring, down);
        // A vertex taken out goes back to its free list, where it keeps its
        // count: the list's hold on it may end later.
        const bool vanished = ri_cleanRing(ring, 0.0, [](RI_GeomVert* v) { RI_GeomVert::giveBack(v); });
        if (!vanished && RI_Simple::isSimpleRing(ring)) {
            scaleRing(ring, up);
            n->elt = core::Ref<RI_GeomVert>(ring);
            pre = n;
            n = n->next;
        } else {
            ++leftOut;
            n = rings.erase(pre);
            if (ring) releaseRing(ring);
        }
    }
    return leftOut;
}

}  // namespace rigid_impl::geom
