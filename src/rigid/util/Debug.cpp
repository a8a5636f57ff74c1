/*
 * Gives a debug drawer its settings, empty drawing calls and a separate picture of a single body.
 * Colour, display and transform all go through `inner`, which yields the internal record or throws
 * when the drawer has none. The picture and the clearing of the object pools do not touch that
 * record.
 */
#include "rigid/util/Debug.h"

#include <cmath>

#include "core/Error.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/util/DebugSurface.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_ShapeDebug.h"

namespace rigid::util {

Debug::~Debug() {
    // The back pointer is cleared only if it still names this drawer, so a record that now points
    // to another one keeps its link.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

rigid_impl::util::RI_Debug& Debug::inner(const char* what) const {
    if (!ri_inner)
        throw core::Error(std::string("Error: Debug::") + what +
                          " needs a concrete drawer (a ShapeDebug); this drawer has no inner record");
    return *ri_inner;
}

int32_t Debug::get_bgColour() { return inner("bgColour").bg_col; }

int32_t Debug::set_bgColour(int32_t colour) {
    rigid_impl::util::RI_Debug& record = inner("bgColour");
    // A record with a `d_shape` has the colour set through it, the others through the base setter.
    // The result is read back from the record, not echoed from the argument.
    if (record.d_shape)
        record.d_shape->setbg(colour);
    else
        record.sup_setbg(colour);
    return record.bg_col;
}

core::Ref<core::Object> Debug::get_display() {
    rigid_impl::util::RI_Debug& record = inner("display");
    return record.d_shape ? record.d_shape->shape : nullptr;
}

core::Ref<rigid::geom::Mat23> Debug::get_transform() {
    return core::Ref<rigid::geom::Mat23>(inner("transform").transform());
}

core::Ref<rigid::geom::Mat23> Debug::set_transform(const core::Ref<rigid::geom::Mat23>& matrix) {
    rigid_impl::util::RI_Debug& record = inner("transform");
    if (!matrix) throw core::Error("Error: Debug::transform cannot be set to null");
    // The record's matrix is written in place and returned, so the caller gets that one and not
    // the argument.
    rigid::geom::Mat23* live = record.transform();
    live->set(matrix);
    return core::Ref<rigid::geom::Mat23>(live);
}

// The empty calls neither check nor release their arguments, and they work on a drawer for which
// `inner` would throw.
void Debug::draw(const core::Value&) {}
void Debug::drawLine(const Vec2Ref&, const Vec2Ref&, int32_t) {}
void Debug::drawCurve(const Vec2Ref&, const Vec2Ref&, const Vec2Ref&, int32_t) {}
void Debug::drawCircle(const Vec2Ref&, double, int32_t) {}
void Debug::drawAABB(const core::Ref<rigid::geom::AABB>&, int32_t) {}
void Debug::drawFilledTriangle(const Vec2Ref&, const Vec2Ref&, const Vec2Ref&, int32_t) {}
void Debug::drawFilledCircle(const Vec2Ref&, double, int32_t) {}
void Debug::drawPolygon(const core::Value&, int32_t) {}
void Debug::drawFilledPolygon(const core::Value&, int32_t) {}
void Debug::drawSpring(const Vec2Ref&, const Vec2Ref&, int32_t, int32_t, double) {}

std::string Debug::version() { return "Rigid 2.0.16"; }

core::Ref<core::Object> Debug::createGraphic(const core::Ref<rigid::phys::Body>& body) {
    if (!body) throw core::Error("Error: Debug::createGraphic needs a body, not null");
    core::Ref<DebugSurface> surface = DebugSurface::make(0, 0);
    // The id as it is, not reduced as a walk reduces it: bodies made late
    // fade towards black.
    const int32_t id = body->ri_inner_i->id;
    // Id 0 gives 0xFFFFFF; id 1500 gives a factor of about 0.368 and so 0x5E2D58.
    const auto k = static_cast<int32_t>(std::exp(-static_cast<double>(id) / 1500) * 0xFFFFFF);
    // Each channel is cut out, scaled and truncated before it is shifted back, so no fraction
    // spills into a lower one: 0x5E2D58 becomes 0x411F3D, and 0xFFFFFF becomes 0xB2B2B2.
    const auto channel = [k](int shift) { return static_cast<int32_t>(((k >> shift) & 0xFF) * 0.7) << shift; };
    const int32_t colour = channel(16) | channel(8) | channel(0);
    surface->lineStyle(0.1, static_cast<uint32_t>(colour), 1.0);
    core::Ref<rigid::shape::ShapeList> shapes = body->get_shapes();
    for (int32_t i = 0; i < shapes->get_length(); ++i) {
        core::Ref<rigid::shape::Shape> shape = shapes->at(i);
        // Centres and vertices are local, so the body's position and rotation do not affect the
        // picture.
        core::Ref<rigid::geom::Vec2> centre = shape->get_localCOM();
        const double cx = centre->get_x(), cy = centre->get_y();
        if (shape->isCircle()) {
            const double r = shape->get_castCircle()->get_radius();
            surface->drawCircle(cx, cy, r);
            // A mark along the local x axis: for radius 10 about (0, 0) it runs from (3, 0) to
            // (10, 0).
            surface->moveTo(cx + 0.3 * r, cy);
            surface->lineTo(cx + r, cy);
        } else {
            core::Ref<rigid::shape::Polygon> polygon = shape->get_castPolygon();
            core::Ref<rigid::geom::Vec2List> local = polygon->get_localVerts();
            // The count comes from the world vertices but indexes the local ones, so both lists
            // must be equally long.
            const int32_t n = polygon->get_worldVerts()->get_length();
            // Starting at the centre makes the first line a spoke to vertex 0.
            surface->moveTo(cx, cy);
            for (int32_t v = 0; v < n; ++v) {
                core::Ref<rigid::geom::Vec2> p = local->at(v);
                surface->lineTo(p->get_x(), p->get_y());
            }
            // Closes the outline; the test keeps `at(0)` off an empty list.
            if (n > 0) {
                core::Ref<rigid::geom::Vec2> first = local->at(0);
                surface->lineTo(first->get_x(), first->get_y());
            }
        }
    }
    return surface->display();
}

void Debug::clearObjectPools() {
    // A non-null result names the running operation and goes into the message; the pools are
    // emptied only when there is none.
    if (const char* running = rigid_impl::util::RI_Context::busy())
        throw core::Error(std::string("Error: Cannot clear the object pools while ") + running +
                          " runs; call it between the engine's operations");
    rigid_impl::util::RI_Context::clearPools();
}

}  // namespace rigid::util

CORE_DEFINE_CLASS(rigid::util::Debug, "rigid.util.Debug", core::Object)
