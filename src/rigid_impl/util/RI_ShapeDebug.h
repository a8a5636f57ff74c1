#pragma once
// The inner record of the vector-shape debug drawer: the drawing surface it
// owns and the walk of a world onto it (spaces, compounds, bodies, shapes and
// arbiters), each in world coordinates mapped through the view transform.
//
// The walk reads the physics records directly and brings their lazily kept
// world data up to date as it reads (centres of mass, boxes, world
// vertices); it changes nothing else. It allocates nothing once warm: its
// compound stack and the outputs of the culled queries (internal lists of
// twins, filled by the broadphase's twin queries) are kept here and are
// empty between walks, also when a colour function or a constraint's own
// drawing raised in the middle of one.
//
// Ownership: the public drawer owns this record; `outer_zn` points back at
// it. The surface (`graphics`) and its display object (`shape`) are the
// record's own.

#include <cstdint>

#include "RIList.h"
#include "RI_Debug.h"

namespace rigid::util {
class DebugSurface;
class ShapeDebug;
}  // namespace rigid::util

namespace rigid_impl::geom {
class RI_Mat23;
}  // namespace rigid_impl::geom

namespace rigid_impl::space {
class RI_Space;
}  // namespace rigid_impl::space

namespace rigid_impl::util {

class RI_ShapeDebug : public RI_Debug {
public:
    RI_ShapeDebug(int32_t width, int32_t height);
    ~RI_ShapeDebug() override;

    rigid::util::ShapeDebug* outer_zn = nullptr;
    core::Ref<core::Object> shape;
    core::Ref<rigid::util::DebugSurface> graphics;
    core::Ref<RIList_RI_Compound> compoundstack;
    // What the broadphase finds in view, as twins: a culled walk makes no
    // public shapes or bodies.
    core::Ref<RIList_RI_Shape> shapeList;
    core::Ref<RIList_RI_Body> bodyList;

    virtual void setbg(int32_t colour);
    virtual void draw_compound(phys::RI_Compound* compound, geom::RI_Mat23* xf, double xdet, bool xnull);
    virtual void draw_space(space::RI_Space* space, geom::RI_Mat23* xf, double xdet, bool xnull);
    virtual void draw_body(phys::RI_Body* body, geom::RI_Mat23* xf, double xdet, bool xnull);
    virtual void draw_shape(shape::RI_Shape* shape, geom::RI_Mat23* xf, double xdet, bool xnull);
    virtual void draw_arbiter(dynamics::RI_Arbiter* arbiter, geom::RI_Mat23* xf, double xdet, bool xnull);
};

}  // namespace rigid_impl::util
