/*
 * Draws a space, a compound, a body or a shape as lines and circles on the vector surface.
 * draw_space reads the public drawer's options and draws bodies, then arbiters, then constraints,
 * so later kinds lie on top; bodies pass on to their shapes. Colours come from object ids, blended
 * with the owner and, in sleep, with the background. World points go through a WalkView, built for
 * each body or shape, which applies the view transform. `outer` must be set before drawing, and
 * the scratch lists kept in the record are shared by the passes of one walk.
 */
#include "rigid_impl/util/RI_ShapeDebug.h"

#include <cmath>

#include "rigid/constraint/Constraint.h"
#include "rigid/phys/Body.h"
#include "rigid/util/DebugSurface.h"
#include "rigid/util/ShapeDebug.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_Mat23.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"

namespace rigid_impl::util {

namespace shape_debug_walk {

struct Channels {
    double r, g, b;
};

// Channels must lie in 0 to 255, or they spill into their neighbours. For example, 1, 2, 3 gives
// 0x010203.
int32_t packChannels(int32_t r, int32_t g, int32_t b) { return (r << 16) | (g << 8) | b; }

// The three channels of a colour, each scaled by 0.7.
Channels scaledChannels(int32_t colour) {
    // Fractions are kept until packing, so 255 becomes 178.5 here. Bits above the low 24 of a
    // colour function's result are ignored.
    return {((colour >> 16) & 0xFF) * 0.7, ((colour >> 8) & 0xFF) * 0.7, (colour & 0xFF) * 0.7};
}

// An object's colour from its id: the drawer's colour function when it has
// one (copied, so a function that replaces itself keeps running), else the
// id's shade on a curve that repeats every 500 ids.
int32_t idColour(const rigid::util::Debug& drawer, int32_t id) {
    if (drawer.colour) {
        const auto colourOf = drawer.colour;
        return colourOf(id);
    }
    // Ids 0 and 500 both give 16777215, which is white; the exponent falls to -499/1500 before it
    // starts again.
    return static_cast<int32_t>(std::exp(static_cast<double>(-(id % 500)) / 1500) * 16777215);
}

// A body's colour; a body asleep in a space fades towards the background.
int32_t bodyColour(const RI_ShapeDebug& r, const phys::RI_Body& body) {
    Channels c = scaledChannels(idColour(*r.outer, body.id));
    // The sleeping mark counts just for a body in a space. A channel of 178.5 over a background of
    // 100 gives 71.4 + 60, cut to 131.
    if (body.space && body.component && body.component->sleeping) {
        c.r = c.r * 0.4 + r.bg_r * 0.6;
        c.g = c.g * 0.4 + r.bg_g * 0.6;
        c.b = c.b * 0.4 + r.bg_b * 0.6;
    }
    return packChannels(static_cast<int32_t>(c.r), static_cast<int32_t>(c.g), static_cast<int32_t>(c.b));
}

// Four fifths of the body's colour and one fifth of the shape's own.
int32_t shapeColour(const RI_ShapeDebug& r, int32_t ownColour, const phys::RI_Body& body) {
    const Channels own = scaledChannels(ownColour);
    const int32_t b = bodyColour(r, body);
    auto mix = [](int32_t bodyChannel, double ownChannel) {
        // Both sides are cut to whole numbers before mixing: a body channel of 100 and an own
        // channel of 178.5 give 80 + 35.6, cut to 115.
        return static_cast<int32_t>(bodyChannel * 0.8 + static_cast<int32_t>(ownChannel) * 0.2);
    };
    return packChannels(mix((b >> 16) & 0xFF, own.r), mix((b >> 8) & 0xFF, own.g), mix(b & 0xFF, own.b));
}

// The colour mixed with a fifth of pure red; the constant is (1 - 0.8) x 255
// as doubles give it, so a red channel of 0 becomes 50.
int32_t detailColour(int32_t colour) {
    return packChannels(static_cast<int32_t>(((colour >> 16) & 0xFF) * 0.8 + 50.999999999999986),
                        static_cast<int32_t>(((colour >> 8) & 0xFF) * 0.8),
                        static_cast<int32_t>((colour & 0xFF) * 0.8));
}

// The drawing state of one walk: the surface, the line width and the view.
struct WalkView {
    rigid::util::DebugSurface& g;
    double thickness;
    const geom::RI_Mat23* xf;
    bool xnull;

