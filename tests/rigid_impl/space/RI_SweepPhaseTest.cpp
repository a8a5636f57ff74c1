// The sweep-and-prune broadphase: its list stays ordered by minimum x, and a
// world that uses it finds exactly the interactions a tree world finds, step
// by step, on random scenes and while shapes come, go, move and sleep; its
// ray casts find the tree's hits.
//
// The pair scenes give every shape a sensor, so no contact is solved and the
// order in which the broadphase reports pairs never reaches the solver; what
// is compared after each step is the set of active interactions by body
// index. The poses stay alike to the bit as well while the continuous pass
// sweeps a moving body against at most one shape in a step. Each sweep moves
// the body along its path and the next sweep starts from where it stopped,
// so a body swept against several shapes in one step ends with the rounding
// of the order in which the broadphase offered them: fast, crowded scenes
// part in the last bits within a few steps, slow ones stay in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_ConvexRayResult.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/space/RI_SweepPhase.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_sweep_phase_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;
using rigid::space::Broadphase;
using rigid_impl::geom::RI_AABB;
using rigid_impl::space::RI_SweepData;
using rigid_impl::space::RI_SweepPhase;
using testsupport::bodyWith;
using testsupport::boxPolygon;

class RI_SweepPhaseTest : public testsupport::FreshPhysics {};

// The minimum x of the entries, head to tail, checking the links both ways.
std::vector<double> listOrder(const RI_SweepPhase& sweep) {
    std::vector<double> order;
    const RI_SweepData* before = nullptr;
    for (const RI_SweepData* d = sweep.list; d; d = d->next) {
        EXPECT_EQ(d->prev, before);
        EXPECT_EQ(d->shape->sweep, d);
        EXPECT_EQ(d->aabb, d->shape->aabb.get());
        order.push_back(d->aabb->minx);
        before = d;
    }
    return order;
}

int poolLength() {
    int n = 0;
    for (const RI_SweepData* d = RI_SweepData::ri_pool; d; d = d->next) ++n;
    return n;
}

core::Ref<rigid::space::Space> sweepSpace() {
    return core::make<rigid::space::Space>(nullptr, Broadphase::get_SWEEP_AND_PRUNE());
}

TEST_F(RI_SweepPhaseTest, TheSpaceUsesTheBroadphaseItWasMadeWith) {
    auto sweep = sweepSpace();
    EXPECT_TRUE(sweep->ri_inner->bphase->is_sweep);
    EXPECT_EQ(sweep->ri_inner->bphase->sweep, sweep->ri_inner->bphase.get());
    EXPECT_EQ(sweep->get_broadphase().get(), Broadphase::get_SWEEP_AND_PRUNE().get());
    auto tree = core::make<rigid::space::Space>(nullptr, Broadphase::get_DYNAMIC_AABB_TREE());
    EXPECT_FALSE(tree->ri_inner->bphase->is_sweep);
    EXPECT_EQ(tree->get_broadphase().get(), Broadphase::get_DYNAMIC_AABB_TREE().get());
}

TEST_F(RI_SweepPhaseTest, OneResortOrdersTheListByMinimumX) {
    auto space = sweepSpace();
    std::vector<core::Ref<Body>> bodies;
    // Unit boxes whose minimum x is 5, 1 and 3, inserted in that order.
    for (double minx : {5.0, 1.0, 3.0}) {
        bodies.push_back(bodyWith(boxPolygon(1, 1), minx + 0.5, 0, BodyType::get_KINEMATIC()));
        space->get_bodies()->push(bodies.back());
    }
    RI_SweepPhase& sweep = *space->ri_inner->bphase->sweep;
    sweep.sync_broadphase();
    EXPECT_EQ(listOrder(sweep), (std::vector<double>{1, 3, 5}));

    // A shape that moves far is put back in its place by the next re-sort.
    bodies[1]->set_position(Vec2::weak(10.5, 0));
    sweep.sync_broadphase();
    EXPECT_EQ(listOrder(sweep), (std::vector<double>{3, 5, 10}));
}

TEST_F(RI_SweepPhaseTest, EntriesWithEqualMinimumXSwapAtEveryResort) {
    auto space = sweepSpace();
    auto a = bodyWith(boxPolygon(1, 1), 0, 0, BodyType::get_STATIC());
    auto b = bodyWith(boxPolygon(1, 3), 0, 0, BodyType::get_STATIC());
    space->get_bodies()->push(a);
    space->get_bodies()->push(b);
    RI_SweepPhase& sweep = *space->ri_inner->bphase->sweep;
    sweep.sync_broadphase();
    const rigid_impl::shape::RI_Shape* first = sweep.list->shape;
    sweep.sync_broadphase_fast();
    EXPECT_NE(sweep.list->shape, first);
    sweep.sync_broadphase_fast();
    EXPECT_EQ(sweep.list->shape, first);
    EXPECT_EQ(listOrder(sweep).size(), 2u);
}

