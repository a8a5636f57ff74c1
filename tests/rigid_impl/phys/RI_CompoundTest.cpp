/*
 * Checks the tree that compounds form with bodies and other compounds. Adding a member to a list,
 * or setting its compound, updates both ends of the link, so a member has one parent at a time and
 * its depth follows its place in the tree. Membership also decides presence in a space, which one
 * test observes by swapping the world's add and remove hooks for counters.
 */
#include <gtest/gtest.h>

#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_compound_test {

using rigid::phys::Body;
using rigid::phys::Compound;

class RI_CompoundTest : public testsupport::FreshPhysics {};

TEST_F(RI_CompoundTest, ABodyBelongsToOneCompound) {
    auto a = core::make<Compound>();
    auto b = core::make<Compound>();
    auto body = core::make<Body>();
    EXPECT_TRUE(a->get_bodies()->add(body));
    // A repeated add returns false and does not list the body twice.
    EXPECT_FALSE(a->get_bodies()->add(body));
    EXPECT_EQ(a->get_bodies()->get_length(), 1);
    // Setting the compound from the body's side moves it between the lists, just as adding it to
    // b's list would.
    body->set_compound(b);
    EXPECT_EQ(a->get_bodies()->get_length(), 0);
    EXPECT_EQ(b->get_bodies()->get_length(), 1);
    EXPECT_EQ(body->get_compound(), b);
    b->get_bodies()->remove(body);
    EXPECT_FALSE(body->get_compound());
}

// A compound without a parent has depth 1. The tree is built from the bottom, so putting middle
// under top has to move leaf from 2 to 3, and taking middle out moves both back up.
TEST_F(RI_CompoundTest, DepthsFollowTheTreeAndCyclesAreRefused) {
    auto top = core::make<Compound>();
    auto middle = core::make<Compound>();
    auto leaf = core::make<Compound>();
    middle->get_compounds()->add(leaf);
    EXPECT_EQ(leaf->ri_inner->depth, 2);
    top->get_compounds()->add(middle);
    EXPECT_EQ(middle->ri_inner->depth, 2);
    EXPECT_EQ(leaf->ri_inner->depth, 3);  // the subtree follows
    // top is already an ancestor of leaf, so this add would close a loop, as would adding top to
    // itself. The refused calls leave top without a parent.
    EXPECT_THROW(leaf->get_compounds()->add(top), core::Error);
    EXPECT_THROW(top->get_compounds()->add(top), core::Error);
    EXPECT_FALSE(top->get_compound());
    top->get_compounds()->remove(middle);
    EXPECT_EQ(middle->ri_inner->depth, 1);
    EXPECT_EQ(leaf->ri_inner->depth, 2);
}

TEST_F(RI_CompoundTest, MembersFollowTheirCompoundIntoTheSpace) {
    testsupport::FakeWorld world;
    int added = 0;
    int removed = 0;
    // The replacement hooks capture nothing, so they reach the local counters through these static
    // pointers.
    static int* addedCount = nullptr;
    static int* removedCount = nullptr;
    addedCount = &added;
    removedCount = &removed;
    // The hooks are static and shared with other tests. They are restored at the end, since the
    // replacements would otherwise write to counters that no longer exist; the checks in between
    // are EXPECTs, so a failed one does not skip that.
    const auto savedAdd = rigid_impl::util::RI_WorldSeam::addBody;
    const auto savedRem = rigid_impl::util::RI_WorldSeam::remBody;
    rigid_impl::util::RI_WorldSeam::addBody = [](rigid_impl::space::RI_Space*, rigid_impl::phys::RI_Body*) {
        ++*addedCount;
    };
    rigid_impl::util::RI_WorldSeam::remBody = [](rigid_impl::space::RI_Space*, rigid_impl::phys::RI_Body*) {
        ++*removedCount;
    };
    auto compound = core::make<Compound>();
    // Only the pointer is set; the compound never enters the world as a whole. That is enough for
    // a body that joins to be added and one that leaves to be removed.
    compound->ri_inner->space = world.space();
    // A body the world could simulate: it has mass.
    auto body = testsupport::bodyWith(testsupport::boxPolygon(1, 1));
    compound->get_bodies()->add(body);
    EXPECT_EQ(added, 1);
    compound->get_bodies()->remove(body);
    EXPECT_EQ(removed, 1);
    compound->ri_inner->space = nullptr;
    rigid_impl::util::RI_WorldSeam::addBody = savedAdd;
    rigid_impl::util::RI_WorldSeam::remBody = savedRem;
}

TEST_F(RI_CompoundTest, BreakingApartHandsTheMembersToTheParent) {
    auto parent = core::make<Compound>();
    auto child = core::make<Compound>();
    auto grandchild = core::make<Compound>();
    auto body = core::make<Body>();
    parent->get_compounds()->add(child);
    child->get_compounds()->add(grandchild);
    child->get_bodies()->add(body);
    // Both members move up to parent, so grandchild goes from depth 3 to 2. The parent still lists
    // one compound because grandchild takes the place of child, which ends up empty and without a
    // parent.
    child->breakApart();
    EXPECT_EQ(body->get_compound(), parent);
    EXPECT_EQ(grandchild->get_compound(), parent);
    EXPECT_EQ(grandchild->ri_inner->depth, 2);
    EXPECT_FALSE(child->get_compound());
    EXPECT_EQ(parent->get_compounds()->get_length(), 1);
    EXPECT_EQ(parent->get_bodies()->get_length(), 1);
    EXPECT_EQ(child->get_bodies()->get_length(), 0);

    auto alone = core::make<Compound>();
    auto loose = core::make<Body>();
    alone->get_bodies()->add(loose);
    // With no parent to take the members over, they are left without a compound.
    alone->breakApart();
    EXPECT_FALSE(loose->get_compound());
}

TEST_F(RI_CompoundTest, ACopyIsDeepAndInNoSpace) {
    auto compound = core::make<Compound>();
    auto child = core::make<Compound>();
    compound->get_compounds()->add(child);
    auto body = core::make<Body>();
    body->get_shapes()->add(core::make<rigid::shape::Circle>(1.0));
    child->get_bodies()->add(body);
    auto tag = core::make<rigid::callbacks::CbType>();
    compound->get_cbTypes()->add(tag);
    auto copy = compound->copy();
    ASSERT_EQ(copy->get_compounds()->get_length(), 1);
    auto childCopy = copy->get_compounds()->at(0);
    EXPECT_NE(childCopy, child);
    ASSERT_EQ(childCopy->get_bodies()->get_length(), 1);
    EXPECT_NE(childCopy->get_bodies()->at(0), body);
    EXPECT_EQ(childCopy->get_bodies()->at(0)->get_shapes()->get_length(), 1);
    EXPECT_EQ(childCopy->ri_inner->depth, 2);
    // One type that a compound has from the start, plus the tag.
    EXPECT_EQ(copy->get_cbTypes()->get_length(), 2);
    EXPECT_FALSE(copy->ri_inner->space);
}

TEST_F(RI_CompoundTest, MembersTheProgramKeepsForgetACompoundThatIsGone) {
    auto body = core::make<Body>();
    {
        // The compound dies at the end of this block while the body lives on, so it has to clear
        // the body's link on its way out.
        auto compound = core::make<Compound>();
        compound->get_bodies()->add(body);
    }
    EXPECT_FALSE(body->get_compound());
}

}  // namespace ri_compound_test
