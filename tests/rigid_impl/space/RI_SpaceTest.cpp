// The internal world: which lists hold a body as it enters, changes type and
// sleeps; the tree broadphase's leaves and pairs; the union-find of the
// islands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "core/Record.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_DynAABBPhase.h"
#include "rigid_impl/space/RI_Island.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"
#include "support/physics/RigidScene.h"
#include "support/physics/SceneDescription.h"

namespace ri_space_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;
using rigid_impl::space::RI_Component;
using rigid_impl::space::RI_Space;
using testsupport::bodyWith;
using testsupport::boxPolygon;

class RI_SpaceTest : public testsupport::FreshPhysics {
protected:
    core::Ref<rigid::space::Space> space = core::make<rigid::space::Space>();
    RI_Space& world = *space->ri_inner;

    // A kinematic body's box senses the others, so that the broadphase keeps
    // pairs of kinematic bodies (it makes none for two shapes that can never
    // interact).
    core::Ref<Body> add(core::Ref<BodyType> type, double x = 0, double y = 0) {
        auto shape = boxPolygon(1, 1);
        if (type == BodyType::get_KINEMATIC()) shape->set_sensorEnabled(true);
        auto body = bodyWith(shape, x, y, type);
        space->get_bodies()->push(body);
        return body;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) space->step(1.0 / 60);
    }
    rigid_impl::space::RI_DynAABBPhase& tree() { return *world.bphase->dynab; }
    // The broadphase pairs of all the body's shapes.
    static int32_t pairsOf(const core::Ref<Body>& body) {
        int32_t n = 0;
        for (auto* node = body->ri_inner->shapes->head; node; node = node->next) {
            const rigid_impl::shape::RI_Shape* s = node->elt.get();
            if (s->pairs) n += static_cast<int32_t>(s->pairs->count);
        }
        return n;
    }
    // The entries of a shape's block of pairs.
    static std::vector<rigid_impl::space::RI_ShapePairs::Entry> entriesOf(const rigid_impl::shape::RI_Shape* s) {
        if (!s->pairs) return {};
        return {s->pairs->entries(), s->pairs->entries() + s->pairs->count};
    }
    // Each body's copy of its sleep state is its component's, and false out
    // of a space; every body of the space is checked besides those given.
    void expectCopiesFollow(std::vector<core::Ref<Body>> bodies) {
        for (auto* node = world.bodies->head; node; node = node->next) bodies.push_back(node->elt->wrapper());
        for (const auto& body : bodies) {
            const rigid_impl::phys::RI_Body& b = *body->ri_inner;
            EXPECT_EQ(b.asleep, b.space && b.component->sleeping) << "body " << b.id;
        }
    }
    // Every entry of the body's shapes' blocks is a live pair of the shape
    // that records the entry's place there, beside the pair's other leaf,
    // and knows whether the pair sleeps; answers the most entries a shape
    // has.
    static size_t expectBlocksPointBack(const core::Ref<Body>& body) {
        size_t most = 0;
        for (auto* node = body->ri_inner->shapes->head; node; node = node->next) {
            const rigid_impl::shape::RI_Shape* s = node->elt.get();
            const auto entries = entriesOf(s);
            most = std::max(most, entries.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                const rigid_impl::space::RI_AABBPair* p = entries[i].pair;
                const bool first = p->s1 == s;
                EXPECT_TRUE(first || p->s2 == s);
                EXPECT_EQ(first ? p->slot1 : p->slot2, i);
                EXPECT_EQ(entries[i].other(), first ? p->n2 : p->n1);
                EXPECT_EQ(entries[i].second(), !first);
                EXPECT_EQ(entries[i].asleep(), p->sleeping);
                EXPECT_FALSE(p->gone);
            }
        }
        return most;
    }
    static rigid_impl::space::RI_DynAABBPhase& broadphaseOf(testsupport::physics::RigidScene& scene) {
        return *scene.space().ri_inner->bphase->dynab;
    }
    // The scene's awake pairs in the list's order, by the bodies' places in
    // the scene.
    static std::vector<std::array<size_t, 2>> pairOrder(testsupport::physics::RigidScene& scene) {
        std::vector<std::array<size_t, 2>> out;
        const size_t n = scene.description().bodies.size();
        for (const auto* p = broadphaseOf(scene).pairs; p; p = p->next) {
            std::array<size_t, 2> bodies{n, n};
            for (size_t i = 0; i < n; ++i) {
                const rigid_impl::phys::RI_Body* b = scene.body(i).ri_inner.get();
                if (b == p->s1->body) bodies[0] = i;
                if (b == p->s2->body) bodies[1] = i;
            }
            out.push_back(bodies);
        }
        return out;
    }
};

TEST_F(RI_SpaceTest, EachKindOfBodyEntersItsLists) {
    auto dynamic = add(BodyType::get_DYNAMIC());
    auto kinematic = add(BodyType::get_KINEMATIC(), 5);
    auto still = add(BodyType::get_STATIC(), 10);
    EXPECT_TRUE(world.live->has(dynamic->ri_inner.get()));
    EXPECT_FALSE(dynamic->ri_inner->component->sleeping);
    EXPECT_TRUE(world.kinematics->has(kinematic->ri_inner.get()));
    EXPECT_TRUE(world.staticsleep->has(kinematic->ri_inner.get()));
    EXPECT_TRUE(kinematic->ri_inner->kinematicDelaySleep);
    EXPECT_TRUE(world.staticsleep->has(still->ri_inner.get()));
    EXPECT_FALSE(world.kinematics->has(still->ri_inner.get()));
    EXPECT_TRUE(still->ri_inner->sweepFrozen);
    EXPECT_EQ(dynamic->ri_inner->component->waket, 1) << "woken for the next step";
}

TEST_F(RI_SpaceTest, StaticSleepWaitsForTheDelayOfAKinematicBody) {
    auto kinematic = add(BodyType::get_KINEMATIC(), 5);
    auto still = add(BodyType::get_STATIC(), 10);
    step();
    // The static body is marked asleep at the end of its first step; the
    // kinematic one waits one step more.
    EXPECT_TRUE(still->ri_inner->component->sleeping);
    EXPECT_FALSE(kinematic->ri_inner->component->sleeping);
    EXPECT_FALSE(kinematic->ri_inner->kinematicDelaySleep);
    step();
    EXPECT_TRUE(kinematic->ri_inner->component->sleeping);
    EXPECT_TRUE(world.staticsleep->empty());
    // A moving kinematic body stays awake.
    kinematic->set_velocity(Vec2::weak(1, 0));
    step(3);
    EXPECT_FALSE(kinematic->ri_inner->component->sleeping);
}

TEST_F(RI_SpaceTest, ABodyChangingTypeMovesBetweenLists) {
    auto body = add(BodyType::get_DYNAMIC());
    step(70);
    ASSERT_TRUE(body->get_isSleeping());
    body->set_type(BodyType::get_KINEMATIC());
    EXPECT_FALSE(body->get_isSleeping());
    EXPECT_TRUE(world.kinematics->has(body->ri_inner.get()));
    EXPECT_TRUE(world.staticsleep->has(body->ri_inner.get()));
    EXPECT_FALSE(world.live->has(body->ri_inner.get()));
    body->set_type(BodyType::get_DYNAMIC());
    EXPECT_TRUE(world.live->has(body->ri_inner.get()));
    EXPECT_FALSE(world.kinematics->has(body->ri_inner.get()));
}

