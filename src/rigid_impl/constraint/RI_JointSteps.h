#pragma once
// One joint's step in the solver's iterations, dispatched on its kind: the
// built-in joints' own steps are called directly, so that the iterations
// make no virtual call per joint; any other constraint is called through
// its virtual functions.

#include <cstdint>

#include "RI_AngleJoint.h"
#include "RI_Constraint.h"
#include "RI_DistanceJoint.h"
#include "RI_LineJoint.h"
#include "RI_MotorJoint.h"
#include "RI_PivotJoint.h"
#include "RI_PulleyJoint.h"
#include "RI_WeldJoint.h"

namespace rigid_impl::constraint {

// applyImpulseVel of the joint; true when it broke.
inline bool ri_jointVelStep(RI_Constraint* con) {
    switch (con->kind) {
        case RI_JointKind::Pivot:
            return static_cast<RI_PivotJoint*>(con)->RI_PivotJoint::applyImpulseVel();
        case RI_JointKind::Distance:
            return static_cast<RI_DistanceJoint*>(con)->RI_DistanceJoint::applyImpulseVel();
        case RI_JointKind::Weld:
            return static_cast<RI_WeldJoint*>(con)->RI_WeldJoint::applyImpulseVel();
        case RI_JointKind::Line:
            return static_cast<RI_LineJoint*>(con)->RI_LineJoint::applyImpulseVel();
        case RI_JointKind::Angle:
            return static_cast<RI_AngleJoint*>(con)->RI_AngleJoint::applyImpulseVel();
        case RI_JointKind::Pulley:
            return static_cast<RI_PulleyJoint*>(con)->RI_PulleyJoint::applyImpulseVel();
        case RI_JointKind::Motor:
            return static_cast<RI_MotorJoint*>(con)->RI_MotorJoint::applyImpulseVel();
        case RI_JointKind::Other:
            break;
    }
    return con->applyImpulseVel();
}

// The position step of the joint in the world's position iterations, at
// the position clock `clock` whose marks hold from `since` (see
// RI_PivotJoint::positionStep); true when it broke. A pivot keeps its own
// idle mark; any other built-in joint that takes a step is taken to have
// moved its bodies, which bear the clock's stamp, so that the contact rows
// and the pivots beside them look again. A program's own constraint stamps
// nothing: it may move bodies it does not name, which the caller answers.
bool ri_otherJointPosStep(RI_Constraint* con, uint64_t& clock);
inline bool ri_jointPosStep(RI_Constraint* con, uint64_t& clock, uint64_t since) {
    if (con->kind == RI_JointKind::Pivot) return static_cast<RI_PivotJoint*>(con)->positionStep(clock, since);
    return ri_otherJointPosStep(con, clock);
}

}  // namespace rigid_impl::constraint
