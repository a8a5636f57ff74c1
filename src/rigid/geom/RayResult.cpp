/*
 * Reads one ray hit out of its pooled record. The getters go through live, which checks that the
 * result is still handed out, and dispose passes the record back.
 */
#include "rigid/geom/RayResult.h"

#include <string>

#include "core/Number.h"
#include "rigid/shape/Shape.h"

namespace rigid::geom {

using rigid_impl::geom::RI_ConvexRayResult;

// Attaches no twin; ri_inner has to be set before another method is called.
RayResult::RayResult() { RI_ConvexRayResult::requireInternal("RayResult"); }

RayResult::~RayResult() {
    // The record's back pointer is cleared only while it still names this result.
    if (ri_inner && ri_inner->ray == this) ri_inner->ray = nullptr;
}

RI_ConvexRayResult& RayResult::live(const char* what) const {
    // Checked on each read because the same object is reused for later hits.
    ri_inner->requireHandedOut(what);
    return *ri_inner;
}

core::Ref<Vec2> RayResult::get_normal() { return live("RayResult::normal").normal; }
double RayResult::get_distance() { return live("RayResult::distance").toiDistance; }
bool RayResult::get_inner() { return live("RayResult::inner").inner; }
core::Ref<shape::Shape> RayResult::get_shape() { return live("RayResult::shape").shape; }

void RayResult::dispose() { ri_inner->disposeOnce(); }

std::string RayResult::toString() const {
    // Reads the record directly, without the handed-out check of live.
    const RI_ConvexRayResult& r = *ri_inner;
    return "{ shape: " + r.shapeText() + " distance: " + core::formatFloat(r.toiDistance) +
           " ?inner: " + (r.inner ? "true" : "false") + " }";
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::RayResult, "rigid.geom.RayResult", core::Object, [](core::ClassInfo& c) {
    using T = rigid::geom::RayResult;
    // None of the four properties has a setter, so a hit is read-only by name too.
    c.property("normal", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_normal()); });
    c.property("distance", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_distance()); });
    c.property("inner", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_inner()); });
    c.property("shape", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_shape()); });
})
RI_FACADE_MAKER(rigid::geom::RayResult)
