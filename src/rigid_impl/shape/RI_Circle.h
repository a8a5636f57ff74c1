#pragma once
// The internal circle: a shape (RI_Shape) whose geometry is a radius around a
// centre given in its body's frame. The shape base's `localCOMx`,
// `localCOMy` are that centre: data, never derived.
//
// Ownership: owned by its public circle (`outer_zn`, a back pointer cleared
// by the facade's destructor) and by the shape list of its body.

#include "../util/RI_RecordBlocks.h"
#include "RI_Shape.h"
#include "core/ClassInfo.h"

namespace rigid_impl::geom {
class RI_Vec2;
}

namespace rigid_impl::shape {

class RI_Circle : public RI_Shape {
    RI_BLOCK_RECORD(RI_Circle)
    CORE_CLASS(RI_Circle)
public:
    RI_Circle();

    rigid::shape::Circle* outer_zn = nullptr;
    double radius = 0;

    void clear_() {}
    // After the radius changed: area, inertia, angular drag, sweep radius and
    // box stale, the body's box stale and the body woken.
    void invalidate_radius();
    // The hooks of the public centre vector: a read shows the centre, a write
    // moves the circle.
    void localCOM_validate();
    void localCOM_invalidate(geom::RI_Vec2* v);
    void setupLocalCOM();
    // Kept inline where the shape's box validation dispatches to it.
    void validate_aabb_() {
        validate_worldCOM();
        boxAround(worldCOMx, worldCOMy);
    }
    // The box from the body's pose as it stands, without validating it.
    void _force_validate_aabb();
    void validate_sweepRadius_();
    void validate_area_inertia_();
    void validate_angDrag_();
    void scale_(double sx, double sy);
    void translate_(double dx, double dy);
    // sn and cs: the sine and cosine of the angle.
    void rotate_(double sn, double cs);
    void transform_(const rigid::geom::Mat23& m);
    // A new public circle of the same radius and centre (see RI_Shape::copy).
    core::Ref<rigid::shape::Shape> copy_();

    core::Ref<rigid::shape::Shape> wrapper();

private:
    void boxAround(double x, double y) {
        aabb->minx = x - radius;
        aabb->miny = y - radius;
        aabb->maxx = x + radius;
        aabb->maxy = y + radius;
    }
};

}  // namespace rigid_impl::shape
