// The editable polygon's toolkit, driven by one of two programs; the first
// byte chooses which (kCallProgram: the first, anything else: the second,
// its rings grown by kind after kGrownRings, else built step by step) and
// the program reads the bytes after it.
//
// The program of calls (below) reads from the bytes polygons of up to a few
// hundred vertices (repeated, collinear, self-crossing and non-finite ones
// included), then simplification, the simplicity and monotonicity tests,
// the four decompositions, cuts by lines, rays and segments, inflation,
// transformation, cursor moves and erasures by any count, and marching
// squares over iso functions made of circles and planes in any bounds
// (negative and huge ones included), with the tolerance changed between
// calls (0, NaN, large).
// After every call:
//   - nothing but core::Error leaves a call (anything else ends the run);
//   - every polygon answered is a well-formed ring (each vertex's
//     neighbours point back at it, and the walk comes back to its start);
//   - the toolkit is free again (no call is left half done);
//   - each operation kept its promise: the simple decomposition gives
//     simple pieces that together cover what the ring encloses (the points
//     it winds round an odd number of times); the monotone, convex and
//     triangular decompositions of a simple ring give monotone pieces,
//     convex pieces and triangles whose areas add up to the ring's, and
//     nothing for a ring that is not simple; a cursor lands where the count
//     modulo the size puts it, and an erasure takes as many vertices as it
//     is asked to, or all. Areas are compared where they can be measured
//     apart from the toolkit in little time: moderate coordinates, a few
//     dozen vertices, the usual tolerance; the simple pieces are checked for
//     moderate coordinates only (far beyond them the products that decide on
//     which side of an edge a point lies overflow).
//
// The judged rings (JudgedRings.h) are one ring of finite points at most,
// near-repeated, far from the origin or tiny, whose answers are all judged
// apart from the toolkit, exactly where they can be, at any scale and
// place, and asked again to see that no call leaves state behind.

#include "rigid/geom/GeomPoly.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "../FuzzSupport.h"
#include "JudgedRings.h"
#include "ToolkitAnswers.h"
#include "core/Error.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "core/Value.h"
#include "rigid/Config.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/EvenOddArea.h"
#include "support/RingJudge.h"

namespace {

using geompolyfuzz::checkRing;
using geompolyfuzz::dispose;
using geompolyfuzz::gaveUp;
using geompolyfuzz::Points;
using geompolyfuzz::pointsOf;
using geompolyfuzz::take;
using geompolyfuzz::tellRing;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;
using rigid_impl::geom::RI_GeomVert;

// The first byte that chooses the program of calls, and the one that has
// the judged rings grown in the kinds that broke the toolkit at scale
// (JudgedRings.h); any other first byte has them built step by step.
constexpr uint8_t kCallProgram = 0;
constexpr uint8_t kGrownRings = 2;

constexpr int kMaxPoints = 300;
// Rings up to this size have their enclosed area measured apart.
constexpr std::size_t kMeasured = 40;

// Whether the ring's coordinates are moderate: finite and within 1e6.
bool moderate(const Points& ring) {
    return std::all_of(ring.begin(), ring.end(),
                       [](const auto& p) { return std::fabs(p.first) <= 1e6 && std::fabs(p.second) <= 1e6; });
}

double largest(const Points& ring) {
    double m = 0;
    for (const auto& [x, y] : ring) m = std::max({m, std::fabs(x), std::fabs(y)});
    return m;
}

class ToolkitProgram {
public:
    explicit ToolkitProgram(FuzzedDataProvider& in) : _in(in) {}

    void run() {
        for (int step = 0; step < 24 && _in.remaining_bytes() > 0; ++step) {
            try {
                call();
            } catch (const core::Error&) {
                // A refusal is an answer.
            }
            if (rigid_impl::geom::RI_ToolkitGuard::busy()) fuzzsupport::broken("the toolkit was left running");
        }
    }

private:
    double coordinate() {
        switch (_in.ConsumeIntegralInRange<int>(0, 15)) {
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                return std::numeric_limits<double>::infinity();
            case 2:
                return _in.ConsumeFloatingPoint<double>();
            case 3:
                return _in.ConsumeFloatingPointInRange<double>(-1e-6, 1e-6);
            case 4:
                return _in.ConsumeFloatingPointInRange<double>(-100, 100);
            case 5:
                // Quarters within 100: exact, and far apart or close.
                return _in.ConsumeIntegralInRange<int>(-400, 400) * 0.25;
            default:
                return _in.ConsumeIntegralInRange<int>(-8, 8) * 0.5;
        }
    }

