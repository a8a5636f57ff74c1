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

#include <functional>
#include <string>

#include "../../rigid_impl/phys/RI_Compound.h"
#include "core/ClassInfo.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Interactor.h"

namespace rigid::constraint {
class Constraint;
class ConstraintList;
}  // namespace rigid::constraint
namespace rigid::space {
class Space;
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
    core::Ref<space::Space> get_space();
    // Puts a top-level compound, with its whole tree, into a space (out of its
    // present one), or out with null. A nested compound is in its parent's
    // space and cannot be given another.
    core::Ref<space::Space> set_space(const core::Ref<space::Space>& space);
    // A deep copy, in no space.
    core::Ref<Compound> copy();
    // Hands every member to the parent (or the space's top level) and leaves.
    void breakApart();

    // The members of the whole tree: this compound's own first, in list
    // order, then each child's subtree in turn. `visitCompounds` calls f with
    // each child before its own children (this compound is not visited). An
    // error raised by f ends the visit and reaches the caller.
    void visitBodies(const std::function<void(const core::Ref<Body>&)>& f);
    void visitConstraints(const std::function<void(const core::Ref<constraint::Constraint>&)>& f);
    void visitCompounds(const std::function<void(const core::Ref<Compound>&)>& f);
    // The mass-weighted centre of the tree's bodies that have shapes (NaN
    // components when there is none).
    core::Ref<geom::Vec2> COM(bool weak = false);
    // Moves every body of the tree by the translation; a weak translation is
    // released once, at the end.
    core::Ref<Compound> translate(const core::Ref<geom::Vec2>& translation);
    // Turns every body of the tree by angle about a world point.
    core::Ref<Compound> rotate(const core::Ref<geom::Vec2>& centre, double angle);

    // "Compound" and the id, without a separator.
    std::string toString() const override;

private:
    void bindTwin(rigid_impl::phys::RI_Compound* twin);
};

}  // namespace rigid::phys
