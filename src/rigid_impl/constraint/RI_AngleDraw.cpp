/*
 * Turns angles and radii into circles, lines and quadratic curves for a debug drawer. Both spiral
 * routines first put their ends in ascending order, choose a bounded number of pieces, and then
 * walk the span computing a point and its tangent at each step. A helper joins successive points,
 * so it must be given a start before its first piece. The spring differs from the plain spiral in
 * the sine wave on its radius and in a stricter rule for when a piece may be curved.
 */
#include "rigid_impl/constraint/RI_AngleDraw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "rigid/Config.h"
#include "rigid/geom/Vec2.h"
#include "rigid/util/Debug.h"

namespace rigid_impl::constraint {

using rigid::geom::Vec2;

namespace {

constexpr double kAngleDrawPi = 3.141592653589793;

// The pieces of one spiral: each runs from the last point and tangent to
// the next, as a line or as a quadratic curve whose control point is where
// the two tangents meet. Three pooled vectors serve every piece.
class SpiralPieces {
public:
    SpiralPieces(rigid::util::Debug* g, int32_t colour, bool spring)
        : g(g), colour(colour), spring(spring), p0(Vec2::get()), ctrl(Vec2::get()), p1(Vec2::get()) {}
    // The three vectors came from the pool in the constructor and go back here, so the helper must
    // outlive the last draw call that uses them.
    ~SpiralPieces() {
        p0->dispose();
        ctrl->dispose();
        p1->dispose();
    }
    void start(double x, double y, double tx, double ty) {
        x0 = x;
        y0 = y;
        t0x = tx;
        t0y = ty;
    }
    void to(double x, double y, double tx, double ty) {
        p0->setxy(x0, y0);
        p1->setxy(x, y);
        // The cross product of the two tangents, near zero when they are parallel and have no
        // usable meeting point. Testing it first also keeps the division below away from zero.
        const double det = t0x * ty - t0y * tx;
        const double dot = t0x * tx + t0y * ty;
        bool straight = det * det < rigid::Config::epsilon;
        if (spring && (dot <= 0 || dot > 0.999)) straight = true;
        double t = 0;
        if (!straight) {
            // Solves for how far along the first tangent the second tangent's line is met. From
            // (0,0) heading (1,0) to (1,1) heading (0,1), det is 1 and t is 1, so the control
            // point is (1,0). A t of zero or less lies behind the start and would bend the curve
            // backwards, so a line is drawn.
            t = ((x - x0) * ty - (y - y0) * tx) / det;
            straight = t <= 0;
        }
        if (straight) {
            g->drawLine(p0, p1, colour);
        } else {
            ctrl->setxy(x0 + t * t0x, y0 + t * t0y);
            g->drawCurve(p0, ctrl, p1, colour);
        }
        // The end becomes the next start, which keeps neighbouring pieces joined without the
        // caller repeating a point.
        start(x, y, tx, ty);
    }

private:
    rigid::util::Debug* g;
    int32_t colour;
    bool spring;
    core::Ref<Vec2> p0, ctrl, p1;
    double x0 = 0, y0 = 0, t0x = 0, t0y = 0;
};

// Puts the ends in ascending order in the caller's own variables, swapping the radii along with
// the angles so that each radius stays with its angle. Equal angles are refused because the
// callers divide by or step over the span.
bool spiralDrawable(double& a, double& b, double& ra, double& rb) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(ra) || !std::isfinite(rb)) return false;
    if (b < a) {
        std::swap(a, b);
        std::swap(ra, rb);
    }
    return a != b;
}

// The cap is applied while the count is still a double, so a huge span cannot overflow the integer
// conversion. A span of 2 over pieces of about 0.785 gives 2.55, hence 3 pieces.
int32_t spiralPieces(double count) {
    return static_cast<int32_t>(std::min(std::ceil(count), static_cast<double>(RI_AngleDraw::kMaxPieces)));
}

}  // namespace

void RI_AngleDraw::indicator(rigid::util::Debug* g, const core::Ref<Vec2>& position, double angle, double radius,
                             int32_t colour) {
    g->drawFilledCircle(
        Vec2::weak(position->get_x() + radius * std::cos(angle), position->get_y() + radius * std::sin(angle)), 2.0,
        colour);
}

void RI_AngleDraw::drawSpiral(rigid::util::Debug* g, const core::Ref<Vec2>& centre, double a, double b, double ra,
                              double rb, int32_t colour) {
    if (!spiralDrawable(a, b, ra, rb)) return;
    const double dr = rb - ra;
    const double da = b - a;
    const int32_t n = spiralPieces(da / maxarc);
    const double cx = centre->get_x();
    const double cy = centre->get_y();
    SpiralPieces pieces(g, colour, false);
    double th = a;
    double rho = ra;
    auto point = [&](bool first) {
        const double c = std::cos(th);
        const double s = std::sin(th);
        const double x = cx + rho * c;
        const double y = cy + rho * s;
        // The tangent is the derivative of the point as the whole span runs from 0 to 1: the
        // radius changes by `dr` and the angle by `da`, which gives the radial and the turning
        // term.
        const double tx = dr * c - rho * da * s;
        const double ty = rho * da * c + dr * s;
        if (first)
            pieces.start(x, y, tx, ty);
        else
            pieces.to(x, y, tx, ty);
    };
    point(true);
    for (int32_t i = 0; i < n; ++i) {
        rho += dr / n;
        th += da / n;
        point(false);
    }
}

void RI_AngleDraw::drawSpiralSpring(rigid::util::Debug* g, const core::Ref<Vec2>& centre, double a, double b, double ra,
                                    double rb, int32_t colour, int32_t coils) {
    if (!spiralDrawable(a, b, ra, rb)) return;
    const double dr = rb - ra;
    const double da = b - a;
    // The radius gained over one full turn. It sizes the wave, so a spring whose radius does not
    // change has no wave.
    const double w = std::abs(2 * kAngleDrawPi * dr / da);
    const double k = coils;
    // At least four pieces per coil, so that the wave keeps its shape on a short span. With 4
    // coils, a span of 1 gives max(16, 4) = 16 pieces, and a span of 5 gives max(16, 20) = 20.
    const int32_t n = std::max(std::min(4 * coils, kMaxPieces), spiralPieces(3 * da / maxarc));
    const double cx = centre->get_x();
    const double cy = centre->get_y();
    SpiralPieces pieces(g, colour, true);
    double th = a;
    auto point = [&](double u, bool first) {
        const double wave = 2 * kAngleDrawPi * k * u;
        // The sine is zero at u = 0 and, for a whole number of coils, at u = 1, so the spring
        // still begins at `ra` and ends at `rb`. The next line is its derivative and must change
        // with it.
        const double rho = ra + dr * u + 0.75 * w * std::sin(wave);
        const double drho = dr + 1.5 * kAngleDrawPi * k * w * std::cos(wave);
        const double c = std::cos(th);
        const double s = std::sin(th);
        const double tx = drho * c - rho * da * s;
        const double ty = drho * s + rho * da * c;
        if (first)
            pieces.start(cx + rho * c, cy + rho * s, tx, ty);
        else
            pieces.to(cx + rho * c, cy + rho * s, tx, ty);
    };
    point(0, true);
    for (int32_t i = 1; i <= n; ++i) {
        th += da / n;
        point(i * (1.0 / n), false);
    }
}

}  // namespace rigid_impl::constraint