    core::Ref<GeomPoly> polygon() {
        auto points = core::make<core::Array>();
        // Mostly small rings; now and then a few hundred vertices.
        const int n =
            _in.ConsumeBool() ? _in.ConsumeIntegralInRange<int>(0, 24) : _in.ConsumeIntegralInRange<int>(0, kMaxPoints);
        for (int i = 0; i < n && _in.remaining_bytes() > 0; ++i) points->push(Vec2::get(coordinate(), coordinate()));
        return core::make<GeomPoly>(core::Value(points));
    }

    static void checkList(const core::Ref<GeomPolyList>& list) {
        auto pieces = take(list);
        dispose(pieces);
    }

    static double areaSum(const std::vector<core::Ref<GeomPoly>>& pieces) {
        double sum = 0;
        for (const auto& p : pieces) sum += p->area();
        return sum;
    }

    // The tolerance in force counts as the usual one (rounding only).
    static bool usualTolerance() {
        const double e = rigid::Config::epsilon;
        return !(e > 1e-8);
    }

    void simpleDecomposition() {
        const Points ring = pointsOf(_poly->ri_inner->vertices);
        gaveUp = false;
        auto pieces = take(_poly->simpleDecomposition());
        // Coordinates beyond moderate ones overflow the products that decide
        // which side of an edge a point lies on: no promise holds there.
        if (!gaveUp && moderate(ring)) {
            for (const auto& p : pieces) {
                if (p->size() < 3 || !p->isSimple()) {
                    tellRing("ring", ring);
                    tellRing("piece", pointsOf(p->ri_inner->vertices));
                    fuzzsupport::broken("a piece of the simple decomposition is not simple");
                }
            }
            if (ring.size() >= 3 && ring.size() <= kMeasured) {
                const double enclosed = testsupport::evenOddArea(ring);
                const double scale = largest(ring);
                const double tolerance =
                    1e-6 * (1 + enclosed) + 1e-8 * static_cast<double>(ring.size()) * scale * scale;
                if (!(std::fabs(areaSum(pieces) - enclosed) <= tolerance)) {
                    tellRing("ring", ring);
                    fuzzsupport::broken("the simple pieces do not cover what the ring encloses");
                }
            }
        }
        dispose(pieces);
    }

    // The decompositions that sweep the ring: nothing for a ring that is
    // not simple; for a simple one, pieces of the promised kind whose areas
    // add up to the ring's.
    enum class Swept { monotone, convex, triangles };
    void checkSwept(Swept kind, const core::Ref<GeomPolyList>& list) {
        auto pieces = take(list);
        const Points ring = pointsOf(_poly->ri_inner->vertices);
        const bool simple = _poly->isSimple();
        if (ring.size() >= 3 && !pieces.empty() && !simple && moderate(ring)) {
            tellRing("ring", ring);
            fuzzsupport::broken("pieces of a ring that is not simple");
        }
        if (simple && ring.size() >= 3 && moderate(ring) && usualTolerance()) {
            for (const auto& p : pieces) {
                if (kind == Swept::monotone && !p->isMonotone()) {
                    tellRing("ring", ring);
                    tellRing("piece", pointsOf(p->ri_inner->vertices));
                    fuzzsupport::broken("a monotone piece is not monotone");
                }
                if (kind == Swept::convex && !p->isConvex()) {
                    tellRing("ring", ring);
                    tellRing("piece", pointsOf(p->ri_inner->vertices));
                    fuzzsupport::broken("a convex piece is not convex");
                }
                if (kind == Swept::triangles && p->size() != 3)
                    fuzzsupport::broken("a triangle has not three vertices");
            }
            const double area = _poly->area();
            const double tolerance = 1e-6 * (1 + area) + 1e-7 * static_cast<double>(ring.size()) * largest(ring);
            if (!(std::fabs(areaSum(pieces) - area) <= tolerance))
                fuzzsupport::broken("the pieces' areas do not add up to the ring's");
        }
        dispose(pieces);
    }

