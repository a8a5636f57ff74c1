#pragma once
// A rigid body: a set of shapes that move as one piece, static, dynamic or
// kinematic, in at most one space and at most one compound. It is an
// interactor (id, user data, group, callback types).
//
// A facade over rigid_impl::phys::RI_Body (`ri_inner`, the same record as the
// interactor's `ri_inner_i`), which holds every number. Vector properties
// (position, velocities, force, centres of mass) are live views made on
// first read: reading them shows the body's numbers, writing them (or
// setting the property) changes the body and wakes it in its space. Derived
// values (mass, inertia, centres, bounds) are computed when read, only when
// stale.
//
// The body's position, rotation, velocities and angular velocities must be
// finite: a NaN or an infinity raises core::Error and leaves the body as it
// was. A dynamic body whose mass or inertia is zero or not finite may be
// built and read, but a space refuses to simulate it (RI_Body::ri_checkSimulatable).
//
// Ownership: the body owns its twin; a space's or compound's list holds the
// twin and hands out a new facade bound to it when the program let go of
// this one (the new facade's `debugDraw` is true again).

#include <cstdint>
#include <string>

#include "../../rigid_impl/phys/RI_Body.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/GravMassMode.h"
#include "rigid/phys/InertiaMode.h"
#include "rigid/phys/Interactor.h"
#include "rigid/phys/MassMode.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"

namespace rigid::phys {

class BodyList;
class Compound;

class Body : public Interactor {
    RI_BLOCK_RECORD(Body)
    CORE_CLASS(Body)
public:
    // A body of the given type (DYNAMIC when null) at the given position (the
    // origin when null; a weak position goes back to its pool).
    explicit Body(const core::Ref<BodyType>& type = nullptr, const core::Ref<geom::Vec2>& position = nullptr);
    // The public object of an engine twin that has none (RI_Body::wrapper).
    explicit Body(rigid_impl::phys::RI_Body* twin);
    ~Body() override;

    core::Ref<rigid_impl::phys::RI_Body> ri_inner;
    // Whether the debug drawer draws this body.
    bool debugDraw = true;

    core::Ref<BodyType> get_type();
    // Any value but DYNAMIC and KINEMATIC (null included) makes the body
    // static; a static body in a space stops moving.
    core::Ref<BodyType> set_type(const core::Ref<BodyType>& type);
    bool get_isBullet() const;
    bool set_isBullet(bool isBullet);
    bool get_disableCCD() const;
    bool set_disableCCD(bool disableCCD);
    // Moves the body along its velocity for deltaTime (no collision, no wake).
    core::Ref<Body> integrate(double deltaTime);
    bool isStatic() const;
    bool isDynamic() const;
    bool isKinematic() const;
    core::Ref<shape::ShapeList> get_shapes();
    core::Ref<Compound> get_compound();
    core::Ref<Compound> set_compound(const core::Ref<Compound>& compound);
    core::Ref<space::Space> get_space();
    // Puts the body into a space (out of its present one), or out with null.
    core::Ref<space::Space> set_space(const core::Ref<space::Space>& space);
    // False for a body in no space.
    bool get_isSleeping() const;
    core::Ref<constraint::ConstraintList> get_constraints();
    // A copy with copies of the shapes (in reverse order) and the same state,
    // in no space and no compound.
    core::Ref<Body> copy();