TEST_F(RI_SweepPhaseTest, ClearPoolsEveryEntryAndLaterShapesReuseThem) {
    auto space = sweepSpace();
    std::vector<core::Ref<Body>> bodies;
    for (int i = 0; i < 4; ++i) {
        bodies.push_back(bodyWith(boxPolygon(1, 1), i * 0.5, 0));
        space->get_bodies()->push(bodies.back());
    }
    RI_SweepPhase& sweep = *space->ri_inner->bphase->sweep;
    const int pooled = poolLength();
    space->clear();
    EXPECT_EQ(sweep.list, nullptr);
    EXPECT_EQ(poolLength(), pooled + 4);
    for (const auto& body : bodies) {
        EXPECT_EQ(body->get_shapes()->at(0)->ri_inner->sweep, nullptr);
        EXPECT_EQ(body->get_space(), nullptr);
    }
    space->get_bodies()->push(bodies[0]);
    EXPECT_EQ(poolLength(), pooled + 3);
    space->get_bodies()->remove(bodies[0]);
    EXPECT_EQ(sweep.list, nullptr);
    EXPECT_EQ(poolLength(), pooled + 4);
}

// Two worlds built and driven alike, one per broadphase.
class TwinWorlds {
public:
    TwinWorlds() {
        worlds[0].space = core::make<rigid::space::Space>(nullptr, Broadphase::get_DYNAMIC_AABB_TREE());
        worlds[1].space = core::make<rigid::space::Space>(nullptr, Broadphase::get_SWEEP_AND_PRUNE());
    }

    enum Kind { Static, Kinematic, Dynamic };
    struct Placement {
        Kind kind = Dynamic;
        bool circle = false;
        double w = 1, h = 1;  // box size, or the circle's radius in w
        double x = 0, y = 0, rotation = 0;
        double vx = 0, vy = 0, angvel = 0;
    };

    static core::Ref<rigid::shape::Shape> shapeOf(const Placement& s) {
        core::Ref<rigid::shape::Shape> shape;
        if (s.circle)
            shape = core::make<rigid::shape::Circle>(s.w);
        else
            shape = boxPolygon(s.w, s.h);
        shape->set_sensorEnabled(true);
        return shape;
    }

    // Adds the body to both worlds; its index in `bodies`.
    size_t add(const Placement& s) {
        for (World& w : worlds) {
            const core::Ref<BodyType> type = s.kind == Static      ? BodyType::get_STATIC()
                                             : s.kind == Kinematic ? BodyType::get_KINEMATIC()
                                                                   : BodyType::get_DYNAMIC();
            auto body = bodyWith(shapeOf(s), s.x, s.y, type);
            body->set_rotation(s.rotation);
            if (s.kind != Static) {
                body->set_velocity(Vec2::weak(s.vx, s.vy));
                body->set_angularVel(s.angvel);
            }
            w.space->get_bodies()->push(body);
            w.bodies.push_back(body);
        }
        return worlds[0].bodies.size() - 1;
    }

    // Adds `count` random bodies: the given shares static and kinematic,
    // the rest dynamic, moving at up to `speed` along each axis.
    void addRandom(std::mt19937& rng, int count, double staticShare, double kinematicShare, double speed) {
        std::uniform_real_distribution<double> unit(0, 1);
        auto within = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
        for (int i = 0; i < count; ++i) {
            Placement s;
            const double kind = unit(rng);
            s.kind = kind < staticShare ? Static : kind < staticShare + kinematicShare ? Kinematic : Dynamic;
            s.circle = unit(rng) < 0.5;
            s.w = s.circle ? within(0.5, 4) : within(0.5, 8);
            s.h = within(0.5, 8);
            s.x = within(-60, 60);
            s.y = within(-60, 60);
            s.rotation = within(0, 6.28);
            s.vx = within(-speed, speed);
            s.vy = within(-speed, speed);
            s.angvel = within(-3, 3);
            add(s);
        }
    }

    template <class Change>
    void each(size_t i, Change change) {
        for (World& w : worlds) change(*w.bodies[i]);
    }

    void step() {
        for (World& w : worlds) w.space->step(1.0 / 60);
    }

