#pragma once
// An interaction group: a node of a tree of groups that interactors (shapes,
// bodies, compounds) name through their `group`. The world ignores the pairs
// of shapes whose nearest groups meet first in a group that has `ignore`
// set. Changing the parent or the flag wakes the members concerned, so the
// world decides their pairs again in its next step.
//
// Ownership: the group owns its twin; the twin's `outer` is a back pointer
// cleared by the destructor.

#include <string>

#include "../../rigid_impl/dynamics/RI_InteractionGroup.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::phys {
class InteractorList;
}

namespace rigid::dynamics {

class InteractionGroupList;

class InteractionGroup : public core::Object {
    CORE_CLASS(InteractionGroup)
public:
    explicit InteractionGroup(bool ignore = false);
    // The public object of an engine twin that has none (its `wrapper`).
    explicit InteractionGroup(rigid_impl::dynamics::RI_InteractionGroup* twin);
    ~InteractionGroup() override;

    core::Ref<rigid_impl::dynamics::RI_InteractionGroup> ri_inner;

    // The parent group; null for a root. A group cannot be put under itself
    // or one of its own subgroups.
    core::Ref<InteractionGroup> get_group() const;
    core::Ref<InteractionGroup> set_group(const core::Ref<InteractionGroup>& group);
    bool get_ignore() const;
    // A change wakes every member of the subtree first.
    bool set_ignore(bool ignore);
    // The members in a world and the subgroups (read-only).
    core::Ref<phys::InteractorList> get_interactors();
    core::Ref<InteractionGroupList> get_groups();

    // "InteractionGroup", with ":ignore" when the flag is set.
    std::string toString() const override;

private:
    rigid_impl::dynamics::RI_InteractionGroup& twin() const;
};

}  // namespace rigid::dynamics
