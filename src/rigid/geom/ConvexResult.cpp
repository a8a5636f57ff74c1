/*
 * Lets programs read one convex cast hit from its pooled record. The property getters pass through
 * `live`, which checks that the record is still handed out before anything is read, and `dispose`
 * ends that state.
 */
#include "rigid/geom/ConvexResult.h"

#include <string>

#include "core/Number.h"
#include "rigid/shape/Shape.h"

namespace rigid::geom {

using rigid_impl::geom::RI_ConvexRayResult;

// No record is attached in this body, which is why the destructor tests `ri_inner` for null.
ConvexResult::ConvexResult() { RI_ConvexRayResult::requireInternal("ConvexResult"); }

ConvexResult::~ConvexResult() {
    if (ri_inner && ri_inner->convex == this) ri_inner->convex = nullptr;
}

// `what` names the member being read, for the error message.
RI_ConvexRayResult& ConvexResult::live(const char* what) const {
    ri_inner->requireHandedOut(what);
    return *ri_inner;
}

core::Ref<Vec2> ConvexResult::get_normal() { return live("ConvexResult::normal").normal; }
core::Ref<Vec2> ConvexResult::get_position() { return live("ConvexResult::position").position; }
double ConvexResult::get_toi() { return live("ConvexResult::toi").toiDistance; }
core::Ref<shape::Shape> ConvexResult::get_shape() { return live("ConvexResult::shape").shape; }

void ConvexResult::dispose() { ri_inner->disposeOnce(); }

// Reads the record directly, without the check that `live` makes.
std::string ConvexResult::toString() const {
    const RI_ConvexRayResult& r = *ri_inner;
    return "{ shape: " + r.shapeText() + " toi: " + core::formatFloat(r.toiDistance) + " }";
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::ConvexResult, "rigid.geom.ConvexResult", core::Object, [](core::ClassInfo& c) {
    using T = rigid::geom::ConvexResult;
    // Registered with getters only, so the properties are read-only by name too.
    c.property("normal", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_normal()); });
    c.property("position", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_position()); });
    c.property("toi", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_toi()); });
    c.property("shape", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_shape()); });
})
RI_FACADE_MAKER(rigid::geom::ConvexResult)