    // The active, awake interactions of a world by body indices and kind.
    std::set<std::tuple<size_t, size_t, int>> pairs(int which) const {
        const World& w = worlds[which];
        std::unordered_map<const rigid_impl::phys::RI_Body*, size_t> index;
        for (size_t i = 0; i < w.bodies.size(); ++i) index[w.bodies[i]->ri_inner.get()] = i;
        std::set<std::tuple<size_t, size_t, int>> out;
        for (const auto& body : w.bodies) {
            if (!body->get_space()) continue;
            for (auto* n = body->ri_inner->arbiters->head; n; n = n->next) {
                const rigid_impl::dynamics::RI_Arbiter* a = n->elt.get();
                if (!a->active || a->sleeping) continue;
                const size_t i = index.at(a->b1), j = index.at(a->b2);
                out.emplace(std::min(i, j), std::max(i, j), a->type);
            }
        }
        return out;
    }

    int asleep(int which) const {
        int n = 0;
        for (const auto& body : worlds[which].bodies)
            if (body->get_space() && body->ri_inner->isDynamic() && body->ri_inner->component->sleeping) ++n;
        return n;
    }

    // Steps once and expects both worlds to hold the same interactions;
    // how many they hold.
    size_t stepAndCompare(const std::string& where) {
        step();
        const auto tree = pairs(0);
        EXPECT_EQ(tree, pairs(1)) << where;
        EXPECT_EQ(asleep(0), asleep(1)) << where;
        return tree.size();
    }

    // The first body whose position, rotation or velocities differ between
    // the worlds in any bit, with both values; empty when none does.
    std::string firstPoseDifference() const {
        for (size_t i = 0; i < worlds[0].bodies.size(); ++i) {
            const rigid_impl::phys::RI_Body& a = *worlds[0].bodies[i]->ri_inner;
            const rigid_impl::phys::RI_Body& b = *worlds[1].bodies[i]->ri_inner;
            const std::pair<const char*, double> tree[] = {{"x", a.posx},  {"y", a.posy},  {"rotation", a.rot},
                                                           {"vx", a.velx}, {"vy", a.vely}, {"angular", a.angvel}};
            const double sweep[] = {b.posx, b.posy, b.rot, b.velx, b.vely, b.angvel};
            for (size_t k = 0; k < std::size(sweep); ++k) {
                if (std::bit_cast<uint64_t>(tree[k].second) == std::bit_cast<uint64_t>(sweep[k])) continue;
                char text[160];
                std::snprintf(text, sizeof text, "body %zu %s: tree %.17g, sweep %.17g", i, tree[k].first,
                              tree[k].second, sweep[k]);
                return text;
            }
        }
        return {};
    }

    struct World {
        core::Ref<rigid::space::Space> space;
        std::vector<core::Ref<Body>> bodies;
    };
    World worlds[2];
};

TEST_F(RI_SweepPhaseTest, RandomScenesFindTheTreesInteractionsAtEveryStep) {
    for (unsigned seed : {1u, 7u, 42u, 2026u}) {
        std::mt19937 rng(seed);
        TwinWorlds twins;
        twins.addRandom(rng, 60, 0.2, 0.3, 60);
        size_t seen = 0;
        for (int i = 0; i < 120; ++i)
            seen += twins.stepAndCompare("seed " + std::to_string(seed) + " step " + std::to_string(i));
        EXPECT_GT(seen, 0u) << "seed " << seed << ": the scene never had an interaction";
    }
}

// Slow bodies among many static ones: kinematic sensors keep overlapping
// the shapes they met, and a pair that already holds its sensor interaction
// is not swept again in either world, so the poses never part.
TEST_F(RI_SweepPhaseTest, SlowScenesKeepTheTwinsPosesAlikeToTheBit) {
    for (unsigned seed : {1u, 7u, 42u}) {
        std::mt19937 rng(seed);
        TwinWorlds twins;
        twins.addRandom(rng, 60, 0.4, 0.2, 5);
        size_t seen = 0;
        for (int i = 0; i < 120; ++i) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(i);
            seen += twins.stepAndCompare(where);
            const std::string parted = twins.firstPoseDifference();
            ASSERT_EQ(parted, "") << where;
        }
        EXPECT_GT(seen, 0u) << "seed " << seed << ": the scene never had an interaction";
    }
}

