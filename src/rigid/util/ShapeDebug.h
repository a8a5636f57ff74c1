#pragma once
// The debug drawer a program makes: draws a physics world, or single
// bodies, shapes, compounds and constraints, and the primitives below, on
// one vector surface clipped to its viewport (see DebugSurface for where the
// surface comes from). What is drawn stays until `clear`.
//
// A walk of a space draws its bodies (or, with culling on, what the
// broadphase finds in view), its arbiters and its constraints as the
// options say; bodies asleep fade towards the background. Drawing brings
// lazily kept world data up to date and changes nothing else of the world.
//
// Ownership: the program owns the drawer; the drawer owns its inner record
// (`ri_inner_zn`, the same record as `ri_inner`) and the surface.

#include <cstdint>

#include "../../rigid_impl/util/RI_ShapeDebug.h"
#include "rigid/util/Debug.h"

namespace rigid::util {

class ShapeDebug : public Debug {
    CORE_CLASS(ShapeDebug)
public:
    ShapeDebug(int32_t width, int32_t height, int32_t bgColour = 0x333333);
    ~ShapeDebug() override;

    core::Ref<rigid_impl::util::RI_ShapeDebug> ri_inner_zn;
    // Width of every line, in display units.
    double thickness = 0;

    void clear() override;
    // A space, compound, body, shape or constraint; anything else draws
    // nothing, and so does a compound under a view other than the identity.
    void draw(const core::Value& object) override;
    void drawLine(const Vec2Ref& start, const Vec2Ref& end, int32_t colour) override;
    void drawCurve(const Vec2Ref& start, const Vec2Ref& control, const Vec2Ref& end, int32_t colour) override;
    void drawCircle(const Vec2Ref& position, double radius, int32_t colour) override;
    void drawAABB(const core::Ref<rigid::geom::AABB>& box, int32_t colour) override;
    void drawFilledTriangle(const Vec2Ref& p0, const Vec2Ref& p1, const Vec2Ref& p2, int32_t colour) override;
    void drawFilledCircle(const Vec2Ref& position, double radius, int32_t colour) override;
    // An empty source, or one of another kind, draws nothing.
    void drawPolygon(const core::Value& polygon, int32_t colour) override;
    void drawFilledPolygon(const core::Value& polygon, int32_t colour) override;
    void drawSpring(const Vec2Ref& start, const Vec2Ref& end, int32_t colour, int32_t coils = 3,
                    double radius = 3) override;
};

}  // namespace rigid::util
