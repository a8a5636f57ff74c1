/*
 * Runs one position step of a joint other than through the pivot's own idle-tracking path, then
 * marks the joint's bodies as moved at the current clock value.
 */
#include "rigid_impl/constraint/RI_JointSteps.h"

#include "rigid_impl/phys/RI_Body.h"

namespace rigid_impl::constraint {

bool ri_otherJointPosStep(RI_Constraint* con, uint64_t& clock) {
    bool broke = false;
    switch (con->kind) {
        case RI_JointKind::Distance:
            broke = static_cast<RI_DistanceJoint*>(con)->RI_DistanceJoint::applyImpulsePos();
            break;
        case RI_JointKind::Weld:
            broke = static_cast<RI_WeldJoint*>(con)->RI_WeldJoint::applyImpulsePos();
            break;
        case RI_JointKind::Line:
            broke = static_cast<RI_LineJoint*>(con)->RI_LineJoint::applyImpulsePos();
            break;
        case RI_JointKind::Angle:
            broke = static_cast<RI_AngleJoint*>(con)->RI_AngleJoint::applyImpulsePos();
            break;
        case RI_JointKind::Pulley:
            broke = static_cast<RI_PulleyJoint*>(con)->RI_PulleyJoint::applyImpulsePos();
            break;
        // A motor has no position to correct, so it leaves without advancing the clock or stamping
        // its bodies.
        case RI_JointKind::Motor:
            return false;
        case RI_JointKind::Other:
            return con->applyImpulsePos();
        case RI_JointKind::Pivot:
            broke = con->applyImpulsePos();
            break;
    }
    // The stamp is the clock's value before the increment, shared by the joint's bodies. It is
    // given even when the step broke or found the error within the slop.
    const uint64_t stamp = clock++;
    con->ri_eachBody([stamp](phys::RI_Body* body) { body->movedAt = stamp; });
    return broke;
}

}  // namespace rigid_impl::constraint