TEST_F(RI_SweepPhaseTest, ShapesThatComeGoMoveAndSleepPairAsInTheTree) {
    TwinWorlds twins;
    // A row of resting dynamic boxes (they fall asleep), a static wall
    // overlapping two static posts (static pairs never interact), and a
    // kinematic bar sweeping along the row.
    for (int i = 0; i < 10; ++i) twins.add({TwinWorlds::Dynamic, false, 1, 1, i * 3.0, 0});
    twins.add({TwinWorlds::Static, false, 40, 1, 15, -5});
    twins.add({TwinWorlds::Static, false, 1, 4, 0, -5});
    twins.add({TwinWorlds::Static, true, 1, 1, 30, -5});
    twins.add({TwinWorlds::Kinematic, false, 1, 4, -10, 0, 0, 0, 0, 12});

    size_t seen = 0;
    bool slept = false;
    for (int i = 0; i < 240; ++i) {
        const std::string where = "step " + std::to_string(i);
        switch (i) {
            case 20:  // a new body lands on the row
                twins.add({TwinWorlds::Dynamic, true, 1, 1, 6, 0.5});
                break;
            case 40:  // one leaves
                twins.each(3, [](Body& b) { b.set_space(nullptr); });
                break;
            case 90:  // a sleeping body is moved onto its neighbour
                twins.each(5, [](Body& b) { b.set_position(Vec2::weak(17.5, 0.5)); });
                break;
            case 110:  // a second shape of one body overlaps its first and a neighbour
                twins.each(6, [](Body& b) {
                    b.get_shapes()->add(TwinWorlds::shapeOf({TwinWorlds::Dynamic, false, 4, 1}));
                });
                break;
            case 150:  // it goes again
                twins.each(6, [](Body& b) { b.get_shapes()->remove(b.get_shapes()->at(0)); });
                break;
            case 170:  // the one that left comes back where the bar passes
                twins.each(3, [&](Body& b) {
                    b.set_position(Vec2::weak(-4, 0));
                    b.set_space(twins.worlds[&b == twins.worlds[0].bodies[3].get() ? 0 : 1].space);
                });
                break;
            default:
                break;
        }
        seen += twins.stepAndCompare(where);
        slept = slept || twins.asleep(1) > 0;
    }
    EXPECT_GT(seen, 0u);
    EXPECT_TRUE(slept) << "the scene never had a sleeping body";
}

// Three static bodies in a sweep space: A a circle of radius 1 at the
// origin, B a 2 x 2 box at (5, 0), C a unit box at (10, 0) with a second
// shape, a circle of radius 0.5 at (13, 0).
class SweepQueryTest : public testsupport::FreshPhysics {
protected:
    SweepQueryTest() {
        a = bodyWith(core::make<rigid::shape::Circle>(1), 0, 0, BodyType::get_STATIC());
        b = bodyWith(boxPolygon(2, 2), 5, 0, BodyType::get_STATIC());
        c = bodyWith(boxPolygon(1, 1), 10, 0, BodyType::get_STATIC());
        c->get_shapes()->add(core::make<rigid::shape::Circle>(0.5, Vec2::weak(3, 0)));
        for (const auto& body : {a, b, c}) space->get_bodies()->push(body);
        // By the internal records: a public shape nobody holds is made
        // again when a query hands it out.
        names[a->ri_inner.get()] = "A";
        names[b->ri_inner.get()] = "B";
        names[c->ri_inner.get()] = "C";
        names[a->get_shapes()->at(0)->ri_inner.get()] = "A";
        names[b->get_shapes()->at(0)->ri_inner.get()] = "B";
        for (int i = 0; i < 2; ++i) {
            auto shape = c->get_shapes()->at(i);
            names[shape->ri_inner.get()] = shape->isCircle() ? "C2" : "C1";
        }
    }

    template <class List>
    std::string named(const core::Ref<List>& list) {
        std::string out;
        for (int32_t i = 0; i < list->get_length(); ++i)
            out += (out.empty() ? "" : " ") + names.at(list->at(i)->ri_inner.get());
        return out;
    }

    core::Ref<rigid::space::Space> space = sweepSpace();
    RI_SweepPhase& sweep = *space->ri_inner->bphase->sweep;
    core::Ref<Body> a, b, c;
    std::unordered_map<const core::Object*, std::string> names;
};