// The step walks the kinematic bodies through an array it lists again
// whenever the list changed: after each way of changing the list between
// steps, every kinematic body moves by its velocity over the step, and a
// body that left the list is not moved as a kinematic one.
TEST_F(RI_SpaceTest, EveryKinematicBodyMovesAfterTheListChanges) {
    constexpr double dt = 1.0 / 60;
    std::vector<core::Ref<Body>> bodies;
    auto kinematic = [&](double x) {
        auto body = add(BodyType::get_KINEMATIC(), x);
        body->set_velocity(Vec2::weak(x + 1, -2 * x));
        bodies.push_back(body);
        return body;
    };
    for (double x : {0.0, 3.0, 6.0}) kinematic(x);
    auto other = add(BodyType::get_DYNAMIC(), 20);
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] { kinematic(9); },
        [&] { bodies[1]->set_type(BodyType::get_DYNAMIC()); },
        [&] {
            other->set_type(BodyType::get_KINEMATIC());
            other->set_velocity(Vec2::weak(4, 5));
            bodies.push_back(other);
        },
        [&] { space->get_bodies()->remove(bodies[0]); },
        [&] { bodies[1]->set_type(BodyType::get_KINEMATIC()); },
    };
    for (size_t c = 0; c < changes.size(); ++c) {
        changes[c]();
        struct Start {
            rigid_impl::phys::RI_Body* body;
            double x, y;
        };
        std::vector<Start> starts;
        for (auto* n = world.kinematics->head; n; n = n->next)
            starts.push_back({n->elt.get(), n->elt->posx, n->elt->posy});
        step();
        EXPECT_TRUE(world.kinematicsListed()) << "change " << c;
        ASSERT_EQ(starts.size(), static_cast<size_t>(world.kinematics->length)) << "change " << c;
        for (const Start& s : starts) {
            EXPECT_EQ(s.body->posx, s.x + dt * s.body->velx) << "change " << c << ", body " << s.body->id;
            EXPECT_EQ(s.body->posy, s.y + dt * s.body->vely) << "change " << c << ", body " << s.body->id;
        }
    }
    EXPECT_FALSE(world.kinematics->has(bodies[0]->ri_inner.get()));
}

TEST_F(RI_SpaceTest, ALeafStaysWhileItsShapeIsInsideItsFatBox) {
    auto body = add(BodyType::get_KINEMATIC());
    rigid_impl::shape::RI_Shape* shape = body->get_shapes()->at(0)->ri_inner.get();
    ASSERT_TRUE(shape->node);
    EXPECT_TRUE(shape->node->first_sync);
    step();
    EXPECT_FALSE(shape->node->first_sync);
    EXPECT_EQ(shape->node->aabb->minx, -0.5 - rigid_impl::space::RI_DynAABBPhase::FATTEN);
    // Moved by less than the margin: nothing to refresh.
    body->set_position(Vec2::weak(2.5, 0));
    world.validation();
    EXPECT_FALSE(shape->node->synced);
    // Out of the fat box: listed again.
    body->set_position(Vec2::weak(3.5, 0));
    world.validation();
    EXPECT_TRUE(shape->node->synced);
}

// A dynamic body's leaf reaches REACH_STEPS steps of its velocity further
// the way it moves, on each axis on the side it moves to; a velocity that is
// not finite reaches nowhere.
TEST_F(RI_SpaceTest, ADynamicLeafReachesFurtherTheWayItsBodyMoves) {
    using rigid_impl::space::RI_DynAABBPhase;
    constexpr double kFat = RI_DynAABBPhase::FATTEN;
    constexpr double kDt = 1.0 / 60;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double vx, vy;
        // How much further than FATTEN the leaf reaches left, down, right, up.
        std::array<double, 4> reach;
    };
    const double r = RI_DynAABBPhase::REACH_STEPS * kDt;
    const std::vector<Case> cases = {
        {0, 0, {0, 0, 0, 0}},        {60, 0, {0, 0, 60 * r, 0}}, {-120, 30, {120 * r, 0, 0, 30 * r}},
        {0, -90, {0, 90 * r, 0, 0}}, {kNaN, 30, {0, 0, 0, 0}},   {kInf, 0, {0, 0, 0, 0}},
    };
    auto body = add(BodyType::get_DYNAMIC());
    // The reach is of the last step's length.
    step();
    rigid_impl::phys::RI_Body& b = *body->ri_inner;
    const rigid_impl::shape::RI_Shape* shape = body->get_shapes()->at(0)->ri_inner.get();
    double x = 0;
    for (const Case& c : cases) {
        b.velx = c.vx;
        b.vely = c.vy;
        // Taken out of its leaf, then refreshed without a step.
        x += 100;
        body->set_position(Vec2::weak(x, 0));
        world.validation();
        ASSERT_TRUE(shape->node->synced);
        tree().sync_broadphase();
        const rigid_impl::geom::RI_AABB& box = *shape->aabb;
        const rigid_impl::geom::RI_AABB& leaf = *shape->node->aabb;
        EXPECT_DOUBLE_EQ(leaf.minx, box.minx - kFat - c.reach[0]) << c.vx << ", " << c.vy;
        EXPECT_DOUBLE_EQ(leaf.miny, box.miny - kFat - c.reach[1]) << c.vx << ", " << c.vy;
        EXPECT_DOUBLE_EQ(leaf.maxx, box.maxx + kFat + c.reach[2]) << c.vx << ", " << c.vy;
        EXPECT_DOUBLE_EQ(leaf.maxy, box.maxy + kFat + c.reach[3]) << c.vx << ", " << c.vy;
        EXPECT_FALSE(shape->node->nanBox) << c.vx << ", " << c.vy;
    }
}

// A body that moves 4 pixels a step, more than FATTEN, stays in its leaf
// for several steps at a time.
TEST_F(RI_SpaceTest, ASteadilyMovingBodyKeepsItsLeafForSeveralSteps) {
    space->set_worldLinearDrag(0);
    auto body = add(BodyType::get_DYNAMIC());
    body->set_velocity(Vec2::weak(240, 0));
    step();
    const rigid_impl::geom::RI_AABB* leaf = body->get_shapes()->at(0)->ri_inner->node->aabb.get();
    int32_t refreshes = 0;
    double minx = leaf->minx;
    for (int i = 0; i < 20; ++i) {
        step();
        if (leaf->minx != minx) ++refreshes;
        minx = leaf->minx;
    }
    EXPECT_GT(refreshes, 0);
    EXPECT_LE(refreshes, 5);
}

TEST_F(RI_SpaceTest, AShapeRemovedBeforeItsFirstRefreshLeavesNothing) {
    auto body = add(BodyType::get_DYNAMIC());
    // A mass and an inertia of its own, so that the body may lose its shape.
    body->set_mass(1);
    body->set_inertia(1);
    core::Ref<rigid::shape::Shape> shape = body->get_shapes()->at(0);
    body->get_shapes()->remove(shape);
    EXPECT_FALSE(shape->ri_inner->node);
    EXPECT_FALSE(tree().syncs);
    step();
    EXPECT_FALSE(tree().stree->root);
    EXPECT_FALSE(tree().dtree->root);
}

TEST_F(RI_SpaceTest, PairsFormBetweenBodiesThatCanMeet) {
    auto a = add(BodyType::get_KINEMATIC());
    auto b = add(BodyType::get_KINEMATIC(), 1.5);
    auto s = add(BodyType::get_STATIC(), 0, 2);
    auto t = add(BodyType::get_STATIC(), 0, -2);
    // A second shape on a, which senses as the first: never paired with its
    // sibling.
    auto circle = core::make<rigid::shape::Circle>(0.5);
    circle->set_sensorEnabled(true);
    a->get_shapes()->add(circle);
    step();
    // a's two shapes each pair with b, s and t; b pairs with s and t; the
    // static bodies never pair with each other.
    EXPECT_EQ(pairsOf(a), 6);
    EXPECT_EQ(pairsOf(b), 4);
    EXPECT_EQ(pairsOf(s), 3);
    EXPECT_EQ(pairsOf(t), 3);
    // Once a and b sleep their pairs sleep too, off the awake list.
    step(3);
    ASSERT_TRUE(a->ri_inner->component->sleeping);
    EXPECT_FALSE(tree().pairs);
    // A clear releases sleeping pairs as well.
    space->clear();
    EXPECT_EQ(pairsOf(a), 0);
    EXPECT_EQ(pairsOf(s), 0);
}

