// Bodies leaving a world: every shared list that held them or their shapes
// (the types', the callback sets', the group's, the material's, the filter's,
// the fluid's and the world's lists of bodies and of awake bodies) keeps the
// others in the order it had, whatever order they leave in and however they
// leave, and the leavers keep no link into a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/dynamics/InteractionGroup.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/space/Space.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/dynamics/RI_InteractionGroup.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_FluidProperties.h"
#include "rigid_impl/phys/RI_Material.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Space.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_space_leaving_test {

using rigid::phys::Body;
using rigid_impl::phys::RI_Interactor;
using rigid_impl::shape::RI_Shape;

constexpr int kBodies = 8;

template <class E>
std::vector<const void*> leavingContents(const rigid_impl::util::RIList<E>& list) {
    std::vector<const void*> out;
    for (auto* n = list.head; n; n = n->next) out.push_back(n->elt.get());
    return out;
}

// A world of tagged, grouped bodies whose circles share a material, a filter
// and fluid properties; its shared lists are read as sequences.
class RI_SpaceLeavingTest : public testsupport::FreshPhysics {
protected:
    void SetUp() override {
        for (int i = 0; i < kBodies; ++i) {
            auto circle = core::make<rigid::shape::Circle>(0.5);
            circle->set_material(material);
            circle->set_filter(filter);
            circle->set_fluidProperties(fluid);
            circle->get_cbTypes()->add(tag);
            // Body i touches body i + 4: islands that interleave in the
            // order the bodies join, which the island pass regroups.
            auto body = testsupport::bodyWith(circle, 3.0 * (i % 4), 0.8 * (i / 4));
            body->get_cbTypes()->add(tag);
            body->set_group(group);
            bodies.push_back(body);
        }
    }

    RI_Interactor& body(int i) const { return *bodies[static_cast<size_t>(i)]->ri_inner; }
    RI_Shape& shape(int i) const { return *bodies[static_cast<size_t>(i)]->ri_inner->shapes->head->elt; }

    struct Named {
        std::string name;
        std::vector<const void*> order;
    };
    // Every list that holds the bodies or their shapes while they are in the
    // world (the callback sets are read through the first body and shape).
    std::vector<Named> lists() const {
        using rigid_impl::callbacks::RI_CbType;
        std::vector<Named> out = {
            {"body type", leavingContents(*RI_CbType::anyBody()->interactors)},
            {"shape type", leavingContents(*RI_CbType::anyShape()->interactors)},
            {"tag", leavingContents(*tag->ri_inner->interactors)},
            {"group", leavingContents(*group->ri_inner->interactors)},
            {"material", leavingContents(*material->ri_inner->shapes)},
            {"filter", leavingContents(*filter->ri_inner->shapes)},
            {"fluid", leavingContents(*fluid->ri_inner->shapes)},
            {"space", leavingContents(*space->ri_inner->bodies)},
            {"awake", leavingContents(*space->ri_inner->live)},
        };
        // The bodies share one set and the shapes another.
        for (int i = 0; i < kBodies; ++i) {
            if (!body(i).cbSet) continue;
            out.push_back({"body set", leavingContents(*body(i).cbSet->interactors)});
            out.push_back({"shape set", leavingContents(*shape(i).cbSet->interactors)});
            break;
        }
        return out;
    }

    // A body and its shape out of the world link into no list; one in it
    // links its own nodes.
    void expectLinks(int i, bool inWorld) const {
        SCOPED_TRACE(i);
        const RI_Interactor& b = body(i);
        const RI_Shape& s = shape(i);
        for (const RI_Interactor* x : {&b, static_cast<const RI_Interactor*>(&s)}) {
            for (auto* t = x->cbTypes->head; t; t = t->next)
                EXPECT_EQ(t->twin ? t->twin->elt.get() : nullptr, inWorld ? x : nullptr);
            EXPECT_EQ(x->cbSetNode ? x->cbSetNode->elt.get() : nullptr, inWorld ? x : nullptr);
        }
        EXPECT_EQ(b.groupNode ? b.groupNode->elt.get() : nullptr, inWorld ? &b : nullptr);
        // The awake list's links hold once a removal needed them.
        const rigid_impl::phys::RI_Body& rb = *bodies[static_cast<size_t>(i)]->ri_inner;
        expectOwnerLink(rb);
        if (!inWorld) {
            EXPECT_FALSE(rb.liveNode);
        } else if (rb.space->liveNodesKnown) {
            EXPECT_EQ(rb.liveNode->elt.get(), &rb);
        }
        for (auto* node : {s.materialNode, s.filterNode, s.fluidNode})
            EXPECT_EQ(node ? node->elt.get() : nullptr, inWorld ? &s : nullptr);
    }

