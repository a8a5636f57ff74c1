#pragma once
// The public face of a collision arbiter (RI_ColArbiter): its contact
// points, normal, reference edges, impulses and the material values of the
// pair, which a handler may change for this arbiter alone (from then on the
// arbiter no longer takes that value from the shapes' materials, until it is
// released).
//
// The impulse queries answer new 3-vectors from the public pool (x, y the
// linear impulse, z the angular one), owned by the caller. With a body, the
// impulse on that body about its centre; with null, the impulse on the
// second body's side without a lever arm. `onlyFresh` counts only contacts
// made in the latest step.
//
// Ownership: as Arbiter.

#include "core/ClassInfo.h"
#include "rigid/dynamics/Arbiter.h"

namespace rigid::dynamics {

class ContactList;

class CollisionArbiter : public Arbiter {
    CORE_CLASS(CollisionArbiter)
public:
    CollisionArbiter() = default;

    // The contacts taking part in the step; read-only (additions are
    // refused, a removal takes the contact out of the arbiter).
    virtual core::Ref<ContactList> get_contacts();
    // The unit normal from shape1 toward shape2. Reading it once the arbiter
    // was released early raises "Error: Arbiter not currently in use".
    virtual core::Ref<geom::Vec2> get_normal();
    virtual double get_radius() const;
    virtual core::Ref<shape::Edge> get_referenceEdge1() const;
    virtual core::Ref<shape::Edge> get_referenceEdge2() const;
    virtual bool firstVertex() const;
    virtual bool secondVertex() const;
    virtual core::Ref<geom::Vec3> normalImpulse(const core::Ref<phys::Body>& body = nullptr, bool onlyFresh = false);
    virtual core::Ref<geom::Vec3> tangentImpulse(const core::Ref<phys::Body>& body = nullptr, bool onlyFresh = false);
    core::Ref<geom::Vec3> totalImpulse(const core::Ref<phys::Body>& body = nullptr, bool onlyFresh = false) override;
    virtual double rollingImpulse(const core::Ref<phys::Body>& body = nullptr, bool onlyFresh = false);
    virtual double get_elasticity();
    virtual double set_elasticity(double value);
    virtual double get_dynamicFriction();
    virtual double set_dynamicFriction(double value);
    virtual double get_staticFriction();
    virtual double set_staticFriction(double value);
    virtual double get_rollingFriction();
    virtual double set_rollingFriction(double value);

private:
    rigid_impl::dynamics::RI_ColArbiter& col() const;
    // The sum of a per-contact impulse over the contacts in use.
    template <class PerContact>
    core::Ref<geom::Vec3> sumOverContacts(const core::Ref<phys::Body>& body, bool onlyFresh, PerContact perContact);
    core::Ref<shape::Edge> referenceEdge(const core::Ref<shape::Shape>& shape) const;
};

}  // namespace rigid::dynamics
