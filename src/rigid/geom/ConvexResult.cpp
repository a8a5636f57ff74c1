#include "rigid/geom/ConvexResult.h"

#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/shape/Shape.h"

namespace rigid::geom {

using rigid_impl::geom::RI_ConvexRayResult;

ConvexResult::ConvexResult() {
    if (!RI_ConvexRayResult::internal)
        throw core::Error("Error: ConvexResult cannot be made by a program; convex casts hand out their hits");
}

ConvexResult::~ConvexResult() {
    if (ri_inner && ri_inner->convex == this) ri_inner->convex = nullptr;
}

RI_ConvexRayResult& ConvexResult::live(const char* what) const {
    if (!ri_inner || !ri_inner->normal)
        throw core::Error(std::string("Error: ConvexResult::") + what +
                          ": this result was disposed and may already show another hit");
    return *ri_inner;
}

core::Ref<Vec2> ConvexResult::get_normal() { return live("normal").normal; }
core::Ref<Vec2> ConvexResult::get_position() { return live("position").position; }
double ConvexResult::get_toi() { return live("toi").toiDistance; }
core::Ref<shape::Shape> ConvexResult::get_shape() { return live("shape").shape; }

void ConvexResult::dispose() {
    if (!ri_inner || !ri_inner->normal)
        throw core::Error("Error: This object has been disposed already and cannot be disposed again");
    ri_inner->free();
}

std::string ConvexResult::toString() const {
    const RI_ConvexRayResult& r = *ri_inner;
    return "{ shape: " + (r.shape ? r.shape->toString() : std::string("null")) +
           " toi: " + core::formatFloat(r.toiDistance) + " }";
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::ConvexResult, "rigid.geom.ConvexResult", core::Object, [](core::ClassInfo& c) {
    using T = rigid::geom::ConvexResult;
    c.property("normal", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_normal()); });
    c.property("position", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_position()); });
    c.property("toi", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_toi()); });
    c.property("shape", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_shape()); });
})
RI_FACADE_MAKER(rigid::geom::ConvexResult)
