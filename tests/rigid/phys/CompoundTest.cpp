#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/shape/Circle.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_WorldSeam.h"
#include "support/ErrorExpectations.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace compound_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::Compound;

// b1, b2 and two children: K1 (b3 and a grandchild G with b4) and K2 (b5).
// Each body carries a circle of radius 1 at (x, 0) for body bx.
class CompoundTree : public testsupport::FreshPhysics {
protected:
    CompoundTree() {
        for (int i = 1; i <= 5; ++i)
            bodies.push_back(testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0), i, 0));
        k1->get_compounds()->add(g);
        g->get_bodies()->add(bodies[3]);
        k1->get_bodies()->add(bodies[2]);
        k2->get_bodies()->add(bodies[4]);
        // The lists' add puts each new member first: add in reverse.
        top->get_compounds()->add(k2);
        top->get_compounds()->add(k1);
        top->get_bodies()->add(bodies[1]);
        top->get_bodies()->add(bodies[0]);
    }

    std::vector<int> visitedBodies() {
        std::vector<int> seen;
        top->visitBodies([&](const core::Ref<Body>& b) {
            for (size_t i = 0; i < bodies.size(); ++i)
                if (bodies[i] == b) seen.push_back(static_cast<int>(i) + 1);
        });
        return seen;
    }

    core::Ref<Compound> top = core::make<Compound>();
    core::Ref<Compound> k1 = core::make<Compound>();
    core::Ref<Compound> g = core::make<Compound>();
    core::Ref<Compound> k2 = core::make<Compound>();
    std::vector<core::Ref<Body>> bodies;
};

TEST_F(CompoundTree, VisitsGoThroughOwnMembersThenEachSubtreeInTurn) {
    EXPECT_EQ(visitedBodies(), (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<Compound*> compounds;
    top->visitCompounds([&](const core::Ref<Compound>& c) { compounds.push_back(c.get()); });
    EXPECT_EQ(compounds, (std::vector<Compound*>{k1.get(), g.get(), k2.get()}));
    int constraints = 0;
    top->visitConstraints([&](const auto&) { ++constraints; });
    EXPECT_EQ(constraints, 0);
}

TEST_F(CompoundTree, AnErrorInTheVisitorEndsTheVisitAndReachesTheCaller) {
    int calls = 0;
    EXPECT_THROW(top->visitBodies([&](const core::Ref<Body>&) {
        if (++calls == 3) throw core::Error("stop");
    }),
                 core::Error);
    EXPECT_EQ(calls, 3);
    // The iterators went back to their pool: later visits see everything.
    EXPECT_EQ(visitedBodies(), (std::vector<int>{1, 2, 3, 4, 5}));
    testsupport::expectErrorWith([&] { top->visitBodies(nullptr); }, {"visitBodies", "function"});
    core::make<Compound>()->visitBodies(nullptr);  // nothing to visit: never called
}

TEST_F(CompoundTree, CentreOfMassWeighsTheBodiesThatHaveShapes) {
    // Five equal circles at x = 1 ... 5: the centre is (3, 0).
    auto centre = top->COM();
    EXPECT_DOUBLE_EQ(centre->get_x(), 3);
    EXPECT_DOUBLE_EQ(centre->get_y(), 0);
    EXPECT_FALSE(centre->ri_inner->weak);
    // A heavier circle pulls the centre; a body without shapes does not count.
    bodies[4]->get_shapes()->add(core::make<rigid::shape::Circle>(2.0));
    k2->get_bodies()->add(core::make<Body>(nullptr, Vec2::weak(100, 100)));
    const double m = bodies[0]->get_mass();
    const double heavy = bodies[4]->get_mass();
    auto weighted = top->COM(true);
    EXPECT_TRUE(weighted->ri_inner->weak);
    EXPECT_DOUBLE_EQ(weighted->get_x(), (m * (1 + 2 + 3 + 4) + heavy * 5) / (4 * m + heavy));
    auto empty = core::make<Compound>()->COM();
    EXPECT_TRUE(std::isnan(empty->get_x()) && std::isnan(empty->get_y()));
}

TEST_F(CompoundTree, TranslateAndRotateMoveEveryBodyOfTheTree) {
    auto by = Vec2::weak(10, -1);
    EXPECT_EQ(top->translate(by), top);
    EXPECT_FALSE(by->ri_inner);  // the weak vector went back to its pool once
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bodies[i]->get_position()->get_x(), i + 11);
        EXPECT_EQ(bodies[i]->get_position()->get_y(), -1);
    }
    // A quarter turn about (10, -1): body i (at 11 + i, -1) goes to (10, i).
    top->rotate(Vec2::weak(10, -1), std::numbers::pi / 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(bodies[i]->get_position()->get_x(), 10, 1e-12);
        EXPECT_NEAR(bodies[i]->get_position()->get_y(), i, 1e-12);
        EXPECT_DOUBLE_EQ(bodies[i]->get_rotation(), std::numbers::pi / 2);
    }
    auto kept = Vec2::get(1, 1);
    top->translate(kept);
    EXPECT_TRUE(kept->ri_inner);  // not weak: still the caller's
}

