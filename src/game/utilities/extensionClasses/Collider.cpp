#include "utilities/extensionClasses/Collider.h"

#include <cmath>

#include "core/Error.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "orb/util/OrbAngle.h"
#include "orb/util/OrbPoint.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"

namespace utilities::extensionClasses {

namespace {

// Degrees to radians for the body's rotation: one multiplication, with the
// constant the hit boxes always used.
constexpr double kBodyRadiansPerDegree = 0.0174532925;

orb::OrbSprite& requireParent(orb::OrbSprite* parent) {
    if (!parent) throw core::Error("Collider needs a parent sprite to follow, not null");
    return *parent;
}

}  // namespace

Collider::Collider(orb::OrbSprite* parentSprite, const core::Ref<rigid::callbacks::CbType>& cbType,
                   core::Ref<orb::util::OrbPoint> boxSize, core::Ref<orb::util::OrbPoint> offset)
    // No default body: a sprite without a picture has an empty frame, and
    // the world refuses an empty box. The kinematic box is built outside any
    // space and then enabled, which puts it where a default body would have
    // been (the world, or none outside a match).
    : OrbRigidSprite(0, 0, nullptr, false, true) {
    orb::OrbSprite& followed = requireParent(parentSprite);
    parent = parentSprite;
    parentOffset = offset ? std::move(offset) : core::make<orb::util::OrbPoint>(0, 0);
    size = boxSize ? std::move(boxSize) : core::make<orb::util::OrbPoint>(followed.width, followed.height);
    buildBox(followed, cbType);
}

void Collider::buildBox(orb::OrbSprite& followed, const core::Ref<rigid::callbacks::CbType>& cbType) {
    createRectangularBody(size->x, size->y, rigid::phys::BodyType::get_KINEMATIC());
    if (cbType) body->get_cbTypes()->add(cbType);
    // A filter of its own with every word set: colliders never collide as
    // solids (collision group 2, mask all but 2) and sense everything.
    auto box = body->get_shapes()->at(0);
    if (!_filter) _filter = core::make<rigid::dynamics::InteractionFilter>(2, -3);
    box->set_filter(_filter);
    box->set_sensorEnabled(true);
    set_physicsEnabled(true);
    set_alpha(0);
    body->get_userData()->set("parent", core::Value(core::Ref<orb::OrbSprite>(&followed)));
    update();
}

void Collider::reArm(const core::Ref<rigid::callbacks::CbType>& cbType) {
    const orb::OrbSprite& followed = requireParent(parent.get());
    reArm(cbType, followed.width, followed.height, 0, 0);
}

void Collider::reArm(const core::Ref<rigid::callbacks::CbType>& cbType, double width, double height, double offsetX,
                     double offsetY) {
    orb::OrbSprite& followed = requireParent(parent.get());
    // The sprite as the constructor leaves it before the box: alive at
    // (0, 0), unturned and still, where the new body is made.
    reset(0, 0);
    set_angle(0);
    _reportedBadPose = false;
    parentOffset->set(offsetX, offsetY);
    size->set(width, height);
    buildBox(followed, cbType);
}

Collider::~Collider() = default;

void Collider::update() {
    OrbRigidSprite::update();
    followParent();
}

void Collider::followParent() {
    orb::OrbSprite* followed = parent.get();
    // A destroyed parent has given back its points.
    if (!body || !followed || !followed->origin || !followed->offset) return;
    const orb::OrbSprite& p = *followed;
    const double pivotX = p.x + p.origin->x - p.offset->x;
    const double pivotY = p.y + p.origin->y - p.offset->y;
    const double dx = (p.x + p.origin->x + parentOffset->x - p.offset->x) - pivotX;
    const double dy = (p.y + p.origin->y + parentOffset->y - p.offset->y) - pivotY;
    const orb::util::OrbAngle::Turned centre = orb::util::OrbAngle::rotateOffset(dx, dy, pivotX, pivotY, p.angle);
    const double rotation = p.angle * kBodyRadiansPerDegree;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(rotation)) {
        if (!_reportedBadPose)
            core::trace("Collider: its parent's position or angle is not a number; the hit box stays where it was");
        _reportedBadPose = true;
        return;
    }
    // Both writes act only on a change.
    body->get_position()->setxy(centre.x, centre.y);
    if (body->get_rotation() != rotation) body->set_rotation(rotation);
}

void Collider::destroy() {
    // The record's hold on the parent would otherwise keep the parent, and
    // through it this collider, alive as long as anything holds the body.
    if (body) body->get_userData()->set("parent", core::Value());
    OrbRigidSprite::destroy();
}

void Collider::releaseBody() {
    if (body) body->get_userData()->set("parent", core::Value());
    destroyPhysObjects();
}

CORE_DEFINE_CLASS(Collider, "utilities.extensionClasses.Collider", orb::addons::rigid::OrbRigidSprite,
                  [](core::ClassInfo& c) {
                      c.field("parentOffset", &Collider::parentOffset);
                      c.field("size", &Collider::size);
                  })

}  // namespace utilities::extensionClasses