    struct Point {
        double x, y;
    };
    Point map(double x, double y) const {
        // This test also covers a missing matrix, since walkView() sets xnull for one; xf is not
        // read in that case.
        if (xnull) return {x, y};
        // With a and d 2, b and c 0 and an offset of (10, 5), the point (3, 4) maps to (16, 13).
        return {x * xf->a + y * xf->b + xf->tx, x * xf->c + y * xf->d + xf->ty};
    }
    // Packed colours carry no alpha, so the top byte is filled in here to make the line opaque.
    void line(int32_t colour) const { g.lineStyle(thickness, 0xFF000000u | static_cast<uint32_t>(colour), 1.0); }
    void moveTo(double x, double y) const {
        const Point p = map(x, y);
        g.moveTo(p.x, p.y);
    }
    void lineTo(double x, double y) const {
        const Point p = map(x, y);
        g.lineTo(p.x, p.y);
    }
    // Maps the centre but not the radius: a caller that wants it to follow the view must scale it
    // first.
    void circle(double x, double y, double radius) const {
        const Point p = map(x, y);
        g.drawCircle(p.x, p.y, radius);
    }
    void box(const geom::RI_AABB& b) const {
        if (xnull) {
            g.drawRect(b.minx, b.miny, b.maxx - b.minx, b.maxy - b.miny);
            return;
        }
        // A transform may turn the box, which drawRect could not show, so the four corners are
        // mapped one by one and the last line closes the outline.
        moveTo(b.minx, b.miny);
        lineTo(b.maxx, b.miny);
        lineTo(b.maxx, b.maxy);
        lineTo(b.minx, b.maxy);
        lineTo(b.minx, b.miny);
    }
};

WalkView walkView(const RI_ShapeDebug& r, const geom::RI_Mat23* xf, bool xnull) {
    // Without a public drawer the line width falls back to 0.1, and a null matrix means the same
    // as xnull.
    return {*r.graphics, r.outer_zn ? r.outer_zn->thickness : 0.1, xf, xnull || !xf};
}

// A body without a public object has no debugDraw switch to turn off, so it is drawn.
bool drawsBody(const phys::RI_Body& body) { return !body.outer || body.outer->debugDraw; }

// Empties the walk's scratch lists whichever way the walk ends: a colour
// function or a constraint's drawing may raise in the middle of it.
class ScratchEmptier {
public:
    explicit ScratchEmptier(RI_ShapeDebug& r) : _r(r) {}
    ~ScratchEmptier() {
        // The lists are made on first use, perhaps after this guard, so it holds the record and
        // looks them up at the end; one that was not needed is still null.
        if (_r.compoundstack)
            while (!_r.compoundstack->empty()) _r.compoundstack->pop();
        if (_r.shapeList)
            while (!_r.shapeList->empty()) _r.shapeList->pop();
        if (_r.bodyList)
            while (!_r.bodyList->empty()) _r.bodyList->pop();
    }
    // A copy would empty the lists when it died, perhaps in the middle of the walk.
    ScratchEmptier(const ScratchEmptier&) = delete;
    ScratchEmptier& operator=(const ScratchEmptier&) = delete;

private:
    RI_ShapeDebug& _r;
};

}  // namespace shape_debug_walk

using namespace shape_debug_walk;

RI_ShapeDebug::RI_ShapeDebug(int32_t width, int32_t height) : RI_Debug(width, height) {
    // The surface must exist before its display object can be asked for.
    graphics = rigid::util::DebugSurface::make(width, height);
    shape = graphics->display();
    isbmp = false;
    d_shape = this;
}

// Defined here because the header just declares DebugSurface, while this file has its full type.
RI_ShapeDebug::~RI_ShapeDebug() = default;

void RI_ShapeDebug::setbg(int32_t colour) { sup_setbg(colour); }

void RI_ShapeDebug::draw_space(space::RI_Space* space, geom::RI_Mat23* xf, double xdet, bool xnull) {
    rigid::util::Debug& o = *outer;
    // Placed ahead of the passes so that leaving by an exception also clears leftovers, which the
    // next walk would otherwise draw.
    ScratchEmptier emptier(*this);
    if (o.drawBodies) {
        if (o.cullingEnabled) {
            if (o.drawBodyDetail) {
                if (!bodyList) bodyList = core::make<RIList_RI_Body>();
                space->bphase->bodyTwinsInAABB(iport.get(), *bodyList);
                while (!bodyList->empty()) {
                    // The local reference holds the body through its drawing, after the list has
                    // let it go and while a colour function may run.
                    core::Ref<phys::RI_Body> body = bodyList->pop_unsafe();
                    if (drawsBody(*body)) draw_body(body.get(), xf, xdet, xnull);
                }
            } else {
                // Without body detail, asking for shapes is enough: a body's shapes outside the
                // view are then not drawn, whereas the detailed branch draws all shapes of a body
                // it finds.
                if (!shapeList) shapeList = core::make<RIList_RI_Shape>();
                space->bphase->shapeTwinsInAABB(iport.get(), *shapeList);
                while (!shapeList->empty()) {
                    core::Ref<shape::RI_Shape> s = shapeList->pop_unsafe();
                    const phys::RI_Body* body = s->body;
                    if (body && drawsBody(*body)) draw_shape(s.get(), xf, xdet, xnull);
                }
            }
        } else {
            if (!compoundstack) compoundstack = core::make<RIList_RI_Compound>();
            for (auto* node = space->bodies->head; node; node = node->next)
                if (drawsBody(*node->elt)) draw_body(node->elt.get(), xf, xdet, xnull);
            // Bodies within compounds are reached through the compounds' own lists. The stack
            // replaces recursion: a popped compound draws its bodies and pushes its nested
            // compounds until none is left.
            for (auto* node = space->compounds->head; node; node = node->next) compoundstack->add(node->elt.get());
            while (!compoundstack->empty()) {
                core::Ref<phys::RI_Compound> compound = compoundstack->pop_unsafe();
                for (auto* node = compound->bodies->head; node; node = node->next)
                    if (drawsBody(*node->elt)) draw_body(node->elt.get(), xf, xdet, xnull);
                for (auto* node = compound->compounds->head; node; node = node->next)
                    compoundstack->add(node->elt.get());
            }
        }
    }
    // One option is enough to walk all four lists, as draw_arbiter checks the option of the
    // arbiter's own kind and returns if it is off.
    if (o.drawCollisionArbiters || o.drawFluidArbiters || o.drawSensorArbiters) {
        // The order of the world's public arbiter list: collisions with a
        // body that is not dynamic, other collisions, fluid, sensor; only
        // the arbiters in use.
        auto drawActive = [&](auto* list) {
            for (auto* node = list->head; node; node = node->next)
                if (node->elt->active) draw_arbiter(node->elt.get(), xf, xdet, xnull);
        };
        drawActive(space->c_arbiters_true.get());
        drawActive(space->c_arbiters_false.get());
        drawActive(space->f_arbiters.get());
        drawActive(space->s_arbiters.get());
    }
    if (o.drawConstraints) {
        // The body pass may have been skipped or culled, so the stack may not exist yet. If that
        // pass used it, its loop ran until it was empty, and it can be reused.
        if (!compoundstack) compoundstack = core::make<RIList_RI_Compound>();
        auto drawConstraints = [&o](RIList_RI_Constraint& constraints) {
            for (auto* node = constraints.head; node; node = node->next) {
                core::Ref<constraint::RI_Constraint> c = node->elt;
                // A constraint draws itself through the public drawer and is not given the view
                // transform. Culling does not apply to this pass.
                if (c->active && (!c->outer || c->outer->debugDraw)) c->draw(&o);
            }
        };
        drawConstraints(*space->constraints);
        for (auto* node = space->compounds->head; node; node = node->next) compoundstack->add(node->elt.get());
        while (!compoundstack->empty()) {
            core::Ref<phys::RI_Compound> compound = compoundstack->pop_unsafe();
            drawConstraints(*compound->constraints);
            for (auto* node = compound->compounds->head; node; node = node->next) compoundstack->add(node->elt.get());
        }
    }
}

// Nested compounds come first, then this one's bodies, then its constraints, so the outer compound
// lies on top. The drawBodies and drawConstraints options are not consulted here.
void RI_ShapeDebug::draw_compound(phys::RI_Compound* compound, geom::RI_Mat23* xf, double xdet, bool xnull) {
    for (auto* node = compound->compounds->head; node; node = node->next)
        draw_compound(node->elt.get(), xf, xdet, xnull);
    for (auto* node = compound->bodies->head; node; node = node->next)
        if (drawsBody(*node->elt)) draw_body(node->elt.get(), xf, xdet, xnull);
    for (auto* node = compound->constraints->head; node; node = node->next) {
        core::Ref<constraint::RI_Constraint> c = node->elt;
        if (c->active && (!c->outer || c->outer->debugDraw)) c->draw(outer);
    }
}

// The caller decides whether the body is shown; debugDraw is not tested here. Shapes go first so
// that the detail marks lie over them.
void RI_ShapeDebug::draw_body(phys::RI_Body* body, geom::RI_Mat23* xf, double xdet, bool xnull) {
    for (auto* node = body->shapes->head; node; node = node->next) draw_shape(node->elt.get(), xf, xdet, xnull);
    if (!outer->drawBodyDetail) return;
    const WalkView view = walkView(*this, xf, xnull);
    view.line(detailColour(bodyColour(*this, *body)));
    // The dots of radius 1 keep their size under any view.
    if (body->shapes->head) {
        // World data is computed on demand, so it must be brought up to date before the fields are
        // read. A body without shapes skips both the centre and the box.
        body->validate_worldCOM();
        view.circle(body->worldCOMx, body->worldCOMy, 1.0);
        body->validate_aabb();
        view.box(*body->aabb);
    }
    // Where the body was when the last step began, to where it is; a body
    // that no step has moved yet has no earlier place (infinite), and its
    // trail starts where it is.
    const bool moved = std::isfinite(body->pre_posx) && std::isfinite(body->pre_posy);
    view.moveTo(moved ? body->pre_posx : body->posx, moved ? body->pre_posy : body->posy);
    view.lineTo(body->posx, body->posy);
    view.circle(body->posx, body->posy, 1.0);
}

void RI_ShapeDebug::draw_shape(shape::RI_Shape* s, geom::RI_Mat23* xf, double xdet, bool xnull) {
    // This runs before the body test, so a colour function is called even for a shape that has no
    // body and is not drawn.
    const int32_t own = idColour(*outer, s->id);
    const phys::RI_Body* body = s->body;
    if (!body) return;
    const int32_t colour = shapeColour(*this, own, *body);
    const WalkView view = walkView(*this, xf, xnull);
    view.line(colour);
    const rigid::util::Debug& o = *outer;
    if (s->isCircle()) {
        s->validate_worldCOM();
        const double cx = s->worldCOMx, cy = s->worldCOMy, radius = s->circle->radius;
        // The view does not scale radii, so xdet must be the length scale of the transform. It is
        // applied even when xnull is set, so it must then be 1.
        view.circle(cx, cy, xdet * radius);
        if (o.drawShapeAngleIndicators) {
            // Along the body's rotation, from three tenths of the radius out.
            const double ux = body->axisy, uy = body->axisx;
            // These are world points that the view will map, so the plain radius is used without
            // xdet. A radius of 10 gives a line from 3 to 10 units off the centre.
            view.moveTo(cx + 0.3 * radius * ux, cy + 0.3 * radius * uy);
            view.lineTo(cx + radius * ux, cy + radius * uy);
        }
    } else {
        shape::RI_Polygon* polygon = s->polygon;
        polygon->validate_gverts();
        const geom::RI_Vec2* first = polygon->gverts->begin();
        // A polygon without vertices has no outline or angle mark, but the detail below is still
        // drawn.
        if (first) {
            view.moveTo(first->x, first->y);
            for (const geom::RI_Vec2* v = first->next.get(); v; v = v->next.get()) view.lineTo(v->x, v->y);
            view.lineTo(first->x, first->y);
            if (o.drawShapeAngleIndicators) {
                // The outline needed just the vertices, so the centre may still be out of date
                // here.
                s->validate_worldCOM();
                view.moveTo(s->worldCOMx, s->worldCOMy);
                view.lineTo(first->x, first->y);
            }
        }
    }
    if (o.drawShapeDetail) {
        s->validate_worldCOM();
        // The line style stays on the surface, so the marks need their own colour set after the
        // outline is finished.
        view.line(detailColour(colour));
        view.circle(s->worldCOMx, s->worldCOMy, 1.0);
        s->validate_aabb();
        view.box(*s->aabb);
    }
}

}  // namespace rigid_impl::util