TEST_F(CompoundTree, PrintsAsCompoundAndItsId) {
    auto c = core::make<Compound>();
    EXPECT_EQ(c->toString(), "Compound" + std::to_string(c->get_id()));
}

// A space's top-level compound list, as the world's own hooks keep it.
class CompoundSpaceTest : public testsupport::FreshPhysics {
protected:
    CompoundSpaceTest() {
        list = rigid_impl::util::RI_CompoundList::get(compounds);
        current = this;
        auto& view = *list->ri_inner;
        view.adder = rigid_impl::util::RI_Fn<bool(Compound*)>::of<&adder>();
        view.subber = rigid_impl::util::RI_Fn<void(Compound*)>::of<&subber>();
        Seam::wrap_compounds = [](rigid_impl::space::RI_Space*) { return current->list.get(); };
    }
    ~CompoundSpaceTest() override {
        // The world's own hook goes back: later tests run real spaces.
        Seam::wrap_compounds = worldHook;
        list->ri_inner->ri_detachHooks();
    }
    using Seam = rigid_impl::util::RI_WorldSeam;
    decltype(Seam::wrap_compounds) worldHook = Seam::wrap_compounds;

    static bool adder(Compound* c) {
        if (c->ri_inner->space == current->world.space()) return false;
        c->ri_inner->space = current->world.space();
        return true;
    }
    static void subber(Compound* c) { c->ri_inner->space = nullptr; }

    static inline CompoundSpaceTest* current = nullptr;
    testsupport::FakeWorld world;
    core::Ref<rigid_impl::util::RIList_RI_Compound> compounds = core::make<rigid_impl::util::RIList_RI_Compound>();
    core::Ref<rigid::phys::CompoundList> list;
};

TEST_F(CompoundSpaceTest, ATopLevelCompoundEntersAndLeavesTheSpaceThroughItsList) {
    auto c = core::make<Compound>();
    EXPECT_EQ(c->set_space(world.publicSpace), world.publicSpace);
    EXPECT_EQ(list->get_length(), 1);
    EXPECT_EQ(c->set_space(world.publicSpace), world.publicSpace);  // the same space: nothing happens
    EXPECT_EQ(list->get_length(), 1);
    EXPECT_FALSE(c->set_space(nullptr));
    EXPECT_EQ(list->get_length(), 0);
}

TEST_F(CompoundSpaceTest, ANestedCompoundCannotBeGivenASpaceOfItsOwn) {
    auto parent = core::make<Compound>();
    auto child = core::make<Compound>();
    parent->get_compounds()->add(child);
    testsupport::expectErrorWith([&] { child->set_space(world.publicSpace); }, {"Compound", "parent"});
    EXPECT_EQ(list->get_length(), 0);
    EXPECT_EQ(child->get_compound(), parent);
}

}  // namespace compound_test