TEST_F(SweepQueryTest, ShapeQueriesFindWhatTheFlagsAsk) {
    struct Case {
        const char* what;
        std::function<core::Ref<rigid::shape::ShapeList>(RI_SweepPhase&)> query;
        const char* expected;
    };
    auto box = [](double x0, double y0, double x1, double y1) { return RI_AABB::get(x0, y0, x1, y1); };
    const std::vector<Case> cases = {
        {"point on the circle's rim", [](RI_SweepPhase& s) { return s.shapesUnderPoint(1, 0, nullptr, nullptr); }, ""},
        {"point on the box's edge", [](RI_SweepPhase& s) { return s.shapesUnderPoint(4, 0, nullptr, nullptr); }, "B"},
        {"point inside", [](RI_SweepPhase& s) { return s.shapesUnderPoint(0.5, 0.2, nullptr, nullptr); }, "A"},
        {"point left of all", [](RI_SweepPhase& s) { return s.shapesUnderPoint(-5, 0, nullptr, nullptr); }, ""},
        {"box over A and B, overlap",
         [&](RI_SweepPhase& s) { return s.shapesInAABB(box(-2, -2, 7, 2).get(), true, false, nullptr, nullptr); },
         "A B"},
        {"box over A and B, containment",
         [&](RI_SweepPhase& s) { return s.shapesInAABB(box(-2, -2, 7, 2).get(), true, true, nullptr, nullptr); },
         "A B"},
        {"box on A's corner, exact",
         [&](RI_SweepPhase& s) { return s.shapesInAABB(box(0.8, 0.8, 3, 3).get(), true, false, nullptr, nullptr); },
         ""},
        {"box on A's corner, by boxes",
         [&](RI_SweepPhase& s) { return s.shapesInAABB(box(0.8, 0.8, 3, 3).get(), false, false, nullptr, nullptr); },
         "A"},
        {"box inside A, boxes inside",
         [&](RI_SweepPhase& s) {
             return s.shapesInAABB(box(-0.5, -0.5, 0.5, 0.5).get(), false, true, nullptr, nullptr);
         },
         ""},
        {"box over C's shapes",
         [&](RI_SweepPhase& s) { return s.shapesInAABB(box(9, -1, 14, 1).get(), true, false, nullptr, nullptr); },
         "C1 C2"},
        {"circle on C2", [](RI_SweepPhase& s) { return s.shapesInCircle(13, 0, 1, false, nullptr, nullptr); }, "C2"},
        {"circle around C2", [](RI_SweepPhase& s) { return s.shapesInCircle(13, 0, 1, true, nullptr, nullptr); }, "C2"},
        {"circle over C, overlap",
         [](RI_SweepPhase& s) { return s.shapesInCircle(11.5, 0, 2, false, nullptr, nullptr); }, "C1 C2"},
        {"circle over C, containment",
         [](RI_SweepPhase& s) { return s.shapesInCircle(11.5, 0, 2, true, nullptr, nullptr); }, "C2"},
        {"B's own shape",
         [&](RI_SweepPhase& s) {
             return s.shapesInShape(b->get_shapes()->at(0)->ri_inner.get(), false, nullptr, nullptr);
         },
         "B"},
    };
    for (const Case& k : cases) EXPECT_EQ(named(k.query(sweep)), k.expected) << k.what;
}

