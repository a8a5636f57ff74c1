// How the vector-shape debug drawer shows one arbiter: a collision as its
// contact points and its normal, a fluid overlap as a dot at the centre of
// the overlap, a sensor overlap as a line between the two shapes' centres.
// The contacts and the normal are read as the public views show them (only
// contacts in use, the normal from the shape with the smaller id), straight
// from the records, so drawing makes no view objects.

#include "core/Error.h"
#include "rigid/util/DebugSurface.h"
#include "rigid/util/ShapeDebug.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/geom/RI_Mat23.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_ShapeDebug.h"

namespace rigid_impl::util {

namespace shape_debug_arbiter {

// 70 % of a hue (each channel's target 0 or 178.5, that is 0.7 x 255) and
// 30 % of the inverted background, so the marks stand out on any background.
int32_t arbiterColour(int32_t background, double red, double green, double blue) {
    const auto inverted = static_cast<uint32_t>(~background);
    auto channel = [inverted](int shift, double target) {
        return static_cast<int32_t>(((inverted >> shift) & 0xFF) * 0.30000000000000004 + target) << shift;
    };
    return channel(16, red) | channel(8, green) | channel(0, blue);
}

// 30 % of the background and 70 % of its inverse: a grey that shows on it.
int32_t normalColour(int32_t background) {
    const auto bg = static_cast<uint32_t>(background);
    auto channel = [bg](int shift) {
        const uint32_t g = (bg >> shift) & 0xFF, v = (~bg >> shift) & 0xFF;
        return static_cast<int32_t>(g * 0.30000000000000004 + v * 0.7) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

struct ArbiterPen {
    rigid::util::DebugSurface& g;
    double thickness;
    const geom::RI_Mat23* xf;

    struct Point {
        double x, y;
    };
    Point map(double x, double y) const {
        if (!xf) return {x, y};
        return {x * xf->a + y * xf->b + xf->tx, x * xf->c + y * xf->d + xf->ty};
    }
    Point mapVector(double x, double y) const {
        if (!xf) return {x, y};
        return {x * xf->a + y * xf->b, x * xf->c + y * xf->d};
    }
    void line(int32_t colour) const { g.lineStyle(thickness, 0xFF000000u | static_cast<uint32_t>(colour), 1.0); }
    void segment(Point from, Point to) const {
        const Point a = map(from.x, from.y), b = map(to.x, to.y);
        g.moveTo(a.x, a.y);
        g.lineTo(b.x, b.y);
    }
};

}  // namespace shape_debug_arbiter

using namespace shape_debug_arbiter;

void RI_ShapeDebug::draw_arbiter(dynamics::RI_Arbiter* arbiter, geom::RI_Mat23* xf, double, bool xnull) {
    const rigid::util::Debug& o = *outer;
    const ArbiterPen pen{*graphics, outer_zn ? outer_zn->thickness : 0.1, xnull ? nullptr : xf};
    using Point = ArbiterPen::Point;
    if (arbiter->type == dynamics::RI_Arbiter::FLUID) {
        if (!o.drawFluidArbiters) return;
        pen.line(arbiterColour(bg_col, 0, 0, 178.5));
        const dynamics::RI_FluidArbiter& fluid = *arbiter->fluidarb;
        const Point c = pen.map(fluid.centroidx, fluid.centroidy);
        graphics->drawCircle(c.x, c.y, 0.75);
        return;
    }
    if (arbiter->type == dynamics::RI_Arbiter::SENSOR) {
        if (!o.drawSensorArbiters) return;
        pen.line(arbiterColour(bg_col, 0, 178.5, 0));
        shape::RI_Shape* s1 = arbiter->ws1->id <= arbiter->ws2->id ? arbiter->ws1 : arbiter->ws2;
        shape::RI_Shape* s2 = s1 == arbiter->ws1 ? arbiter->ws2 : arbiter->ws1;
        s1->validate_worldCOM();
        s2->validate_worldCOM();
        pen.segment({s1->worldCOMx, s1->worldCOMy}, {s2->worldCOMx, s2->worldCOMy});
        return;
    }
    if (!o.drawCollisionArbiters) return;
    const dynamics::RI_ColArbiter& col = *arbiter->colarb;
    const dynamics::RI_Contact* shown[2] = {nullptr, nullptr};
    int32_t k = 0;
    for (const dynamics::RI_Contact* c = col.contacts->begin(); c; c = c->next.get()) {
        if (c->inactiveme()) continue;
        if (k < 2) shown[k] = c;
        ++k;
    }
    if (k == 0) return;
    if (col.cleared) throw core::Error("Error: Arbiter not currently in use");
    // The normal points from the shape with the smaller id to the other.
    const bool flip = col.ws1->id > col.ws2->id;
    const double nx = flip ? -col.nx : col.nx, ny = flip ? -col.ny : col.ny;
    Point centre;
    if (k == 2) {
        const Point p0{shown[0]->px, shown[0]->py}, p1{shown[1]->px, shown[1]->py};
        const double tx = -ny, ty = nx;
        // Two segments, one on each side of the contact line at 0.75 along
        // the normal, their ends drawn in by about 0.66 along the tangent.
        const bool s = (p0.x * ny - p0.y * nx) < (p1.x * ny - p1.y * nx);
        const double alpha = s ? -0.75 : 0.75, beta = s ? -0.661437828 : 0.661437828;
        pen.line(arbiterColour(bg_col, 0, 0, 178.5));
        pen.segment({p0.x + alpha * nx + beta * tx, p0.y + alpha * ny + beta * ty},
                    {p1.x + alpha * nx - beta * tx, p1.y + alpha * ny - beta * ty});
        pen.line(arbiterColour(bg_col, 178.5, 0, 0));
        pen.segment({p0.x - alpha * nx + beta * tx, p0.y - alpha * ny + beta * ty},
                    {p1.x - alpha * nx - beta * tx, p1.y - alpha * ny - beta * ty});
        centre = pen.map((p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5);
    } else {
        centre = pen.map(shown[0]->px, shown[0]->py);
        pen.line(arbiterColour(bg_col, 178.5, 0, 178.5));
        graphics->drawCircle(centre.x, centre.y, 1.0);
    }
    pen.line(normalColour(bg_col));
    const Point n5 = pen.mapVector(5 * nx, 5 * ny);
    graphics->moveTo(centre.x, centre.y);
    graphics->lineTo(centre.x + n5.x, centre.y + n5.y);
}

}  // namespace rigid_impl::util
