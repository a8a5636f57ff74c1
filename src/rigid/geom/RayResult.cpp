#include "rigid/geom/RayResult.h"

#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/shape/Shape.h"

namespace rigid::geom {

using rigid_impl::geom::RI_ConvexRayResult;

RayResult::RayResult() {
    if (!RI_ConvexRayResult::internal)
        throw core::Error("Error: RayResult cannot be made by a program; ray casts hand out their hits");
}

RayResult::~RayResult() {
    if (ri_inner && ri_inner->ray == this) ri_inner->ray = nullptr;
}

RI_ConvexRayResult& RayResult::live(const char* what) const {
    // A record in its pool has given its normal back.
    if (!ri_inner || !ri_inner->normal)
        throw core::Error(std::string("Error: RayResult::") + what +
                          ": this result was disposed and may already show another hit");
    return *ri_inner;
}

core::Ref<Vec2> RayResult::get_normal() { return live("normal").normal; }
double RayResult::get_distance() { return live("distance").toiDistance; }
bool RayResult::get_inner() { return live("inner").inner; }
core::Ref<shape::Shape> RayResult::get_shape() { return live("shape").shape; }

void RayResult::dispose() {
    if (!ri_inner || !ri_inner->normal)
        throw core::Error("Error: This object has been disposed already and cannot be disposed again");
    ri_inner->free();
}

std::string RayResult::toString() const {
    const RI_ConvexRayResult& r = *ri_inner;
    return "{ shape: " + (r.shape ? r.shape->toString() : std::string("null")) +
           " distance: " + core::formatFloat(r.toiDistance) + " ?inner: " + (r.inner ? "true" : "false") + " }";
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::RayResult, "rigid.geom.RayResult", core::Object, [](core::ClassInfo& c) {
    using T = rigid::geom::RayResult;
    c.property("normal", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_normal()); });
    c.property("distance", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_distance()); });
    c.property("inner", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_inner()); });
    c.property("shape", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_shape()); });
})
RI_FACADE_MAKER(rigid::geom::RayResult)
