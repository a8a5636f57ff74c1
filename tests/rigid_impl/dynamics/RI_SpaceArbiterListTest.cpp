// The world's list of its active arbiters: the four lists shown one after
// the other without copying, counted again only after a change, read through
// per-list cursors, and refusing every change.
#include <gtest/gtest.h>

#include <vector>

#include "rigid/dynamics/Arbiter.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid_impl/dynamics/RI_SpaceArbiterList.h"
#include "rigid_impl/space/RI_Space.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace ri_space_arbiter_list_test {

using rigid::dynamics::ArbiterList;
using rigid_impl::dynamics::RI_Arbiter;
using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_FluidArbiter;
using rigid_impl::dynamics::RI_SensorArbiter;
using rigid_impl::shape::RI_Shape;

class RI_SpaceArbiterListTest : public testsupport::FreshPhysics {
protected:
    ~RI_SpaceArbiterListTest() override {
        space->c_arbiters_true->clear();
        space->c_arbiters_false->clear();
        space->f_arbiters->clear();
        space->s_arbiters->clear();
    }

    // An assigned arbiter of the kind put at the front of its world list, as
    // the narrow phase does.
    template <class Kind>
    Kind* listed(bool stat = false) {
        RI_Shape* s1 = scene.circle(1, 0, 0);
        RI_Shape* s2 = scene.circle(1, 1, 0);
        Kind* a = scene.assigned<Kind>(s1, s2);
        if constexpr (std::is_same_v<Kind, RI_ColArbiter>) {
            a->stat = stat;
            (stat ? space->c_arbiters_true : space->c_arbiters_false)->add(a);
        } else if constexpr (std::is_same_v<Kind, RI_FluidArbiter>) {
            space->f_arbiters->add(a);
        } else {
            space->s_arbiters->add(a);
        }
        return a;
    }

    std::vector<RI_Arbiter*> shown() {
        std::vector<RI_Arbiter*> out;
        for (auto it = list->iterator(); it->hasNext();) out.push_back(it->next()->ri_inner.get());
        return out;
    }

    testsupport::ArbiterScene scene;
    core::Ref<rigid_impl::space::RI_Space> space = core::make<rigid_impl::space::RI_Space>(nullptr, nullptr);
    core::Ref<ArbiterList> list = rigid_impl::dynamics::ri_makeSpaceArbiterList(space.get());
};

TEST_F(RI_SpaceArbiterListTest, AnEmptyWorldShowsNothing) {
    EXPECT_EQ(list->get_length(), 0);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(list->at(0), nullptr);
}

TEST_F(RI_SpaceArbiterListTest, ListsAreShownInOrderAndInactiveArbitersAreLeftOut) {
    RI_SensorArbiter* sensor = listed<RI_SensorArbiter>();
    RI_FluidArbiter* fluid = listed<RI_FluidArbiter>();
    RI_ColArbiter* dynamicPair2 = listed<RI_ColArbiter>();
    RI_ColArbiter* dynamicPair1 = listed<RI_ColArbiter>();
    RI_ColArbiter* withStatic = listed<RI_ColArbiter>(true);
    RI_ColArbiter* hidden = listed<RI_ColArbiter>();
    hidden->active = false;

    EXPECT_EQ(shown(), (std::vector<RI_Arbiter*>{withStatic, dynamicPair1, dynamicPair2, fluid, sensor}));
    EXPECT_EQ(list->get_length(), 5);
    EXPECT_EQ(list->at(5), nullptr);
    EXPECT_EQ(list->at(-1), nullptr);
    EXPECT_TRUE(list->has(sensor->wrapper()));
    EXPECT_FALSE(list->has(hidden->wrapper()));

    // Reading backwards restarts the lists concerned and gives the same
    // arbiters as reading forwards.
    EXPECT_EQ(list->at(4)->ri_inner.get(), sensor);
    EXPECT_EQ(list->at(2)->ri_inner.get(), dynamicPair2);
    EXPECT_EQ(list->at(1)->ri_inner.get(), dynamicPair1);
    EXPECT_EQ(list->at(3)->ri_inner.get(), fluid);
}

TEST_F(RI_SpaceArbiterListTest, ACountIsTakenAgainOnlyAfterAListChanged) {
    RI_SensorArbiter* a = listed<RI_SensorArbiter>();
    EXPECT_EQ(list->get_length(), 1);
    EXPECT_FALSE(space->s_arbiters->modified);
    // A flag that changes without the world marking its lists is not seen.
    a->active = false;
    EXPECT_EQ(list->get_length(), 1);
    space->s_arbiters->modified = true;
    EXPECT_EQ(list->get_length(), 0);
    RI_FluidArbiter* f = listed<RI_FluidArbiter>();
    EXPECT_EQ(list->get_length(), 1);
    EXPECT_EQ(list->at(0)->ri_inner.get(), f);
}

TEST_F(RI_SpaceArbiterListTest, ChangesAreRefusedQuietly) {
    RI_SensorArbiter* a = listed<RI_SensorArbiter>();
    RI_SensorArbiter* other = scene.assigned<RI_SensorArbiter>(scene.circle(1, 5, 5), scene.circle(1, 6, 5));
    core::Ref<rigid::dynamics::Arbiter> shownOne = a->wrapper();
    EXPECT_FALSE(list->push(other->wrapper()));
    EXPECT_FALSE(list->unshift(other->wrapper()));
    EXPECT_FALSE(list->add(other->wrapper()));
    EXPECT_FALSE(list->remove(shownOne));
    EXPECT_EQ(list->pop(), nullptr);
    EXPECT_EQ(list->shift(), nullptr);
    list->clear();
    EXPECT_EQ(list->get_length(), 1);
    // A function that rejects everything sees each arbiter once and ends.
    int offered = 0;
    list->filter([&offered](const core::Ref<rigid::dynamics::Arbiter>&) {
        ++offered;
        return false;
    });
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(list->get_length(), 1);
}

}  // namespace ri_space_arbiter_list_test