// A joint that asks the two bodies it joins to ignore each other.
class IgnoringJoint final : public rigid_impl::constraint::RI_Constraint {
public:
    IgnoringJoint(int32_t a, int32_t b) : a(a), b(b) { ignore = true; }
    bool pair_exists(int32_t x, int32_t y) override { return (x == a && y == b) || (x == b && y == a); }
    int32_t a, b;
};

// The narrow phase takes a body's constraints from the body's flag: listed
// on both bodies (and the flag taken anew), a joint keeps two overlapping
// bodies apart; unlisted, they collide again. A list edit without the flag
// trips the narrow phase's assert in a Debug build.
TEST_F(RI_SpaceTest, AnIgnoringJointListedOnTheBodiesKeepsThemFromColliding) {
    auto a = add(BodyType::get_DYNAMIC());
    auto b = add(BodyType::get_DYNAMIC(), 0.5);
    add(BodyType::get_DYNAMIC(), -0.5);
    auto joint = core::make<IgnoringJoint>(a->get_id(), b->get_id());
    const auto list = [&](bool on) {
        for (const auto& body : {a, b}) {
            auto& inner = *body->ri_inner;
            if (on)
                inner.constraints->add(joint.get());
            else
                inner.constraints->remove(joint.get());
            inner.constraintsChanged();
            EXPECT_EQ(inner.hasConstraints, on);
        }
    };
    const auto touching = [&] {
        for (auto* node = a->ri_inner->arbiters->head; node; node = node->next)
            if (node->elt->b1 == b->ri_inner.get() || node->elt->b2 == b->ri_inner.get()) return true;
        return false;
    };
    list(true);
    step();
    EXPECT_FALSE(touching());
    // The third body, which the joint does not name, still meets a.
    EXPECT_FALSE(a->ri_inner->arbiters->empty());
    list(false);
    step();
    EXPECT_TRUE(touching());
}

TEST_F(RI_SpaceTest, SleepingPairsWakeWhenTheirLeavesMeetAgain) {
    // a, b and c pair with each other and fall asleep with their pairs.
    // Moving a wakes its body and its pairs, which go back on the awake
    // list; after all fall asleep again and c leaves, taking its sleeping
    // pairs along, moving a wakes its pair with b alone.
    auto a = add(BodyType::get_KINEMATIC());
    auto b = add(BodyType::get_KINEMATIC(), 0.5);
    auto c = add(BodyType::get_KINEMATIC(), -0.5);
    auto awakePairs = [this] {
        std::vector<const rigid_impl::space::RI_AABBPair*> awake;
        for (const auto* p = tree().pairs; p; p = p->next) {
            EXPECT_FALSE(p->sleeping);
            awake.push_back(p);
        }
        return awake.size();
    };
    // The blocks' entries say as the pairs do whether they sleep.
    auto expectBlocksAgree = [&] {
        for (const auto& body : {a, b, c}) expectBlocksPointBack(body);
    };
    step(4);
    ASSERT_TRUE(a->ri_inner->component->sleeping);
    ASSERT_EQ(awakePairs(), 0u);
    ASSERT_EQ(pairsOf(a), 2);
    expectBlocksAgree();
    a->set_velocity(Vec2::weak(0.5, 0));
    step();
    EXPECT_EQ(awakePairs(), 2u);
    expectBlocksAgree();
    a->set_velocity(Vec2::weak(0, 0));
    step(4);
    ASSERT_TRUE(a->ri_inner->component->sleeping);
    ASSERT_EQ(awakePairs(), 0u);
    expectBlocksAgree();
    space->get_bodies()->remove(c);
    EXPECT_EQ(pairsOf(a), 1);
    a->set_velocity(Vec2::weak(0.5, 0));
    step();
    EXPECT_EQ(awakePairs(), 1u);
    EXPECT_EQ(pairsOf(b), 1);
    expectBlocksPointBack(a);
    expectBlocksPointBack(b);
}

TEST_F(RI_SpaceTest, APairLeavesBothShapesBlocksWhereverItStands) {
    // a pairs with b, c and d; the middle, first and last of a's block go in
    // turn, and the others stay listed on both sides.
    auto a = add(BodyType::get_KINEMATIC());
    auto b = add(BodyType::get_KINEMATIC(), 0.5);
    auto c = add(BodyType::get_KINEMATIC(), -0.5);
    auto d = add(BodyType::get_KINEMATIC(), 0, 0.5);
    step();
    ASSERT_EQ(pairsOf(a), 3);
    c->set_position(Vec2::weak(40, 0));
    step();
    EXPECT_EQ(pairsOf(a), 2);
    EXPECT_EQ(pairsOf(c), 0);
    EXPECT_EQ(pairsOf(b), 2);
    space->get_bodies()->remove(b);
    EXPECT_EQ(pairsOf(a), 1);
    EXPECT_EQ(pairsOf(b), 0);
    EXPECT_EQ(pairsOf(d), 1);
    d->set_position(Vec2::weak(0, 40));
    step();
    EXPECT_EQ(pairsOf(a), 0);
    EXPECT_EQ(pairsOf(d), 0);
}

TEST_F(RI_SpaceTest, PairsMadeAndPartedInAnyOrderKeepTheirPlacesInTheShapesBlocks) {
    // Kinematic boxes packed much closer than their size cross each other at
    // different speeds, making and parting pairs in every step; one leaves
    // every ten steps. A second batch, made after the first is dropped,
    // takes the blocks the first gave back.
    for (int batch = 0; batch < 2; ++batch) {
        SCOPED_TRACE(batch);
        std::vector<core::Ref<Body>> bodies;
        for (int i = 0; i < 36; ++i) {
            auto b = add(BodyType::get_KINEMATIC(), 0.3 * (i % 6), 0.3 * (i / 6));
            b->set_velocity(Vec2::weak(((i * 7) % 5 - 2) * 3.0, ((i * 3) % 5 - 2) * 3.0));
            bodies.push_back(b);
        }
        size_t most = 0;
        for (int k = 0; k < 40; ++k) {
            step();
            if (k % 10 == 9) space->get_bodies()->remove(bodies[k / 10 * 5]);
            for (const auto& b : bodies) most = std::max(most, expectBlocksPointBack(b));
        }
        // Blocks grew past their first room (15 entries) and the next.
        EXPECT_GT(most, 31u);
        space->clear();
        for (const auto& b : bodies) EXPECT_EQ(pairsOf(b), 0);
    }
}

