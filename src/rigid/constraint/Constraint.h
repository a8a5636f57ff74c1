#pragma once
// The public base of the constraints (joints between bodies): what every
// joint shares, its space or compound, whether it is active, stiff or soft
// with its frequency and damping, its force and error limits with their
// break rules, its callback types and its user data.
//
// A facade over rigid_impl::constraint::RI_Constraint (`ri_inner`). Joints
// are made through their own classes (PivotJoint and the rest), which make
// the twin first. Setters store only a value that differs from the stored
// one (a NaN always differs) and wake the joint in its space; they check no
// ranges.
//
// Ownership: the constraint owns its twin; the twin's `outer` is a back
// pointer cleared by the destructor. A space's or compound's list holds the
// twin while the joint is in it.

#include <functional>
#include <string>

#include "../../rigid_impl/constraint/RI_Constraint.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid::callbacks {
class CbTypeList;
}  // namespace rigid::callbacks
namespace rigid::geom {
class MatMN;
class Vec2;
class Vec3;
}  // namespace rigid::geom
namespace rigid::phys {
class Body;
class Compound;
}  // namespace rigid::phys
namespace rigid::space {
class Space;
}  // namespace rigid::space

namespace rigid::constraint {

class Constraint : public core::Object {
    CORE_CLASS(Constraint)
public:
    using BodyVisitor = std::function<void(const core::Ref<phys::Body>&)>;

    ~Constraint() override;

    core::Ref<rigid_impl::constraint::RI_Constraint> ri_inner;
    // Whether the debug drawer draws this constraint.
    bool debugDraw = true;

    core::Ref<core::Record> get_userData();
    core::Ref<phys::Compound> get_compound();
    core::Ref<phys::Compound> set_compound(const core::Ref<phys::Compound>& compound);
    core::Ref<space::Space> get_space();
    // A constraint of a compound goes with its compound: setting its space
    // raises core::Error.
    core::Ref<space::Space> set_space(const core::Ref<space::Space>& space);
    // False for a constraint that is not active in a space (it has no island).
    bool get_isSleeping() const;
    bool get_active() const;
    bool set_active(bool active);
    bool get_ignore() const;
    bool set_ignore(bool ignore);
    bool get_stiff() const;
    bool set_stiff(bool stiff);
    double get_frequency() const;
    double set_frequency(double frequency);
    double get_damping() const;
    double set_damping(double damping);
    double get_maxForce() const;
    double set_maxForce(double maxForce);
    double get_maxError() const;
    double set_maxError(double maxError);
    bool get_breakUnderForce() const;
    bool set_breakUnderForce(bool breakUnderForce);
    bool get_breakUnderError() const;
    bool set_breakUnderError(bool breakUnderError);
    bool get_removeOnBreak() const;
    bool set_removeOnBreak(bool removeOnBreak);
    // The accumulated impulse as a column; null for the base.
    virtual core::Ref<geom::MatMN> impulse();
    // The impulse the joint applies to the body (linear x, y and angular z),
    // from the vector pool; null for the base.
    virtual core::Ref<geom::Vec3> bodyImpulse(const core::Ref<phys::Body>& body);
    // Calls visit once with each distinct body of the joint, in role order.
    virtual void visitBodies(const BodyVisitor& visit);
    core::Ref<callbacks::CbTypeList> get_cbTypes();
    // A joint of the same kind and settings, with no bodies, in no space.
    core::Ref<Constraint> copy();
    std::string toString() const override;

protected:
    // Runs after the joint's constructor has made the twin and linked it.
    explicit Constraint(core::Ref<rigid_impl::constraint::RI_Constraint> twin);

    // Raises core::Error for a null body argument.
    static void requireBody(const core::Ref<phys::Body>& body, const char* what);
    // The joints' accessors: a body's record (null for null) and back, and
    // an anchor write (copies v into the view; a weak v goes back to its
    // pool; null raises core::Error).
    static rigid_impl::phys::RI_Body* innerOf(const core::Ref<phys::Body>& body);
    static core::Ref<phys::Body> bodyOf(rigid_impl::phys::RI_Body* body);
    // Stores value in field when it differs (a NaN always does) and wakes
    // the joint.
    void setWaking(double& field, double value);
    static core::Ref<geom::Vec2> assignAnchor(const core::Ref<geom::Vec2>& view, const core::Ref<geom::Vec2>& v,
                                              const char* what);
};

}  // namespace rigid::constraint
