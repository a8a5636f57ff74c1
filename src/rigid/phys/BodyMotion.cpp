// A body's motion: the views of its position, velocities and force, its
// rotation and angular velocities, its switches, free integration and the
// velocity towards a target pose.
#include <cmath>
#include <string>

#include "core/Error.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Checks.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Body;

// The world step would spread a NaN or an infinity to everything the body
// touches: such a value is refused before anything changes.
using rigid_impl::util::ri_requireFinite;

template <core::Ref<geom::Vec2> (Body::*GetView)(), double RI_Body::*X, double RI_Body::*Y>
core::Ref<geom::Vec2> Body::setView(const core::Ref<geom::Vec2>& value, const char* what) {
    // Checked before the view is made: making it may take a vector from the
    // pool, the disposed argument among them.
    geom::Vec2::requireLive(value.get(), what);
    core::Ref<geom::Vec2> view = (this->*GetView)();
    const double x = value->readX();
    const double y = value->readY();
    // The view's validate hook shows the body's numbers (X, Y), so the pair
    // write would compare (x, y) with them and, when both are equal, change
    // nothing and run no invalidate hook. A program that sets the same
    // velocity every frame then skips the view's twin. The world body's views
    // have no hooks and hold what they were made with: they take the write.
    const RI_Body& b = *ri_inner;
    if (b.world || !(x == b.*X && y == b.*Y)) view->writePair(x, y);
    geom::Vec2::releaseWeak(value);
    return view;
}

core::Ref<geom::Vec2> Body::get_position() {
    if (!ri_inner->wrap_pos) ri_inner->setupPosition();
    return ri_inner->wrap_pos;
}

core::Ref<geom::Vec2> Body::set_position(const core::Ref<geom::Vec2>& position) {
    return setView<&Body::get_position, &RI_Body::posx, &RI_Body::posy>(position, "Body::position");
}

core::Ref<geom::Vec2> Body::get_velocity() {
    if (!ri_inner->wrap_vel) ri_inner->setupVelocity();
    return ri_inner->wrap_vel;
}

core::Ref<geom::Vec2> Body::set_velocity(const core::Ref<geom::Vec2>& velocity) {
    return setView<&Body::get_velocity, &RI_Body::velx, &RI_Body::vely>(velocity, "Body::velocity");
}

core::Ref<geom::Vec2> Body::get_kinematicVel() {
    if (!ri_inner->wrap_kinvel) ri_inner->setupkinvel();
    return ri_inner->wrap_kinvel;
}

core::Ref<geom::Vec2> Body::set_kinematicVel(const core::Ref<geom::Vec2>& kinematicVel) {
    return setView<&Body::get_kinematicVel, &RI_Body::kinvelx, &RI_Body::kinvely>(kinematicVel, "Body::kinematicVel");
}

core::Ref<geom::Vec2> Body::get_surfaceVel() {
    if (!ri_inner->wrap_svel) ri_inner->setupsvel();
    return ri_inner->wrap_svel;
}

core::Ref<geom::Vec2> Body::set_surfaceVel(const core::Ref<geom::Vec2>& surfaceVel) {
    return setView<&Body::get_surfaceVel, &RI_Body::svelx, &RI_Body::svely>(surfaceVel, "Body::surfaceVel");
}

core::Ref<geom::Vec2> Body::get_force() {
    if (!ri_inner->wrap_force) ri_inner->setupForce();
    return ri_inner->wrap_force;
}

core::Ref<geom::Vec2> Body::set_force(const core::Ref<geom::Vec2>& force) {
    return setView<&Body::get_force, &RI_Body::forcex, &RI_Body::forcey>(force, "Body::force");
}

core::Ref<geom::Vec3> Body::get_constraintVelocity() {
    if (!ri_inner->wrapcvel) ri_inner->setup_cvel();
    return ri_inner->wrapcvel;
}

double Body::get_rotation() const { return ri_inner->rot; }