// Bodies taken out between steps leave their awake pairs marked on the awake
// list, out of every chain and arbiter; the next pass takes them off, and
// the others keep their order.
TEST_F(RI_SpaceTest, AwakePairsOfARemovedShapeLeaveTheAwakeListAtTheNextPass) {
    std::vector<core::Ref<Body>> row;
    for (int i = 0; i < 6; ++i) row.push_back(add(BodyType::get_KINEMATIC(), 0.8 * i));
    step();
    std::vector<const rigid_impl::space::RI_AABBPair*> before;
    for (const auto* p = tree().pairs; p; p = p->next) before.push_back(p);
    ASSERT_GT(before.size(), 6u);
    const rigid_impl::shape::RI_Shape* s2 = row[2]->ri_inner->shapes->head->elt.get();
    const rigid_impl::shape::RI_Shape* s4 = row[4]->ri_inner->shapes->head->elt.get();
    std::vector<const rigid_impl::space::RI_AABBPair*> kept;
    for (const auto* p : before)
        if (p->s1 != s2 && p->s2 != s2 && p->s1 != s4 && p->s2 != s4) kept.push_back(p);
    row[4]->set_space(nullptr);
    space->get_bodies()->remove(row[2]);
    std::vector<const rigid_impl::space::RI_AABBPair*> live;
    size_t gone = 0;
    for (const auto* p = tree().pairs; p; p = p->next) {
        if (!p->gone) {
            live.push_back(p);
            continue;
        }
        ++gone;
        EXPECT_FALSE(p->arb);
    }
    EXPECT_EQ(live, kept);
    EXPECT_EQ(gone, before.size() - kept.size());
    for (const auto& b : row) {
        for (auto* node = b->ri_inner->shapes->head; node; node = node->next)
            for (const auto& e : entriesOf(node->elt.get())) EXPECT_FALSE(e.pair->gone);
    }
    step();
    for (const auto* p = tree().pairs; p; p = p->next) EXPECT_FALSE(p->gone);
    EXPECT_EQ(pairsOf(row[2]), 0);
    EXPECT_EQ(pairsOf(row[4]), 0);
    const rigid_impl::shape::RI_Shape* s3 = row[3]->ri_inner->shapes->head->elt.get();
    for (const auto& e : entriesOf(s3)) {
        EXPECT_NE(e.other()->shape, s2);
        EXPECT_NE(e.other()->shape, s4);
    }
}

// A pair whose narrow phase found that its shapes hold no arbiter but the
// pair's own searches for no other. Where the shapes can come to hold one
// the pair does not (a filter that parted them left theirs behind; the
// continuous pass made one at the time of impact), the next narrow phase
// renews that arbiter, as a search finds it, instead of making a second.
TEST_F(RI_SpaceTest, APairsNarrowPhaseRenewsAnArbiterItsShapesHoldWithoutThePair) {
    // A box resting in the ground: a filter parts them for a step, in which
    // their arbiter stays, unheld, until it expires.
    auto ground = add(BodyType::get_STATIC(), 0, -1);
    auto box = add(BodyType::get_DYNAMIC(), 0, -0.05);
    step(2);
    ASSERT_EQ(box->ri_inner->arbiters->length, 1);
    const rigid_impl::dynamics::RI_Arbiter* held = box->ri_inner->arbiters->head->elt.get();
    core::Ref<rigid::shape::Shape> shape = box->get_shapes()->at(0);
    shape->set_filter(core::make<rigid::dynamics::InteractionFilter>(1, 0));
    step();
    ASSERT_EQ(box->ri_inner->arbiters->length, 1);
    shape->set_filter(core::make<rigid::dynamics::InteractionFilter>());
    step();
    ASSERT_EQ(box->ri_inner->arbiters->length, 1);
    EXPECT_EQ(box->ri_inner->arbiters->head->elt.get(), held);

    // A ball beside a post, their boxes overlapping while they do not touch:
    // the pair's narrow phase finds nothing, twice. Then the ball flies into
    // the post: the continuous pass makes their arbiter at the impact.
    auto ball = bodyWith(core::make<rigid::shape::Circle>(10), 200, 0, BodyType::get_DYNAMIC());
    space->get_bodies()->push(ball);
    space->get_bodies()->push(bodyWith(boxPolygon(20, 200), 216, 109, BodyType::get_STATIC()));
    step(2);
    ASSERT_TRUE(ball->ri_inner->arbiters->empty());
    ball->set_velocity(Vec2::weak(0, 6000));
    step();
    ASSERT_EQ(ball->ri_inner->arbiters->length, 1);
    held = ball->ri_inner->arbiters->head->elt.get();
    step();
    ASSERT_EQ(ball->ri_inner->arbiters->length, 1);
    EXPECT_EQ(ball->ri_inner->arbiters->head->elt.get(), held);
}

// A pair keeps which of its shapes leads their arbiter (the circle before
// the polygon); one taken again from the pool learns it anew. The ball's
// leaf searches and finds the ground, the box's finds the post, so the
// circle is the first shape of one pair and the second of the next.
TEST_F(RI_SpaceTest, APairTakenAgainFromThePoolLearnsAnewWhichShapeLeads) {
    // The id of the shape that leads the body's one arbiter.
    auto leadOf = [](const core::Ref<Body>& body) {
        EXPECT_EQ(body->ri_inner->arbiters->length, 1);
        return body->ri_inner->arbiters->empty() ? -1 : body->ri_inner->arbiters->head->elt->id;
    };
    auto circleOf = [](const core::Ref<Body>& body) { return body->get_shapes()->at(0)->ri_inner->id; };
    add(BodyType::get_STATIC(), 0, -1);
    step();
    auto ball = bodyWith(core::make<rigid::shape::Circle>(0.5), 0, -0.05, BodyType::get_DYNAMIC());
    space->get_bodies()->push(ball);
    step();
    EXPECT_EQ(leadOf(ball), circleOf(ball));
    // Parted: the pair goes back to the pool, from which the next pair takes it.
    ball->set_position(Vec2::weak(0, 100));
    step();
    auto post = bodyWith(core::make<rigid::shape::Circle>(0.5), 20, 0, BodyType::get_STATIC());
    space->get_bodies()->push(post);
    step();
    auto box = add(BodyType::get_DYNAMIC(), 20, 0.95);
    step();
    EXPECT_EQ(leadOf(box), circleOf(post));
}

TEST_F(RI_SpaceTest, OverlappingLeavesPairWhereverALeafWithANaNBoxSits) {
    // A NaN bound spreads into the boxes above its leaf and can hide other
    // leaves from some searches but not from others; the pair of the ground
    // and the body resting on it must be found whatever the order in which
    // the three leaves enter and search.
    enum Role { kGround, kRider, kLost };
    std::array<Role, 3> order = {kGround, kRider, kLost};
    do {
        auto world = core::make<rigid::space::Space>();
        core::Ref<Body> bodies[3];
        for (Role role : order) {
            bodies[role] = bodyWith(boxPolygon(1, 1), 0, role == kRider ? 0.5 : 0,
                                    role == kGround ? BodyType::get_STATIC() : BodyType::get_DYNAMIC());
            world->get_bodies()->push(bodies[role]);
        }
        rigid_impl::phys::RI_Body& lost = *bodies[kLost]->ri_inner;
        lost.posx = std::nan("");
        lost.invalidate_pos();
        world->step(1.0 / 60);
        // A NaN box meets nothing: each of the two has its one pair.
        for (Role role : {kGround, kRider})
            EXPECT_EQ(pairsOf(bodies[role]), 1) << "role " << role << ", order " << order[0] << order[1] << order[2];
    } while (std::next_permutation(order.begin(), order.end()));
}

// A pass that searches for all its leaves at once makes the pairs that one
// search after another makes, in the same order, whether every leaf moves
// (the arena in pixels), some do (the pool) or few (the pyramid), and
// whether its descent passes over nodes without a searching leaf or not,
// and when it does not, whether the grid or the descent finds the pairs.
TEST_F(RI_SpaceTest, SearchingForAllLeavesAtOnceMakesThePairsOfOneSearchAfterAnother) {
    using namespace testsupport::physics;
    for (const SceneDescription& d : {scaled(sensorArena(4, 60), 10), ballPool(60), pyramid(8)}) {
        RigidScene oneByOne(d);
        RigidScene allAtOnce(d);
        RigidScene unpruned(d);
        RigidScene unprunedDescent(d);
        broadphaseOf(oneByOne).searchAllShare = 0;
        broadphaseOf(allAtOnce).searchAllShare = size_t{1} << 20;
        broadphaseOf(allAtOnce).noPruneShare = size_t{1} << 20;
        for (RigidScene* scene : {&unpruned, &unprunedDescent}) {
            broadphaseOf(*scene).searchAllShare = size_t{1} << 20;
            broadphaseOf(*scene).noPruneShare = 0;
        }
        broadphaseOf(unprunedDescent).gridSearch = false;
        for (int i = 0; i < 90; ++i) {
            oneByOne.step();
            allAtOnce.step();
            unpruned.step();
            unprunedDescent.step();
            const auto expected = pairOrder(oneByOne);
            ASSERT_EQ(expected, pairOrder(allAtOnce)) << d.name << " step " << i;
            ASSERT_EQ(expected, pairOrder(unpruned)) << d.name << " step " << i << ", unpruned";
            ASSERT_EQ(expected, pairOrder(unprunedDescent)) << d.name << " step " << i << ", unpruned descent";
        }
        EXPECT_GT(broadphaseOf(unpruned).gridPasses, 0u) << d.name;
        EXPECT_EQ(oneByOne.poseHash(), allAtOnce.poseHash()) << d.name;
        EXPECT_EQ(oneByOne.poseHash(), unpruned.poseHash()) << d.name;
        EXPECT_EQ(oneByOne.poseHash(), unprunedDescent.poseHash()) << d.name;
    }
}

