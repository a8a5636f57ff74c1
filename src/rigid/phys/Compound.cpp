#include "rigid/phys/Compound.h"

#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/CompoundList.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/util/RI_Facade.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Compound;

Compound::Compound() {
    auto twin = core::make<RI_Compound>();
    bindTwin(twin.get());
    twin->insert_cbtype(rigid_impl::callbacks::RI_CbType::anyCompound());
}

Compound::Compound(RI_Compound* twin) { bindTwin(twin); }

Compound::~Compound() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

void Compound::bindTwin(RI_Compound* twin) {
    ri_inner = core::Ref<RI_Compound>(twin);
    ri_inner_i = core::Ref<rigid_impl::phys::RI_Interactor>(twin);
    twin->outer = this;
    twin->outer_i = this;
}

core::Ref<BodyList> Compound::get_bodies() { return ri_inner->wrap_bodies; }
core::Ref<constraint::ConstraintList> Compound::get_constraints() { return ri_inner->wrap_constraints; }
core::Ref<CompoundList> Compound::get_compounds() { return ri_inner->wrap_compounds; }

core::Ref<Compound> Compound::get_compound() { return ri_inner->compound ? ri_inner->compound->wrapper() : nullptr; }

core::Ref<Compound> Compound::set_compound(const core::Ref<Compound>& compound) {
    ri_inner->immutable_midstep("Compound::compound");
    core::Ref<Compound> cur = get_compound();
    if (cur != compound) {
        core::Ref<Compound> self(this);
        if (cur) cur->get_compounds()->remove(self);
        if (compound) compound->get_compounds()->add(self);
    }
    return get_compound();
}

core::Ref<Compound> Compound::copy() { return ri_inner->copy(nullptr, nullptr); }

void Compound::breakApart() { ri_inner->breakApart(); }

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::Compound, "rigid.phys.Compound", rigid::phys::Interactor)
RI_FACADE_MAKER(rigid::phys::Compound)
