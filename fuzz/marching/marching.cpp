// Marching squares over small fields, and its outlines handed on to the
// polygon toolkit as the engine's users hand them.
//
// The iso function is the bilinear interpolation of a few node values laid
// out on cells of a binary or a decimal size (1 beyond the nodes, or another
// outside value); with a decimal size the samples at the nodes come a
// rounding error off the node values. The node values are often at the
// level (0, -0) or a hair from it on either side (2^-52, 1e-15, the least
// subnormal, ...). The run takes every quality from 0 to 3, combines or not,
// over the field with a margin or without one, now and then in sub-grids.
//
// Bytes, read in order (0 once they run out):
//   columns, rows of nodes; cell width, cell height (kCellSizes); flags
//   (bit 0 combine, bits 1-2 quality, bits 3-4 outside value, bit 5
//   sub-grids); the field's corner (kOrigins), margins before and after in
//   x and y (kMargins); one byte per node (nodeValue); two sub-grid sizes
//   when the flag asks for them; four bytes that place a cut's line.
//
// Checks:
//   - nothing but core::Error leaves a call;
//   - every outline is a well-formed ring of three vertices or more;
//   - the joined outlines enclose what the cells' own polygons do: the run
//     combined and the run not combined give the same area;
//   - each outline, as users give it to the toolkit: its simple
//     decomposition gives simple pieces that cover its even-odd area; the
//     monotone, convex and triangular decompositions of each simple piece
//     give pieces of their kind that cover it; a cut along a line gives
//     well-formed simple pieces.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "../FuzzSupport.h"
#include "../geompoly/ToolkitAnswers.h"
#include "core/Error.h"
#include "core/Record.h"
#include "rigid/Config.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/MarchingSquares.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/RingJudge.h"

namespace {

using geompolyfuzz::Points;
using geompolyfuzz::pointsOf;
using geompolyfuzz::take;
using geompolyfuzz::tellRing;
using rigid::geom::GeomPoly;
using rigid::geom::GeomPolyList;
using rigid::geom::MarchingSquares;
using rigid::geom::Vec2;

constexpr double kCellSizes[] = {1, 0.5, 0.25, 0.7, 0.1, 0.3, 0.2, 1.1, 0.35, 3};
constexpr double kOrigins[] = {0, 0.1, -0.7, 0.35, 3, -1};
constexpr double kMargins[] = {0, 1, 2, 0.5, 0.3};
constexpr double kOutside[] = {1, -1, 0, -0x1p-52};
// Node values at the level and a hair around it.
const double kLevel[] = {0,
                         -0.0,
                         0x1p-52,
                         -0x1p-52,
                         0x1p-53,
                         -0x1p-53,
                         1e-15,
                         -1e-15,
                         std::numeric_limits<double>::denorm_min(),
                         -std::numeric_limits<double>::denorm_min(),
                         1e-300,
                         -1e-300,
                         1,
                         -1,
                         0.5,
                         -0.5};

class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    uint8_t next() { return _at < _size ? _data[_at++] : 0; }
    template <class T, std::size_t N>
    T pick(const T (&table)[N]) {
        return table[next() % N];
    }
    double raw() {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | next();
        double d;
        static_assert(sizeof d == sizeof bits);
        __builtin_memcpy(&d, &bits, sizeof d);
        return std::isfinite(d) ? std::clamp(d, -4.0, 4.0) : 0.0;
    }

private:
    const uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

// A node's value: one at or near the level, a raw double (within 4), or a
// multiple of 1/32 within 4.
double nodeValue(Bytes& in) {
    const uint8_t b = in.next();
    constexpr std::size_t kLevels = sizeof kLevel / sizeof kLevel[0];
    if (b < kLevels) return kLevel[b];
    if (b == kLevels) return in.raw();
    return (static_cast<double>(b) - 140) / 32;
}

struct Field {
    int columns = 2, rows = 2;
    double cw = 1, ch = 1, ox = 0, oy = 0, outside = 1;
    std::vector<double> nodes;

