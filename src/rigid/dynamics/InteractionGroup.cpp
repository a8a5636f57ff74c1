#include "rigid/dynamics/InteractionGroup.h"

#include "core/Error.h"
#include "rigid/dynamics/InteractionGroupList.h"
#include "rigid/phys/InteractorList.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_ListView.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_InteractionGroup;

InteractionGroup::InteractionGroup(bool ignore) : ri_inner(core::make<RI_InteractionGroup>()) {
    ri_inner->outer = this;
    if (ignore != ri_inner->ignore) {
        ri_inner->invalidate(true);
        ri_inner->ignore = ignore;
    }
}

InteractionGroup::InteractionGroup(RI_InteractionGroup* twin) : ri_inner(twin) { twin->outer = this; }

InteractionGroup::~InteractionGroup() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

RI_InteractionGroup& InteractionGroup::twin() const {
    if (!ri_inner) throw core::Error("Error: This InteractionGroup has no internal group");
    return *ri_inner;
}

core::Ref<InteractionGroup> InteractionGroup::get_group() const {
    const RI_InteractionGroup& g = twin();
    return g.group ? g.group->wrapper() : nullptr;
}

core::Ref<InteractionGroup> InteractionGroup::set_group(const core::Ref<InteractionGroup>& group) {
    RI_InteractionGroup& g = twin();
    RI_InteractionGroup* parent = group ? &group->twin() : nullptr;
    // A cycle would send the world's walk up the parents round for ever.
    if (parent && g.ri_contains(parent))
        throw core::Error("Error: An InteractionGroup cannot be put under itself or one of its subgroups");
    g.setGroup(parent);
    return get_group();
}

bool InteractionGroup::get_ignore() const { return twin().ignore; }

bool InteractionGroup::set_ignore(bool ignore) {
    RI_InteractionGroup& g = twin();
    if (ignore != g.ignore) {
        g.invalidate(true);
        g.ignore = ignore;
    }
    return ignore;
}

core::Ref<phys::InteractorList> InteractionGroup::get_interactors() {
    RI_InteractionGroup& g = twin();
    if (!g.wrap_interactors) g.wrap_interactors = rigid_impl::util::RI_InteractorList::get(g.interactors, true);
    return g.wrap_interactors;
}

core::Ref<InteractionGroupList> InteractionGroup::get_groups() {
    RI_InteractionGroup& g = twin();
    if (!g.wrap_groups) g.wrap_groups = rigid_impl::util::RI_InteractionGroupList::get(g.groups, true);
    return g.wrap_groups;
}

std::string InteractionGroup::toString() const {
    return twin().ignore ? "InteractionGroup:ignore" : "InteractionGroup";
}

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(
    rigid::dynamics::InteractionGroup, "rigid.dynamics.InteractionGroup", core::Object, [](core::ClassInfo& c) {
        using T = rigid::dynamics::InteractionGroup;
        c.field("ri_inner", &T::ri_inner);
        c.property(
            "group", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_group()); },
            [](core::Object& o, const core::Value& v) {
                static_cast<T&>(o).set_group(v.as<rigid::dynamics::InteractionGroup>());
            });
        c.accessor("ignore", &T::get_ignore, &T::set_ignore);
        c.property("interactors", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_interactors()); });
        c.property("groups", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_groups()); });
    })
RI_FACADE_MAKER(rigid::dynamics::InteractionGroup)