// The grid that finds the pairs of a pass in which nearly every leaf
// searches finds those the trees' descent finds: boxes whose fat boxes
// touch along edges and at corners (which meet) as the grid's cells split
// them, boxes over many cells and boxes far smaller than a cell, static
// boxes of the other tree, and rows that pass each other. So too when most
// of the boxes are shots that never pair with each other (the grid's quiet
// leaves, which it tests only against the others), the bars among them over
// many cells.
TEST_F(RI_SpaceTest, TheGridFindsThePairsTheDescentFinds) {
    using namespace testsupport::physics;
    for (const bool shots : {false, true}) {
        // Lengths in the world's pixels, and speeds, whose sums stay exact:
        // each row moves 10 a step, left or right, and the lattice's 10-wide
        // boxes stand 16 apart, so that their boxes grown by the margin of 3
        // touch.
        SceneDescription d;
        d.name = shots ? "lattice of shots" : "lattice";
        d.gravityY = 0;
        d.timeStep = 1.0 / 64;
        d.scale = 10;
        // Masks by the tag's bit index: lasers sense horses, horses both.
        d.senseMask[2] = kTagHorse;
        d.senseMask[0] = kTagHorse | kTagLaser;
        auto box = [&d](BodyKind kind, double x, double y, double width, double height, double vx, uint32_t tag) {
            BodySpec b;
            b.kind = kind;
            b.x = x;
            b.y = y;
            b.width = width;
            b.height = height;
            b.vx = vx;
            // Kinematic boxes sense the others: the broadphase pairs them.
            b.sensor = kind == BodyKind::Kinematic;
            b.tag = tag;
            d.bodies.push_back(b);
        };
        const uint32_t shot = shots ? kTagLaser : 0;
        const uint32_t target = shots ? kTagHorse : 0;
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 12; ++col)
                box(BodyKind::Kinematic, 16 * col, 16 * row, 10, 10, row % 3 == 1 ? -640 : 640, shot);
        for (int i = 0; i < 4; ++i) {
            box(BodyKind::Kinematic, 40 * i, 60 + 16 * i, 2, 2, 640, target);
            box(BodyKind::Kinematic, 96, 24 * i, 200 - 40 * i, 4, i % 2 ? 640 : -640, shot);
        }
        box(BodyKind::Static, 88, -13, 250, 10, 0, 0);
        box(BodyKind::Static, -13, 88, 10, 250, 0, 0);
        RigidScene grid(d);
        RigidScene descent(d);
        broadphaseOf(descent).gridSearch = false;
        size_t most = 0;
        for (int i = 0; i < 40; ++i) {
            grid.step();
            descent.step();
            const auto pairs = pairOrder(descent);
            ASSERT_EQ(pairs, pairOrder(grid)) << d.name << " step " << i;
            most = std::max(most, pairs.size());
        }
        if (shots)
            EXPECT_GT(most, 20u) << "shots pair with the targets and the walls";
        else
            EXPECT_GT(most, 400u) << "the lattice's neighbours pair";
        EXPECT_GT(broadphaseOf(grid).gridPasses, 30u) << d.name;
        EXPECT_EQ(broadphaseOf(descent).gridPasses, 0u) << d.name;
    }
}

// A search turns away the leaves its leaf can never pair with, but not a
// partner it already has a pair with: a kinematic sensor's pair with a post
// falls asleep with it, then the sensor stops sensing (which wakes it), and
// its search must still wake the pair, as every search wakes the sleeping
// pairs it meets, whether the pass searches leaf by leaf or all at once
// through the grid.
TEST_F(RI_SpaceTest, ASearchStillWakesAPairWhoseShapesStoppedSensingEachOther) {
    for (const bool allAtOnce : {false, true}) {
        auto world = core::make<rigid::space::Space>();
        rigid_impl::space::RI_DynAABBPhase& phase = *world->ri_inner->bphase->dynab;
        phase.searchAllShare = allAtOnce ? size_t{1} << 20 : 0;
        phase.noPruneShare = 0;
        auto sensing = boxPolygon(1, 1);
        sensing->set_sensorEnabled(true);
        auto sensor = bodyWith(sensing, 0, 0, BodyType::get_KINEMATIC());
        auto post = bodyWith(boxPolygon(1, 1), 0.5, 0, BodyType::get_STATIC());
        world->get_bodies()->push(sensor);
        world->get_bodies()->push(post);
        for (int i = 0; i < 4; ++i) world->step(1.0 / 60);
        ASSERT_TRUE(sensor->get_isSleeping()) << "all at once " << allAtOnce;
        ASSERT_EQ(pairsOf(sensor), 1);
        ASSERT_FALSE(phase.pairs) << "the pair sleeps";
        sensing->set_sensorEnabled(false);
        world->step(1.0 / 60);
        EXPECT_TRUE(phase.pairs) << "the search woke the pair; all at once " << allAtOnce;
        EXPECT_EQ(phase.gridPasses > 0, allAtOnce);
    }
}

TEST_F(RI_SpaceTest, UnionByRankWithFullPathCompression) {
    RI_Component c[4];
    RI_Component::unite(&c[0], &c[1]);
    EXPECT_EQ(c[1].parent, &c[0]);
    EXPECT_EQ(c[0].rank, 1) << "equal ranks: the second goes under the first";
    RI_Component::unite(&c[2], &c[0]);
    EXPECT_EQ(c[2].parent, &c[0]) << "the lower rank goes under the higher";
    // A chain 3 -> 2 -> 1 -> 0: a find points every member at the root.
    c[1].parent = &c[0];
    c[2].parent = &c[1];
    c[3].parent = &c[2];
    EXPECT_EQ(c[3].find(), &c[0]);
    EXPECT_EQ(c[3].parent, &c[0]);
    EXPECT_EQ(c[2].parent, &c[0]);
}

TEST_F(RI_SpaceTest, AnIslandOfTwoTouchingBodiesSleepsAsOne) {
    space->set_gravity(Vec2::weak(0, -10));
    add(BodyType::get_STATIC(), 0, -1);
    auto lower = add(BodyType::get_DYNAMIC(), 0, 0.05);
    auto upper = add(BodyType::get_DYNAMIC(), 0, 1.1);
    step(300);
    EXPECT_TRUE(lower->get_isSleeping());
    EXPECT_TRUE(upper->get_isSleeping());
    EXPECT_EQ(lower->ri_inner->component->island, upper->ri_inner->component->island);
    // Waking one wakes the island.
    upper->set_velocity(Vec2::weak(0, 1));
    EXPECT_FALSE(lower->get_isSleeping());
    EXPECT_FALSE(lower->ri_inner->component->island);
}