    // A body links its node in the list of its compound, or of its space
    // when it has no compound, and nothing out of both.
    static void expectOwnerLink(const rigid_impl::phys::RI_Body& b) {
        const rigid_impl::util::RIList_RI_Body* owner = b.compound ? b.compound->bodies.get()
                                                        : b.space  ? b.space->bodies.get()
                                                                   : nullptr;
        EXPECT_EQ(b.ownerLink.list, owner);
        EXPECT_EQ(b.ownerLink.node ? b.ownerLink.node->elt.get() : nullptr, owner ? &b : nullptr);
    }

    core::Ref<rigid::space::Space> space = core::make<rigid::space::Space>();
    core::Ref<rigid::callbacks::CbType> tag = core::make<rigid::callbacks::CbType>();
    core::Ref<rigid::dynamics::InteractionGroup> group = core::make<rigid::dynamics::InteractionGroup>();
    core::Ref<rigid::phys::Material> material = core::make<rigid::phys::Material>();
    core::Ref<rigid::dynamics::InteractionFilter> filter = core::make<rigid::dynamics::InteractionFilter>();
    core::Ref<rigid::phys::FluidProperties> fluid = core::make<rigid::phys::FluidProperties>();
    std::vector<core::Ref<Body>> bodies;
};

// The bodies leave one by one in several orders, alternately through the
// world's list and through the body; each list then reads as before with the
// leavers (and their shapes) taken out.
TEST_F(RI_SpaceLeavingTest, ListsKeepTheirOrderWhateverOrderBodiesLeaveIn) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3}, {7, 6, 5, 4}, {3, 0, 6, 1, 7}, {2, 5}, {0, 1, 2, 3, 4, 5, 6, 7}};
    for (const std::vector<int>& leaving : orders) {
        SCOPED_TRACE(::testing::PrintToString(leaving));
        space = core::make<rigid::space::Space>();
        for (const auto& b : bodies) space->get_bodies()->push(b);
        space->step(1.0 / 60);
        const std::vector<Named> before = lists();
        std::vector<const void*> gone;
        for (size_t k = 0; k < leaving.size(); ++k) {
            const auto& b = bodies[static_cast<size_t>(leaving[k])];
            gone.push_back(b->ri_inner.get());
            gone.push_back(b->ri_inner->shapes->head->elt.get());
            if (k % 2 == 0)
                space->get_bodies()->remove(b);
            else
                b->set_space(nullptr);
        }
        const std::vector<Named> after = lists();
        for (size_t l = 0; l < after.size(); ++l) {
            SCOPED_TRACE(after[l].name);
            std::vector<const void*> expected;
            for (const void* e : before[l].order)
                if (std::find(gone.begin(), gone.end(), e) == gone.end()) expected.push_back(e);
            EXPECT_EQ(after[l].order, expected);
        }
        for (int i = 0; i < kBodies; ++i) expectLinks(i, std::find(leaving.begin(), leaving.end(), i) == leaving.end());
        // The rest leave with the world.
        space = nullptr;
        for (int i = 0; i < kBodies; ++i) expectLinks(i, false);
        EXPECT_TRUE(tag->ri_inner->interactors->empty());
        EXPECT_TRUE(material->ri_inner->shapes->empty());
    }
}

