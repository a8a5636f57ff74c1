/*
 * Checks the tree that interaction groups form, the wakes its changes cause, and what an ignoring
 * group does to a simulation. Most tests look past the public handle into ri_inner, where depth,
 * the parent link and the list of subgroups are kept. Those about wakes put bodies into a fake
 * world that counts them, note the counts once the tree stands, change one thing and compare the
 * difference. The last test steps a real space instead, and judges the group by whether two
 * circles move.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "rigid/dynamics/InteractionGroup.h"
#include "rigid/dynamics/InteractionGroupList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/phys/InteractorList.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/dynamics/RI_InteractionGroup.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace interaction_group_test {

using rigid::dynamics::InteractionGroup;
using rigid::phys::Body;
using rigid::phys::Compound;

// Holds the fake world and the bodies put into it. Members are destroyed in reverse order of
// declaration, so inWorld lets go of its bodies before world goes.
class InteractionGroupTest : public testsupport::FreshPhysics {
protected:
    // Undoes member() for each body, in the opposite order: the body leaves while its space is
    // still set, and only then is the pointer cleared. A destructor's body runs before the members
    // are destroyed, so world is still there for removedFromSpace().
    ~InteractionGroupTest() override {
        for (auto& b : inWorld) {
            b->ri_inner->removedFromSpace();
            b->ri_inner->space = nullptr;
        }
    }
    // A body in the fake world whose own group is g.
    core::Ref<Body> member(const core::Ref<InteractionGroup>& g) {
        auto b = core::make<Body>();
        b->set_group(g);
        // Stands in for adding the body to a real space's list. The pointer must be set before
        // addedToSpace(), and inWorld must record the body, or the destructor would leave it tied
        // to the world.
        b->ri_inner->space = world.space();
        b->ri_inner->addedToSpace();
        inWorld.push_back(b);
        return b;
    }
    int wakes(const core::Ref<Body>& b) const { return world.wakesOf(b->ri_inner.get()); }

    testsupport::FakeWorld world;
    std::vector<core::Ref<Body>> inWorld;
};

TEST_F(InteractionGroupTest, PrintsItsFlag) {
    EXPECT_EQ(core::make<InteractionGroup>()->toString(), "InteractionGroup");
    EXPECT_EQ(core::make<InteractionGroup>(true)->toString(), "InteractionGroup:ignore");
}

TEST_F(InteractionGroupTest, DepthsFollowTheParentsThroughAMovedSubtree) {
    auto a = core::make<InteractionGroup>();
    auto b = core::make<InteractionGroup>();
    auto c = core::make<InteractionGroup>();
    auto root = core::make<InteractionGroup>();
    b->set_group(a);
    c->set_group(b);
    // A root has depth 0 and a subgroup is one deeper than its parent: a 0, b 1, c 2, and so 3 for
    // root once it hangs below c.
    EXPECT_EQ(c->ri_inner->depth, 2);
    EXPECT_EQ(root->ri_inner->depth, 0);
    root->set_group(c);
    EXPECT_EQ(root->ri_inner->depth, 3);
    EXPECT_EQ(root->get_group(), c);
    EXPECT_EQ(c->get_groups()->get_length(), 1);
    EXPECT_EQ(c->get_groups()->at(0), root);
    root->set_group(nullptr);
    EXPECT_EQ(root->ri_inner->depth, 0);
    EXPECT_EQ(c->get_groups()->get_length(), 0);
    // Moving b (with c below it) to the top keeps c one deeper than b.
    c->set_group(b);
    b->set_group(nullptr);
    EXPECT_EQ(b->ri_inner->depth, 0);
    EXPECT_EQ(c->ri_inner->depth, 1);
}

TEST_F(InteractionGroupTest, AGroupCannotGoUnderItselfOrItsSubgroups) {
    auto a = core::make<InteractionGroup>();
    auto b = core::make<InteractionGroup>();
    b->set_group(a);
    EXPECT_THROW(a->set_group(a), core::Error);
    EXPECT_THROW(a->set_group(b), core::Error);
    // A refused move leaves both links as they were: a is still a root and b still its subgroup.
    EXPECT_EQ(a->get_group(), nullptr);
    EXPECT_EQ(b->get_group(), a);
}

TEST_F(InteractionGroupTest, MovingWakesTheOldParentsSubtreeThenTheNewOnes) {
    auto oldParent = core::make<InteractionGroup>();
    auto newParent = core::make<InteractionGroup>();
    auto moved = core::make<InteractionGroup>();
    moved->set_group(oldParent);
    auto atOld = member(oldParent);
    auto atNew = member(newParent);
    auto atMoved = member(moved);
    // Counts are taken after the setup, since building the tree and joining the world may wake
    // bodies too. The checks below are on differences only.
    const int old0 = wakes(atOld), new0 = wakes(atNew), moved0 = wakes(atMoved);

    moved->set_group(newParent);
    EXPECT_EQ(wakes(atOld), old0 + 1);
    EXPECT_EQ(wakes(atNew), new0 + 1);
    // Woken with the old parent's subtree, and again with the new one's.
    EXPECT_EQ(wakes(atMoved), moved0 + 2);

    // The current parent again, or null on a root: nothing changes.
    moved->set_group(newParent);
    // oldParent never had a parent, so this asks for what already holds.
    oldParent->set_group(nullptr);
    EXPECT_EQ(wakes(atOld), old0 + 1);
    EXPECT_EQ(wakes(atMoved), moved0 + 2);
}

TEST_F(InteractionGroupTest, IgnoreChangeWakesTheWholeSubtreeOnlyOnAChange) {
    auto top = core::make<InteractionGroup>();
    auto sub = core::make<InteractionGroup>();
    sub->set_group(top);
    auto a = member(top);
    auto b = member(sub);
    const int a0 = wakes(a), b0 = wakes(b);
    EXPECT_TRUE(top->set_ignore(true));
    EXPECT_EQ(wakes(a), a0 + 1);
    // b is reached through sub, which does not ignore: a change of the flag goes down the whole
    // subtree, unlike the plain invalidate() of the next test.
    EXPECT_EQ(wakes(b), b0 + 1);
    top->set_ignore(true);
    EXPECT_EQ(wakes(a), a0 + 1);
    EXPECT_TRUE(top->get_ignore());
    // Only a body whose own group is top is listed. b belongs to sub and is not counted, though
    // sub lies below top.
    EXPECT_EQ(top->get_interactors()->get_length(), 1);
}

TEST_F(InteractionGroupTest, AnUnforcedInvalidateDescendsOnlyThroughIgnoringGroups) {
    auto top = core::make<InteractionGroup>();
    auto sub = core::make<InteractionGroup>(true);
    sub->set_group(top);
    auto a = member(top);
    auto b = member(sub);
    const int a0 = wakes(a), b0 = wakes(b);
    // top does not ignore, so the call stops there and wakes not even top's own member. That sub
    // ignores makes no difference, as it is never reached.
    top->ri_inner->invalidate();
    EXPECT_EQ(wakes(a), a0);
    EXPECT_EQ(wakes(b), b0);
    top->set_ignore(true);
    // Counted afresh, because set_ignore(true) has itself just woken both bodies.
    const int a1 = wakes(a), b1 = wakes(b);
    top->ri_inner->invalidate();
    EXPECT_EQ(wakes(a), a1 + 1);
    EXPECT_EQ(wakes(b), b1 + 1);
}

TEST_F(InteractionGroupTest, ASubgroupKeepsItsParentAliveAndLeavesItsListWhenItGoes) {
    // Refers to the inner record, not the public handle, so the record can still be examined after
    // both handles are gone.
    core::Ref<rigid_impl::dynamics::RI_InteractionGroup> parent;
    auto child = core::make<InteractionGroup>();
    {
        auto p = core::make<InteractionGroup>(true);
        child->set_group(p);
        parent = p->ri_inner;
    }
    // The program dropped the parent's handle: the chain still decides.
    EXPECT_EQ(child->ri_inner->group, parent);
    EXPECT_TRUE(parent->ignore);
    // Asking the child for its group gives a usable public handle again, although p went out of
    // scope.
    EXPECT_EQ(child->get_group()->get_groups()->at(0), child);
    // Drops the test's only handle to the child. The parent's list must not keep the child alive,
    // or it would never empty.
    child = nullptr;
    EXPECT_TRUE(parent->groups->empty());
    // The length is a field of its own beside the list's links, so both have to be right after a
    // removal.
    EXPECT_EQ(parent->groups->length, 0);
}

TEST_F(InteractionGroupTest, MembersOutsideAWorldAreNotListed) {
    auto g = core::make<InteractionGroup>();
    auto b = core::make<Body>();
    b->set_group(g);
    // The link from body to group is kept, but the group lists a body only while that body is in a
    // space.
    EXPECT_EQ(g->get_interactors()->get_length(), 0);
    EXPECT_EQ(b->get_group(), g);
}

// Two overlapping circles in a world without gravity, both members of an
// ignoring group through their shapes, their bodies or the compound that
// holds both, given before or after they join: the world leaves them where
// they are until the group is taken away, and then pushes them apart.
TEST_F(InteractionGroupTest, AnIgnoringGroupLetsItsMembersOverlapWhereverItIsHeld) {
    enum class Holder { Shapes, Bodies, Compound };
    for (const Holder holder : {Holder::Shapes, Holder::Bodies, Holder::Compound}) {
        for (const bool afterJoining : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "holder " << static_cast<int>(holder) << ", after joining " << afterJoining);
            auto space = core::make<rigid::space::Space>();
            // Without gravity, only the contact between the circles can move them.
            space->set_gravity(rigid::geom::Vec2::weak(0, 0));
            auto a = testsupport::bodyWith(core::make<rigid::shape::Circle>(1), 0, 0);
            // The centres are 1 apart and the radii add up to 2, so the circles overlap by 1 from
            // the start.
            auto b = testsupport::bodyWith(core::make<rigid::shape::Circle>(1), 1, 0);
            auto compound = core::make<Compound>();
            // Puts g on the chosen holder, or takes the group away when g is null. With
            // Holder::Compound the bodies and shapes get no group of their own, so they can ignore
            // each other only through the compound.
            auto setGroup = [&](const core::Ref<InteractionGroup>& g) {
                if (holder == Holder::Compound) {
                    compound->set_group(g);
                    return;
                }
                for (const auto& body : {a, b}) {
                    if (holder == Holder::Bodies)
                        body->set_group(g);
                    else
                        body->get_shapes()->at(0)->set_group(g);
                }
            };
            // For the compound, the bodies go into it first and it then enters the space as a
            // whole. They are not pushed to the space's own list.
            auto join = [&] {
                if (holder != Holder::Compound) {
                    space->get_bodies()->push(a);
                    space->get_bodies()->push(b);
                    return;
                }
                compound->get_bodies()->push(a);
                compound->get_bodies()->push(b);
                space->get_compounds()->push(compound);
            };
            auto group = core::make<InteractionGroup>(true);
            if (!afterJoining) setGroup(group);
            join();
            if (afterJoining) setGroup(group);
            for (int i = 0; i < 3; ++i) space->step(1.0 / 60);
            // Exact equality is meant: with no contact and no gravity the bodies get no velocity,
            // so three steps leave the numbers untouched.
            EXPECT_EQ(a->get_position()->get_x(), 0);
            EXPECT_EQ(b->get_position()->get_x(), 1);
            setGroup(nullptr);
            // One step is enough to show the push: a, on the left, goes below 0 and b goes above
            // 1.
            space->step(1.0 / 60);
            EXPECT_LT(a->get_position()->get_x(), 0);
            EXPECT_GT(b->get_position()->get_x(), 1);
        }
    }
}

}  // namespace interaction_group_test
