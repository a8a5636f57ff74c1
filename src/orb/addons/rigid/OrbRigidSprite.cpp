/*
 * Ties a sprite to a physics body that leads its movement. Each builder releases the old body,
 * makes or takes a new one and installs it in the space the old one was in. On update the body's
 * pose is copied to the sprite, then drag is applied to the body's velocities. The world is the
 * shared OrbRigidState::space, which may be null.
 */
#include "orb/addons/rigid/OrbRigidSprite.h"

#include <cmath>

#include "core/Error.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/util/OrbAngle.h"
#include "orb/util/OrbPoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"

namespace orb::addons::rigid {

using ::rigid::phys::Body;
using ::rigid::phys::BodyType;

OrbRigidSprite::OrbRigidSprite(double x, double y, const Graphic& simpleGraphic, bool createRectangularBody,
                               bool enablePhysics)
    : OrbSprite(x, y, simpleGraphic) {
    if (!createRectangularBody) return;
    // The parameter hides the method of the same name, hence this->. There is no old body whose
    // space could be inherited, so the next line chooses the space.
    this->createRectangularBody();
    body->set_space(enablePhysics ? OrbRigidState::space : nullptr);
    physicsEnabled = enablePhysics;
}

OrbRigidSprite::~OrbRigidSprite() = default;

// The space has to be read before destroyPhysObjects clears it. Null means either that there was
// no body or that it was in no space.
core::Ref<::rigid::space::Space> OrbRigidSprite::releaseBody() {
    if (!body) return nullptr;
    core::Ref<::rigid::space::Space> space = body->get_space();
    destroyPhysObjects();
    return space;
}

// One bad coordinate drops both: x NaN with y 50 gives (0, 0), not (0, 50).
core::Ref<Body> OrbRigidSprite::makeBodyHere(const core::Ref<BodyType>& type) const {
    const bool finite = std::isfinite(x) && std::isfinite(y);
    return core::make<Body>(type ? type : BodyType::get_DYNAMIC(),
                            ::rigid::geom::Vec2::weak(finite ? x : 0, finite ? y : 0));
}

// The material comes last because setBodyMaterial works on the body field, which must already hold
// the new body. physicsEnabled is left as it was.
void OrbRigidSprite::installBody(const core::Ref<Body>& newBody, const core::Ref<::rigid::space::Space>& space) {
    newBody->set_space(space);
    body = newBody;
    setBodyMaterial();
}

void OrbRigidSprite::createRectangularBody(double width, double height, const core::Ref<BodyType>& type) {
    core::Ref<::rigid::space::Space> space = releaseBody();
    // Each side falls back by itself: width 0 and height 20 on a 16 x 16 frame give a box of 16 x
    // 20.
    if (width == 0) width = frameWidth;
    if (height == 0) height = frameHeight;
    centerOffsets(false);
    core::Ref<Body> box = makeBodyHere(type);
    box->get_shapes()->add(core::make<::rigid::shape::Polygon>(::rigid::shape::Polygon::box(width, height)));
    installBody(box, space);
}

void OrbRigidSprite::createCircularBody(double radius, const core::Ref<BodyType>& type) {
    core::Ref<::rigid::space::Space> space = releaseBody();
    centerOffsets(false);
    core::Ref<Body> disc = makeBodyHere(type);
    disc->get_shapes()->add(core::make<::rigid::shape::Circle>(radius));
    installBody(disc, space);
}

void OrbRigidSprite::addPremadeBody(const core::Ref<Body>& newBody) {
    // Checked before releaseBody, so a null argument leaves the current body in place.
    if (!newBody) throw core::Error("OrbRigidSprite.addPremadeBody needs a body, not null");
    core::Ref<::rigid::space::Space> space = releaseBody();
    // When the sprite's position is not finite, the adopted body stays where it was made.
    if (std::isfinite(x) && std::isfinite(y)) newBody->get_position()->setxy(x, y);
    installBody(newBody, space);
}

// Replaces the material of the shapes the body has now; a shape added later keeps its own until
// this is called again.
void OrbRigidSprite::setBodyMaterial(double elasticity, double dynamicFriction, double staticFriction, double density,
                                     double rotationFriction) {
    if (!body) return;
    body->setShapeMaterials(
        core::make<::rigid::phys::Material>(elasticity, dynamicFriction, staticFriction, density, rotationFriction));
}

void OrbRigidSprite::destroyPhysObjects() {
    if (!body) return;
    // Out of whatever space holds it, which is the world unless the world
    // was replaced while the body lived.
    body->set_space(nullptr);
    body = nullptr;
}

void OrbRigidSprite::setDrag(double linear, double angular) {
    _linearDrag = linear;
    _angularDrag = angular;
}

// Needs a body; update checks for one before calling. The sprite's corner is the body's position
// less the origin: a body at x 100 with origin.x 8 puts the sprite at 92.
void OrbRigidSprite::updatePhysObjects() {
    core::Ref<::rigid::geom::Vec2> position = body->get_position();
    set_x(position->get_x() - origin->x);
    set_y(position->get_y() - origin->y);
    // The body's rotation is in radians and the sprite's angle in degrees. A body that may not
    // rotate leaves the angle for the program to set.
    if (body->get_allowRotation()) set_angle(body->get_rotation() * 180 / util::OrbAngle::PI);
    // Drag counts per update, not per second: a factor of 0.9 leaves 90% of the speed after one
    // update and 81% after two. One factor below 1 is enough to apply both, and a factor of 1
    // changes nothing.
    if (_linearDrag < 1 || _angularDrag < 1) {
        body->set_angularVel(body->get_angularVel() * _angularDrag);
        core::Ref<::rigid::geom::Vec2> velocity = body->get_velocity();
        velocity->setxy(velocity->get_x() * _linearDrag, velocity->get_y() * _linearDrag);
    }
}

// With no world the body stays out of any space, yet physicsEnabled still becomes true.
bool OrbRigidSprite::set_physicsEnabled(bool value) {
    if (!body) throw core::Error("OrbRigidSprite.physicsEnabled needs a body: build or add one first");
    body->set_space(value ? OrbRigidState::space : nullptr);
    return physicsEnabled = value;
}

// The body's pose is copied last, so it overrides any position the sprite's own update worked out.
// With moves off, neither pose nor drag is applied.
void OrbRigidSprite::update() {
    OrbSprite::update();
    if (body && moves) updatePhysObjects();
}

// The body is kept, only outside any space, so that revive can put it back with its shapes and
// material.
void OrbRigidSprite::kill() {
    OrbSprite::kill();
    if (body) body->set_space(nullptr);
}

void OrbRigidSprite::revive() {
    OrbSprite::revive();
    if (body) body->set_space(OrbRigidState::space);
}

// The body leaves its space first, so the world does not go on simulating it for a destroyed
// sprite.
void OrbRigidSprite::destroy() {
    destroyPhysObjects();
    OrbSprite::destroy();
}

CORE_DEFINE_CLASS(OrbRigidSprite, "orb.addons.rigid.OrbRigidSprite", OrbSprite, [](core::ClassInfo& c) {
    c.field("physicsEnabled", &OrbRigidSprite::physicsEnabled);
    c.field("_linearDrag", &OrbRigidSprite::_linearDrag);
    c.field("_angularDrag", &OrbRigidSprite::_angularDrag);
    c.function("setDrag", &OrbRigidSprite::setDrag);
    c.function("destroyPhysObjects", &OrbRigidSprite::destroyPhysObjects);
    c.function("set_physicsEnabled", &OrbRigidSprite::set_physicsEnabled);
})

}  // namespace orb::addons::rigid
