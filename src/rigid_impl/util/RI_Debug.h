#pragma once
// The inner record of a physics debug drawer: the view transform from world
// to display coordinates, the viewport, and the viewport seen in world
// coordinates (`iport`) that a culled walk asks the broadphase about.
//
// The view transform is made on first use and stays live: every write of
// one of its entries (through the public matrix) runs xform_invalidate at
// once, so `xnull`, `xdet` and `iport` always describe it. A singular view
// (determinant 0, or an entry that is not finite) maps the world onto a line
// or nowhere: `iport` is then meaningless and `xview` is false, and the
// drawer draws nothing under it.
//
// Ownership: the public drawer owns this record; `outer` and `d_shape` are
// back pointers (the drawer and this record seen as a shape drawer) that
// live as long as the record. The three boxes are the record's own.

#include <cstdint>

#include "../geom/RI_AABB.h"
#include "../geom/RI_Mat23.h"
#include "core/Object.h"

namespace rigid::util {
class Debug;
}  // namespace rigid::util

namespace rigid::geom {
class Mat23;
}  // namespace rigid::geom

namespace rigid_impl::util {

class RI_ShapeDebug;

class RI_Debug : public core::Object {
public:
    RI_Debug(int32_t width, int32_t height);
    ~RI_Debug() override;

    rigid::util::Debug* outer = nullptr;
    bool isbmp = false;
    RI_ShapeDebug* d_shape = nullptr;
    double bg_r = 0;
    double bg_g = 0;
    double bg_b = 0;
    int32_t bg_col = 0;
    core::Ref<geom::RI_Mat23> xform;
    bool xnull = true;
    double xdet = 1.0;
    int32_t width;
    int32_t height;
    core::Ref<geom::RI_AABB> viewport;
    core::Ref<geom::RI_AABB> iport;
    core::Ref<geom::RI_AABB> tmpab;
    // False while the view transform is singular: nothing is drawn then.
    bool xview = true;

    virtual void xform_invalidate();
    virtual void setform();
    // Whether the world box, mapped into display coordinates, overlaps the
    // viewport (touching its edge counts).
    virtual bool cull(geom::RI_AABB* box);
    virtual void sup_setbg(int32_t colour);

    // The live public matrix of the view transform, made on first use.
    rigid::geom::Mat23* transform();

private:
    core::Ref<rigid::geom::Mat23> _liveMatrix;
};

}  // namespace rigid_impl::util
