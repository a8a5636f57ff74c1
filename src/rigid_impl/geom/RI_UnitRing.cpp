#include "rigid_impl/geom/RI_UnitRing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_Simple.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

// The scratch empties with the engine's pools.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_UnitRing::clearScratch>()))

namespace {

// Multiplies coordinates by 2^exponent: by one product with the power of
// two where that power is a normal double (|exponent| up to 1022), else by
// std::ldexp. Either is exact unless the result falls below the normal
// range, where it may round.
class PowerOfTwo {
public:
    explicit PowerOfTwo(int exponent)
        : _exponent(exponent), _byProduct(std::abs(exponent) <= 1022), _factor(std::ldexp(1.0, exponent)) {}

    double operator()(double x) const { return _byProduct ? x * _factor : std::ldexp(x, _exponent); }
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

// A vertex of the given ring as read.
struct Gathered {
    double x, y;
    bool forced;
};

// The unit rings' scratch: the given ring's vertices as read (the half
// read backwards apart), and the block of vertices the copy is laid in,
// one after another in ring order, so that a walk round the copy steps
// forwards through memory. The block's vertices belong to it alone: they
// are never given back to the free list, nor held by a list.
struct UnitScratch {
    std::vector<Gathered> gathered;
    std::vector<Gathered> backwards;
    std::vector<RI_UnitRing::Point> points;
    std::vector<RI_UnitRing::Point> pointsBackwards;
    std::unique_ptr<RI_GeomVert[]> block;
    std::size_t room = 0;
};

UnitScratch& unitScratch() {
    static UnitScratch scratch;
    return scratch;
}

// Reads the ring into `out` (each vertex by `read`) in one walk, answering
// whether every coordinate is finite and, in `exponent`, the exponent e of
// the largest coordinate in size: that coordinate lies in [2^(e-1), 2^e); 0
// for a ring of points at the origin. The walk goes both ways round from
// the start at once, forwards into `out` and backwards into `backwards`,
// until the two meet: a vertex whose place was not read before waits on a
// load from memory, and the two waits overlap.
template <class Out, class Read>
bool gatherRing(const RI_GeomVert* start, std::vector<Out>& out, std::vector<Out>& backwards, int& exponent,
                Read read) {
    out.clear();
    backwards.clear();
    const RI_GeomVert* a = start;
    const RI_GeomVert* b = start->prev;
    for (;;) {
        out.push_back(read(*a));
        if (a == b) break;
        backwards.push_back(read(*b));
        a = a->next;
        if (a == b) break;
        b = b->prev;
    }
    out.insert(out.end(), backwards.rbegin(), backwards.rend());
    exponent = 0;
    for (const Out& p : out)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    double largest = 0;
    for (const Out& p : out) largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    (void)std::frexp(largest, &exponent);
    return true;
}

bool gatherVertices(const RI_GeomVert* start, int& exponent) {
    UnitScratch& s = unitScratch();
    return gatherRing(start, s.gathered, s.backwards, exponent, [](const RI_GeomVert& v) {
        return Gathered{v.x, v.y, v.forced};
    });
}

// A copy of the gathered ring scaled by 2^exponent, laid in the scratch's
// block.
RI_GeomVert* copyRing(int exponent) {
    UnitScratch& s = unitScratch();
    const std::vector<Gathered>& points = s.gathered;
    const std::size_t n = points.size();
    if (s.room < n) {
        s.block.reset();
        s.room = std::max(n, 2 * s.room);
        s.block = std::make_unique<RI_GeomVert[]>(s.room);
    }
    const PowerOfTwo by(exponent);
    RI_GeomVert* block = s.block.get();
    for (std::size_t k = 0; k < n; ++k) {
        RI_GeomVert& c = block[k];
        c.x = by(points[k].x);
        c.y = by(points[k].y);
        c.forced = points[k].forced;
        c.prev = &block[k == 0 ? n - 1 : k - 1];
        c.next = &block[k + 1 == n ? 0 : k + 1];
    }
    return block;
}

}  // namespace

RI_UnitRing::RI_UnitRing(RI_GeomVert* ring) : _given(ring) {
    _finite = gatherVertices(ring, _exponent);
    if (_finite) _copy = copyRing(-_exponent);
}

RI_UnitRing::RI_UnitRing(RI_GeomVert* ring, double& px, double& py, double& ex, double& ey) : _given(ring) {
    _finite = gatherVertices(ring, _exponent);
    if (!_finite) return;
    int line = 0;
    (void)std::frexp(std::max({std::fabs(px), std::fabs(py), std::fabs(ex), std::fabs(ey)}), &line);
    // The line's points stay below 2^1023 in size.
    _exponent = std::max(_exponent, line - 1023);
    const PowerOfTwo down(-_exponent);
    for (double* c : {&px, &py, &ex, &ey}) *c = down(*c);
    _copy = copyRing(-_exponent);
}

void RI_UnitRing::clearScratch() noexcept { unitScratch() = UnitScratch{}; }

const std::vector<RI_UnitRing::Point>* RI_UnitRing::unitPoints(const RI_GeomVert* ring) {
    UnitScratch& s = unitScratch();
    std::vector<Point>& out = s.points;
    int exponent = 0;
    if (!gatherRing(ring, out, s.pointsBackwards, exponent, [](const RI_GeomVert& v) { return Point{v.x, v.y}; }))
        return nullptr;
    if (exponent == 0) return &out;
    const PowerOfTwo down(-exponent);
    for (Point& p : out) {
        p.x = down(p.x);
        p.y = down(p.y);
    }
    return &out;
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