    double operator()(double x, double y) const {
        const double u = (x - ox) / cw, v = (y - oy) / ch;
        const double w = columns - 1, h = rows - 1;
        if (!(u >= 0 && u <= w && v >= 0 && v <= h)) return outside;
        const double i = std::min(std::floor(u), w - 1), j = std::min(std::floor(v), h - 1);
        auto at = [this](double a, double b) {
            return nodes[static_cast<std::size_t>(b) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(a)];
        };
        const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * (u - i);
        const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * (u - i);
        return top + (bottom - top) * (v - j);
    }
};

double areaOf(const Points& ring) {
    return static_cast<double>(ringjudge::signedArea(ring, ringjudge::Frame::of(ring)));
}

double toleranceOf(const Points& ring, std::size_t vertices) {
    return static_cast<double>(ringjudge::areaTolerance(ringjudge::Scale::of(ring), vertices));
}

// The outlines of one run, each checked to be a well-formed ring.
std::vector<core::Ref<GeomPoly>> outlines(const Field& field, const core::Ref<rigid::geom::AABB>& bounds,
                                          int32_t quality, const core::Ref<Vec2>& subgrid, bool combine) {
    auto list = MarchingSquares::run(field, bounds, Vec2::weak(field.cw, field.ch), quality,
                                     subgrid ? Vec2::weak(subgrid->get_x(), subgrid->get_y()) : nullptr, combine);
    auto rings = take(list);
    for (const auto& p : rings) {
        if (p->size() < 3) fuzzsupport::broken("an outline of fewer than three vertices");
    }
    return rings;
}

double areaSum(const std::vector<core::Ref<GeomPoly>>& rings) {
    double sum = 0;
    for (const auto& p : rings) sum += std::fabs(areaOf(pointsOf(p->ri_inner->vertices)));
    return sum;
}

// The monotone, convex and triangular pieces of a simple ring: of their
// kind, covering it.
void sweptPieces(const core::Ref<GeomPoly>& piece, const Points& ring) {
    const double area = std::fabs(areaOf(ring));
    for (int kind = 0; kind < 3; ++kind) {
        auto pieces = take(kind == 0   ? piece->monotoneDecomposition()
                           : kind == 1 ? piece->convexDecomposition(true)
                                       : piece->triangularDecomposition(false));
        double sum = 0;
        std::size_t vertices = ring.size();
        for (const auto& p : pieces) {
            const Points q = pointsOf(p->ri_inner->vertices);
            const bool kept = kind == 0   ? ringjudge::monotone(q)
                              : kind == 1 ? ringjudge::turnsLeftOnly(q) && ringjudge::monotone(q)
                                          : q.size() == 3;
            if (!kept || ringjudge::shape(q) != ringjudge::Shape::simple) {
                tellRing("ring", ring);
                tellRing("piece", q);
                fuzzsupport::broken(kind == 0   ? "a monotone piece is not monotone and simple"
                                    : kind == 1 ? "a convex piece is not convex and simple"
                                                : "a triangle is not a simple triangle");
            }
            sum += std::fabs(areaOf(q));
            vertices += q.size();
        }
        if (!(std::fabs(sum - area) <= toleranceOf(ring, vertices))) {
            tellRing("ring", ring);
            fuzzsupport::broken("the swept pieces do not cover the simple piece");
        }
        geompolyfuzz::dispose(pieces);
    }
}

// One outline given to the toolkit.
void handOn(const core::Ref<GeomPoly>& outline, Bytes& in) {
    const Points ring = pointsOf(outline->ri_inner->vertices);
    auto pieces = take(outline->simpleDecomposition());
    double sum = 0;
    std::size_t vertices = ring.size();
    for (const auto& p : pieces) {
        const Points q = pointsOf(p->ri_inner->vertices);
        if (q.size() < 3 || ringjudge::shape(q) != ringjudge::Shape::simple || !p->isSimple()) {
            tellRing("outline", ring);
            tellRing("piece", q);
            fuzzsupport::broken("a piece of an outline's simple decomposition is not simple");
        }
        sum += std::fabs(areaOf(q));
        vertices += q.size();
        sweptPieces(p, q);
    }
    const double enclosed = static_cast<double>(ringjudge::evenOddArea(ring, ringjudge::Frame::of(ring)));
    if (!(std::fabs(sum - enclosed) <= toleranceOf(ring, vertices))) {
        tellRing("outline", ring);
        fuzzsupport::broken("an outline's simple pieces do not cover what it encloses");
    }
    geompolyfuzz::dispose(pieces);
    // A cut along a line through two points of the outline's box.
    double minX = ring[0].first, maxX = minX, minY = ring[0].second, maxY = minY;
    for (const auto& [x, y] : ring) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    auto place = [](double lo, double hi, uint8_t b) { return lo + (hi - lo) * (b / 255.0); };
    const double ax = place(minX, maxX, in.next()), ay = place(minY, maxY, in.next());
    const double bx = place(minX, maxX, in.next()), by = place(minY, maxY, in.next());
    if (ax == bx && ay == by) return;
    auto cut = take(outline->cut(Vec2::weak(ax, ay), Vec2::weak(bx, by)));
    for (const auto& p : cut) {
        const Points q = pointsOf(p->ri_inner->vertices);
        if (q.size() < 3 || ringjudge::shape(q) != ringjudge::Shape::simple) {
            tellRing("outline", ring);
            tellRing("piece", q);
            fuzzsupport::broken("a piece of a cut outline is not simple");
        }
    }
    geompolyfuzz::dispose(cut);
}

void runField(Bytes& in) {
    Field field;
    field.columns = 2 + in.next() % 5;
    field.rows = 2 + in.next() % 4;
    field.cw = in.pick(kCellSizes);
    field.ch = in.pick(kCellSizes);
    const uint8_t flags = in.next();
    const bool combine = flags & 1;
    const int32_t quality = (flags >> 1) & 3;
    field.outside = kOutside[(flags >> 3) & 3];
    field.ox = in.pick(kOrigins);
    field.oy = in.pick(kOrigins);
    const double before[2] = {in.pick(kMargins), in.pick(kMargins)};
    const double after[2] = {in.pick(kMargins), in.pick(kMargins)};
    for (int i = 0; i < field.columns * field.rows; ++i) field.nodes.push_back(nodeValue(in));
    core::Ref<Vec2> subgrid;
    if (flags & 32)
        subgrid = Vec2::get(in.pick(kCellSizes) * (1 + in.next() % 4), in.pick(kCellSizes) * (1 + in.next() % 4));
    const double x0 = field.ox - before[0] * field.cw, y0 = field.oy - before[1] * field.ch;
    const double x1 = field.ox + (field.columns - 1 + after[0]) * field.cw;
    const double y1 = field.oy + (field.rows - 1 + after[1]) * field.ch;
    auto bounds = core::make<rigid::geom::AABB>(x0, y0, x1 - x0, y1 - y0);

    auto rings = outlines(field, bounds, quality, subgrid, combine);
    auto other = outlines(field, bounds, quality, subgrid, !combine);
    // The cells' own polygons each left out below the area rule, against
    // joined rings left out below it: at most one rule's area a cell.
    const double cells = std::ceil((x1 - x0) / field.cw + 1) * std::ceil((y1 - y0) / field.ch + 1);
    const double slack = 2 * cells * rigid::Config::epsilon + 1e-9 * (x1 - x0) * (y1 - y0);
    if (!(std::fabs(areaSum(rings) - areaSum(other)) <= slack)) {
        for (const auto& p : combine ? rings : other) tellRing("joined", pointsOf(p->ri_inner->vertices));
        fuzzsupport::broken("the joined outlines do not enclose what the cells' polygons do");
    }
    for (const auto& p : rings) {
        handOn(p, in);
        if (rigid_impl::geom::RI_ToolkitGuard::busy()) fuzzsupport::broken("the toolkit was left running");
    }
    geompolyfuzz::dispose(rings);
    geompolyfuzz::dispose(other);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    Bytes in(data, size);
    try {
        runField(in);
    } catch (const core::Error&) {
        // A refusal is an answer.
    }
    rigid_impl::util::RI_Context::reset();
    return 0;
}
