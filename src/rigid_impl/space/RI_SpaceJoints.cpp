// The world's guard over its joints: the solver and the island pass read a
// live joint's bodies without a test, so a joint that a program left with a
// missing, repeated or foreign body, or with no dynamic body, leaves the
// solver before the step reaches it.

#include <string>

#include "core/Trace.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"

namespace rigid_impl::space {

void RI_Space::dropUnfitConstraints() {
    util::RINode_RI_Constraint* pre = nullptr;
    util::RINode_RI_Constraint* node = live_constraints->head;
    while (node) {
        constraint::RI_Constraint* con = node->elt.get();
        std::string why = con->active ? con->ri_unfit() : std::string();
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
