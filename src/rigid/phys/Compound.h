#pragma once
// A compound: a group of bodies, constraints and further compounds that
// enters and leaves a space as one unit and carries callback types and a
// group like any interactor. Compounds form a tree.
//
// A facade over rigid_impl::phys::RI_Compound (`ri_inner`, the same record as
// the interactor's `ri_inner_i`). Adding a member to one of its lists takes
// the member out of its former compound or space and into this compound's
// space.
//
// Ownership: the compound owns its twin; its parent's or space's list holds
// the twin and hands out a new facade bound to it when the program let go of
// this one.

#include "core/ClassInfo.h"
#include "rigid/phys/Interactor.h"
#include "rigid_impl/phys/RI_Compound.h"

namespace rigid::constraint {
class ConstraintList;
}

namespace rigid::phys {

class BodyList;
class CompoundList;

class Compound : public Interactor {
    CORE_CLASS(Compound)
public:
    Compound();
    // The public object of an engine twin that has none (RI_Compound::wrapper).
    explicit Compound(rigid_impl::phys::RI_Compound* twin);
    ~Compound() override;

    core::Ref<rigid_impl::phys::RI_Compound> ri_inner;

    core::Ref<BodyList> get_bodies();
    core::Ref<constraint::ConstraintList> get_constraints();
    core::Ref<CompoundList> get_compounds();
    core::Ref<Compound> get_compound();
    // Moves the compound under another compound (out of its present parent).
    core::Ref<Compound> set_compound(const core::Ref<Compound>& compound);
    // A deep copy, in no space.
    core::Ref<Compound> copy();
    // Hands every member to the parent (or the space's top level) and leaves.
    void breakApart();

private:
    void bindTwin(rigid_impl::phys::RI_Compound* twin);
};

}  // namespace rigid::phys