    // A cursor move by any count lands where the count modulo the size puts
    // it; an erasure takes min(|count|, size) vertices.
    void cursor() {
        const int32_t count = _in.ConsumeIntegral<int32_t>();
        const int op = _in.ConsumeIntegralInRange<int>(0, 2);
        const int32_t size = _poly->size();
        RI_GeomVert* expected = _poly->ri_inner->vertices;
        if (op < 2 && size > 0) {
            const int64_t steps = op == 0 ? count : -static_cast<int64_t>(count);
            const int64_t forward = ((steps % size) + size) % size;
            for (int64_t i = 0; i < forward; ++i) expected = expected->next;
        }
        if (op == 0) {
            (void)_poly->skipForward(count);
        } else if (op == 1) {
            (void)_poly->skipBackwards(count);
        } else {
            (void)_poly->erase(count);
            const int64_t taken = std::min<int64_t>(size, count < 0 ? -static_cast<int64_t>(count) : count);
            if (_poly->size() != size - taken) fuzzsupport::broken("an erasure took the wrong number of vertices");
            return;
        }
        if (_poly->ri_inner->vertices != expected) fuzzsupport::broken("a cursor landed off count modulo size");
        checkRing(_poly);
    }

    void call() {
        if (!_poly || _in.ConsumeBool()) _poly = polygon();
        switch (_in.ConsumeIntegralInRange<int>(0, 13)) {
            case 0:
                (void)_poly->isSimple();
                (void)_poly->isMonotone();
                break;
            case 1:
                checkRing(_poly->simplify(coordinate()));
                break;
            case 2:
                simpleDecomposition();
                break;
            case 3:
                checkSwept(Swept::monotone, _poly->monotoneDecomposition());
                break;
            case 4:
                checkSwept(Swept::convex, _poly->convexDecomposition(_in.ConsumeBool()));
                break;
            case 5:
                checkSwept(Swept::triangles, _poly->triangularDecomposition(_in.ConsumeBool()));
                break;
            case 6: {
                auto a = Vec2::weak(coordinate(), coordinate());
                auto b = Vec2::weak(coordinate(), coordinate());
                checkList(_poly->cut(a, b, _in.ConsumeBool(), _in.ConsumeBool()));
                break;
            }
            case 7:
                checkRing(_poly->inflate(coordinate()));
                break;
            case 8:
                checkRing(_poly->transform(core::make<rigid::geom::Mat23>(coordinate(), coordinate(), coordinate(),
                                                                          coordinate(), coordinate(), coordinate())));
                break;
            case 9:
                marching();
                break;
            case 10: {
                static const double tolerances[] = {1e-8, 0, std::numeric_limits<double>::quiet_NaN(), 1e-3, 1};
                rigid::Config::epsilon = tolerances[_in.ConsumeIntegralInRange<int>(0, 4)];
                break;
            }
            case 11:
                cursor();
                break;
            case 12: {
                // The simple pieces given on to the convex decomposition.
                auto pieces = take(_poly->simpleDecomposition());
                if (!pieces.empty()) _poly = pieces[_in.ConsumeIntegralInRange<std::size_t>(0, pieces.size() - 1)];
                checkSwept(Swept::convex, _poly->convexDecomposition());
                dispose(pieces);
                _poly = nullptr;
                break;
            }
            default: {
                // The pieces of one call given to another.
                auto pieces = _poly->convexDecomposition();
                if (!pieces->empty()) _poly = pieces->at(0)->copy();
                checkList(pieces);
                break;
            }
        }
    }

