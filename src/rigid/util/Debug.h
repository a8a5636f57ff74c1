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

#include <cstdint>
#include <functional>

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Value.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Vec2.h"

namespace rigid::util {

class Debug : public core::Object {
    CORE_CLASS(Debug)
public:
    using Vec2Ref = core::Ref<rigid::geom::Vec2>;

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

protected:
    Debug() = default;
};

}  // namespace rigid::util