double Body::set_rotation(double rotation) {
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::rotation");
    if (rotation != b.rot) {
        ri_requireFinite(rotation, "Body::rotation");
        b.rot = rotation;
        b.invalidate_rot();
        b.wake();
    }
    return b.rot;
}

double Body::get_angularVel() const { return ri_inner->angvel; }

double Body::set_angularVel(double angularVel) {
    RI_Body& b = *ri_inner;
    if (angularVel != b.angvel) {
        ri_requireFinite(angularVel, "Body::angularVel");
        b.angvel = angularVel;
        b.wake();
    }
    return b.angvel;
}

double Body::get_kinAngVel() const { return ri_inner->kinangvel; }

double Body::set_kinAngVel(double kinAngVel) {
    RI_Body& b = *ri_inner;
    if (kinAngVel != b.kinangvel) {
        ri_requireFinite(kinAngVel, "Body::kinAngVel");
        b.kinangvel = kinAngVel;
        b.wake();
    }
    return b.kinangvel;
}

double Body::get_torque() const { return ri_inner->torque; }

double Body::set_torque(double torque) {
    RI_Body& b = *ri_inner;
    if (torque != b.torque) {
        ri_requireFinite(torque, "Body::torque");
        b.torque = torque;
        b.wake();
    }
    return b.torque;
}

namespace {

// A body in a space that may move or turn again needs the mass or inertia to
// do so: without it the switch goes back and the change is refused.
void refuseMasslessMotion(RI_Body& b, bool& forbidden) {
    try {
        b.ri_checkLiveMass();
    } catch (const core::Error&) {
        forbidden = !forbidden;
        b.invalidate_mass();
        b.invalidate_inertia();
        throw;
    }
}

}  // namespace

bool Body::get_allowMovement() const { return !ri_inner->nomove; }

bool Body::set_allowMovement(bool allowMovement) {
    RI_Body& b = *ri_inner;
    if (allowMovement != !b.nomove) {
        b.nomove = !allowMovement;
        b.invalidate_mass();
        refuseMasslessMotion(b, b.nomove);
    }
    return !b.nomove;
}

bool Body::get_allowRotation() const { return !ri_inner->norotate; }

bool Body::set_allowRotation(bool allowRotation) {
    RI_Body& b = *ri_inner;
    if (allowRotation != !b.norotate) {
        b.norotate = !allowRotation;
        b.invalidate_inertia();
        refuseMasslessMotion(b, b.norotate);
    }
    return !b.norotate;
}

core::Ref<Body> Body::integrate(double deltaTime) {
    ri_requireFinite(deltaTime, "Body::integrate's time");
    RI_Body& b = *ri_inner;
    if (deltaTime == 0) return core::Ref<Body>(this);
    b.sweepTime = 0;
    b.sweep_angvel = b.angvel;
    b.sweepIntegrate(deltaTime);
    b.invalidate_pos();
    b.invalidate_rot();
    b.sweepTime = 0;
    return core::Ref<Body>(this);
}

core::Ref<Body> Body::setVelocityFromTarget(const core::Ref<geom::Vec2>& targetPosition, double targetRotation,
                                            double deltaTime) {
    geom::Vec2::requireLive(targetPosition.get(), "Body::setVelocityFromTarget");
    // With no time to get there the velocity would be infinite.
    if (deltaTime == 0 || !std::isfinite(deltaTime))
        throw core::Error("Error: Body::setVelocityFromTarget needs a finite time that is not 0");
    RI_Body& b = *ri_inner;
    core::Ref<geom::Vec2> velocity = get_velocity();
    core::Ref<geom::Vec2> position = get_position();
    const double k = 1 / deltaTime;
    const double dx = (targetPosition->readX() - position->readX()) * k;
    const double dy = (targetPosition->readY() - position->readY()) * k;
    const double w = k * (targetRotation - b.rot);
    ri_requireFinite(w, "Body::angularVel");
    velocity->writePair(dx, dy);
    if (w != b.angvel) {
        b.angvel = w;
        b.wake();
    }
    geom::Vec2::releaseWeak(targetPosition);
    return core::Ref<Body>(this);
}

}  // namespace rigid::phys
