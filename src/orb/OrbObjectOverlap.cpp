// An object's overlap tests against objects, groups and tile maps, and the
// collision response that pushes two objects apart.

#include <cmath>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"

namespace orb {

using CollisionType = system::_OrbCollisionType::OrbCollisionType_Impl_;
using util::OrbPoint;

namespace {

// The noreturn attribute lets both cast helpers dereference their pointer right after the check,
// because control cannot come back from here.
[[noreturn]] void invalidCast() { throw core::Error("Invalid Cast"); }

// The callers come here after reading the TILEMAP collision type, which is only a tag. The
// dynamic_cast confirms the real type, so a mismatch raises the error instead of yielding a bad
// reference.
tile::OrbTilemap& asTilemap(OrbBasic& object) {
    auto* tilemap = dynamic_cast<tile::OrbTilemap*>(&object);
    if (!tilemap) invalidCast();
    return *tilemap;
}

OrbObject& asObject(OrbBasic* object) {
    auto* target = dynamic_cast<OrbObject*>(object);
    if (!target) invalidCast();
    return *target;
}

// Strictly overlapping boxes: touching edges do not count.
bool boxesOverlap(double x, double y, double width, double height, const OrbObject& other, double otherX,
                  double otherY) {
    return otherX + other.get_width() > x && otherX < x + width && otherY + other.get_height() > y &&
           otherY < y + height;
}

}  // namespace

// The tests run in order: a group first, then a tile map, and last a single object. A group hands
// its members back through overlapsCallback, which calls this method again, so a member that is
// itself a group or a tile map is sorted out in the same way. The two zeros are positions that
// overlapsCallback ignores.
bool OrbObject::overlaps(OrbBasic* objectOrGroup, bool inScreenSpace, OrbCamera* camera) {
    // The null check has to come first, since the next statement dereferences the pointer.
    if (!objectOrGroup) invalidCast();
    if (core::Ref<group::OrbTypedGroup<OrbBasic>> members = group::OrbGroup::resolveGroup(*objectOrGroup))
        return group::OrbGroup::overlaps(group::OrbGroup::OverlapCallback::method<&OrbObject::overlapsCallback>(this),
                                         members.get(), 0, 0, inScreenSpace, camera);
    if (objectOrGroup->collisionType == CollisionType::TILEMAP)
        return asTilemap(*objectOrGroup).overlaps(this, inScreenSpace, camera);

    OrbObject& object = asObject(objectOrGroup);
    if (!inScreenSpace) return boxesOverlap(x, y, get_width(), get_height(), object, object.x, object.y);
    return overlapsOnScreen(object, cameraOrMain(camera, "overlaps"));
}

// This object's position goes into its own scratch point, while the other's comes from the pool
// and is owned here. The comparison is finished before put, because a returned point may be handed
// out again.
bool OrbObject::overlapsOnScreen(OrbObject& object, OrbCamera& view) {
    core::Ref<OrbPoint> objectScreen = object.getScreenXY(nullptr, &view);
    getScreenXY(_point.get(), &view);
    const bool result =
        boxesOverlap(_point->x, _point->y, get_width(), get_height(), object, objectScreen->x, objectScreen->y);
    objectScreen->put();
    return result;
}

bool OrbObject::overlapsCallback(OrbBasic* objectOrGroup, double, double, bool inScreenSpace, OrbCamera* camera) {
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

// Follows the same order of cases as overlaps, but sends the trial position along to each group
// member. The object itself is not moved for the test.
bool OrbObject::overlapsAt(double atX, double atY, OrbBasic* objectOrGroup, bool inScreenSpace, OrbCamera* camera) {
    if (!objectOrGroup) invalidCast();
    if (core::Ref<group::OrbTypedGroup<OrbBasic>> members = group::OrbGroup::resolveGroup(*objectOrGroup))
        return group::OrbGroup::overlaps(group::OrbGroup::OverlapCallback::method<&OrbObject::overlapsAtCallback>(this),
                                         members.get(), atX, atY, inScreenSpace, camera);
    if (objectOrGroup->collisionType == CollisionType::TILEMAP) {
        tile::OrbTilemap& tilemap = asTilemap(*objectOrGroup);
        // The map is asked about this object where it really stands, so the map is shifted the
        // opposite way instead. With this object at x 10, tested at 14, a map at 0 is tested at
        // -4, and the distance between the two is the same as if the object had moved.
        return tilemap.overlapsAt(tilemap.x - (atX - x), tilemap.y - (atY - y), this, inScreenSpace, camera);
    }

    OrbObject& object = asObject(objectOrGroup);
    if (!inScreenSpace) return boxesOverlap(atX, atY, get_width(), get_height(), object, object.x, object.y);
    // On the screen both objects are where they are now.
    return overlapsOnScreen(object, cameraOrMain(camera, "overlapsAt"));
}

bool OrbObject::overlapsAtCallback(OrbBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                   OrbCamera* camera) {
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

// In world space the point is compared with the box directly. In screen space the point loses the
// full camera scroll, and both coordinates are copied out before putWeak may return the point to
// the pool.
bool OrbObject::overlapsPoint(OrbPoint& point, bool inScreenSpace, OrbCamera* camera) {
    if (!inScreenSpace) return point.x > x && point.x < x + get_width() && point.y > y && point.y < y + get_height();
    OrbCamera& view = cameraOrMain(camera, "overlapsPoint");
    const double px = point.x - view.scroll->x;
    const double py = point.y - view.scroll->y;
    getScreenXY(_point.get(), &view);
    point.putWeak();
    return px > _point->x && px < _point->x + get_width() && py > _point->y && py < _point->y + get_height();
}

// Both results are stored before they are combined, so a hit along x does not skip the y pass. The
// order matters as well: the y pass sweeps its boxes from the x positions that the x pass has just
// corrected.
bool OrbObject::separate(OrbObject* object1, OrbObject* object2) {
    const bool separatedX = separateX(object1, object2);
    const bool separatedY = separateY(object1, object2);
    return separatedX || separatedY;
}

namespace {

// One axis of separation: x (LEFT, RIGHT) or y (UP, DOWN).
struct Axis {
    // Selects the x or y member in every accessor below, so one procedure serves both axes. The
    // low flag names the side towards smaller coordinates and the high flag the side towards
    // larger ones, which makes UP low and DOWN high.
    bool horizontal;
    int32_t low, high;
    double position(const OrbObject& o) const { return horizontal ? o.x : o.y; }
    double lastPosition(const OrbObject& o) const { return horizontal ? o.last->x : o.last->y; }
    double size(const OrbObject& o) const { return horizontal ? o.get_width() : o.get_height(); }
    double velocity(const OrbObject& o) const { return horizontal ? o.velocity->x : o.velocity->y; }
    // Goes through the virtual setters, so a subclass that overrides them takes part in the push.
    void setPosition(OrbObject& o, double value) const { horizontal ? o.set_x(value) : o.set_y(value); }
    void setVelocity(OrbObject& o, double value) const {
        horizontal ? o.velocity->set_x(value) : o.velocity->set_y(value);
    }
    // The box the object swept over in this step along the axis.
    void sweep(const OrbObject& o, double delta, util::OrbRect& box) const {
        // The box always spans the old and the new place. A 10 wide object that moved by 3 to x 20
        // gives 17 to 30; one that moved by -3 to x 20 gives 20 to 33. The x pass takes y from the
        // start of the step, the y pass takes the current x.
        const double reach = std::fabs(delta);
        if (horizontal) {
            box.set(o.x - (delta > 0 ? delta : 0), o.last->y, o.get_width() + reach, o.get_height());
        } else {
            box.set(o.x, o.y - (delta > 0 ? delta : 0), o.get_width(), o.get_height() + reach);
        }
    }
};

constexpr Axis kX{true, OrbObject::LEFT, OrbObject::RIGHT};
constexpr Axis kY{false, OrbObject::UP, OrbObject::DOWN};

double sign(double v) { return v > 0 ? 1 : -1; }

// Resolves one axis: it rejects pairs that cannot have collided, measures the signed overlap, sets
// the touching flags, then shifts the objects and changes their velocities. It returns true only
// when a push was made.
bool separateAlong(const Axis& axis, OrbObject* object1, OrbObject* object2) {
    OrbObject& o1 = *object1;
    OrbObject& o2 = *object2;
    if (o1.immovable && o2.immovable) return false;

    // A tile map hands each of its overlapping tiles back to this procedure,
    // in its own place.
    const tile::OrbTilemap::TileCallback procedure(axis.horizontal ? &OrbObject::separateX : &OrbObject::separateY);
    // Tile maps leave before the shared boxes are filled, so the calls made for single tiles can
    // use those boxes freely.
    if (o1.collisionType == CollisionType::TILEMAP) return asTilemap(o1).overlapsWithCallback(&o2, procedure);
    if (o2.collisionType == CollisionType::TILEMAP) return asTilemap(o2).overlapsWithCallback(&o1, procedure, true);

    const double d1 = axis.position(o1) - axis.lastPosition(o1);
    const double d2 = axis.position(o2) - axis.lastPosition(o2);
    // Without relative motion along this axis, the contact cannot have arisen on it in this step.
    if (d1 == d2) return false;
    const double a1 = std::fabs(d1), a2 = std::fabs(d2);

    util::OrbRect& first = *OrbObject::_firstSeparateOrbRect;
    util::OrbRect& second = *OrbObject::_secondSeparateOrbRect;
    axis.sweep(o1, d1, first);
    axis.sweep(o2, d2, second);
    if (!(first.x + first.width > second.x && second.x + second.width > first.x && first.y + first.height > second.y &&
          second.y + second.height > first.y))
        return false;

    // An overlap deeper than the two travelled together, plus the bias, did not come from this
    // step's motion along this axis and is left alone.
    const double maxOverlap = a1 + a2 + OrbObject::SEPARATE_BIAS;
    double overlap = 0;
    if (d1 > d2) {
        // Object 1 gained on object 2 towards the high side, so its far edge is measured against
        // the other's near edge. Object 1 at x 10, 10 wide, having moved by 3, against a resting
        // object at 18 overlaps by 2, within the limit of 3 plus the bias.
        overlap = axis.position(o1) + axis.size(o1) - axis.position(o2);
        if (overlap > maxOverlap) return false;
        if (!(o1.allowCollisions & axis.high) || !(o2.allowCollisions & axis.low)) return false;
        o1.touching |= axis.high;
        o2.touching |= axis.low;
    } else {
        // In the opposite direction the overlap comes out negative, which is why the limit is
        // tested on its negation. The sign also lets the position changes below serve both
        // directions.
        overlap = axis.position(o1) - axis.size(o2) - axis.position(o2);
        if (-overlap > maxOverlap) return false;
        if (!(o1.allowCollisions & axis.low) || !(o2.allowCollisions & axis.high)) return false;
        o1.touching |= axis.low;
        o2.touching |= axis.high;
    }
    // The flags are already set here, so edges that end exactly together count as touching
    // although nothing is pushed and the result is false.
    if (overlap == 0) return false;

    // Both velocities are read before either is written, because each new one depends on both old
    // ones.
    const double v1 = axis.velocity(o1), v2 = axis.velocity(o2);
    if (!o1.immovable && !o2.immovable) {
        // Each object takes half of the push. For an overlap of 2, object 1 goes back by 1 and
        // object 2 forward by 1, and their edges meet.
        const double half = overlap * 0.5;
        axis.setPosition(o1, axis.position(o1) - half);
        axis.setPosition(o2, half + axis.position(o2));
        // The exchanged velocities are blended with their average by elasticity. With equal masses
        // and velocities 60 and 0, the exchange gives 0 and 60 with an average of 30: elasticity 0
        // leaves both at 30, elasticity 1 swaps them completely.
        const double n1 = sign(v2) * std::sqrt(v2 * v2 * o2.mass / o1.mass);
        const double n2 = sign(v1) * std::sqrt(v1 * v1 * o1.mass / o2.mass);
        const double average = (n1 + n2) * 0.5;
        axis.setVelocity(o1, (n1 - average) * o1.elasticity + average);
        axis.setVelocity(o2, (n2 - average) * o2.elasticity + average);
    } else if (!o2.immovable) {
        axis.setPosition(o2, overlap + axis.position(o2));
        // The movable object takes on the immovable one's velocity and bounces by its own
        // elasticity. Against a resting wall, a velocity of 100 with elasticity 0.5 becomes -50.
        axis.setVelocity(o2, v1 - v2 * o2.elasticity);
        // A rider standing on a moving platform goes along with it.
        if (!axis.horizontal && o2.collisonXDrag && o1.active && o1.moves && d2 > d1)
            o2.set_x(o2.x + (o1.x - o1.last->x));
    } else {
        axis.setPosition(o1, axis.position(o1) - overlap);
        axis.setVelocity(o1, v2 - v1 * o1.elasticity);
        if (!axis.horizontal && o1.collisonXDrag && o2.active && o2.moves && d1 > d2)
            o1.set_x(o1.x + (o2.x - o2.last->x));
    }
    return true;
}

}  // namespace

// The per-axis functions have the plain signature that a tile map's callback takes, so a map can
// call back for one axis alone.
bool OrbObject::separateX(OrbObject* object1, OrbObject* object2) { return separateAlong(kX, object1, object2); }

bool OrbObject::separateY(OrbObject* object1, OrbObject* object2) { return separateAlong(kY, object1, object2); }

}  // namespace orb