TEST_F(SweepQueryTest, BodyQueriesCountABodyOnceAndOnlyByItsCandidateShapes) {
    struct Case {
        const char* what;
        std::function<core::Ref<rigid::phys::BodyList>(RI_SweepPhase&)> query;
        const char* expected;
    };
    auto box = [](double x0, double y0, double x1, double y1) { return RI_AABB::get(x0, y0, x1, y1); };
    const std::vector<Case> cases = {
        {"point on C1", [](RI_SweepPhase& s) { return s.bodiesUnderPoint(10, 0, nullptr, nullptr); }, "C"},
        {"box inside A, by boxes",
         [&](RI_SweepPhase& s) {
             return s.bodiesInAABB(box(-0.5, -0.5, 0.5, 0.5).get(), false, false, nullptr, nullptr);
         },
         ""},
        {"box inside A, exact",
         [&](RI_SweepPhase& s) {
             return s.bodiesInAABB(box(-0.5, -0.5, 0.5, 0.5).get(), true, false, nullptr, nullptr);
         },
         "A"},
        {"circle over C, containment",
         [](RI_SweepPhase& s) { return s.bodiesInCircle(11.5, 0, 2, true, nullptr, nullptr); }, ""},
        {"circle over C, overlap",
         [](RI_SweepPhase& s) { return s.bodiesInCircle(11.5, 0, 2, false, nullptr, nullptr); }, "C"},
        {"circle around C2 only", [](RI_SweepPhase& s) { return s.bodiesInCircle(13, 0, 1, true, nullptr, nullptr); },
         "C"},
        {"box around everything",
         [&](RI_SweepPhase& s) { return s.bodiesInAABB(box(-2, -2, 14, 2).get(), true, true, nullptr, nullptr); },
         "A B C"},
        {"A's own shape",
         [&](RI_SweepPhase& s) {
             return s.bodiesInShape(a->get_shapes()->at(0)->ri_inner.get(), true, nullptr, nullptr);
         },
         "A"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(named(k.query(sweep)), k.expected) << k.what;
        EXPECT_TRUE(sweep.failed == nullptr || sweep.failed->empty()) << k.what;
    }
}

TEST_F(SweepQueryTest, ResultsGoIntoTheCallersList) {
    auto bodies = [&] {
        auto list = core::make<rigid::phys::BodyList>();
        list->push(b);
        return list;
    };
    // B's box is not inside a circle of radius 0.5 in its middle.
    EXPECT_EQ(named(sweep.bodiesInCircle(5, 0, 0.5, true, nullptr, bodies())), "");
    EXPECT_EQ(named(sweep.bodiesInCircle(5, 0, 0.5, false, nullptr, bodies())), "B");
    auto shapes = core::make<rigid::shape::ShapeList>();
    shapes->push(a->get_shapes()->at(0));
    EXPECT_EQ(named(sweep.shapesInCircle(0, 0, 0.5, false, nullptr, shapes)), "A A");
}

TEST_F(SweepQueryTest, AFilterHidesShapesItWouldNotCollideWith) {
    auto filter = core::make<rigid_impl::dynamics::RI_InteractionFilter>();
    filter->collisionGroup = 0;
    auto all = RI_AABB::get(-5, -5, 20, 5);
    EXPECT_EQ(named(sweep.shapesInAABB(all.get(), false, false, filter.get(), nullptr)), "");
    EXPECT_EQ(named(sweep.bodiesUnderPoint(0, 0, filter.get(), nullptr)), "");
    filter->collisionGroup = 1;
    EXPECT_EQ(named(sweep.shapesInAABB(all.get(), false, false, filter.get(), nullptr)), "A B C1 C2");
}

// On random scenes the window of the sorted list loses no shape: the sweep's
// answers equal the tests applied to every shape of the world.
TEST_F(RI_SweepPhaseTest, QueriesMissNoShapeOutsideTheirWindow) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> unit(0, 1);
    auto within = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    auto space = sweepSpace();
    std::vector<core::Ref<rigid::shape::Shape>> shapes;
    for (int i = 0; i < 80; ++i) {
        core::Ref<rigid::shape::Shape> shape;
        if (unit(rng) < 0.5)
            shape = core::make<rigid::shape::Circle>(within(0.2, 3));
        else
            shape = boxPolygon(within(0.2, 10), within(0.2, 10));
        auto body = bodyWith(shape, within(-50, 50), within(-50, 50), BodyType::get_STATIC());
        body->set_rotation(within(0, 6.28));
        space->get_bodies()->push(body);
        shapes.push_back(shape);
    }
    RI_SweepPhase& sweep = *space->ri_inner->bphase->sweep;
    for (int q = 0; q < 40; ++q) {
        const double x = within(-55, 55), y = within(-55, 55), r = within(0.5, 15);
        std::set<const rigid::shape::Shape*> found, expected;
        auto circle = sweep.shapesInCircle(x, y, r, false, nullptr, nullptr);
        for (int32_t i = 0; i < circle->get_length(); ++i) found.insert(circle->at(i).get());
        const rigid_impl::shape::RI_Shape* region = sweep.circShape->ri_inner.get();
        for (const auto& s : shapes)
            if (rigid_impl::geom::RI_Collide::testCollide_safe(s->ri_inner.get(), region)) expected.insert(s.get());
        EXPECT_EQ(found, expected) << "circle " << q;

        found.clear();
        expected.clear();
        auto box = RI_AABB::get(x - r, y - r * 0.5, x + r, y + r * 0.5);
        auto boxed = sweep.shapesInAABB(box.get(), false, false, nullptr, nullptr);
        for (int32_t i = 0; i < boxed->get_length(); ++i) found.insert(boxed->at(i).get());
        for (const auto& s : shapes)
            if (s->ri_inner->aabb->intersect(*box)) expected.insert(s.get());
        EXPECT_EQ(found, expected) << "box " << q;

        found.clear();
        expected.clear();
        auto under = sweep.shapesUnderPoint(x, y, nullptr, nullptr);
        for (int32_t i = 0; i < under->get_length(); ++i) found.insert(under->at(i).get());
        for (const auto& s : shapes)
            if (rigid_impl::geom::RI_Collide::shapeContains(s->ri_inner.get(), x, y)) expected.insert(s.get());
        EXPECT_EQ(found, expected) << "point " << q;
    }
}