    // A side of the marching region: small, negative, huge or not a number.
    // Valid regions stay small enough to trace in little time; huge ones
    // are refused by the run.
    double side() {
        switch (_in.ConsumeIntegralInRange<int>(0, 7)) {
            case 0:
                return -_in.ConsumeIntegralInRange<int>(0, 1 << 20);
            case 1:
                return std::ldexp(1.0, _in.ConsumeIntegralInRange<int>(27, 1023));
            case 2:
                return _in.ConsumeBool() ? std::numeric_limits<double>::quiet_NaN()
                                         : std::numeric_limits<double>::infinity();
            case 3:
                return _in.ConsumeFloatingPointInRange<double>(-64, 64);
            default:
                return _in.ConsumeIntegralInRange<int>(0, 12);
        }
    }

    // Sub-grids of `step` along `length`, a part one counting as one; 0 when
    // the quotient is not a positive finite number.
    static double subgrids(double length, double step) {
        const double n = length / step;
        if (!(n > 0) || !std::isfinite(n)) return 0;
        return std::ceil(n);
    }

    void marching() {
        struct Circle {
            double x, y, r;
        };
        std::vector<Circle> circles;
        const int count = _in.ConsumeIntegralInRange<int>(0, 4);
        for (int i = 0; i < count; ++i) circles.push_back({coordinate(), coordinate(), coordinate()});
        const double tilt = coordinate();
        auto iso = [circles, tilt](double x, double y) {
            double f = tilt * (x - y) + 0.25;
            for (const Circle& c : circles) f = std::min(f, std::hypot(x - c.x, y - c.y) - c.r);
            return f;
        };
        const double x0 = coordinate();
        const double y0 = coordinate();
        const double width = side();
        const double height = side();
        auto bounds = core::make<rigid::geom::AABB>(x0, y0, width, height);
        auto cell =
            Vec2::weak(_in.ConsumeIntegralInRange<int>(1, 8) * 0.25, _in.ConsumeIntegralInRange<int>(1, 8) * 0.25);
        core::Ref<Vec2> subgrid = nullptr;
        if (_in.ConsumeBool()) {
            subgrid = _in.ConsumeBool() ? Vec2::weak(coordinate(), coordinate())
                                        : Vec2::weak(_in.ConsumeIntegralInRange<int>(1, 8) * 0.25,
                                                     _in.ConsumeIntegralInRange<int>(1, 8) * 0.25);
        }
        if (subgrid) {
            // Many valid sub-grids take long without telling anything new.
            const double columns = subgrids(width, subgrid->get_x());
            const double rows = subgrids(height, subgrid->get_y());
            if (columns <= 1048576 && rows <= 1048576 && columns * rows > 4096) return;
        }
        checkList(rigid::geom::MarchingSquares::run(iso, bounds, cell, _in.ConsumeIntegralInRange<int>(-1, 4), subgrid,
                                                    _in.ConsumeBool()));
    }

    FuzzedDataProvider& _in;
    core::Ref<GeomPoly> _poly;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    static const bool ready = [] {
        // Quiet as well, but heard: a line that tells of work given up.
        core::setTraceOutput([](std::string_view line) {
            ++geompolyfuzz::traceLines;
            gaveUp = gaveUp || line.find("gave up") != std::string_view::npos;
        });
        // A judge that is wrong would find faults that are not there, or
        // miss those that are: it answers rings known by hand first.
        if (const char* wrong = ringjudge::selfCheckFailure()) {
            std::fprintf(stderr, "fuzz: the ring judge is wrong on %s\n", wrong);
            fuzzsupport::broken("the ring judge failed its own check");
        }
        return true;
    }();
    (void)ready;
    if (size > 0) {
        if (data[0] == kCallProgram) {
            FuzzedDataProvider in(data + 1, size - 1);
            ToolkitProgram(in).run();
        } else {
            geompolyfuzz::JudgedRings(data + 1, size - 1, data[0] == kGrownRings).run();
        }
    }
    // Each program starts from a fresh engine (pools, counters, tolerance).
    rigid::Config::epsilon = 1e-8;
    rigid_impl::util::RI_Context::reset();
    return 0;
}
