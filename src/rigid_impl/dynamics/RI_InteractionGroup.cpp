#include "rigid_impl/dynamics/RI_InteractionGroup.h"

#include "rigid/dynamics/InteractionGroup.h"
#include "rigid/dynamics/InteractionGroupList.h"
#include "rigid/phys/InteractorList.h"
#include "rigid_impl/phys/RI_Interactor.h"

namespace rigid_impl::dynamics {

RI_InteractionGroup::RI_InteractionGroup()
    : groups(core::make<util::RIList_RI_InteractionGroup>()), interactors(core::make<util::RIList_RI_Interactor>()) {}

RI_InteractionGroup::~RI_InteractionGroup() {
    if (wrap_groups) wrap_groups->ri_inner->ri_detachHooks();
    if (wrap_interactors) wrap_interactors->ri_inner->ri_detachHooks();
    if (!group) return;
    // Out of the parent's list, whose entry holds no count (see the header):
    // the entry lets go of this group without releasing it.
    util::RIList_RI_InteractionGroup& siblings = *group->groups;
    util::RINode_RI_InteractionGroup* pre = nullptr;
    for (auto* node = siblings.head; node; pre = node, node = node->next) {
        if (node->elt.get() != this) continue;
        (void)node->elt.detach();
        siblings.erase(pre);
        return;
    }
}

core::Ref<rigid::dynamics::InteractionGroup> RI_InteractionGroup::wrapper() {
    if (outer) return core::Ref<rigid::dynamics::InteractionGroup>(outer);
    return core::make<rigid::dynamics::InteractionGroup>(this);
}

void RI_InteractionGroup::setGroup(RI_InteractionGroup* g) {
    if (g == group.get()) return;
    // Held while it moves: the old parent's list holds no count of it.
    core::Ref<RI_InteractionGroup> self(this);
    if (group) {
        // The old parent's whole subtree is woken, this group's still in it.
        core::Ref<RI_InteractionGroup> old = std::move(group);
        old->invalidate(true);
        old->remGroup(this);
    }
    group = core::Ref<RI_InteractionGroup>(g);
    if (g) {
        g->addGroup(this);
        g->invalidate(true);
    } else {
        invalidate(true);
    }
}

void RI_InteractionGroup::invalidate(bool force) {
    if (!force && !ignore) return;
    for (auto* node = interactors->head; node; node = node->next) node->elt->wake();
    for (auto* node = groups->head; node; node = node->next) node->elt->invalidate(force);
}

void RI_InteractionGroup::addGroup(RI_InteractionGroup* child) {
    groups->add(child);
    // The list's entry holds no count of the subgroup.
    child->release();
    child->ri_setDepths(depth + 1);
}

void RI_InteractionGroup::remGroup(RI_InteractionGroup* child) {
    if (!groups->has(child)) return;
    // Give the entry the count it releases as it goes.
    child->retain();
    groups->remove(child);
    child->ri_setDepths(0);
}

// The interactor keeps its node while this is its own group.
void RI_InteractionGroup::addInteractor(phys::RI_Interactor* i) {
    interactors->addKept(i, i->group.get() == this, i->groupNode);
}

void RI_InteractionGroup::remInteractor(phys::RI_Interactor* i, int32_t) {
    interactors->removeKept(i, i->group.get() == this, i->groupNode);
}

bool RI_InteractionGroup::ri_contains(const RI_InteractionGroup* g) const noexcept {
    for (; g; g = g->group.get())
        if (g == this) return true;
    return false;
}

void RI_InteractionGroup::ri_setDepths(int32_t d) noexcept {
    // The world's walk to the deepest common group needs every depth to be
    // the parent's + 1, below a moved group too.
    depth = d;
    for (auto* node = groups->head; node; node = node->next) node->elt->ri_setDepths(d + 1);
}

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_InteractionGroup, "rigid_impl.dynamics.RI_InteractionGroup", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_InteractionGroup;
                      c.field("outer", &T::outer);
                      c.field("ignore", &T::ignore);
                      c.field("group", &T::group);
                      c.field("groups", &T::groups);
                      c.field("wrap_groups", &T::wrap_groups);
                      c.field("interactors", &T::interactors);
                      c.field("wrap_interactors", &T::wrap_interactors);
                      c.field("depth", &T::depth);
                      c.property("SHAPE", [](core::Object&) { return core::Value(T::SHAPE); });
                      c.property("BODY", [](core::Object&) { return core::Value(T::BODY); });
                      c.function("setGroup", &T::setGroup);
                      c.function("invalidate", &T::invalidate);
                      c.function("addGroup", &T::addGroup);
                      c.function("remGroup", &T::remGroup);
                      c.function("addInteractor", &T::addInteractor);
                      c.function("remInteractor", &T::remInteractor);
                  })
