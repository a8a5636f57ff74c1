// The world's guard over its joints: the solver and the island pass read a
// live joint's bodies without a test, so a joint that a program left with a
// missing, repeated or foreign body, or with no dynamic body, leaves the
// solver before the step reaches it.

#include <string>

#include "core/Trace.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/constraint/RI_PivotJoint.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::space {

namespace {

// Whether the pivot's validate would pass, without building its message:
// both bodies set, distinct and in the joint's world, one of them dynamic.
bool pivotFits(const constraint::RI_PivotJoint& pivot) {
    const phys::RI_Body* p = pivot.b1.get();
    const phys::RI_Body* q = pivot.b2.get();
    return p && q && p != q && p->space == pivot.space && q->space == pivot.space &&
           (p->type == util::RI_Flags::id_BodyType_DYNAMIC || q->type == util::RI_Flags::id_BodyType_DYNAMIC);
}

}  // namespace

void RI_Space::dropUnfitConstraints() {
    util::RINode_RI_Constraint* pre = nullptr;
    util::RINode_RI_Constraint* node = live_constraints->head;
    while (node) {
        constraint::RI_Constraint* con = node->elt.get();
        // A pivot that fits is told from its fields; only a joint that may
        // not fit builds its validation's message.
        const bool plainlyFit = !con->active || (con->kind == constraint::RI_JointKind::Pivot &&
                                                 pivotFits(static_cast<const constraint::RI_PivotJoint&>(*con)));
        std::string why = plainlyFit ? std::string() : con->ri_unfit();
        if (why.empty()) {
            pre = node;
            node = node->next;
            continue;
        }
        core::Ref<constraint::RI_Constraint> held(con);
        node = live_constraints->erase(pre);
        core::trace("rigid: " + why + "; the constraint is made inactive");
        con->active = false;
        con->deactivate();
        con->clearcache();
    }
}

}  // namespace rigid_impl::space
