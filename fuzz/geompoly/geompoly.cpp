// The editable polygon's toolkit driven by a program of calls read from the
// bytes: polygons from any vertices (repeated, collinear, self-crossing and
// non-finite ones included), then simplification, the simplicity and
// monotonicity tests, the four decompositions, cuts by lines, rays and
// segments, inflation, transformation and marching squares over iso
// functions made of circles and planes, with the tolerance changed between
// calls (0, NaN, large).
// After every call:
//   - nothing but core::Error leaves a call (anything else ends the run);
//   - every polygon answered is a well-formed ring (each vertex's
//     neighbours point back at it, and the walk comes back to its start);
//   - the toolkit is free again (no call is left half done).

#include "rigid/geom/GeomPoly.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "../FuzzSupport.h"
#include "core/Error.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/Config.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"
#include "rigid_impl/util/RI_Context.h"

namespace {

using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::Vec2;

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
            default:
                return _in.ConsumeIntegralInRange<int>(-8, 8) * 0.5;
        }
    }

    core::Ref<GeomPoly> polygon() {
        auto points = core::make<core::Array>();
        const int n = _in.ConsumeIntegralInRange<int>(0, 24);
        for (int i = 0; i < n; ++i) points->push(Vec2::get(coordinate(), coordinate()));
        return core::make<GeomPoly>(core::Value(points));
    }

    static void checkRing(const core::Ref<GeomPoly>& p) {
        const auto* start = p->ri_inner->vertices;
        if (!start) return;
        const auto* v = start;
        for (int steps = 0;; ++steps) {
            if (!v->next || !v->prev || v->next->prev != v || v->prev->next != v) fuzzsupport::broken("a broken ring");
            v = v->next;
            if (v == start) return;
            if (steps > 1 << 20) fuzzsupport::broken("a ring that does not close");
        }
    }

    static void checkList(const core::Ref<GeomPolyList>& list) {
        while (!list->empty()) {
            core::Ref<GeomPoly> p = list->shift();
            checkRing(p);
            p->dispose();
        }
    }

    // The decompositions that sweep the ring give nothing for a ring that is
    // not simple.
    void checkSwept(const core::Ref<GeomPolyList>& list) {
        if (_poly->size() >= 3 && !list->empty() && !_poly->isSimple())
            fuzzsupport::broken("pieces of a ring that is not simple");
        checkList(list);
    }

    void call() {
        if (!_poly || _in.ConsumeBool()) _poly = polygon();
        switch (_in.ConsumeIntegralInRange<int>(0, 12)) {
            case 0:
                (void)_poly->isSimple();
                (void)_poly->isMonotone();
                break;
            case 1:
                checkRing(_poly->simplify(coordinate()));
                break;
            case 2:
                checkList(_poly->simpleDecomposition());
                break;
            case 3:
                checkSwept(_poly->monotoneDecomposition());
                break;
            case 4:
                checkSwept(_poly->convexDecomposition(_in.ConsumeBool()));
                break;
            case 5:
                checkSwept(_poly->triangularDecomposition(_in.ConsumeBool()));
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
            default: {
                // The pieces of one call given to another.
                auto pieces = _poly->convexDecomposition();
                if (!pieces->empty()) _poly = pieces->at(0)->copy();
                checkList(pieces);
                break;
            }
        }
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
        auto bounds = core::make<rigid::geom::AABB>(x0, y0, _in.ConsumeIntegralInRange<int>(0, 12),
                                                    _in.ConsumeIntegralInRange<int>(0, 12));
        auto cell =
            Vec2::weak(_in.ConsumeIntegralInRange<int>(1, 8) * 0.25, _in.ConsumeIntegralInRange<int>(1, 8) * 0.25);
        core::Ref<Vec2> subgrid = _in.ConsumeBool() ? Vec2::weak(coordinate(), coordinate()) : nullptr;
        checkList(rigid::geom::MarchingSquares::run(iso, bounds, cell, _in.ConsumeIntegralInRange<int>(-1, 4), subgrid,
                                                    _in.ConsumeBool()));
    }

    FuzzedDataProvider& _in;
    core::Ref<GeomPoly> _poly;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    {
        FuzzedDataProvider in(data, size);
        ToolkitProgram(in).run();
    }
    // Each program starts from a fresh engine (pools, counters, tolerance).
    rigid::Config::epsilon = 1e-8;
    rigid_impl::util::RI_Context::reset();
    return 0;
}
