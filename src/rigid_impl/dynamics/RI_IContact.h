#pragma once
// The solver terms of one contact point, held in its contact (RI_Contact's
// `inner`): the point's lever arms, effective masses, restitution target and
// friction for the step, the impulses accumulated at the point, which carry
// over from step to step so that the solver starts from the previous step's
// answer, and the point's local anchors for the position correction.
//
// A plain part of the contact's record, so that the passes that read a
// contact and its solver terms (the narrow phase and the pre-step, the row
// loads) read adjacent lines of one record. A collision arbiter's chosen
// points (`c1`, `c2`) point at the terms inside their contacts.

namespace rigid_impl::dynamics {

struct RI_IContact {
    // Local anchors written by the contact generation: the first in the frame
    // of the body that the arbiter's `ptype` names, the second for a point
    // against a point. First, next to the contact's depth (RI_Contact.h).
    double lr1x = 0;
    double lr1y = 0;
    double lr2x = 0;
    double lr2y = 0;
    // The point relative to the first and the second body's position, in
    // world axes (set by the pre-step).
    double r1x = 0;
    double r1y = 0;
    double r2x = 0;
    double r2y = 0;
    // Effective masses along the normal and the tangent (0 when degenerate).
    double nMass = 0;
    double tMass = 0;
    // The restitution target of the normal velocity (negative or 0).
    double bounce = 0;
    // The friction coefficient in force at this point for the step.
    double friction = 0;
    // Accumulated normal (never negative after an iteration) and tangent
    // impulses.
    double jnAcc = 0;
    double jtAcc = 0;
};

}  // namespace rigid_impl::dynamics
