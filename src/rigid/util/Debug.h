#pragma once
// The public base of the physics debug drawers.
//
// A drawer shows a world for debugging: its options say what a walk of a
// space draws, and its primitives draw lines, curves, circles, boxes,
// polygons and springs in world coordinates. Here every primitive does
// nothing; the concrete drawer draws. Joints draw themselves through these
// primitives.
//
// Colours are 0xRRGGBB (only the low 24 bits count). A primitive gives each
// weak vector argument back to the vector pool once it has used it; every
// other argument is only read.
//
// The background colour, the display and the view transform live in the
// inner record (`ri_inner`), which the concrete drawer makes; a drawer
// without one answers them with core::Error. The view transform from world
// to display coordinates is live: writing an entry of the matrix that
// `transform` answers changes the view at once. A singular view (no inverse)
// draws nothing.
//
// Ownership: the drawer owns its inner record, whose `outer` points back.

#include <cstdint>
#include <functional>
#include <string>

#include "../../rigid_impl/util/RI_Debug.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Value.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"

namespace rigid::phys {
class Body;
}  // namespace rigid::phys

namespace rigid::util {

class Debug : public core::Object {
    CORE_CLASS(Debug)
public:
    using Vec2Ref = core::Ref<rigid::geom::Vec2>;

    core::Ref<rigid_impl::util::RI_Debug> ri_inner;
    bool drawCollisionArbiters = false;
    bool drawFluidArbiters = false;
    bool drawSensorArbiters = false;
    bool drawBodies = true;
    bool drawBodyDetail = false;
    bool drawShapeDetail = false;
    bool drawShapeAngleIndicators = true;
    bool drawConstraints = false;
    // Maps an object's id to its colour; empty means the id picks it.
    std::function<int32_t(int32_t)> colour;
    bool cullingEnabled = false;

    ~Debug() override;

    virtual int32_t get_bgColour();
    virtual int32_t set_bgColour(int32_t colour);
    // The display object that shows the drawing (place it in a display list).
    virtual core::Ref<core::Object> get_display();
    // The live view matrix: the same object on every call.
    virtual core::Ref<rigid::geom::Mat23> get_transform();
    // Copies the argument's entries into the live matrix and answers that.
    virtual core::Ref<rigid::geom::Mat23> set_transform(const core::Ref<rigid::geom::Mat23>& matrix);
    virtual void clear() {}
    virtual void flush() {}
    // A constraint draws itself at once; the concrete drawer also walks
    // spaces, compounds, bodies and shapes.
    virtual void draw(const core::Value& object);
    virtual void drawLine(const Vec2Ref& start, const Vec2Ref& end, int32_t colour);
    virtual void drawCurve(const Vec2Ref& start, const Vec2Ref& control, const Vec2Ref& end, int32_t colour);
    virtual void drawCircle(const Vec2Ref& position, double radius, int32_t colour);
    virtual void drawAABB(const core::Ref<rigid::geom::AABB>& box, int32_t colour);
    virtual void drawFilledTriangle(const Vec2Ref& p0, const Vec2Ref& p1, const Vec2Ref& p2, int32_t colour);
    virtual void drawFilledCircle(const Vec2Ref& position, double radius, int32_t colour);
    // The polygon is an array of vectors, a Vec2List or a GeomPoly.
    virtual void drawPolygon(const core::Value& polygon, int32_t colour);
    virtual void drawFilledPolygon(const core::Value& polygon, int32_t colour);
    virtual void drawSpring(const Vec2Ref& start, const Vec2Ref& end, int32_t colour, int32_t coils = 3,
                            double radius = 3);

    static std::string version();
    // A new display object outlining the body's shapes in the body's own
    // coordinates, drawn on a surface of the installed maker.
    static core::Ref<core::Object> createGraphic(const core::Ref<rigid::phys::Body>& body);
    // Empties every free list of the physics engine; records in use stay as
    // they are. Refused (core::Error) while a step, a polygon decomposition
    // or a debug walk runs.
    static void clearObjectPools();

protected:
    Debug() = default;

private:
    rigid_impl::util::RI_Debug& inner(const char* what) const;
};

}  // namespace rigid::util
