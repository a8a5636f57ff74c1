#pragma once
// A node of the interaction-group tree. Any interactor (shape, body or
// compound) may name one group in its `group`, and a group may hang under a
// parent. Two shapes are ignored by the world when the deepest group that
// both their nearest groups lie under (the first met walking up by `depth`)
// has `ignore` set; the world and the public `interactionType` query make
// that walk. This record keeps the tree consistent when a group moves, and
// wakes the members of a group and of its subgroups when something changes
// that may alter the decision for their pairs.
//
// Ownership: a group holds its parent (`group`), as an interactor holds its
// group, so that the decision keeps its whole chain while anything below
// refers to it. Ownership may not run both ways: the parent's `groups` list
// does not own its subgroups (the count the list takes is given back as the
// subgroup joins and taken again as it leaves), and a subgroup that goes
// takes itself out of its parent's list. A group therefore never goes while
// it has subgroups or members in a world. `interactors` holds the members in
// a world, which leave it as they leave the world. `outer` is a back pointer
// to the public group, cleared by the public group's destructor.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::dynamics {

class RI_InteractionGroup : public core::Object {
    CORE_CLASS(RI_InteractionGroup)
public:
    static constexpr int32_t SHAPE = 1;
    static constexpr int32_t BODY = 2;

    RI_InteractionGroup();
    ~RI_InteractionGroup() override;

    rigid::dynamics::InteractionGroup* outer = nullptr;
    bool ignore = false;
    // The parent group; null for a root.
    core::Ref<RI_InteractionGroup> group;
    // The subgroups (not owned, see above).
    core::Ref<util::RIList_RI_InteractionGroup> groups;
    core::Ref<rigid::dynamics::InteractionGroupList> wrap_groups;
    // The interactors whose own `group` is this node and that are in a world.
    core::Ref<util::RIList_RI_Interactor> interactors;
    core::Ref<rigid::phys::InteractorList> wrap_interactors;
    // 0 for a root, the parent's depth + 1 below it.
    int32_t depth = 0;

    // The public group, made anew (bound to this record) when it has none.
    core::Ref<rigid::dynamics::InteractionGroup> wrapper();

    // Moves this group under g (null: makes it a root), waking the old
    // parent's subtree and then the new one's. The depths of the whole
    // moved subtree follow. The caller makes sure g is not this group or one
    // of its descendants.
    void setGroup(RI_InteractionGroup* g);
    // Wakes the members of this group and of its subgroups: all of them when
    // forced, else only through groups that ignore.
    void invalidate(bool force = false);
    void addGroup(RI_InteractionGroup* child);
    void remGroup(RI_InteractionGroup* child);
    void addInteractor(phys::RI_Interactor* i);
    void remInteractor(phys::RI_Interactor* i, int32_t unused = 0);
    // Whether g is this group or lies below it.
    bool ri_contains(const RI_InteractionGroup* g) const noexcept;

private:
    void ri_setDepths(int32_t d) noexcept;
};

}  // namespace rigid_impl::dynamics
