/*
 * Builds small graphs of bodies and checks which bodies the connectedBodies and interactingBodies
 * queries reach, and in what order. Joints link bodies through constraints, and touches link them
 * through arbiters. The fixture replaces the visitBodies hook with a lookup in the joints map,
 * which join fills. Queries share a static set and stack on RI_Body, which must be empty again
 * after each one, even one that throws. Expected ids rely on each test's bodies being numbered
 * from 0 in the order made.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_WorldSeam.h"
#include "support/FreshPhysics.h"

namespace ri_body_graph_test {

using rigid::phys::Body;
using rigid_impl::constraint::RI_Constraint;
using rigid_impl::dynamics::RI_Arbiter;
using rigid_impl::phys::RI_Body;
using rigid_impl::util::RI_WorldSeam;

// Two-body joints as the constraints would show them through visitBodies.
std::map<RI_Constraint*, std::pair<RI_Body*, RI_Body*>>& joints() {
    static std::map<RI_Constraint*, std::pair<RI_Body*, RI_Body*>> all;
    return all;
}

class RI_BodyGraphTest : public testsupport::FreshPhysics {
protected:
    // Keeps the previous hook so that the destructor can put it back. The replacement captures
    // nothing and reaches the pairs through joints(). A constraint that join did not register
    // makes at() throw, and one with the same body at both ends visits it once.
    RI_BodyGraphTest() {
        saved = RI_WorldSeam::visitBodies;
        RI_WorldSeam::visitBodies = [](RI_Constraint* c, rigid_impl::util::RI_Fn<void(RI_Body*)> visit) {
            auto [b1, b2] = joints().at(c);
            visit(b1);
            if (b2 != b1) visit(b2);
        };
    }
    // Members are destroyed after this body has run, so the lists are emptied while kept and
    // arbiters still hold their elements. The joints map outlives the fixture and is keyed by raw
    // pointers, so it must be cleared before those constraints go.
    ~RI_BodyGraphTest() override {
        for (auto& b : bodies) {
            b->ri_inner->constraints->clear();
            b->ri_inner->constraintsChanged();
            b->ri_inner->arbiters->clear();
        }
        joints().clear();
        RI_WorldSeam::visitBodies = saved;
    }

    Body& body(int i) { return *bodies.at(static_cast<size_t>(i)); }
    void make(int n) {
        for (int i = 0; i < n; ++i) bodies.push_back(core::make<Body>());
    }
    // A joint, listed last in the constraints of both bodies.
    void join(int a, int b) {
        auto c = core::make<RI_Constraint>();
        joints()[c.get()] = {body(a).ri_inner.get(), body(b).ri_inner.get()};
        for (int i : {a, b}) {
            auto& list = *body(i).ri_inner->constraints;
            // With two constraints listed, index 1 names the last and the new one goes after it.
            // On an empty list the index is -1, which has to give null so that the new one is
            // linked first.
            list.insert(list.iterator_at(list.length - 1), c.get());
            body(i).ri_inner->constraintsChanged();
        }
        kept.push_back(c);
    }
    void touch(int a, int b, int32_t type) {
        auto arb = core::make<RI_Arbiter>();
        arb->b1 = body(a).ri_inner.get();
        arb->b2 = body(b).ri_inner.get();
        arb->type = type;
        body(a).ri_inner->arbiters->add(arb.get());
        body(b).ri_inner->arbiters->add(arb.get());
        arbiters.push_back(arb);
    }
    std::vector<int32_t> ids(const core::Ref<rigid::phys::BodyList>& list) {
        std::vector<int32_t> out;
        for (auto it = list->iterator(); it->hasNext();) out.push_back(it->next()->get_id());
        return out;
    }

    std::vector<core::Ref<Body>> bodies;
    std::vector<core::Ref<RI_Constraint>> kept;
    std::vector<core::Ref<RI_Arbiter>> arbiters;
    decltype(RI_WorldSeam::visitBodies) saved;
};

TEST_F(RI_BodyGraphTest, DepthLimitsTheSearch) {
    make(4);  // ids 0..3, a chain 0-1-2-3
    join(0, 1);
    join(1, 2);
    join(2, 3);
    // Depth 0 finds nothing, 1 finds direct neighbours, and -1 sets no limit. The starting body is
    // not part of the answer, so the chain of four gives 3.
    EXPECT_TRUE(body(0).connectedBodies(0)->empty());
    EXPECT_EQ(ids(body(0).connectedBodies(1)), (std::vector<int32_t>{1}));
    EXPECT_EQ(body(0).connectedBodies(-1)->get_length(), 3);
    // The shared set and stack are empty again.
    EXPECT_TRUE(RI_Body::bodyset->empty());
    EXPECT_TRUE(RI_Body::bodystack->empty());
}

TEST_F(RI_BodyGraphTest, TheLastFoundIsExploredFirst) {
    make(6);  // S=0, A1=1, A2=2, B=3, X=4, Y=5
    join(0, 1);
    join(0, 2);
    join(2, 3);
    join(3, 4);
    join(1, 4);
    join(4, 5);
    // Body 2 is explored before body 1, so 4 is first found along 0-2-3-4, at depth 3, and is not
    // explored further. Reaching it later through 1 does not count, so 5 is missed although
    // 0-1-4-5 is also three steps.
    auto found = ids(body(0).connectedBodies(3));
    EXPECT_EQ(found.size(), 4u);  // A1, A2, B, X; not Y
    EXPECT_EQ(std::count(found.begin(), found.end(), 5), 0);
}

TEST_F(RI_BodyGraphTest, TheAnswerComesInTheSetsPostOrder) {
    make(4);  // start with id 2, finding ids 1 and 3
    join(2, 1);
    join(2, 3);
    // The set holds ids 1, 2 and 3 with 2 at the root, so its post-order is 1, 3, 2. Leaving out
    // the start and adding each at the front gives 3, 1.
    EXPECT_EQ(ids(body(2).connectedBodies(-1)), (std::vector<int32_t>{3, 1}));
    auto reversed = core::make<rigid::phys::BodyList>();
    reversed->ri_inner->reverse_flag = true;
    EXPECT_EQ(ids(body(2).connectedBodies(-1, reversed)), (std::vector<int32_t>{1, 3}));
}

TEST_F(RI_BodyGraphTest, AGivenListReceivesTheBodiesAfterWhatItHolds) {
    make(3);
    join(0, 1);
    auto output = core::make<rigid::phys::BodyList>();
    output->push(bodies[1]);
    body(0).connectedBodies(-1, output);
    // The query finds body 1 again, and it is added without a check for duplicates.
    EXPECT_EQ(output->get_length(), 2);
}

TEST_F(RI_BodyGraphTest, InteractingBodiesFollowTheChosenArbiterTypes) {
    make(3);
    touch(0, 1, RI_Arbiter::COL);
    touch(0, 2, RI_Arbiter::SENSOR);
    touch(1, 2, RI_Arbiter::SENSOR);
    // Found in the order 0, 2, 1: the set rebalances to root 1, and its post-order
    // 0, 2, 1 added at the front gives 1, 2.
    EXPECT_EQ(ids(body(0).ri_inner->interactingBodies(RI_Arbiter::SENSOR, -1, nullptr)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ids(body(0).ri_inner->interactingBodies(RI_Arbiter::COL, 1, nullptr)), (std::vector<int32_t>{1}));
    // Body 2 has SENSOR arbiters alone, so finding both bodies shows that 7 admits that type.
    EXPECT_EQ(body(0).ri_inner->interactingBodies(7, -1, nullptr)->get_length(), 2);
}

TEST_F(RI_BodyGraphTest, AQueryCannotStartInsideAnother) {
    make(2);
    join(0, 1);
    // Static so that the hook below can use it without a capture. The hook runs in the middle of
    // the outer query and starts a second one, which must throw because the set and stack are in
    // use.
    static Body* other = nullptr;
    other = bodies[1].get();
    RI_WorldSeam::visitBodies = [](RI_Constraint*, rigid_impl::util::RI_Fn<void(RI_Body*)>) {
        other->connectedBodies(-1);
    };
    EXPECT_THROW(body(0).connectedBodies(-1), core::Error);
    EXPECT_TRUE(RI_Body::bodyset->empty());
    EXPECT_TRUE(RI_Body::bodystack->empty());
}

}  // namespace ri_body_graph_test