// The broadphase reads a body's copy of its sleep state (RI_Body::asleep)
// in place of its component's: the copy must follow every fall asleep and
// every wake, whatever causes it, and read false out of a space.
TEST_F(RI_SpaceTest, ABodysCopyOfItsSleepStateFollowsItsComponent) {
    struct Scene {
        core::Ref<Body> ground, floor, lower, upper, lone, kinematic;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> act;
    };
    const Case cases[] = {
        {"a velocity write", [](Scene& s) { s.upper->set_velocity(Vec2::weak(0, 1)); }},
        // A body dropped onto the lone box wakes it by touch; the two then
        // fall asleep as one island.
        {"a touch", [this](Scene&) { add(BodyType::get_DYNAMIC(), 1.1, 1.5); }},
        // The lone box pushed against the stack joins its island.
        {"a merge", [](Scene& s) { s.lone->set_velocity(Vec2::weak(-1, 0)); }},
        // The lower box leaves its island (which wakes) and comes back.
        {"a removal and re-adding",
         [this](Scene& s) {
             s.lower->set_space(nullptr);
             step(30);
             expectCopiesFollow({s.lower});
             s.lower->set_space(space);
         }},
        {"a type change",
         [this](Scene& s) {
             s.lower->set_type(BodyType::get_KINEMATIC());
             step(5);
             expectCopiesFollow({s.lower, s.upper});
             s.lower->set_type(BodyType::get_DYNAMIC());
         }},
        {"a kinematic that moves and stops",
         [this](Scene& s) {
             s.kinematic->set_velocity(Vec2::weak(1, 0));
             step(5);
             expectCopiesFollow({s.kinematic});
             s.kinematic->set_velocity(Vec2::weak(0, 0));
         }},
        {"a shape added", [](Scene& s) { s.lone->get_shapes()->add(core::make<rigid::shape::Circle>(0.3)); }},
        {"a clear", [this](Scene&) { space->clear(); }},
    };
    space->set_gravity(Vec2::weak(0, -10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space->clear();
        // The lone box stands on its own floor, a little beside the stack.
        Scene s{add(BodyType::get_STATIC(), 0, -1),      add(BodyType::get_STATIC(), 1.1, -1),
                add(BodyType::get_DYNAMIC(), 0, 0.05),   add(BodyType::get_DYNAMIC(), 0, 1.1),
                add(BodyType::get_DYNAMIC(), 1.1, 0.05), add(BodyType::get_KINEMATIC(), -3, 0)};
        step(300);
        ASSERT_TRUE(s.upper->get_isSleeping());
        ASSERT_TRUE(s.lone->get_isSleeping());
        ASSERT_TRUE(s.kinematic->get_isSleeping());
        expectCopiesFollow({s.ground, s.floor, s.lower, s.upper, s.lone, s.kinematic});
        c.act(s);
        expectCopiesFollow({s.ground, s.floor, s.lower, s.upper, s.lone, s.kinematic});
        bool sleptAgain = false;
        for (int i = 0; i < 300 && !sleptAgain; ++i) {
            step();
            expectCopiesFollow({s.ground, s.floor, s.lower, s.upper, s.lone, s.kinematic});
            sleptAgain = s.upper->get_isSleeping() && s.lone->get_isSleeping();
        }
        EXPECT_TRUE(sleptAgain || space->get_bodies()->empty());
    }
}

TEST_F(RI_SpaceTest, TheIslandPassListsTheAwakeBodiesIslandByIsland) {
    // Added a, b, c: the awake list reads c, b, a. The overlapping a and c
    // make the first island (c comes first), b alone the second; each
    // island's bodies keep their order.
    auto a = add(BodyType::get_DYNAMIC(), 0, 0);
    auto b = add(BodyType::get_DYNAMIC(), 10, 0);
    auto c = add(BodyType::get_DYNAMIC(), 0.9, 0);
    auto order = [this] {
        std::vector<rigid_impl::phys::RI_Body*> bodies;
        for (auto* node = world.live->head; node; node = node->next) bodies.push_back(node->elt.get());
        return bodies;
    };
    const std::vector<rigid_impl::phys::RI_Body*> grouped = {c->ri_inner.get(), a->ri_inner.get(), b->ri_inner.get()};
    ASSERT_EQ(order(), (std::vector<rigid_impl::phys::RI_Body*>{grouped[0], grouped[2], grouped[1]}));
    step();
    EXPECT_EQ(order(), grouped);
    EXPECT_EQ(world.live->length, 3);
    for (const auto& body : {a, b, c}) {
        const RI_Component& comp = *body->ri_inner->component;
        EXPECT_EQ(comp.parent, &comp) << "back to its own root";
        EXPECT_FALSE(comp.island);
    }
    EXPECT_TRUE(world.islands->empty());
}

// A constraint that joins nothing and breaks at its n-th velocity iteration.
class BreakingConstraint : public rigid_impl::constraint::RI_Constraint {
public:
    explicit BreakingConstraint(int32_t n) : left(n) {}
    bool applyImpulseVel() override { return --left == 0; }
    int32_t left;
};

TEST_F(RI_SpaceTest, AConstraintBreakingAmidTheIterationsLeavesTheContactsSolvedAsWithout) {
    // The break makes the world reload its packed contact rows in the middle
    // of a step; the impulses of the iterations before it must carry over.
    // The boxes have landed by then: 10 iterations a step, so the break
    // comes in the fifth iteration of step 20.
    testsupport::physics::RigidScene plain(testsupport::physics::pyramid(4));
    testsupport::physics::RigidScene broken(testsupport::physics::pyramid(4));
    auto con = core::make<BreakingConstraint>(195);
    con->removeOnBreak = false;
    con->component = core::Ref<RI_Component>::adopt(rigid_impl::util::ri_takeFree(RI_Component::ri_pool));
    con->component->constraint = con.get();
    broken.space().ri_inner->addConstraint(con.get());
    for (int i = 0; i < 40; ++i) {
        plain.step();
        broken.step();
    }
    EXPECT_FALSE(con->active);
    EXPECT_EQ(broken.poseHash(), plain.poseHash());
}

// A constraint that joins nothing and, at each position iteration, moves one
// body down by `drop` (no body for none). With `plain` it also makes every
// awake body look moved just now, so that no contact row or pivot of that iteration
// is passed over as unchanged since it last found nothing to correct.
class ShiftingConstraint : public rigid_impl::constraint::RI_Constraint {
public:
    ShiftingConstraint(RI_Space& world, rigid_impl::phys::RI_Body* body, double drop, bool plain)
        : world(world), body(body), drop(drop), plain(plain) {}
    bool applyImpulsePos() override {
        if (body) body->posy -= drop;
        if (plain)
            for (auto* node = world.live->head; node; node = node->next)
                node->elt->movedAt = std::numeric_limits<uint64_t>::max();
        return false;
    }
    RI_Space& world;
    rigid_impl::phys::RI_Body* body;
    double drop;
    bool plain;
};

TEST_F(RI_SpaceTest, RowsAndPivotsPassedOverAsUnchangedSolveAsEvaluatedEveryTime) {
    // Most rows of a settling pile find nothing to correct in an iteration
    // and are passed over until a push moves one of their bodies; a body
    // moved by a joint between two iterations must be seen as moved too.
    // A pivot whose anchors met is passed over the same way, and the
    // iterations end once one moves nothing. Each world is stepped beside
    // one whose every row and pivot is evaluated in every iteration: the
    // poses must stay bit for bit the same.
    struct Case {
        const char* name;
        testsupport::physics::SceneDescription scene;
        // The body the joint moves down at each position iteration; -1 for
        // no joint.
        int32_t shifted;
    };
    const Case cases[] = {
        {"pyramid", testsupport::physics::pyramid(6), -1},
        {"ball pool", testsupport::physics::ballPool(150), -1},
        {"pyramid, its top box pressed down", testsupport::physics::pyramid(6), 21},
        {"ball pool, a ball pressed down", testsupport::physics::ballPool(150), 80},
        {"pivot chain", testsupport::physics::pivotChain(30), -1},
        {"plank bridge", testsupport::physics::plankBridge(12, 10), -1},
        {"ragdolls", testsupport::physics::ragdolls(6), -1},
    };
    static constexpr double kDrop = 2e-4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::physics::RigidScene passing(c.scene);
        testsupport::physics::RigidScene plain(c.scene);
        std::vector<core::Ref<ShiftingConstraint>> joints;
        auto join = [&joints](testsupport::physics::RigidScene& scene, int32_t shifted, bool everyRow) {
            RI_Space& world = *scene.space().ri_inner;
            rigid_impl::phys::RI_Body* body = shifted < 0 ? nullptr : scene.body(shifted).ri_inner.get();
            auto con = core::make<ShiftingConstraint>(world, body, kDrop, everyRow);
            con->component = core::Ref<RI_Component>::adopt(rigid_impl::util::ri_takeFree(RI_Component::ri_pool));
            con->component->constraint = con.get();
            world.addConstraint(con.get());
            joints.push_back(con);
        };
        if (c.shifted >= 0) join(passing, c.shifted, false);
        join(plain, c.shifted, true);
        // Until the first bodies fall asleep: the joints join nothing, and
        // an island is made of bodies.
        for (int i = 0; i < 100; ++i) {
            passing.step();
            plain.step();
            ASSERT_EQ(passing.poseHash(), plain.poseHash()) << "step " << i;
        }
        EXPECT_EQ(plain.bodiesAsleep(), 0);
    }
}