    core::Ref<geom::Vec2> get_position();
    core::Ref<geom::Vec2> set_position(const core::Ref<geom::Vec2>& position);
    core::Ref<geom::Vec2> get_velocity();
    core::Ref<geom::Vec2> set_velocity(const core::Ref<geom::Vec2>& velocity);
    // The velocity that carries the body to the target pose in deltaTime
    // (which must be finite and not 0).
    core::Ref<Body> setVelocityFromTarget(const core::Ref<geom::Vec2>& targetPosition, double targetRotation,
                                          double deltaTime);
    core::Ref<geom::Vec2> get_kinematicVel();
    core::Ref<geom::Vec2> set_kinematicVel(const core::Ref<geom::Vec2>& kinematicVel);
    core::Ref<geom::Vec2> get_surfaceVel();
    core::Ref<geom::Vec2> set_surfaceVel(const core::Ref<geom::Vec2>& surfaceVel);
    core::Ref<geom::Vec2> get_force();
    core::Ref<geom::Vec2> set_force(const core::Ref<geom::Vec2>& force);
    // Velocity plus kinematic velocity, and the same for the angular ones
    // (read-only).
    core::Ref<geom::Vec3> get_constraintVelocity();
    double get_rotation() const;
    double set_rotation(double rotation);
    double get_angularVel() const;
    double set_angularVel(double angularVel);
    double get_kinAngVel() const;
    double set_kinAngVel(double kinAngVel);
    double get_torque() const;
    double set_torque(double torque);
    core::Ref<geom::AABB> get_bounds();
    bool get_allowMovement() const;
    bool set_allowMovement(bool allowMovement);
    bool get_allowRotation() const;
    bool set_allowRotation(bool allowRotation);

    core::Ref<MassMode> get_massMode();
    // DEFAULT computes the mass from the shapes; anything else fixes it.
    core::Ref<MassMode> set_massMode(const core::Ref<MassMode>& mode);
    double get_constraintMass();
    // The chosen mass (from the shapes, or fixed by the program).
    double get_mass();
    double set_mass(double mass);
    core::Ref<GravMassMode> get_gravMassMode();
    core::Ref<GravMassMode> set_gravMassMode(const core::Ref<GravMassMode>& mode);
    double get_gravMass();
    double set_gravMass(double gravMass);
    double get_gravMassScale();
    double set_gravMassScale(double gravMassScale);
    core::Ref<InertiaMode> get_inertiaMode();
    // FIXED fixes the inertia; anything else computes it from the shapes.
    core::Ref<InertiaMode> set_inertiaMode(const core::Ref<InertiaMode>& mode);
    double get_constraintInertia();
    double get_inertia();
    double set_inertia(double inertia);
    // Read-only views of the centres of mass.
    core::Ref<geom::Vec2> get_localCOM();
    core::Ref<geom::Vec2> get_worldCOM();

    // The bodies linked to this one through constraints, up to a depth (-1:
    // no limit), added to `output` (a new list when null).
    core::Ref<BodyList> connectedBodies(int32_t depth = -1, const core::Ref<BodyList>& output = nullptr);

    // The arbiters of the body that are active (read-only).
    core::Ref<dynamics::ArbiterList> get_arbiters();
    // The bodies linked to this one through arbiters of a type (null: all
    // three; COLLISION, SENSOR; any other value: fluid arbiters only), up to
    // a depth, added to `output` (a new list when null).
    core::Ref<BodyList> interactingBodies(const core::Ref<callbacks::InteractionType>& type = nullptr,
                                          int32_t depth = -1, const core::Ref<BodyList>& output = nullptr);
    // How much of the impulse on the body cancels out, per unit of mass and
    // time of the space's last step; the body must be in a space.
    double crushFactor();
    // Sums of the impulses that the body's active arbiters applied to it in
    // the last step, as seen from this body; with `body`, only the arbiters
    // shared with that body. With `freshOnly`, only contacts made in the last
    // step count.
    core::Ref<geom::Vec3> normalImpulse(const core::Ref<Body>& body = nullptr, bool freshOnly = false);
    core::Ref<geom::Vec3> tangentImpulse(const core::Ref<Body>& body = nullptr, bool freshOnly = false);
    core::Ref<geom::Vec3> totalContactsImpulse(const core::Ref<Body>& body = nullptr, bool freshOnly = false);
    double rollingImpulse(const core::Ref<Body>& body = nullptr, bool freshOnly = false);
    core::Ref<geom::Vec3> buoyancyImpulse(const core::Ref<Body>& body = nullptr);
    core::Ref<geom::Vec3> dragImpulse(const core::Ref<Body>& body = nullptr);
    core::Ref<geom::Vec3> totalFluidImpulse(const core::Ref<Body>& body = nullptr);
    // Collision and fluid arbiters together, and the active constraints.
    core::Ref<geom::Vec3> totalImpulse(const core::Ref<Body>& body = nullptr, bool freshOnly = false);
    // What the body's constraints applied to it, inactive ones included.
    core::Ref<geom::Vec3> constraintsImpulse();