// A compound leaving takes its bodies out of the shared lists; a body that
// comes back is listed first again, and leaves from there.
TEST_F(RI_SpaceLeavingTest, ACompoundLeavesAndABodyComesBack) {
    auto compound = core::make<rigid::phys::Compound>();
    for (int i = 0; i < kBodies; ++i) {
        if (i % 3 == 1)
            bodies[static_cast<size_t>(i)]->set_compound(compound);
        else
            space->get_bodies()->push(bodies[static_cast<size_t>(i)]);
    }
    compound->set_space(space);
    space->step(1.0 / 60);
    const std::vector<Named> before = lists();
    compound->set_space(nullptr);
    const std::vector<Named> after = lists();
    for (size_t l = 0; l < after.size(); ++l) {
        SCOPED_TRACE(after[l].name);
        std::vector<const void*> expected;
        for (const void* e : before[l].order) {
            int owner = -1;
            for (int i = 0; i < kBodies; ++i)
                if (e == &body(i) || e == &shape(i)) owner = i;
            if (owner % 3 != 1) expected.push_back(e);
        }
        EXPECT_EQ(after[l].order, expected);
    }
    for (int i = 0; i < kBodies; ++i) expectLinks(i, i % 3 != 1);

    bodies[4]->set_compound(nullptr);
    bodies[4]->set_space(space);
    EXPECT_EQ(tag->ri_inner->interactors->head->elt.get(), &shape(4));
    EXPECT_EQ(material->ri_inner->shapes->head->elt.get(), &shape(4));
    expectLinks(4, true);
    space->step(1.0 / 60);
    const std::vector<Named> back = lists();
    bodies[0]->set_space(nullptr);
    bodies[4]->set_space(nullptr);
    for (size_t l = 0; l < back.size(); ++l) {
        SCOPED_TRACE(back[l].name);
        std::vector<const void*> expected;
        for (const void* e : back[l].order)
            if (e != &body(0) && e != &shape(0) && e != &body(4) && e != &shape(4)) expected.push_back(e);
        EXPECT_EQ(lists()[l].order, expected);
    }
    expectLinks(0, false);
    expectLinks(4, false);
}

// The world's public list of bodies changed at both ends and in the middle,
// and a compound broken apart into it: the list reads as a plain sequence
// would, and each body links its own node.
TEST_F(RI_SpaceLeavingTest, TheWorldsBodyListFollowsEveryChange) {
    auto shown = space->get_bodies();
    std::vector<const void*> model;
    auto expectModel = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(leavingContents(*space->ri_inner->bodies), model);
        for (int i = 0; i < kBodies; ++i) expectOwnerLink(*bodies[static_cast<size_t>(i)]->ri_inner);
    };
    auto rb = [&](int i) -> const void* { return bodies[static_cast<size_t>(i)]->ri_inner.get(); };
    for (int i = 0; i < 5; ++i) shown->push(bodies[static_cast<size_t>(i)]);
    model = {rb(0), rb(1), rb(2), rb(3), rb(4)};
    expectModel("push");
    shown->unshift(bodies[5]);
    model.insert(model.begin(), rb(5));
    expectModel("unshift");
    shown->shift();
    model.erase(model.begin());
    expectModel("shift");
    shown->pop();
    model.pop_back();
    expectModel("pop");
    shown->remove(bodies[2]);
    model.erase(model.begin() + 2);
    expectModel("remove");
    shown->remove(bodies[7]);
    expectModel("remove of a body out of the list");
    auto compound = core::make<rigid::phys::Compound>();
    bodies[6]->set_compound(compound);
    bodies[7]->set_compound(compound);
    bodies[0]->set_compound(compound);
    model.erase(model.begin());
    compound->set_space(space);
    expectModel("into a compound");
    compound->breakApart();
    // The compound's bodies join at the front, last joined first.
    model.insert(model.begin(), {rb(6), rb(7), rb(0)});
    expectModel("breakApart");
    shown->remove(bodies[7]);
    model.erase(model.begin() + 1);
    shown->push(bodies[2]);
    model.push_back(rb(2));
    expectModel("remove and push");
    compound = nullptr;
    space = nullptr;
    for (int i = 0; i < kBodies; ++i) expectOwnerLink(*bodies[static_cast<size_t>(i)]->ri_inner);
}

}  // namespace ri_space_leaving_test
