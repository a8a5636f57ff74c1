#pragma once
// The internal record of a compound: a group of bodies, constraints and
// further compounds that enters and leaves a space as one unit, carries
// callback types and a group like any interactor, and can be dissolved
// (`breakApart`) or deep-copied.
//
// Compounds form a tree: every body, constraint and compound has at most one
// parent compound (its `compound`), and a member is in its compound's space.
// The three member lists are shown as changeable public lists whose adders
// and subbers are this record's: adding a member takes it out of its former
// owner (compound or space) and into this compound's space. `depth` is 1 at
// the top and the parent's plus one below; it is kept so in the whole
// subtree whenever a compound moves. A compound never becomes its own member
// or a member of one of its descendants.
//
// Ownership: the compound owns its lists (and so its members) and its views,
// whose hooks it clears when it goes; the members' `compound` fields point
// back and are cleared when they leave or the compound goes. `outer` is a
// back pointer to the public compound, cleared by the facade's destructor.

#include <cstdint>
#include <vector>

#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "RI_Interactor.h"
#include "core/ClassInfo.h"

namespace rigid_impl::constraint {
class RI_CopyHelper;
}

namespace rigid_impl::phys {

class RI_Compound : public RI_Interactor {
    CORE_CLASS(RI_Compound)
public:
    using CopyTable = std::vector<core::Ref<constraint::RI_CopyHelper>>;

    RI_Compound();
    ~RI_Compound() override;

    rigid::phys::Compound* outer = nullptr;
    core::Ref<util::RIList_RI_Body> bodies;
    core::Ref<util::RIList_RI_Constraint> constraints;
    core::Ref<util::RIList_RI_Compound> compounds;
    core::Ref<rigid::phys::BodyList> wrap_bodies;
    core::Ref<rigid::constraint::ConstraintList> wrap_constraints;
    core::Ref<rigid::phys::CompoundList> wrap_compounds;
    int32_t depth = 1;
    RI_Compound* compound = nullptr;
    space::RI_Space* space = nullptr;

    // The compound's mid-step guard; a compound may change at any time.
    void imutable_midstep_(const char*) {}
    void addedToSpace() { iaddedToSpace_(); }
    void removedFromSpace() { iremovedFromSpace_(); }
    // Hands every member to the parent compound, or to the space's top level
    // when there is none, and detaches this compound; the members stay in the
    // simulation.
    void breakApart();
    bool bodies_adder(rigid::phys::Body* b);
    void bodies_subber(rigid::phys::Body* b);
    bool constraints_adder(rigid::constraint::Constraint* c);
    void constraints_subber(rigid::constraint::Constraint* c);
    bool compounds_adder(rigid::phys::Compound* c);
    void compounds_subber(rigid::phys::Compound* c);
    // A deep copy (children, then bodies, then constraints, re-bound to the
    // copied bodies), in no space. Both tables may be null (the outermost call).
    core::Ref<rigid::phys::Compound> copy(CopyTable* copied, CopyTable* pending);

    core::Ref<rigid::phys::Compound> wrapper();

private:
    // Sets this compound's depth and its descendants'.
    void setDepth(int32_t d);
};

}  // namespace rigid_impl::phys