// --- Ray casts ---------------------------------------------------------------

// Twin worlds whose bodies jump between rounds of rays that each world
// casts alike: the same nearest hit (body and distance) and the same hits in
// all, whatever the direction, reach and inner flag. The shapes' world data
// are made from the same poses in both worlds, so the distances are equal to
// the bit.
TEST_F(RI_SweepPhaseTest, RandomScenesCastRaysAsTheTreeDoes) {
    using Hit = std::tuple<size_t, double, bool>;
    const double inf = std::numeric_limits<double>::infinity();
    // Axis-parallel directions take their own walks through the list.
    const std::pair<double, double> axes[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (unsigned seed : {3u, 19u, 2027u}) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        auto within = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
        TwinWorlds twins;
        // The worlds are never stepped: bodies move only by jumping.
        twins.addRandom(rng, 80, 0.3, 0.2, 0);
        auto bodyIndex = [&](int which, const core::Ref<rigid::geom::RayResult>& hit) {
            const auto& bodies = twins.worlds[which].bodies;
            const rigid_impl::phys::RI_Body* b = hit->get_shape()->ri_inner->body;
            for (size_t i = 0; i < bodies.size(); ++i)
                if (bodies[i]->ri_inner.get() == b) return i;
            ADD_FAILURE() << "a hit on a shape of no body of the world";
            return bodies.size();
        };
        size_t nearest = 0;
        for (int round = 0; round < 4; ++round) {
            // Some bodies jump, so the list is re-sorted and their world
            // data made again before the casts.
            for (size_t i = 0; i < twins.worlds[0].bodies.size(); ++i) {
                if (twins.worlds[0].bodies[i]->isStatic() || unit(rng) < 0.5) continue;
                const double x = within(-60, 60), y = within(-60, 60), rotation = within(0, 6.28);
                twins.each(i, [&](Body& b) {
                    b.set_position(Vec2::weak(x, y));
                    b.set_rotation(rotation);
                });
            }
            for (int q = 0; q < 80; ++q) {
                const std::string where =
                    "seed " + std::to_string(seed) + " round " + std::to_string(round) + " ray " + std::to_string(q);
                double dx, dy;
                if (q % 4 == 0) {
                    std::tie(dx, dy) = axes[(q / 4) % 4];
                } else {
                    const double angle = within(0, 6.28);
                    const double length = within(0.1, 5);
                    dx = std::cos(angle) * length;
                    dy = std::sin(angle) * length;
                }
                auto ray =
                    core::make<rigid::geom::Ray>(Vec2::weak(within(-70, 70), within(-70, 70)), Vec2::weak(dx, dy));
                ray->set_maxDistance(unit(rng) < 0.4 ? inf : within(1, 90));
                const bool inner = unit(rng) < 0.5;

                core::Ref<rigid::geom::RayResult> hits[2];
                std::vector<Hit> all[2];
                for (int w = 0; w < 2; ++w) {
                    hits[w] = twins.worlds[w].space->rayCast(ray, inner);
                    auto list = twins.worlds[w].space->rayMultiCast(ray, inner);
                    double before = 0;
                    for (int32_t i = 0; i < list->get_length(); ++i) {
                        auto h = list->at(i);
                        EXPECT_LE(before, h->get_distance()) << where;
                        before = h->get_distance();
                        all[w].emplace_back(bodyIndex(w, h), h->get_distance(), h->get_inner());
                        h->dispose();
                    }
                    std::sort(all[w].begin(), all[w].end());
                }
                EXPECT_EQ(all[0], all[1]) << where;
                ASSERT_EQ(!hits[0], !hits[1]) << where;
                if (!hits[0]) continue;
                ++nearest;
                EXPECT_EQ(bodyIndex(0, hits[0]), bodyIndex(1, hits[1])) << where;
                EXPECT_EQ(hits[0]->get_distance(), hits[1]->get_distance()) << where;
                // The nearest hit is the first of all hits.
                ASSERT_FALSE(all[1].empty()) << where;
                EXPECT_EQ(hits[1]->get_distance(),
                          std::get<1>(*std::min_element(
                              all[1].begin(), all[1].end(),
                              [](const Hit& a, const Hit& b) { return std::get<1>(a) < std::get<1>(b); })))
                    << where;
                for (auto& h : hits) h->dispose();
            }
        }
        EXPECT_GT(nearest, 0u) << "seed " << seed << ": no ray hit anything";
    }
}

template <class T>
int chainLength(const core::Ref<T>& head) {
    int n = 0;
    for (const T* p = head.get(); p; p = p->next.get()) ++n;
    return n;
}

