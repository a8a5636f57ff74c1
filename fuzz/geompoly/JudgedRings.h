#pragma once
// The judged rings of the polygon toolkit's fuzz target: one ring of finite
// points built from the bytes, with the shapes that have broken the toolkit
// before (edges copied a hair away, points a unit in the last place apart,
// points on edges and repeated, rings far from the origin and tiny ones),
// then calls on it whose answers are judged apart from the toolkit
// (support/RingJudge.h):
//   - isSimple and isMonotone answer as the exact tests do;
//   - the simple decomposition gives simple counter-clockwise pieces of
//     three vertices or more whose areas add up to the ring's even-odd area;
//   - the monotone, convex and triangular decompositions (with and without
//     the Delaunay flips) give nothing for a ring whose edges touch, and
//     otherwise simple counter-clockwise pieces of their kind (monotone in
//     y, turning left only, three vertices) whose areas add up to the
//     ring's;
//   - one simple ring gets one answer from every decomposition (pieces from
//     all of them or from none), and a decomposition that gives no piece of
//     a simple ring says why in a line on the trace;
//   - a cut of a simple ring gives simple pieces of three vertices or more,
//     wound as the ring is; along a whole line each piece lies on one side
//     and the pieces' areas on each side add up to the ring's there, along
//     a ray or a segment the pieces' areas add up to the ring's;
//   - no call takes over a second of processor time on a ring of fewer than
//     100,000 vertices;
//   - no call changes the ring, refuses it, or leaves state behind: each
//     call answers three times in a row the same, and again the same when
//     all the calls are asked once more, last first.
// No ring is left out as too hard to judge: the judge's error is bounded by
// the ring's box at any place and scale (support/RingJudge.h, areaTolerance), so a
// sliver, a tangle or a ring of no area is judged like any other (the
// pieces of a ring of no area must have none either).
// A finding aborts with the check that failed, the call, the ring (and the
// piece) to the last digit.
//
// The ring is built step by step from the bytes, or grown by kind (the
// target's first byte says which; growRing lists the kinds): marching
// squares outlines at decimal scales, points near the rule for points a hair
// apart, rings thinner than that rule, rings given scaled by 2^+-300 to
// 2^+-700, and, rarely, rings of thousands of vertices whose calls are timed.
//
// The bytes, read front to back (zeros once they run out):
//   scale   1 byte: kScales[byte % size], the size of a grid unit
//   shift   1 byte: kShifts[byte % size], where the grid's origin lies
//   steps   1 byte: 3 + byte % 62 steps, each adding points (kMaxPoints at most):
//     kind 1 byte, % 8:
//     0, 7  grid:    int16 x, int16 y: (x / 4, y / 4) in grid units, scaled and shifted
//     1     raw:     double x, double y (8 bytes each, little-endian) as they stand
//                    (any coordinate that is not finite, or is beyond 1e30 or below
//                    1e-30 in size, becomes 0: the judge is exact within those)
//     2     ulps:    byte k, byte dx, byte dy: point k moved dx % 9 - 4 and dy % 9 - 4
//                    units in the last place
//     3     copy:    byte k, byte gap, byte form: the edge from point k to k + 1 again,
//                    kGaps[gap % size] of the ring's size away across it; form bit 0:
//                    to the other side, bit 1: only its second end moved (a copy a
//                    hair askew), bit 2: run backwards
//     4     on edge: byte k, byte t: t / 256 of the way from point k to point k + 1
//     5     repeat:  byte k: point k again
//     6     near:    byte k, byte gap, byte direction: point k moved kGaps[gap % size]
//                    of the ring's size towards (direction % 16) * 22.5 degrees
//   calls   until the bytes run out (kMaxCalls at most), kind 1 byte, % 9:
//     0 isSimple and isMonotone; 1 simpleDecomposition; 2 monotoneDecomposition;
//     3, 4 convexDecomposition without, with the Delaunay flips; 5, 6 the same
//     of triangularDecomposition;
//     7, 8 cut: byte line, byte a, byte b, byte bounds, int16 x1, y1, x2, y2 (grid)
//       along the line (line % 5) 0: through points a and b; 1: along the edge
//       from point a to a + 1; 2: through point a and (x1, y1); 3: through
//       (x1, y1) and (x2, y2); 4: through point a and the middle of the edge
//       from point b to b + 1; bounds bit 0: bounded at its start, bit 1: at
//       its end, bit 2: start and end swapped. A cut whose ends coincide is
//       left out.
// Point numbers count modulo the points made so far; a step that needs more
// points than there are is left out.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../FuzzSupport.h"
#include "ToolkitAnswers.h"
#include "core/Error.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"
#include "support/RingJudge.h"