    core::Ref<geom::Vec2> localPointToWorld(const core::Ref<geom::Vec2>& point, bool weak = false);
    core::Ref<geom::Vec2> worldPointToLocal(const core::Ref<geom::Vec2>& point, bool weak = false);
    core::Ref<geom::Vec2> localVectorToWorld(const core::Ref<geom::Vec2>& vector, bool weak = false);
    core::Ref<geom::Vec2> worldVectorToLocal(const core::Ref<geom::Vec2>& vector, bool weak = false);
    // At pos (a world point; the origin of the body when null), measured from
    // the body's origin. A sleepable impulse does nothing to a sleeping body.
    core::Ref<Body> applyImpulse(const core::Ref<geom::Vec2>& impulse, const core::Ref<geom::Vec2>& pos = nullptr,
                                 bool sleepable = false);
    core::Ref<Body> applyAngularImpulse(double impulse, bool sleepable = false);
    core::Ref<Body> translateShapes(const core::Ref<geom::Vec2>& translation);
    core::Ref<Body> rotateShapes(double angle);
    core::Ref<Body> scaleShapes(double scaleX, double scaleY);
    core::Ref<Body> transformShapes(const core::Ref<geom::Mat23>& matrix);
    // Moves the shapes so that the centre of mass is the body's origin, and
    // the body so that nothing moves in the world.
    core::Ref<Body> align();
    // Turns the body by angle about a world point.
    core::Ref<Body> rotate(const core::Ref<geom::Vec2>& centre, double angle);
    core::Ref<Body> setShapeMaterials(const core::Ref<Material>& material);
    core::Ref<Body> setShapeFilters(const core::Ref<dynamics::InteractionFilter>& filter);
    core::Ref<Body> setShapeFluidProperties(const core::Ref<FluidProperties>& fluidProperties);
    bool contains(const core::Ref<geom::Vec2>& point);

    // "(dynamic)#", "(static)#" or "(kinematic)#" and the id; "(space::world)#"
    // and the id for a space's world body.
    std::string toString() const override;

private:
    void bindTwin(rigid_impl::phys::RI_Body* twin);
    // The steps of the type setter after the change test.
    void storeType(const core::Ref<BodyType>& type);
    // The body's axis, brought up to date.
    void freshAxis();
    // Writes `value` into the view that GetView answers, which shows the
    // twin's numbers X and Y, and releases `value`.
    template <core::Ref<geom::Vec2> (Body::*GetView)(), double rigid_impl::phys::RI_Body::*X,
              double rigid_impl::phys::RI_Body::*Y>
    core::Ref<geom::Vec2> setView(const core::Ref<geom::Vec2>& value, const char* what);
    // The sum of `perArbiter` (called with this body) over the active
    // arbiters of the kinds in `kinds`, shared with `body` when given.
    template <class PerArbiter>
    core::Ref<geom::Vec3> sumOverArbiters(int32_t kinds, const Body* body, PerArbiter perArbiter);
    // Adds to sum the impulses of the body's constraints (only the active
    // ones when asked).
    void addConstraintImpulses(geom::Vec3& sum, bool activeOnly);
    core::Ref<geom::Vec2> convert(const core::Ref<geom::Vec2>& v, bool weak, bool point, bool toWorld,
                                  const char* what);
};

}  // namespace rigid::phys
