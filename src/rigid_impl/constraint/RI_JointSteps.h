#pragma once
// One joint's step in the solver's iterations, dispatched on its kind: the
// built-in joints' own steps are called directly, so that the iterations
// make no virtual call per joint; any other constraint is called through
// its virtual functions.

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

// applyImpulsePos of the joint; true when it broke.
inline bool ri_jointPosStep(RI_Constraint* con) {
    switch (con->kind) {
        case RI_JointKind::Pivot:
            return static_cast<RI_PivotJoint*>(con)->RI_PivotJoint::applyImpulsePos();
        case RI_JointKind::Distance:
            return static_cast<RI_DistanceJoint*>(con)->RI_DistanceJoint::applyImpulsePos();
        case RI_JointKind::Weld:
            return static_cast<RI_WeldJoint*>(con)->RI_WeldJoint::applyImpulsePos();
        case RI_JointKind::Line:
            return static_cast<RI_LineJoint*>(con)->RI_LineJoint::applyImpulsePos();
        case RI_JointKind::Angle:
            return static_cast<RI_AngleJoint*>(con)->RI_AngleJoint::applyImpulsePos();
        case RI_JointKind::Pulley:
            return static_cast<RI_PulleyJoint*>(con)->RI_PulleyJoint::applyImpulsePos();
        case RI_JointKind::Motor:
            return false;
        case RI_JointKind::Other:
            break;
    }
    return con->applyImpulsePos();
}

}  // namespace rigid_impl::constraint
