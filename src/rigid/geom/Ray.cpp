/*
 * Sets up rays and answers points and boxes along them. The twin keeps the direction as given next
 * to a unit direction that goes stale on a write, so code that needs the unit direction validates
 * it first. Vectors coming in are checked, read or copied, and given back to their pool if weak.
 */
#include "rigid/geom/Ray.h"

#include <cmath>
#include <limits>

#include "core/Error.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Vec2.h"

namespace rigid::geom {

using rigid_impl::geom::RI_Ray;

Ray::Ray(const core::Ref<Vec2>& origin, const core::Ref<Vec2>& direction) {
    // Both are checked before anything is read or released, so a refused call leaves a weak
    // argument with the caller.
    Vec2::requireLive(origin.get(), "Ray");
    Vec2::requireLive(direction.get(), "Ray");
    // Both arguments are read in full before either goes back to its pool:
    // they may be one weak vector.
    const double ox = origin->readX();
    const double oy = origin->readY();
    const double dx = direction->readX();
    const double dy = direction->readY();
    ri_inner = core::make<RI_Ray>();
    ri_inner->origin->writePair(ox, oy);
    ri_inner->direction->writePair(dx, dy);
    // Marked stale by hand, since writePair runs a vector's hook only when the value changes.
    ri_inner->invalidate_dir();
    ri_inner->maxdist = std::numeric_limits<double>::infinity();
    Vec2::releaseWeak(origin);
    // If both arguments are one weak vector, the release above already took its twin, and this
    // call finds none and does nothing.
    Vec2::releaseWeak(direction);
}

Ray::~Ray() = default;

core::Ref<core::Record> Ray::get_userData() {
    if (!ray().userData) ray().userData = core::make<core::Record>();
    return ray().userData;
}

core::Ref<Vec2> Ray::get_origin() { return ray().origin; }
core::Ref<Vec2> Ray::get_direction() { return ray().direction; }

core::Ref<Vec2> Ray::set_origin(const core::Ref<Vec2>& origin) {
    Vec2::requireLive(origin.get(), "Ray::origin");
    ray().origin->set(origin);
    return ray().origin;
}

core::Ref<Vec2> Ray::set_direction(const core::Ref<Vec2>& direction) {
    Vec2::requireLive(direction.get(), "Ray::direction");
    ray().direction->set(direction);
    // Stale even when the value did not change.
    ray().invalidate_dir();
    return ray().direction;
}

double Ray::get_maxDistance() const { return ray().maxdist; }
// Stored as given, without a range check; the unit direction does not depend on it.
double Ray::set_maxDistance(double maxDistance) { return ray().maxdist = maxDistance; }

core::Ref<AABB> Ray::aabb() {
    ray().validate_dir();
    return ray().rayAABB()->wrapper();
}

// The distance is not held to maxdist, and a negative one gives a point behind the origin. From
// (1, 2) along (3, 4) the unit direction is (0.6, 0.8), so distance 5 gives (4, 6).
core::Ref<Vec2> Ray::at(double distance, bool weak) {
    RI_Ray& r = ray();
    r.validate_dir();
    const double x = r.origin->readX() + r.dirx * distance;
    const double y = r.origin->readY() + r.diry * distance;
    return Vec2::get(x, y, weak);
}

core::Ref<Ray> Ray::copy() {
    auto made = core::make<Ray>(ray().origin, ray().direction);
    // The constructor copies the vectors' numbers but starts every ray unbounded, so the limit is
    // carried over separately.
    made->ri_inner->maxdist = ray().maxdist;
    return made;
}

core::Ref<Ray> Ray::fromSegment(const core::Ref<Vec2>& start, const core::Ref<Vec2>& end) {
    Vec2::requireLive(start.get(), "Ray::fromSegment");
    Vec2::requireLive(end.get(), "Ray::fromSegment");
    const double sx = start->readX();
    const double sy = start->readY();
    const double ex = end->readX();
    const double ey = end->readY();
    // From (1, 1) to (4, 5) the direction is (3, 4) and the limit set below is 5. The constructor
    // releases these two weak temporaries itself.
    auto made = core::make<Ray>(Vec2::weak(sx, sy), Vec2::weak(ex - sx, ey - sy));
    made->ri_inner->maxdist = std::sqrt((sy - ey) * (sy - ey) + (sx - ex) * (sx - ex));
    Vec2::releaseWeak(start);
    Vec2::releaseWeak(end);
    return made;
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::Ray, "rigid.geom.Ray", core::Object, [](core::ClassInfo& c) {
    using T = rigid::geom::Ray;
    // Registered without a setter, so the record can be filled through this property but not
    // replaced.
    c.property("userData", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_userData()); });
    c.property(
        "origin", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_origin()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_origin(v.as<rigid::geom::Vec2>()); });
    c.property(
        "direction", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_direction()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_direction(v.as<rigid::geom::Vec2>()); });
    c.property(
        "maxDistance", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_maxDistance()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_maxDistance(v.asFloat()); });
})