namespace geompolyfuzz {

// The bytes front to back, zeros once they run out.
class ByteReader {
public:
    ByteReader(const uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    bool empty() const { return _at >= _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    int16_t int16() {
        const uint16_t low = byte();
        const uint16_t high = byte();
        return static_cast<int16_t>(low | high << 8);
    }
    double real() {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(byte()) << (8 * i);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

class JudgedRings {
public:
    // `grown`: the ring is grown by kind (growRing), else built step by step.
    JudgedRings(const uint8_t* data, std::size_t size, bool grown = false) : _in(data, size), _grown(grown) {}

    void run() {
        if (_grown)
            growRing();
        else
            buildRing();
        _given = scaled(_ring, _exponent);
        auto points = core::make<core::Array>();
        for (const auto& [x, y] : _given) points->push(rigid::geom::Vec2::get(x, y));
        _poly = core::make<rigid::geom::GeomPoly>(core::Value(points));
        if (pointsOf(_poly->ri_inner->vertices) != _given)
            finding("the polygon does not hold the points it was made of, from the first on", nullptr);
        measureRing();
        for (int i = 0; i < kMaxCalls && !_in.empty(); ++i) {
            Call call;
            if (!readCall(call)) continue;
            const Answer answer = ask(call);
            judge(call, answer);
            // A large ring is asked once: it is there to be timed.
            if (_large) continue;
            askAgain(call, answer, "the same call asked twice answered otherwise");
            askAgain(call, answer, "the same call asked three times answered otherwise");
            _answered.emplace_back(call, answer);
        }
        if (_large) return;
        for (auto it = _answered.rbegin(); it != _answered.rend(); ++it)
            askAgain(it->first, it->second, "a call answered otherwise when asked again after the calls made after it");
    }

private:
    using Point = ringjudge::Point;
    using Ring = ringjudge::Ring;
    using Real = ringjudge::Real;

    static constexpr std::size_t kMaxPoints = 64;
    static constexpr int kMaxCalls = 8;
    // Grid units: 1, and tiny or huge ones (a ring of a few units is 1e-6
    // across at 1e-7; 6e-5 shrinks a box of 10 x 1 below the toolkit's
    // usual tolerance in area).
    static constexpr double kScales[] = {1, 1, 1, 1, 6e-5, 1e-7, 1e-5, 1e-3, 0.1, 1e3, 1e6, 1e9, 1e12, 0x1p-30};
    // Where rings lie: at the origin, or far from it, where a unit in the
    // last place of a coordinate is large beside the ring.
    static constexpr Point kShifts[] = {{0, 0},           {0, 0},
                                        {0, 0},           {0, 0},
                                        {0x1p30, 0x1p30}, {0x1p30, -0x1p30},
                                        {2.73e7, 2.56e7}, {-2.73e7, 2.56e7},
                                        {1e10, 1e10},     {1e15, -1e15},
                                        {1e20, 1e20},     {1e25, 1e25},
                                        {-1e25, 1e25},    {1e6, 0}};
    // Distances between near-repeated edges and points, relative to the ring.
    static constexpr double kGaps[] = {1e-16, 1e-15, 1e-12, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6};

    enum class Op {
        predicates,
        simplePieces,
        monotonePieces,
        convexPieces,
        convexDelaunay,
        triangles,
        trianglesDelaunay,
        cut
    };
    struct Call {
        Op op = Op::predicates;
        Point start, end;
        bool boundedStart = false, boundedEnd = false;
    };
    struct Answer {
        bool simple = false, monotone = false;
        std::vector<Ring> pieces;
        std::string refusal;
        bool gaveUp = false;
        // Lines the toolkit told on the trace during the call.
        int traced = 0;
        // The same to the last bit (a NaN the same as itself).
        bool same(const Answer& other) const {
            return simple == other.simple && monotone == other.monotone && bitsOf(pieces) == bitsOf(other.pieces) &&
                   refusal == other.refusal;
        }
    };

    using Bits = std::vector<std::vector<std::pair<uint64_t, uint64_t>>>;
    static Bits bitsOf(const std::vector<Ring>& pieces) {
        Bits out;
        for (const Ring& piece : pieces) {
            out.emplace_back();
            for (const auto& [x, y] : piece) {
                std::pair<uint64_t, uint64_t> bits;
                std::memcpy(&bits.first, &x, sizeof x);
                std::memcpy(&bits.second, &y, sizeof y);
                out.back().push_back(bits);
            }
        }
        return out;
    }

    // A call that takes longer than this on a ring of fewer than 100,000
    // vertices is a finding (the toolkit's calls grow as n log n).
    static constexpr double kLongestCall = 1;
    // Pieces of a large ring longer than this are left to the timing.
    static constexpr std::size_t kJudgedPiece = 256;
    // The most vertices of a grown outline.
    static constexpr std::size_t kMaxOutline = 256;
    // Marching squares' cells: decimal sizes, whose multiples are not exact.
    static constexpr double kCells[] = {0.7, 1e-6, 0.07, 7e-6, 0.3, 1e-3, 0.1, 3e-5};
    static constexpr double kOrigins[] = {0, 0.1, 3.7, -12.3, 1e3, 7e4};
    // How far a point is put from a point, or across an edge, and how thin a
    // thin ring is, in units of the ring's rule for points a hair apart.
    static constexpr double kNears[] = {0.25, 0.5, 0.9, 0.999, 1, 1.001, 1.1, 2, 4, 16};
    static constexpr double kThin[] = {1e-3, 0.01, 0.1, 0.5, 0.9, 0.999, 2};
    // Powers of two the far rings are scaled by.
    static constexpr int kExponents[] = {600, -600, 540, -540, 700, -700, 300, -300};

    template <class T, std::size_t N>
    T pick(const T (&table)[N]) {
        return table[_in.byte() % N];
    }

    // Coordinates the judge measures exactly (see support/RingJudge.h): what is
    // not finite or beyond 1e30 becomes 0, and so does what is below 1e-30.
    static double tame(double v) {
        if (!std::isfinite(v) || std::fabs(v) > 1e30 || std::fabs(v) < 1e-30) return 0;
        return v;
    }

    // The unit normal to the left of the edge from a to b; `degenerate` when
    // the two are one point.
    static Point unitNormal(const Point& a, const Point& b, Point degenerate) {
        const double nx = a.second - b.second;
        const double ny = b.first - a.first;
        const double length = std::hypot(nx, ny);
        return length > 0 ? Point{nx / length, ny / length} : degenerate;
    }

    void add(const Point& p) {
        if (_ring.size() < kMaxPoints) _ring.emplace_back(tame(p.first), tame(p.second));
    }

    Point grid(int16_t x, int16_t y) const {
        return {x / 4.0 * _unit + _origin.first, y / 4.0 * _unit + _origin.second};
    }

    const Point& point(uint8_t k) const { return _ring[k % _ring.size()]; }
    const Point& after(uint8_t k) const { return _ring[(k % _ring.size() + 1) % _ring.size()]; }

    // The ring's size so far, never below a grid unit.
    double extent() const {
        const ringjudge::Scale scale = ringjudge::Scale::of(_ring);
        return std::max(static_cast<double>(scale.extent), std::fabs(_unit));
    }

    static double nudge(double v, int units) {
        if (v == 0) return v;
        for (int i = 0; i < std::abs(units); ++i) v = std::nextafter(v, units > 0 ? HUGE_VAL : -HUGE_VAL);
        return v;
    }

    void buildRing() {
        _unit = pick(kScales);
        _origin = pick(kShifts);
        const int steps = 3 + _in.byte() % 62;
        for (int i = 0; i < steps && _ring.size() < kMaxPoints; ++i) step();
    }

    static Point scaled(const Point& p, int k) { return {std::ldexp(p.first, k), std::ldexp(p.second, k)}; }
    static Ring scaled(const Ring& ring, int k) {
        Ring out;
        out.reserve(ring.size());
        for (const Point& p : ring) out.push_back(scaled(p, k));
        return out;
    }

    // The toolkit's rule for points a hair apart (RI_RingTolerance.h), of
    // the ring so far: the distance the grown rings aim at.
    double nearOf() const {
        const ringjudge::Scale scale = ringjudge::Scale::of(_ring);
        return std::max(rigid_impl::geom::kRingNearOfExtent * static_cast<double>(scale.extent),
                        rigid_impl::geom::kRingNearOfMagnitude * static_cast<double>(scale.largest));
    }

    // The grown rings, after the first byte (kind 255: a large ring, else
    // kind % 4):
    //   0 outline: the outline marching squares traces of up to three discs,
    //     with cells of a decimal size (kCells) about a decimal origin;
    //   1 near the rule: a grid ring with points put near the rule for
    //     points a hair apart (kNears of it) from a point or across an edge;
    //   2 thin: a triangle, diamond or band thinner than the rule (kThin of
    //     it), turned and moved;
    //   3 far: a ring built step by step, given to the toolkit scaled by
    //     2^kExponents (the judge takes the answers scaled back);
    //   255 large: a comb (teeth along y or x) or a star of 1,000 to 8,000
    //     vertices, whose calls are timed.
    void growRing() {
        const uint8_t kind = _in.byte();
        if (kind == 0xFF) return growLarge();
        switch (kind % 4) {
            case 0:
                return growOutline();
            case 1:
                return growNearTheRule();
            case 2:
                return growThin();
            default:
                _exponent = pick(kExponents);
                buildRing();
                return;
        }
    }

    void growOutline() {
        const double cell = pick(kCells);
        const double ox = pick(kOrigins) * cell * 1e3;
        const double oy = pick(kOrigins) * cell * 1e3;
        struct Disc {
            double x, y, r;
        };
        std::vector<Disc> discs;
        const int count = 1 + _in.byte() % 3;
        for (int i = 0; i < count; ++i) {
            const double x = ox + (static_cast<int8_t>(_in.byte()) / 16.0 + 12) * cell;
            const double y = oy + (static_cast<int8_t>(_in.byte()) / 16.0 + 12) * cell;
            discs.push_back({x, y, (1 + (_in.byte() % 64) / 8.0) * cell});
        }
        auto iso = [discs](double x, double y) {
            double f = std::numeric_limits<double>::infinity();
            for (const Disc& d : discs) f = std::min(f, std::hypot(x - d.x, y - d.y) - d.r);
            return f;
        };
        const int quality = _in.byte() % 3;
        const uint8_t which = _in.byte();
        auto pieces =
            take(rigid::geom::MarchingSquares::run(iso, core::make<rigid::geom::AABB>(ox, oy, 24 * cell, 24 * cell),
                                                   rigid::geom::Vec2::weak(cell, cell), quality));
        if (!pieces.empty()) {
            for (const Point& p : pointsOf(pieces[which % pieces.size()]->ri_inner->vertices))
                if (_ring.size() < kMaxOutline) _ring.emplace_back(tame(p.first), tame(p.second));
        }
        dispose(pieces);
    }

    void growNearTheRule() {
        _unit = pick(kScales);
        _origin = pick(kShifts);
        const int corners = 3 + _in.byte() % 8;
        for (int i = 0; i < corners; ++i) {
            const int16_t x = static_cast<int8_t>(_in.byte());
            add(grid(x, static_cast<int8_t>(_in.byte())));
        }
        const int count = 1 + _in.byte() % 4;
        for (int i = 0; i < count && _ring.size() < kMaxPoints; ++i) {
            const std::size_t k = _in.byte() % _ring.size();
            const double away = pick(kNears) * nearOf();
            const uint8_t form = _in.byte();
            const Point& a = _ring[k];
            const Point& b = _ring[(k + 1) % _ring.size()];
            Point p;
            if (form & 1) {
                // Across the edge from a to b, at t of the way along it.
                const double t = _in.byte() / 256.0;
                const auto [nx, ny] = unitNormal(a, b, {0, 0});
                const double side = form & 2 ? -away : away;
                p = {a.first + t * (b.first - a.first) + side * nx, a.second + t * (b.second - a.second) + side * ny};
            } else {
                const double angle = ((form >> 1) % 16) * std::acos(-1.0) / 8;
                p = {a.first + away * std::cos(angle), a.second + away * std::sin(angle)};
            }
            _ring.insert(_ring.begin() + static_cast<std::ptrdiff_t>(k) + 1, {tame(p.first), tame(p.second)});
        }
    }

    void growThin() {
        _unit = pick(kScales);
        _origin = pick(kShifts);
        const double length = (1 + _in.byte() % 16) * _unit;
        const double angle = (_in.byte() % 32) * std::acos(-1.0) / 16;
        const uint8_t form = _in.byte();
        const double thin = pick(kThin);
        // The rule of a ring this long at this place.
        const double magnitude = std::max(std::fabs(_origin.first), std::fabs(_origin.second)) + length;
        const double width = thin * std::max(rigid_impl::geom::kRingNearOfExtent * length,
                                             rigid_impl::geom::kRingNearOfMagnitude * magnitude);
        // Along the x axis from 0 to length: a triangle of that height, a
        // diamond of that half-width, or a band of points along both sides.
        Ring local;
        const int along = 1 + (form >> 2) % 6;
        switch (form % 3) {
            case 0:
                local = {{0, 0}, {length, 0}, {length * (_in.byte() / 256.0), width}};
                break;
            case 1:
                local = {{0, 0}, {length / 2, -width}, {length, 0}, {length / 2, width}};
                break;
            default:
                for (int i = 0; i <= along; ++i) local.emplace_back(length * i / along, (i % 2 ? -0.5 : 0) * width);
                for (int i = along; i >= 0; --i) local.emplace_back(length * i / along, (i % 2 ? 1 : 0.5) * width);
                break;
        }
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (const auto& [x, y] : local) add({_origin.first + c * x - s * y, _origin.second + s * x + c * y});
    }

    // Simple by construction, with the judge's own tests left out.
    void growLarge() {
        _large = true;
        const int n = 1000 + _in.byte() * 24;
        const uint8_t form = _in.byte();
        uint32_t seed = 1 + _in.byte();
        auto random = [&seed](double lo, double hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * (seed >> 8) / 16777216.0;
        };
        if (form % 3 == 2) {
            // A star: points at sorted angles, radii 500 to 1000.
            for (int i = 0; i < n; ++i) {
                const double angle = (i + random(0.1, 0.9)) * 2 * std::acos(-1.0) / n;
                const double r = random(500, 1000);
                _ring.emplace_back(r * std::cos(angle), r * std::sin(angle));
            }
            return;
        }
        // A comb: a base and n / 2 - 1 teeth 10 to 16 long, one unit apart,
        // along y, or turned a quarter to run along x.
        const bool alongX = form % 3 == 1;
        auto at = [alongX](double u, double v) { return alongX ? Point{v, u} : Point{u, -v}; };
        const int teeth = n / 2 - 1;
        _ring.push_back(at(0, 0));
        for (int k = 0; k < teeth; ++k) {
            _ring.push_back(at(k + 0.25, random(10, 16)));
            _ring.push_back(at(k + 0.75, 1));
        }
        _ring.push_back(at(teeth, 0));
    }

    void step() {
        const uint8_t kind = _in.byte() % 8;
        switch (kind) {
            case 1: {
                const double x = _in.real();
                add({x, _in.real()});
                return;
            }
            case 2: {
                const uint8_t k = _in.byte();
                const int dx = _in.byte() % 9 - 4;
                const int dy = _in.byte() % 9 - 4;
                if (!_ring.empty()) add({nudge(point(k).first, dx), nudge(point(k).second, dy)});
                return;
            }
            case 3: {
                const uint8_t k = _in.byte();
                const double gap = pick(kGaps);
                const uint8_t form = _in.byte();
                if (_ring.size() < 2) return;
                const Point a = point(k);
                const Point b = after(k);
                const auto [nx, ny] = unitNormal(a, b, {0, 1});
                const double away = (form & 1 ? -gap : gap) * extent();
                const Point movedA = form & 2 ? a : Point{a.first + away * nx, a.second + away * ny};
                const Point movedB{b.first + away * nx, b.second + away * ny};
                if (form & 4) {
                    add(movedB);
                    add(movedA);
                } else {
                    add(movedA);
                    add(movedB);
                }
                return;
            }
            case 4: {
                const uint8_t k = _in.byte();
                const double t = _in.byte() / 256.0;
                if (_ring.size() < 2) return;
                const Point a = point(k);
                const Point b = after(k);
                add({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
                return;
            }
            case 5: {
                const uint8_t k = _in.byte();
                if (!_ring.empty()) add(point(k));
                return;
            }
            case 6: {
                const uint8_t k = _in.byte();
                const double gap = pick(kGaps);
                const double angle = (_in.byte() % 16) * std::acos(-1.0) / 8;
                if (_ring.empty()) return;
                const double away = gap * extent();
                add({point(k).first + away * std::cos(angle), point(k).second + away * std::sin(angle)});
                return;
            }
            default: {
                const int16_t x = _in.int16();
                add(grid(x, _in.int16()));
                return;
            }
        }
    }

    bool readCall(Call& call) {
        const uint8_t kind = _in.byte() % 9;
        if (kind < 7) {
            call.op = static_cast<Op>(kind);
            return true;
        }
        call.op = Op::cut;
        const uint8_t line = _in.byte() % 5;
        const uint8_t a = _in.byte();
        const uint8_t b = _in.byte();
        const uint8_t bounds = _in.byte();
        const int16_t x1 = _in.int16();
        const int16_t y1 = _in.int16();
        const int16_t x2 = _in.int16();
        const int16_t y2 = _in.int16();
        if (_ring.empty() && line != 3) return false;
        switch (line) {
            case 0:
                call.start = point(a);
                call.end = point(b);
                break;
            case 1:
                call.start = point(a);
                call.end = after(a);
                break;
            case 2:
                call.start = point(a);
                call.end = grid(x1, y1);
                break;
            case 3:
                call.start = grid(x1, y1);
                call.end = grid(x2, y2);
                break;
            default: {
                const Point& c = point(b);
                const Point& d = after(b);
                call.start = point(a);
                call.end = {tame((c.first + d.first) / 2), tame((c.second + d.second) / 2)};
                break;
            }
        }
        call.start = {tame(call.start.first), tame(call.start.second)};
        call.end = {tame(call.end.first), tame(call.end.second)};
        if (bounds & 4) std::swap(call.start, call.end);
        call.boundedStart = bounds & 1;
        call.boundedEnd = bounds & 2;
        return call.start != call.end;
    }

    void measureRing() {
        _frame = ringjudge::Frame::of(_ring);
        _scale = ringjudge::Scale::of(_ring);
        if (_large) {
            // Simple by construction (growLarge): the judge's own tests
            // compare every two edges and would take longer than the calls.
            _shape = ringjudge::Shape::simple;
            _evenOdd = std::fabs(ringjudge::signedArea(_ring, _frame));
            return;
        }
        _shape = ringjudge::shape(_ring);
        _evenOdd = ringjudge::evenOddArea(_ring, _frame);
    }

    static std::vector<Ring> piecesOf(const core::Ref<rigid::geom::GeomPolyList>& list) {
        auto pieces = take(list);
        std::vector<Ring> out;
        for (const auto& p : pieces) out.push_back(pointsOf(p->ri_inner->vertices));
        dispose(pieces);
        return out;
    }

    Answer ask(const Call& call) {
        Answer out;
        gaveUp = false;
        traceLines = 0;
        const Point start = scaled(call.start, _exponent);
        const Point end = scaled(call.end, _exponent);
        // The processor's time, not the clock's: a loaded machine (the
        // target runs beside others) stretches the one, not the other.
        const std::clock_t began = std::clock();
        try {
            switch (call.op) {
                case Op::predicates:
                    out.simple = _poly->isSimple();
                    out.monotone = _poly->isMonotone();
                    break;
                case Op::simplePieces:
                    out.pieces = piecesOf(_poly->simpleDecomposition());
                    break;
                case Op::monotonePieces:
                    out.pieces = piecesOf(_poly->monotoneDecomposition());
                    break;
                case Op::convexPieces:
                case Op::convexDelaunay:
                    out.pieces = piecesOf(_poly->convexDecomposition(call.op == Op::convexDelaunay));
                    break;
                case Op::triangles:
                case Op::trianglesDelaunay:
                    out.pieces = piecesOf(_poly->triangularDecomposition(call.op == Op::trianglesDelaunay));
                    break;
                case Op::cut:
                    out.pieces = piecesOf(_poly->cut(rigid::geom::Vec2::weak(start.first, start.second),
                                                     rigid::geom::Vec2::weak(end.first, end.second), call.boundedStart,
                                                     call.boundedEnd));
                    break;
            }
        } catch (const core::Error& e) {
            out.refusal = e.message();
        }
        const double seconds = static_cast<double>(std::clock() - began) / CLOCKS_PER_SEC;
        out.gaveUp = gaveUp;
        out.traced = traceLines;
        if (rigid_impl::geom::RI_ToolkitGuard::busy()) finding("the toolkit was left running", &call);
        if (pointsOf(_poly->ri_inner->vertices) != _given)
            finding("the call changed the polygon it was asked about", &call);
        if (seconds > kLongestCall && _ring.size() < 100000) {
            char figures[120];
            std::snprintf(figures, sizeof figures, "%.3f s on %zu vertices", seconds, _ring.size());
            finding("a call took over a second of processor time on a ring of fewer than 100,000 vertices", &call,
                    nullptr, figures);
        }
        // The pieces of a ring scaled by a power of two, scaled back (exact):
        // judged against the ring they are of the shape of.
        for (Ring& piece : out.pieces) piece = scaled(piece, -_exponent);
        return out;
    }

    void askAgain(const Call& call, const Answer& first, const char* check) {
        const Answer again = ask(call);
        if (again.same(first)) return;
        std::size_t at = 0;
        const Bits firstBits = bitsOf(first.pieces);
        const Bits againBits = bitsOf(again.pieces);
        while (at < firstBits.size() && at < againBits.size() && firstBits[at] == againBits[at]) ++at;
        char figures[240];
        std::snprintf(
            figures, sizeof figures, "first %zu pieces, then %zu, the first to differ is number %zu%s%s%s%s",
            first.pieces.size(), again.pieces.size(), at,
            samePieces(first.pieces, again.pieces) ? " (the same pieces in another order or from another start)" : "",
            first.simple != again.simple ? ", isSimple" : "", first.monotone != again.monotone ? ", isMonotone" : "",
            first.refusal != again.refusal ? ", the refusal" : "");
        std::fprintf(stderr, "fuzz: %s\n", check);
        if (at < first.pieces.size()) tellRing("  first answer's piece", first.pieces[at]);
        if (at < again.pieces.size()) tellRing("  later answer's piece", again.pieces[at]);
        finding(check, &call, nullptr, figures);
    }

    // Whether two lists hold the same rings, whatever their order and
    // whichever vertex each starts at.
    static bool samePieces(const std::vector<Ring>& a, const std::vector<Ring>& b) {
        Bits bitsA = bitsOf(a);
        Bits bitsB = bitsOf(b);
        for (Bits* list : {&bitsA, &bitsB}) {
            for (auto& ring : *list) std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
            std::sort(list->begin(), list->end());
        }
        return bitsA == bitsB;
    }

    static const char* nameOf(Op op) {
        switch (op) {
            case Op::predicates:
                return "isSimple and isMonotone";
            case Op::simplePieces:
                return "simpleDecomposition";
            case Op::monotonePieces:
                return "monotoneDecomposition";
            case Op::convexPieces:
                return "convexDecomposition";
            case Op::convexDelaunay:
                return "convexDecomposition(delaunay)";
            case Op::triangles:
                return "triangularDecomposition";
            case Op::trianglesDelaunay:
                return "triangularDecomposition(delaunay)";
            case Op::cut:
                break;
        }
        return "cut";
    }

    static std::string describe(const Call& call) {
        if (call.op != Op::cut) return nameOf(call.op);
        // A cut bounded at its end only is the ray from its end.
        const bool fromEnd = call.boundedEnd && !call.boundedStart;
        const bool segment = call.boundedStart && call.boundedEnd;
        const bool ray = call.boundedStart != call.boundedEnd;
        auto text = [](const Point& p) {
            char out[64];
            std::snprintf(out, sizeof out, "(%.17g, %.17g)", p.first, p.second);
            return std::string(out);
        };
        return std::string("cut along ") +
               (segment ? "the segment from "
                : ray   ? "the ray from "
                        : "the line through ") +
               text(fromEnd ? call.end : call.start) +
               (segment ? " to "
                : ray   ? " through "
                        : " and ") +
               text(fromEnd ? call.start : call.end);
    }

    [[noreturn]] void finding(const std::string& check, const Call* call, const Ring* piece = nullptr,
                              const std::string& figures = "") const {
        std::fprintf(stderr, "fuzz: %s\n", check.c_str());
        if (call) std::fprintf(stderr, "  call: %s\n", describe(*call).c_str());
        // A large ring is grown again from the input; its points would be
        // pages.
        if (_large)
            std::fprintf(stderr, "  ring: %zu vertices, grown large from the input\n", _ring.size());
        else
            tellRing("  ring", _ring);
        if (_exponent != 0) std::fprintf(stderr, "  (given to the toolkit scaled by 2^%d)\n", _exponent);
        if (piece) tellRing("  piece", *piece);
        if (!figures.empty()) std::fprintf(stderr, "  %s\n", figures.c_str());
        if (gaveUp) std::fprintf(stderr, "  (the toolkit said on the trace that it gave up part of the job)\n");
        fuzzsupport::broken(check.c_str());
    }

    static std::string compared(const char* what, Real got, Real expected, Real tolerance) {
        char text[200];
        std::snprintf(text, sizeof text, "%s %.17Lg for %.17Lg (tolerance %.3Lg)", what, got, expected, tolerance);
        return text;
    }

    std::size_t vertices(const Answer& answer) const {
        std::size_t count = _ring.size();
        for (const Ring& piece : answer.pieces) count += piece.size();
        return count;
    }

    void judge(const Call& call, const Answer& answer) {
        for (const Ring& piece : answer.pieces)
            for (const auto& [x, y] : piece)
                if (!std::isfinite(x) || !std::isfinite(y))
                    finding(std::string("a piece of ") + nameOf(call.op) + " has a point that is not finite", &call,
                            &piece);
        if (_ring.size() < 3) return;
        if (!answer.refusal.empty())
            finding(std::string("the call refused a ring of finite points: ") + answer.refusal, &call);
        switch (call.op) {
            case Op::predicates:
                judgePredicates(call, answer);
                return;
            case Op::simplePieces:
                judgeSimplePieces(call, answer);
                return;
            case Op::cut:
                judgeCut(call, answer);
                return;
            default:
                judgeSweptPieces(call, answer);
                return;
        }
    }

    void judgePredicates(const Call& call, const Answer& answer) const {
        // A triangle folded onto one line is simple by the toolkit's reading
        // (it compares only edges that share no vertex) and by no other.
        if (_shape != ringjudge::Shape::foldsBack && answer.simple != (_shape == ringjudge::Shape::simple))
            finding(answer.simple ? "isSimple says a ring whose edges touch is simple"
                                  : "isSimple says a simple ring is not simple",
                    &call);
        if (answer.monotone != ringjudge::monotone(_ring))
            finding(answer.monotone ? "isMonotone says a ring that is not monotone is"
                                    : "isMonotone says a monotone ring is not",
                    &call);
    }

    // What every piece promises whichever call made it: three vertices or
    // more, simple, and wound the way named (1: counter-clockwise, -1:
    // clockwise).
    void checkPiece(const Call& call, const Ring& piece, int winding) const {
        const std::string of = std::string("a piece of ") + nameOf(call.op);
        if (piece.size() < 3) finding(of + " has fewer than three vertices", &call, &piece);
        // The judge's test of a large piece would take longer than the call.
        if (_large && piece.size() > kJudgedPiece) return;
        if (ringjudge::shape(piece) != ringjudge::Shape::simple) finding(of + " is not simple", &call, &piece);
        if (ringjudge::orientation(piece) != winding)
            finding(of + (winding > 0 ? " is not counter-clockwise" : " is not clockwise"), &call, &piece);
    }

    // One ring gets one answer from every decomposition: pieces from all of
    // them or from none; and a simple ring that gives none says why on the
    // trace.
    void checkOneAnswer(const Call& call, const Answer& answer) {
        if (_shape != ringjudge::Shape::simple) return;
        const bool none = answer.pieces.empty();
        if (none && answer.traced == 0)
            finding(std::string(nameOf(call.op)) + " gave no piece of a simple ring, and the trace did not say why",
                    &call);
        const char*& mine = none ? _gaveNone : _gavePieces;
        if (!mine) mine = nameOf(call.op);
        if (_gaveNone && _gavePieces)
            finding(std::string("one ring, two answers: ") + _gavePieces + " gave pieces, " + _gaveNone + " gave none",
                    &call);
    }

    void checkCover(const Call& call, const Answer& answer) const {
        Real sum = 0;
        for (const Ring& piece : answer.pieces) sum += ringjudge::signedArea(piece, _frame);
        const Real tolerance = ringjudge::areaTolerance(_scale, vertices(answer));
        if (!(std::fabs(sum - _evenOdd) <= tolerance))
            finding(std::string("the pieces of ") + nameOf(call.op) + " do not cover the ring's even-odd area", &call,
                    nullptr, compared("pieces' area", sum, _evenOdd, tolerance));
    }

    void judgeSimplePieces(const Call& call, const Answer& answer) {
        for (const Ring& piece : answer.pieces) checkPiece(call, piece, 1);
        checkCover(call, answer);
        checkOneAnswer(call, answer);
    }

    void judgeSweptPieces(const Call& call, const Answer& answer) {
        if (_shape == ringjudge::Shape::touches) {
            if (!answer.pieces.empty())
                finding(std::string(nameOf(call.op)) + " gave pieces of a ring whose edges touch or cross", &call,
                        &answer.pieces.front());
            return;
        }
        const std::string of = std::string("a piece of ") + nameOf(call.op);
        for (const Ring& piece : answer.pieces) {
            checkPiece(call, piece, 1);
            if (call.op == Op::monotonePieces && !ringjudge::monotone(piece))
                finding(of + " is not monotone", &call, &piece);
            if ((call.op == Op::convexPieces || call.op == Op::convexDelaunay) && !ringjudge::turnsLeftOnly(piece))
                finding(of + " is not convex", &call, &piece);
            if ((call.op == Op::triangles || call.op == Op::trianglesDelaunay) && piece.size() != 3)
                finding(of + " is not a triangle", &call, &piece);
        }
        checkCover(call, answer);
        checkOneAnswer(call, answer);
    }

    // A cut's promises hold for simple rings: what it does with a ring
    // whose edges touch is its own. Its pieces are wound as the ring is.
    void judgeCut(const Call& call, const Answer& answer) const {
        if (_shape != ringjudge::Shape::simple) return;
        const int winding = ringjudge::orientation(_ring);
        for (const Ring& piece : answer.pieces) checkPiece(call, piece, winding);
        const Real tolerance = ringjudge::areaTolerance(_scale, vertices(answer));
        if (call.boundedStart || call.boundedEnd) {
            Real sum = 0;
            for (const Ring& piece : answer.pieces) sum += ringjudge::signedArea(piece, _frame);
            const Real whole = ringjudge::signedArea(_ring, _frame);
            if (!(std::fabs(sum - whole) <= tolerance))
                finding("the pieces of a cut along a ray or a segment do not add up to the ring", &call, nullptr,
                        compared("pieces' signed area", sum, whole, tolerance));
            return;
        }
        Real left = 0;
        Real right = 0;
        for (const Ring& piece : answer.pieces) {
            const Real here = ringjudge::areaBeside(piece, _frame, call.start, call.end, 1);
            const Real there = ringjudge::areaBeside(piece, _frame, call.start, call.end, -1);
            if (!(std::min(std::fabs(here), std::fabs(there)) <= tolerance))
                finding("a piece of a cut along a line lies on both sides of it", &call, &piece,
                        compared("area on the left", here, 0, tolerance) + ", " +
                            compared("on the right", there, 0, tolerance));
            left += here;
            right += there;
        }
        const Real ringLeft = ringjudge::areaBeside(_ring, _frame, call.start, call.end, 1);
        const Real ringRight = ringjudge::areaBeside(_ring, _frame, call.start, call.end, -1);
        if (!(std::fabs(left - ringLeft) <= tolerance))
            finding("the pieces of a cut along a line do not add up to the ring left of it", &call, nullptr,
                    compared("pieces' signed area", left, ringLeft, tolerance));
        if (!(std::fabs(right - ringRight) <= tolerance))
            finding("the pieces of a cut along a line do not add up to the ring right of it", &call, nullptr,
                    compared("pieces' signed area", right, ringRight, tolerance));
    }

    ByteReader _in;
    bool _grown = false;
    // The ring given to the toolkit is _ring scaled by 2^_exponent (exact):
    // _given; the judge judges _ring, and the answers scaled back.
    int _exponent = 0;
    Ring _given;
    // A ring of thousands of vertices, there to time the calls.
    bool _large = false;
    const char* _gaveNone = nullptr;
    const char* _gavePieces = nullptr;
    double _unit = 1;
    Point _origin;
    Ring _ring;
    core::Ref<rigid::geom::GeomPoly> _poly;
    ringjudge::Frame _frame;
    ringjudge::Scale _scale;
    ringjudge::Shape _shape = ringjudge::Shape::simple;
    Real _evenOdd = 0;
    std::vector<std::pair<Call, Answer>> _answered;
};

}  // namespace geompolyfuzz