// Without PRE listeners the narrow phase runs a collision arbiter's solver
// pre-step, and the world's pre-step settles such an arbiter by a short way
// of its own; a PRE listener anywhere in the world, even one that matches no
// shape, sends every arbiter the whole way instead. Both ways must give the
// same arbiters the same answers, bit for bit.
TEST_F(RI_SpaceTest, ArbitersPreSteppedInTheNarrowPhaseEndAsTheWorldsOwnPreStep) {
    const testsupport::physics::SceneDescription scenes[] = {testsupport::physics::pyramid(6),
                                                             testsupport::physics::ballPool(150)};
    for (const auto& scene : scenes) {
        testsupport::physics::RigidScene early(scene);
        testsupport::physics::RigidScene whole(scene);
        auto unused = core::make<rigid::callbacks::CbType>();
        whole.space().get_listeners()->add(core::make<rigid::callbacks::PreListener>(
            rigid::callbacks::InteractionType::get_ANY(), core::Value(unused), core::Value(unused),
            core::make<core::Function>([](std::span<const core::Value>) { return core::Value(); })));
        int32_t preStepped = 0;
        for (int i = 0; i < 100; ++i) {
            early.step();
            whole.step();
            ASSERT_EQ(early.poseHash(), whole.poseHash()) << "step " << i;
            // As many arbiters take part in the step, in the same states.
            const RI_Space& a = *early.space().ri_inner;
            const RI_Space& b = *whole.space().ri_inner;
            auto* x = a.c_arbiters_false->head;
            auto* y = b.c_arbiters_false->head;
            for (; x && y; x = x->next, y = y->next) {
                EXPECT_EQ(x->elt->active, y->elt->active) << "step " << i;
                EXPECT_EQ(x->elt->presentable, y->elt->presentable) << "step " << i;
                ++preStepped;
            }
            EXPECT_FALSE(x || y) << "step " << i;
        }
        EXPECT_GT(preStepped, 0);
    }
}

// A joint that joins nothing and, for a whole walk, has its world's
// continuous pass walk the whole awake list in every step (it runs between
// the two passes).
class WholeWalkConstraint : public rigid_impl::constraint::RI_Constraint {
public:
    WholeWalkConstraint(RI_Space& world, bool whole) : world(world), whole(whole) {}
    bool applyImpulseVel() override {
        if (whole) world.bphase->dynab->walkWholeListNext();
        return false;
    }
    RI_Space& world;
    bool whole;
};