// Static shapes in a sweep space, listed by minimum x: circles of radius 1
// A at (0, 0), B at (10, 0), C at (20, 0), D at (30, 0), and a 2 x 2 box E
// at (10.5, 5).
class SweepRayTest : public testsupport::FreshPhysics {
protected:
    SweepRayTest() {
        const std::pair<const char*, double> circles[] = {{"A", 0}, {"B", 10}, {"C", 20}, {"D", 30}};
        for (auto [name, x] : circles) add(name, core::make<rigid::shape::Circle>(1), x, 0);
        add("E", boxPolygon(2, 2), 10.5, 5);
    }

    void add(const char* name, const core::Ref<rigid::shape::Shape>& shape, double x, double y) {
        bodies.push_back(bodyWith(shape, x, y, BodyType::get_STATIC()));
        space->get_bodies()->push(bodies.back());
        names[shape->ri_inner.get()] = name;
    }

    std::string named(const core::Ref<rigid::geom::RayResultList>& list) {
        std::string out;
        for (int32_t i = 0; i < list->get_length(); ++i)
            out += (out.empty() ? "" : " ") + names.at(list->at(i)->get_shape()->ri_inner.get());
        return out;
    }

    core::Ref<rigid::space::Space> space = sweepSpace();
    std::vector<core::Ref<Body>> bodies;
    std::unordered_map<const rigid_impl::shape::RI_Shape*, std::string> names;
};

TEST_F(SweepRayTest, EveryWalkFindsTheNearestAndAllHitsAndGivesItsScratchBack) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double ox, oy, dx, dy, maxDistance;
        bool inner;
        const char* nearest;  // "" for no hit
        double distance;
        const char* all;
    };
    const Case cases[] = {
        {"rightwards", -5, 0, 1, 0, inf, false, "A", 4, "A B C D"},
        {"rightwards to exactly the first hit", -5, 0, 1, 0, 4, false, "", 0, "A"},
        {"leftwards", 35, 0, -1, 0, inf, false, "D", 4, "D C B A"},
        {"leftwards, short", 35, 0, -1, 0, 3, false, "", 0, ""},
        {"leftwards, past every circle", 35, 5, -1, 0, inf, false, "E", 23.5, "E"},
        {"up", 10, -10, 0, 1, inf, false, "B", 9, "B E"},
        // B comes first in the list, E is nearer.
        {"down", 10, 10, 0, -1, inf, false, "E", 4, "E B"},
        {"down and left", 25, -5, -1, 1, inf, false, "C", 5 * std::sqrt(2.0) - 1, "C"},
        {"from inside A, with exits", 0, 0, 2, 0, inf, true, "A", 1, "A B B C C D D"},
        {"from inside A, entries only", 0, 0, 2, 0, inf, false, "B", 9, "B C D"},
        {"above everything", -5, 10, 1, 0, inf, true, "", 0, ""},
    };
    // Results on the pool, so a cast takes them from there.
    auto warm = space->rayMultiCast(core::make<rigid::geom::Ray>(Vec2::weak(-5, 0), Vec2::weak(1, 0)), true);
    while (!warm->empty()) warm->pop()->dispose();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto ray = core::make<rigid::geom::Ray>(Vec2::weak(k.ox, k.oy), Vec2::weak(k.dx, k.dy));
        ray->set_maxDistance(k.maxDistance);
        const int boxes = chainLength(RI_AABB::ri_pool);
        const int results = chainLength(rigid_impl::geom::RI_ConvexRayResult::rayPool);
        auto hit = space->rayCast(ray, k.inner);
        EXPECT_EQ(chainLength(RI_AABB::ri_pool), boxes);
        // Exactly one record leaves the pool for a hit: a best hit a nearer
        // one replaced went back.
        EXPECT_EQ(chainLength(rigid_impl::geom::RI_ConvexRayResult::rayPool), results - (hit ? 1 : 0));
        if (*k.nearest == 0) {
            EXPECT_FALSE(hit);
        } else if (hit) {
            EXPECT_EQ(names.at(hit->get_shape()->ri_inner.get()), k.nearest);
            EXPECT_NEAR(hit->get_distance(), k.distance, 1e-12);
            hit->dispose();
        } else {
            ADD_FAILURE() << "no hit";
        }
        auto all = space->rayMultiCast(ray, k.inner);
        EXPECT_EQ(chainLength(RI_AABB::ri_pool), boxes);
        EXPECT_EQ(named(all), k.all);
        while (!all->empty()) all->pop()->dispose();
    }
}

}  // namespace ri_sweep_phase_test
