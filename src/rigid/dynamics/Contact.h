#pragma once
// The public face of one contact point of a collision arbiter (RI_Contact
// with its solver record): where it is, how deep, whether it is new, its
// friction, and the impulses that the solver applied at it, seen from
// either body.
//
// The impulse queries answer new 3-vectors from the public pool (x, y the
// linear impulse, z the angular one), owned by the caller: with the
// arbiter's first body, the impulse on it about its centre; with any other
// body, the impulse on the second body; with null, the impulse on the
// second body's side without a lever arm. A contact back in the engine's
// pool has no arbiter: its impulses read as zero.
//
// Facades are made only by the engine (the contact's `wrapper`) and stay
// bound to their contact through every reuse. One made by the public
// constructor has no twin: its operations raise core::Error.
//
// Ownership: the facade owns its twin; the twin's `outer` is a back pointer
// cleared by the destructor.

#include <string>

#include "../../rigid_impl/dynamics/RI_Contact.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::dynamics {

class CollisionArbiter;

class Contact : public rigid_impl::util::RI_Facade<rigid_impl::dynamics::RI_Contact, Contact> {
    CORE_CLASS(Contact)
public:
    Contact() = default;
    ~Contact() override;

    // ri_inner (the twin) comes from the base.

    virtual core::Ref<CollisionArbiter> get_arbiter() const;
    // The overlap at the point: positive while the surfaces overlap.
    virtual double get_penetration() const;
    virtual core::Ref<geom::Vec2> get_position();
    virtual bool get_fresh() const;
    virtual core::Ref<geom::Vec3> normalImpulse(const core::Ref<phys::Body>& body = nullptr);
    virtual core::Ref<geom::Vec3> tangentImpulse(const core::Ref<phys::Body>& body = nullptr);
    virtual double rollingImpulse(const core::Ref<phys::Body>& body = nullptr);
    virtual core::Ref<geom::Vec3> totalImpulse(const core::Ref<phys::Body>& body = nullptr);
    virtual double get_friction() const;

    // "{Contact}", or "{object-pooled}" for a contact without an arbiter or
    // of an arbiter released early.
    std::string toString() const override;

    // The three impulses of an internal contact, as the queries above answer
    // them; the collision arbiter sums them over its contacts.
    struct Impulse {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    static Impulse normalOf(const rigid_impl::dynamics::RI_Contact& c, const phys::Body* body);
    static Impulse tangentOf(const rigid_impl::dynamics::RI_Contact& c, const phys::Body* body);
    static Impulse totalOf(const rigid_impl::dynamics::RI_Contact& c, const phys::Body* body);
    static double rollingOf(const rigid_impl::dynamics::RI_Contact& c, const phys::Body* body);

private:
    rigid_impl::dynamics::RI_Contact& twin() const;
};

}  // namespace rigid::dynamics