TEST_F(RI_SpaceTest, QuietContinuousPassSweepsAsTheWholeWalk) {
    // When no leaf moved and no pair changed since the discrete pass, the
    // continuous pass sweeps only the pairs that can need it (a body not
    // dynamic, or a bullet) instead of walking the whole awake list. Each
    // world is stepped beside one that walks the whole list every time: the
    // poses must stay bit for bit the same (and, in a checked build, each
    // quiet pass checks that the whole walk would have kept every pair and
    // swept only the listed ones). The pool rests on static ground; in the
    // last case a bullet ball is shot into it.
    testsupport::physics::SceneDescription shot = testsupport::physics::ballPool(60);
    testsupport::physics::BodySpec bullet;
    bullet.shape = testsupport::physics::ShapeKind::Circle;
    bullet.radius = 0.2;
    bullet.x = -15;
    bullet.y = 1.5;
    bullet.vx = 30;
    bullet.bullet = true;
    shot.bodies.push_back(bullet);
    struct Case {
        const char* name;
        testsupport::physics::SceneDescription scene;
    };
    const Case cases[] = {
        {"pyramid", testsupport::physics::pyramid(6)},
        {"ball pool", testsupport::physics::ballPool(150)},
        {"ball pool with a bullet", shot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::physics::RigidScene quiet(c.scene);
        testsupport::physics::RigidScene whole(c.scene);
        std::vector<core::Ref<WholeWalkConstraint>> joints;
        for (auto* scene : {&quiet, &whole}) {
            RI_Space& world = *scene->space().ri_inner;
            auto con = core::make<WholeWalkConstraint>(world, scene == &whole);
            con->component = core::Ref<RI_Component>::adopt(rigid_impl::util::ri_takeFree(RI_Component::ri_pool));
            con->component->constraint = con.get();
            world.addConstraint(con.get());
            joints.push_back(con);
        }
        // Until the first bodies fall asleep: the joints join nothing, and
        // an island is made of bodies.
        for (int i = 0; i < 100; ++i) {
            quiet.step();
            whole.step();
            ASSERT_EQ(quiet.poseHash(), whole.poseHash()) << "step " << i;
        }
        EXPECT_EQ(whole.bodiesAsleep(), 0);
    }
}

TEST_F(RI_SpaceTest, ContactRowsEvaluatedTwoAtATimeSolveAsOneAtATime) {
    // Neighbouring rows with no body in common are evaluated together, one
    // in each lane of vector registers, when both are due. Each world is
    // stepped beside one that evaluates its rows one at a time: the poses
    // must stay bit for bit the same, with and without a joint that moves a
    // body between the iterations.
    struct Case {
        const char* name;
        testsupport::physics::SceneDescription scene;
        // The body the joint moves down at each position iteration; -1 for
        // no joint.
        int32_t shifted;
        // Whether the scene's rows pair (a ball's rows have one point each).
        bool pairs;
    };
    const Case cases[] = {
        {"pyramid", testsupport::physics::pyramid(12), -1, true},
        {"pyramid, its top box pressed down", testsupport::physics::pyramid(12), 78, true},
        {"ball pool", testsupport::physics::ballPool(150), -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::physics::RigidScene paired(c.scene);
        testsupport::physics::RigidScene single(c.scene);
        single.space().ri_inner->posPairs = false;
        std::vector<core::Ref<ShiftingConstraint>> joints;
        for (testsupport::physics::RigidScene* scene : {&paired, &single}) {
            if (c.shifted < 0) break;
            RI_Space& world = *scene->space().ri_inner;
            auto con = core::make<ShiftingConstraint>(world, scene->body(c.shifted).ri_inner.get(), 2e-4, false);
            con->component = core::Ref<RI_Component>::adopt(rigid_impl::util::ri_takeFree(RI_Component::ri_pool));
            con->component->constraint = con.get();
            world.addConstraint(con.get());
            joints.push_back(con);
        }
        int64_t pairs = 0;
        for (int i = 0; i < 100; ++i) {
            paired.step();
            single.step();
            ASSERT_EQ(paired.poseHash(), single.poseHash()) << "step " << i;
            pairs += paired.space().ri_inner->positionPairs();
            EXPECT_EQ(single.space().ri_inner->positionPairs(), 0);
        }
        EXPECT_EQ(pairs > 0, c.pairs);
    }
}

// The arbiters of a sleeping island are on their bodies' lists only: a body
// that leaves and a space that is cleared still give them back.
TEST_F(RI_SpaceTest, SleepingArbitersGoBackToTheirPool) {
    space->set_gravity(Vec2::weak(0, -10));
    for (bool clearing : {false, true}) {
        auto ground = add(BodyType::get_STATIC(), 0, -1);
        auto box = add(BodyType::get_DYNAMIC(), 0, 0.05);
        step(300);
        ASSERT_TRUE(box->get_isSleeping());
        ASSERT_EQ(ground->ri_inner->arbiters->length, 1);
        if (clearing) {
            space->clear();
        } else {
            box->set_space(nullptr);
            step();
        }
        EXPECT_TRUE(ground->ri_inner->arbiters->empty()) << clearing;
        EXPECT_TRUE(box->ri_inner->arbiters->empty()) << clearing;
        EXPECT_TRUE(rigid_impl::dynamics::RI_ColArbiter::ri_pool) << clearing;
        space->clear();
    }
}

// A sensor that a sleeping body meets wakes nobody: its arbiter, listed by
// the narrow phase, goes back to sleep with the step.
TEST_F(RI_SpaceTest, ASensorArbiterBetweenSleepingBodiesSleepsWithTheStep) {
    space->set_gravity(Vec2::weak(0, -10));
    auto ground = add(BodyType::get_STATIC(), 0, -1);
    auto box = add(BodyType::get_DYNAMIC(), 0, 0.05);
    auto post = add(BodyType::get_STATIC(), 5, 0.05);
    step(300);
    ASSERT_TRUE(box->get_isSleeping());
    auto sensor = core::make<rigid::shape::Circle>(0.5, Vec2::weak(-5, 0));
    sensor->set_sensorEnabled(true);
    post->get_shapes()->add(sensor);
    step();
    ASSERT_TRUE(box->get_isSleeping());
    // The ground's contact and the sensor's arbiter, neither of them listed.
    EXPECT_EQ(box->ri_inner->arbiters->length, 2);
    EXPECT_TRUE(world.s_arbiters->empty());
    step();
    EXPECT_TRUE(world.s_arbiters->empty());
}

// The continuous pass passes over pairs that can neither collide nor sense
// each other without asking the world; whatever changed since the last step
// (a body's type or bullet flag, a shape's sensor flag or filter), it sweeps
// the same pairs as asking the world of every overlapping pair would.
TEST_F(RI_SpaceTest, TheContinuousPassSweepsThePairsTheWorldWouldSweep) {
    using rigid::dynamics::InteractionFilter;
    using Shape = rigid::shape::Shape;
    struct Case {
        const char* name;
        void (*change)(Body& b, Shape& s);
        bool sweeps;
    };
    const Case cases[] = {
        {"unchanged", [](Body&, Shape&) {}, false},
        {"sensor turned on", [](Body&, Shape& s) { s.set_sensorEnabled(true); }, false},
        // Sensing now, but the sensor arbiter the step made answers.
        {"sensing filter", [](Body&, Shape& s) { s.set_filter(core::make<InteractionFilter>()); }, false},
        {"sensor turned off", [](Body&, Shape& s) { s.set_sensorEnabled(false); }, false},
        {"bullet", [](Body& b, Shape&) { b.set_isBullet(true); }, false},
        {"dynamic", [](Body& b, Shape&) { b.set_type(BodyType::get_DYNAMIC()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space->clear();
        // Two kinematic sensors that sense nothing, moving into each other.
        core::Ref<Body> bodies[] = {add(BodyType::get_KINEMATIC(), -0.3), add(BodyType::get_KINEMATIC(), 0.3)};
        for (int i = 0; i < 2; ++i) {
            auto filter = core::make<InteractionFilter>();
            filter->set_sensorGroup(2);
            filter->set_sensorMask(1);
            core::Ref<Shape> shape = bodies[i]->get_shapes()->at(0);
            shape->set_sensorEnabled(true);
            shape->set_filter(filter);
            bodies[i]->set_velocity(Vec2::weak(i == 0 ? 3 : -3, 0));
        }
        step();
        core::Ref<Shape> changed = bodies[1]->get_shapes()->at(0);
        c.change(*bodies[1], *changed);
        step();
        // The long way: every overlapping pair the pass may sweep, asked.
        for (auto* p = tree().pairs; p; p = p->next) {
            const rigid_impl::phys::RI_Body* b1 = p->s1->body;
            const rigid_impl::phys::RI_Body* b2 = p->s2->body;
            const bool stat = !(b1->isDynamic() && b2->isDynamic());
            if (p->gone || !p->s1->aabb->intersect(*p->s2->aabb) || (!stat && !b1->bullet && !b2->bullet)) continue;
            world.continuousEvent(p->s1, p->s2, stat, p->arb, false);
        }
        const auto asked = world.toiEvents->length;
        world.toiEvents->clear();
        tree().broadphase(&world, false);
        EXPECT_EQ(world.toiEvents->length, asked);
        EXPECT_EQ(asked > 0, c.sweeps);
        world.toiEvents->clear();
    }
}

// The sort of the collision arbiters between dynamic bodies: deepest first
// contact first; of two equal depths (or a NaN) the later arbiter of the two
// runs a merge meets goes first; an inactive arbiter stays behind the run it
// was in.
TEST_F(RI_SpaceTest, SortingArbitersPutsTheDeeperFirst) {
    using rigid_impl::dynamics::RI_ColArbiter;
    using rigid_impl::dynamics::RI_Contact;
    constexpr double kInactive = 1e300;
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::vector<double> depths;  // list order; kInactive marks an inactive arbiter
        std::vector<int> sorted;     // indices into depths
    };
    const Case cases[] = {
        {"one", {4}, {0}},
        {"reversed", {5, 4, 3, 2, 1}, {4, 3, 2, 1, 0}},
        {"already sorted", {-3, -1, 0, 2}, {0, 1, 2, 3}},
        {"equal depths", {1, 1}, {1, 0}},
        {"equal depths across runs", {2, 1, 2, 1}, {3, 1, 2, 0}},
        {"a NaN", {1, nan}, {1, 0}},
        {"inactive", {2, kInactive, 1}, {2, 0, 1}},
        {"inactive first", {kInactive, 1, 0}, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<core::Ref<RI_ColArbiter>> arbiters;
        std::vector<core::Ref<RI_Contact>> contacts;
        for (double depth : c.depths) {
            auto arb = core::make<RI_ColArbiter>();
            auto contact = core::make<RI_Contact>();
            contact->dist = depth;
            arb->active = depth != kInactive;
            arb->oc1 = contact.get();
            arbiters.push_back(arb);
            contacts.push_back(contact);
        }
        for (size_t i = arbiters.size(); i-- > 0;) world.c_arbiters_false->add(arbiters[i].get());
        ASSERT_EQ(world.c_arbiters_false->head->elt, arbiters[0]) << c.name;
        world.sortContacts();
        std::vector<int> order;
        for (auto* node = world.c_arbiters_false->head; node; node = node->next)
            for (size_t i = 0; i < arbiters.size(); ++i)
                if (node->elt == arbiters[i]) order.push_back(static_cast<int>(i));
        EXPECT_EQ(order, c.sorted) << c.name;
        world.c_arbiters_false->clear();
        for (auto& arb : arbiters) arb->oc1 = nullptr;
    }
}

}  // namespace ri_space_test
