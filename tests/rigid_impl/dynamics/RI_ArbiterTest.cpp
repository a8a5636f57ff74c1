// The arbiter base: binding to a pair, early and final release, the state
// questions, the exchange of sides, the type table and the public facade.
#include <gtest/gtest.h>

#include "rigid/dynamics/Arbiter.h"
#include "rigid/dynamics/ArbiterType.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/util/RI_Flags.h"
#include "support/ArbiterScene.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"

namespace ri_arbiter_test {

using rigid_impl::dynamics::RI_Arbiter;
using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_FluidArbiter;
using rigid_impl::dynamics::RI_SensorArbiter;
using rigid_impl::shape::RI_Shape;
using rigid_impl::space::RI_AABBPair;

class RI_ArbiterScene : public testsupport::FreshPhysics {
protected:
    // Declared before the shapes because their initialisers build them in it.
    testsupport::ArbiterScene scene;
    RI_Shape* s1 = scene.circle(1, 0, 0);
    RI_Shape* s2 = scene.circle(1, 1, 0);
};

TEST_F(RI_ArbiterScene, AssignListsTheRecordOnBothBodiesAndResetsItsFlags) {
    // take gives a record not yet bound to a pair, whereas assigned, used further down, gives one
    // already bound to the two shapes.
    RI_SensorArbiter* a = scene.take<RI_SensorArbiter>();
    // Values of a previous life.
    a->present = 3;
    // Each flag starts raised, so a flag that assign forgot to clear would show.
    a->cleared = a->sleeping = a->fresh = a->presentable = true;
    a->stamp = 7;
    a->up_stamp = 6;
    a->immState = 5;
    a->assign(s1, s2, 5, 9);

    EXPECT_EQ(a->b1, s1->body);
    EXPECT_EQ(a->b2, s2->body);
    EXPECT_EQ(a->ws1, s1);
    EXPECT_EQ(a->ws2, s2);
    EXPECT_EQ(a->id, 5);
    EXPECT_EQ(a->di, 9);
    EXPECT_TRUE(a->active);
    EXPECT_FALSE(a->cleared || a->sleeping || a->fresh || a->presentable);
    EXPECT_EQ(a->present, 0);
    // What the world owns is left alone.
    EXPECT_EQ(a->stamp, 7);
    EXPECT_EQ(a->up_stamp, 6);
    EXPECT_EQ(a->immState, 5);
    for (RI_Shape* s : {s1, s2}) {
        // The record heads the list of either body, and the raised modified flag tells that the
        // list changed.
        EXPECT_EQ(s->body->arbiters->head->elt.get(), a);
        EXPECT_EQ(s->body->arbiters->length, 1);
        EXPECT_TRUE(s->body->arbiters->modified);
    }
}

TEST_F(RI_ArbiterScene, RetireUnlinksAndPoolsLastInFirstOut) {
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    RI_SensorArbiter* b = scene.assigned<RI_SensorArbiter>(s1, s2);
    auto pair = core::make<RI_AABBPair>();
    a->pair = pair.get();
    // The link runs both ways, so release has to cut both ends; otherwise the pair would go on
    // pointing at a record that waits in the pool for reuse.
    pair->arb = a;
    a->intchange = true;

    scene.retire(a);
    EXPECT_EQ(a->b1, nullptr);
    EXPECT_EQ(a->b2, nullptr);
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(a->intchange);
    EXPECT_EQ(pair->arb, nullptr);
    EXPECT_EQ(a->pair, nullptr);
    // The last pair stays named.
    EXPECT_EQ(a->ws1, s1);
    EXPECT_EQ(a->ws2, s2);
    EXPECT_EQ(s1->body->arbiters->length, 1);
    // The pool is a stack whose head is the record retired last. With a retired first and b
    // second, the takes below give b and then a.
    EXPECT_EQ(RI_SensorArbiter::ri_pool, a);

    scene.retire(b);
    EXPECT_EQ(s1->body->arbiters->length, 0);
    EXPECT_EQ(scene.take<RI_SensorArbiter>(), b);
    EXPECT_EQ(scene.take<RI_SensorArbiter>(), a);
}

TEST_F(RI_ArbiterScene, LazyRetireEditsOnlyTheOtherBodyWhenOneIsNamed) {
    testsupport::FakeWorld world;
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    auto pair = core::make<RI_AABBPair>();
    a->pair = pair.get();
    pair->arb = a;

    // Naming s1's body leaves that body's list to the caller: the record stays in it and is
    // removed only from the list of s2's body.
    a->lazyRetire(world.space(), s1->body);
    EXPECT_TRUE(a->cleared);
    EXPECT_FALSE(a->active);
    EXPECT_EQ(pair->arb, nullptr);
    EXPECT_EQ(a->pair, nullptr);
    EXPECT_EQ(s1->body->arbiters->length, 1);
    EXPECT_EQ(s2->body->arbiters->length, 0);
    // The space is told once that its arbiters changed.
    EXPECT_EQ(world.fArbitersModified, 1);
    // The bodies, shapes and ids stay until the final release.
    EXPECT_EQ(a->b1, s1->body);

    // A cleared record's final release touches neither list.
    s1->body->arbiters->modified = false;
    // The modified flag was lowered just before, so even a touch that left the length at 1 would
    // show.
    scene.retire(a);
    EXPECT_EQ(s1->body->arbiters->length, 1);
    EXPECT_FALSE(s1->body->arbiters->modified);
    EXPECT_EQ(a->b1, nullptr);
    // The named body's list still holds the record now in the pool. Removing it is the caller's
    // part, which the test does here by emptying the list.
    s1->body->arbiters->clear();
}

TEST_F(RI_ArbiterScene, LazyRetireWithoutABodyUnlinksBoth) {
    testsupport::FakeWorld world;
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    // With no body named there is no caller's list to spare, so the record leaves both at once.
    a->lazyRetire(world.space());
    EXPECT_EQ(s1->body->arbiters->length, 0);
    EXPECT_EQ(s2->body->arbiters->length, 0);
    EXPECT_TRUE(a->cleared);
}

// The accept bit is the lowest one: states 1 and 5 (4 + 1) act, while 2, 4 and 6 lack it and do
// not. An inactive record does not act even with the bit set.
TEST_F(RI_ArbiterScene, ActingNeedsActiveAndTheAcceptBit) {
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    const struct {
        bool active;
        int32_t state;
        bool acting;
    } cases[] = {{true, 1, true},  {true, 5, true},   {true, 2, false}, {true, 4, false},
                 {true, 6, false}, {false, 1, false}, {false, 5, false}};
    for (const auto& c : cases) {
        a->active = c.active;
        a->immState = c.state;
        // The streamed values name the failing row, since the loop gives the same source line for
        // each.
        EXPECT_EQ(a->acting(), c.acting) << c.active << " " << c.state;
        EXPECT_EQ(a->inactiveme(), !c.active);
    }
}

TEST_F(RI_ArbiterScene, SwapFeaturesExchangesBodiesAndShapesButNotIds) {
    RI_ColArbiter* a = scene.take<RI_ColArbiter>();
    a->assign(s1, s2, 1, 2);
    a->swap_features();
    EXPECT_EQ(a->b1, s2->body);
    EXPECT_EQ(a->ws1, s2);
    // A collision arbiter keeps a shape pair of its own beside ws1 and ws2. Both pairs have to
    // turn together with the bodies, or the sides would disagree.
    EXPECT_EQ(a->s1, s2);
    EXPECT_EQ(a->s2, s1);
    // The ids keep the order given to assign, so after a swap they do not tell which shape is now
    // first.
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(a->di, 2);
}

// The table is indexed by the bit value itself, 1, 2 or 4. The index 3 is two bits together (1 +
// 2) and names no single kind, so it gives null, as 0 does.
TEST_F(RI_ArbiterScene, TypesTableHasTheThreeKindsAtTheirBits) {
    EXPECT_EQ(RI_Arbiter::types(0), nullptr);
    EXPECT_EQ(RI_Arbiter::types(3), nullptr);
    EXPECT_EQ(RI_Arbiter::types(1), rigid::dynamics::ArbiterType::get_COLLISION().get());
    EXPECT_EQ(RI_Arbiter::types(2), rigid::dynamics::ArbiterType::get_SENSOR().get());
    EXPECT_EQ(RI_Arbiter::types(4), rigid::dynamics::ArbiterType::get_FLUID().get());
}

TEST_F(RI_ArbiterScene, WrapperMakesTheFacadeOfTheKindOnce) {
    RI_SensorArbiter* sensor = scene.assigned<RI_SensorArbiter>(s1, s2);
    core::Ref<rigid::dynamics::Arbiter> plain = sensor->wrapper();
    // While plain holds the facade, a second call returns the same object, so the program can
    // compare arbiters by identity.
    EXPECT_EQ(sensor->wrapper(), plain);
    EXPECT_EQ(plain->ri_inner.get(), sensor);
    EXPECT_TRUE(plain->isSensorArbiter());
    EXPECT_EQ(plain->get_type(), rigid::dynamics::ArbiterType::get_SENSOR());
    EXPECT_EQ(plain->get_collisionArbiter(), nullptr);

    RI_ColArbiter* col = scene.assigned<RI_ColArbiter>(s1, s2);
    core::Ref<rigid::dynamics::Arbiter> c = col->wrapper();
    // outer_zn points at the same facade as the base's outer, under its collision type.
    EXPECT_EQ(col->outer_zn, c.get());
    EXPECT_EQ(c->get_collisionArbiter().get(), c.get());

    RI_FluidArbiter* fluid = scene.assigned<RI_FluidArbiter>(s1, s2);
    core::Ref<rigid::dynamics::Arbiter> f = fluid->wrapper();
    EXPECT_EQ(fluid->outer_zn, f.get());
    EXPECT_EQ(f->get_fluidArbiter().get(), f.get());

    // A facade the program lets go of unbinds itself; a new one is made.
    c = nullptr;
    // c was the last reference, as the one returned by get_collisionArbiter ended with its
    // statement. The dying facade must clear both back pointers, or the record would keep the
    // address of a destroyed object.
    EXPECT_EQ(col->outer, nullptr);
    EXPECT_EQ(col->outer_zn, nullptr);
}

TEST_F(RI_ArbiterScene, ReleasedRecordKeepsItsShapesAlive) {
    RI_SensorArbiter* a = scene.assigned<RI_SensorArbiter>(s1, s2);
    scene.retire(a);
    // The facade is made after the release, when b1 and b2 are already null, so its text can draw
    // only on what the record kept.
    core::Ref<rigid::dynamics::Arbiter> facade = a->wrapper();
    // Drops the scene's hold on the bodies, so toString below depends on the record's own
    // references to the shapes.
    scene.bodies.clear();
    // The shapes are gone from the program, the record still names them.
    EXPECT_NE(facade->toString().find("SensorArbiter(Circle#"), std::string::npos);
}

}  // namespace ri_arbiter_test
