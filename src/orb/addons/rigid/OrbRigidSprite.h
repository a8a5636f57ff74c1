#pragma once
// A sprite that owns one physics body and follows it: after the sprite's own
// update its rotation centre is moved onto the body's position (and its
// angle onto the body's rotation, where the body may turn).
//
// The sprite builds its body (a box the size of its frame, or a circle) or
// adopts one, and moves it into and out of OrbRigidState::space as it is
// revived, killed, enabled or disabled; destroy takes the body out of its
// space and drops it. A builder that replaces a body keeps the old body's
// space membership: the new body goes wherever the old one was (in the world
// or out of it), so a subclass may rebuild its body at any time.
//
// With no physics world (outside a physics state) every operation still
// works: the body simply stays out of any space.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"

namespace rigid::phys {
class Body;
class BodyType;
}  // namespace rigid::phys
namespace rigid::space {
class Space;
}

namespace orb::addons::rigid {

class OrbRigidSprite : public OrbSprite {
    CORE_CLASS(OrbRigidSprite)
public:
    // With createRectangularBody, a dynamic box of the frame's size, put
    // into the world when enablePhysics is set; without it, no body at all.
    explicit OrbRigidSprite(double x = 0, double y = 0, const Graphic& simpleGraphic = nullptr,
                            bool createRectangularBody = true, bool enablePhysics = true);
    ~OrbRigidSprite() override;

    // Null when the sprite has none.
    core::Ref<::rigid::phys::Body> body;
    // Written through set_physicsEnabled (and by the constructor).
    bool physicsEnabled = false;
    // Factors applied to the body's velocities every update when below 1.
    double _linearDrag = 1;
    double _angularDrag = 1;

    void destroy() override;
    void kill() override;
    void revive() override;
    // The sprite's update, then (when it has a body and moves) the body's pose.
    void update() override;

    // Adopts a body made elsewhere, at the sprite's position, with the
    // default material, in the space the replaced body was in.
    virtual void addPremadeBody(const core::Ref<::rigid::phys::Body>& newBody);
    // A circle of the radius (no offset) on a new body of the type (DYNAMIC
    // when null) at the sprite's position.
    virtual void createCircularBody(double radius = 16, const core::Ref<::rigid::phys::BodyType>& type = nullptr);
    // A box centred on a new body of the type (DYNAMIC when null) at the
    // sprite's position; a width or height of 0 means the frame's.
    virtual void createRectangularBody(double width = 0, double height = 0,
                                       const core::Ref<::rigid::phys::BodyType>& type = nullptr);
    // A new material with these values on every shape of the body, if any.
    virtual void setBodyMaterial(double elasticity = 1, double dynamicFriction = 0.2, double staticFriction = 0.4,
                                 double density = 1, double rotationFriction = 0.001);
    // Takes the body out of its space and drops it.
    virtual void destroyPhysObjects();
    virtual void setDrag(double linear = 1, double angular = 1);
    // Moves the sprite onto the body and applies the drags.
    virtual void updatePhysObjects();
    // Puts the body into the world (true) or out of any space (false).
    // Raises core::Error when the sprite has no body.
    virtual bool set_physicsEnabled(bool value);

private:
    // Drops the current body, if any, and answers the space it was in.
    core::Ref<::rigid::space::Space> releaseBody();
    // Makes `newBody` the sprite's body in `space`, with the default material.
    void installBody(const core::Ref<::rigid::phys::Body>& newBody, const core::Ref<::rigid::space::Space>& space);
    // A new body of the type at the sprite's position (the origin when that
    // is not a finite point, which the physics would refuse).
    core::Ref<::rigid::phys::Body> makeBodyHere(const core::Ref<::rigid::phys::BodyType>& type) const;
};

}  // namespace orb::addons::rigid
