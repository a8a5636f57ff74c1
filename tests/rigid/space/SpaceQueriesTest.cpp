// The world's spatial queries and ray casts on a fixed scene, with each
// broadphase: what each combination of flags finds, filters, caller's lists,
// rays nearest and all, the order each broadphase gives its results in, and
// the faults a program can make with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/ConvexResult.h"
#include "rigid/geom/ConvexResultList.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_Space.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace space_queries_test {

using rigid::dynamics::InteractionFilter;
using rigid::geom::AABB;
using rigid::geom::Ray;
using rigid::geom::RayResultList;
using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyList;
using rigid::phys::BodyType;
using rigid::shape::Circle;
using rigid::shape::Shape;
using rigid::shape::ShapeList;
using rigid::space::Space;
using testsupport::bodyWith;
using testsupport::boxPolygon;
using Names = std::vector<std::string>;

// Every fixture runs with each broadphase.
enum class Phase { Tree, Sweep };

void PrintTo(Phase phase, std::ostream* os) { *os << (phase == Phase::Tree ? "tree" : "sweep"); }

std::string phaseName(const testing::TestParamInfo<Phase>& info) {
    return info.param == Phase::Tree ? "Tree" : "Sweep";
}

class EachBroadphase : public testsupport::FreshPhysics, public testing::WithParamInterface<Phase> {
protected:
    static core::Ref<Space> newSpace() {
        return core::make<Space>(nullptr, GetParam() == Phase::Tree ? rigid::space::Broadphase::get_DYNAMIC_AABB_TREE()
                                                                    : rigid::space::Broadphase::get_SWEEP_AND_PRUNE());
    }
};

core::Ref<AABB> box(double minx, double miny, double maxx, double maxy) {
    return core::make<AABB>(minx, miny, maxx - minx, maxy - miny);
}

core::Ref<Ray> ray(double ox, double oy, double dx, double dy) {
    return core::make<Ray>(Vec2::get(ox, oy), Vec2::get(dx, dy));
}

// A still scene, no gravity:
//   A  dynamic circle r 1 at (0, 0)
//   B  dynamic 2 x 2 box at (5, 0)
//   C  static circle r 1 at (10, 0)
//   D  dynamic body at (20, 0): a 2 x 2 box "Db" and a circle r 1 "Dc"
//      centred 3 above it.
class SpaceQueriesTest : public EachBroadphase {
protected:
    SpaceQueriesTest() {
        space = newSpace();
        a = bodyWith(core::make<Circle>(1), 0, 0);
        b = bodyWith(boxPolygon(2, 2), 5, 0);
        c = bodyWith(core::make<Circle>(1), 10, 0, BodyType::get_STATIC());
        d = bodyWith(boxPolygon(2, 2), 20, 0);
        d->get_shapes()->push(core::make<Circle>(1, Vec2::get(0, 3)));
        for (auto& body : {a, b, c, d}) space->get_bodies()->push(body);
        name(a->get_shapes()->at(0), "A");
        name(b->get_shapes()->at(0), "B");
        name(c->get_shapes()->at(0), "C");
        name(d->get_shapes()->at(0), "Db");
        name(d->get_shapes()->at(1), "Dc");
        bodyNames[a.get()] = "A";
        bodyNames[b.get()] = "B";
        bodyNames[c.get()] = "C";
        bodyNames[d.get()] = "D";
    }

    // The scene keeps the shapes' public objects, so results show the same
    // ones.
    void name(const core::Ref<Shape>& s, const std::string& n) {
        kept.push_back(s);
        shapeNames[s.get()] = n;
    }

    Names names(const core::Ref<ShapeList>& list) {
        Names out;
        for (int32_t i = 0; i < list->get_length(); ++i) out.push_back(shapeNames.at(list->at(i).get()));
        return out;
    }
    Names names(const core::Ref<BodyList>& list) {
        Names out;
        for (int32_t i = 0; i < list->get_length(); ++i) out.push_back(bodyNames.at(list->at(i).get()));
        return out;
    }
    template <class L>
    Names sorted(const core::Ref<L>& list) {
        Names out = names(list);
        std::sort(out.begin(), out.end());
        return out;
    }

    core::Ref<Space> space;
    core::Ref<Body> a, b, c, d;
    std::vector<core::Ref<Shape>> kept;
    std::map<const Shape*, std::string> shapeNames;
    std::map<const Body*, std::string> bodyNames;
};

TEST_P(SpaceQueriesTest, PointQueries) {
    struct Case {
        double x, y;
        Names shapes, bodies;
    };
    const Case cases[] = {
        {0, 0, {"A"}, {"A"}},  {1, 0, {}, {}},                             // on a circle's rim: outside
        {6, 0, {"B"}, {"B"}},                                              // on a polygon's edge: inside
        {6, 1, {"B"}, {"B"}},                                              // on its corner
        {10, 0, {"C"}, {"C"}}, {20, 3, {"Dc"}, {"D"}}, {20, 1.5, {}, {}},  // between D's two shapes
        {50, 50, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "(" << k.x << ", " << k.y << ")");
        EXPECT_EQ(names(space->shapesUnderPoint(Vec2::get(k.x, k.y))), k.shapes);
        EXPECT_EQ(names(space->bodiesUnderPoint(Vec2::get(k.x, k.y))), k.bodies);
    }
}

TEST_P(SpaceQueriesTest, BoxQueriesForEachFlagCombination) {
    struct Case {
        double minx, miny, maxx, maxy;
        bool containment, strict;
        Names shapes, bodies;
    };
    const Case cases[] = {
        // A thin box across A's right half and B's left side; C's box lies
        // 2.5 beyond it and is never reported.
        {0.5, -0.5, 6.5, 0.5, false, true, {"A", "B"}, {"A", "B"}},
        {0.5, -0.5, 6.5, 0.5, true, true, {}, {}},
        {0.5, -0.5, 6.5, 0.5, false, false, {"A", "B"}, {}},  // bodies need a shape box inside
        {0.5, -0.5, 6.5, 0.5, true, false, {}, {}},
        // A box around A and B whole.
        {-2, -2, 7, 2, false, true, {"A", "B"}, {"A", "B"}},
        {-2, -2, 7, 2, true, true, {"A", "B"}, {"A", "B"}},
        {-2, -2, 7, 2, false, false, {"A", "B"}, {"A", "B"}},
        {-2, -2, 7, 2, true, false, {"A", "B"}, {"A", "B"}},
        // Only A's box corner: the circle itself stays out.
        {0.8, 0.8, 2, 2, false, true, {}, {}},
        {0.8, 0.8, 2, 2, false, false, {"A"}, {}},
        // D's box whole, its circle 1 above the query box: not a candidate.
        {18, -2, 22, 1.5, true, true, {"Db"}, {"D"}},
        {18, -2, 22, 1.5, true, false, {"Db"}, {"D"}},
        // D's circle crosses the box's top: D is not wholly inside.
        {18, -2, 22, 2.5, true, true, {"Db"}, {}},
        {18, -2, 22, 2.5, false, true, {"Db", "Dc"}, {"D"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "[" << k.minx << ", " << k.miny << ", " << k.maxx << ", " << k.maxy
                                        << "] containment " << k.containment << " strict " << k.strict);
        auto query = box(k.minx, k.miny, k.maxx, k.maxy);
        EXPECT_EQ(sorted(space->shapesInAABB(query, k.containment, k.strict)), k.shapes);
        EXPECT_EQ(sorted(space->bodiesInAABB(query, k.containment, k.strict)), k.bodies);
    }
}

TEST_P(SpaceQueriesTest, TwinBoxQueriesListWhatTheOverlapQueriesList) {
    // The internal queries behind a culled debug walk: the twins of what the
    // public box queries without exact tests list, in the same order.
    rigid_impl::space::RI_Broadphase& phase = *space->ri_inner->bphase;
    auto shapeTwins = core::make<rigid_impl::util::RIList_RI_Shape>();
    auto bodyTwins = core::make<rigid_impl::util::RIList_RI_Body>();
    // Every query re-sorts the sweep, which swaps entries with equal minimum
    // x (D's two shapes), so with the sweep two queries are compared as sets.
    const bool ordered = GetParam() == Phase::Tree;
    auto inOrder = [ordered](Names names) {
        if (!ordered) std::sort(names.begin(), names.end());
        return names;
    };
    auto takeShapes = [&] {
        Names out;
        while (!shapeTwins->empty()) out.push_back(shapeNames.at(shapeTwins->pop_unsafe()->outer));
        return inOrder(out);
    };
    auto takeBodies = [&] {
        Names out;
        while (!bodyTwins->empty()) out.push_back(bodyNames.at(bodyTwins->pop_unsafe()->outer));
        return inOrder(out);
    };
    const double boxes[][4] = {{0.5, -0.5, 6.5, 0.5}, {-2, -2, 7, 2},     {0.8, 0.8, 2, 2},
                               {18, -2, 22, 2.5},     {-50, -50, 50, 50}, {30, 30, 40, 40}};
    for (const auto& k : boxes) {
        SCOPED_TRACE(testing::Message() << "[" << k[0] << ", " << k[1] << ", " << k[2] << ", " << k[3] << "]");
        auto query = box(k[0], k[1], k[2], k[3]);
        phase.shapeTwinsInAABB(query->ri_inner.get(), *shapeTwins);
        EXPECT_EQ(takeShapes(), inOrder(names(space->shapesInAABB(query, false, false))));
        phase.bodyTwinsInAABB(query->ri_inner.get(), *bodyTwins);
        EXPECT_EQ(takeBodies(), inOrder(names(space->bodiesInAABB(query, false, false))));
    }
    // What the caller's list holds stays in front, and a body it holds is
    // not added again, also one with a single shape.
    bodyTwins->add(d->ri_inner.get());
    bodyTwins->add(a->ri_inner.get());
    phase.bodyTwinsInAABB(box(-50, -50, 50, 50)->ri_inner.get(), *bodyTwins);
    Names expected = {"A", "D"};
    for (const std::string& n : names(space->bodiesInAABB(box(-50, -50, 50, 50), false, false)))
        if (n != "A" && n != "D") expected.push_back(n);
    EXPECT_EQ(takeBodies(), inOrder(expected));
}

TEST_P(SpaceQueriesTest, CircleQueries) {
    struct Case {
        double x, y, r;
        bool containment;
        Names shapes, bodies;
    };
    const Case cases[] = {
        {0, 0, 2, true, {"A"}, {"A"}},
        {0, 0, 0.5, true, {}, {}},
        {0, 0, 0.5, false, {"A"}, {"A"}},
        {3, 0, 1.5, false, {"B"}, {"B"}},
        // Touching both of D's shapes: D once.
        {20, 1.5, 0.6, false, {"Db", "Dc"}, {"D"}},
        // Dc inside; Db's box does not meet the query box, so it is never
        // held against D.
        {20, 3, 1.5, true, {"Dc"}, {"D"}},
        // Dc inside, Db's corners outside: D is out.
        {20, 2, 2.2, true, {"Dc"}, {}},
        {20, 1.5, 3, true, {"Db", "Dc"}, {"D"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "(" << k.x << ", " << k.y << ") r " << k.r << " containment "
                                        << k.containment);
        EXPECT_EQ(sorted(space->shapesInCircle(Vec2::get(k.x, k.y), k.r, k.containment)), k.shapes);
        EXPECT_EQ(sorted(space->bodiesInCircle(Vec2::get(k.x, k.y), k.r, k.containment)), k.bodies);
    }
}

TEST_P(SpaceQueriesTest, ShapeAndBodyQueries) {
    // A shape of the world finds itself.
    EXPECT_EQ(names(space->shapesInShape(b->get_shapes()->at(0))), Names{"B"});
    // A shape on a body of another world is a query region like any other.
    auto elsewhere = core::make<Space>();
    auto probe = bodyWith(boxPolygon(4, 4), 0, 0);
    elsewhere->get_bodies()->push(probe);
    EXPECT_EQ(names(space->shapesInShape(probe->get_shapes()->at(0), true)), Names{"A"});
    EXPECT_EQ(names(space->bodiesInShape(probe->get_shapes()->at(0))), Names{"A"});
    EXPECT_EQ(elsewhere->shapesInShape(probe->get_shapes()->at(0))->get_length(), 1);
    // A body out of any world: shapesInBody lists a shape once per shape of
    // the body it meets, bodiesInBody each body once.
    auto straddle = core::make<Body>(nullptr, Vec2::weak(20, 1.5));
    straddle->get_shapes()->push(boxPolygon(1, 1.5));
    straddle->get_shapes()->push(boxPolygon(3, 2.2));
    EXPECT_EQ(sorted(space->shapesInBody(straddle)), (Names{"Db", "Db", "Dc", "Dc"}));
    EXPECT_EQ(names(space->bodiesInBody(straddle)), Names{"D"});
    // A shape on no body has no world position to test with.
    EXPECT_THROW(space->shapesInShape(core::make<Circle>(1)), core::Error);
}

// Results come in the order the broadphase meets the shapes: the tree walks
// its static tree first; the sweep goes along its list by minimum x, where
// D's two shapes, both beginning at x 19, take turns.
TEST_P(SpaceQueriesTest, ResultsComeInTheBroadphasesOrder) {
    Names found = names(space->shapesInAABB(box(-10, -10, 30, 10)));
    ASSERT_EQ(found.size(), 5u);
    if (GetParam() == Phase::Tree) {
        EXPECT_EQ(found[0], "C");
    } else {
        EXPECT_EQ(Names(found.begin(), found.begin() + 3), (Names{"A", "B", "C"}));
        std::sort(found.begin() + 3, found.end());
        EXPECT_EQ(Names(found.begin() + 3, found.end()), (Names{"Db", "Dc"}));
    }
}

TEST_P(SpaceQueriesTest, FiltersHideShapesByCollisionGroupAndMaskOnly) {
    a->get_shapes()->at(0)->set_filter(core::make<InteractionFilter>(2, -1));
    auto everyone = box(-10, -10, 30, 10);
    struct Case {
        core::Ref<InteractionFilter> filter;
        Names shapes;
    };
    const Case cases[] = {
        {nullptr, {"A", "B", "C", "Db", "Dc"}},
        // A's group shares no bit with the mask.
        {core::make<InteractionFilter>(1, 1), {"B", "C", "Db", "Dc"}},
        // The group shares no bit with anyone's mask... except none: every
        // mask is -1, so only a zero group hides them all.
        {core::make<InteractionFilter>(0, -1), {}},
        // Sensor and fluid settings play no part.
        {core::make<InteractionFilter>(1, -1, 0, 0, 0, 0), {"A", "B", "C", "Db", "Dc"}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(sorted(space->shapesInAABB(everyone, false, true, k.filter)), k.shapes);
        EXPECT_EQ(sorted(space->shapesInCircle(Vec2::get(10, 0), 30, false, k.filter)), k.shapes);
        const bool findsA = std::find(k.shapes.begin(), k.shapes.end(), "A") != k.shapes.end();
        EXPECT_EQ(findsA, !space->shapesUnderPoint(Vec2::get(0, 0), k.filter)->empty());
    }
}

TEST_P(SpaceQueriesTest, ACallersListIsAppendedToNeverCleared) {
    auto shapes = core::make<ShapeList>();
    shapes->push(a->get_shapes()->at(0));
    EXPECT_EQ(space->shapesUnderPoint(Vec2::get(0, 0), nullptr, shapes), shapes);
    EXPECT_EQ(names(shapes), (Names{"A", "A"}));

    // A body query adds no body the list holds.
    auto bodies = core::make<BodyList>();
    bodies->push(a);
    EXPECT_EQ(space->bodiesUnderPoint(Vec2::get(0, 0), nullptr, bodies), bodies);
    space->bodiesInCircle(Vec2::get(3, 0), 2.5, false, nullptr, bodies);
    EXPECT_EQ(names(bodies), (Names{"A", "B"}));

    // Containment takes out a body that is not wholly inside, also when the
    // caller put it there.
    bodies->push(d);
    space->bodiesInAABB(box(18, -2, 22, 2.5), true, true, nullptr, bodies);
    EXPECT_EQ(names(bodies), (Names{"A", "B"}));
    // ...and the scratch list of failed bodies is empty again afterwards.
    space->bodiesInAABB(box(18, -2, 22, 1.5), true, true, nullptr, bodies);
    EXPECT_EQ(names(bodies), (Names{"A", "B", "D"}));
}

TEST_P(SpaceQueriesTest, WeakArgumentsGoBackToTheirPools) {
    auto weak = Vec2::weak(0, 0);
    auto kept = Vec2::get(0, 0);
    space->shapesUnderPoint(weak);
    EXPECT_FALSE(weak->ri_inner);
    space->shapesInCircle(kept, 1);
    EXPECT_TRUE(kept->ri_inner);
    auto weakCentre = Vec2::weak(0, 0);
    space->bodiesInCircle(weakCentre, 1);
    EXPECT_FALSE(weakCentre->ri_inner);
}

TEST_P(SpaceQueriesTest, BadArgumentsAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(space->shapesUnderPoint(nullptr), core::Error);
    EXPECT_THROW(space->bodiesInAABB(nullptr), core::Error);
    EXPECT_THROW(space->rayCast(nullptr), core::Error);
    EXPECT_THROW(space->shapesInBody(nullptr), core::Error);
    // Boxes of no area and circles of no radius cannot size the query shapes.
    EXPECT_THROW(space->shapesInAABB(box(0, 0, 0, 5)), core::Error);
    EXPECT_THROW(space->shapesInAABB(box(0, 0, 5, -1)), core::Error);
    EXPECT_THROW(space->shapesInAABB(box(0, 0, inf, 5)), core::Error);
    for (double r : {0.0, -1.0, nan, inf}) EXPECT_THROW(space->shapesInCircle(Vec2::get(0, 0), r), core::Error);
    // The query shapes still work after refusals.
    EXPECT_EQ(names(space->shapesInCircle(Vec2::get(0, 0), 0.5)), Names{"A"});
    EXPECT_EQ(names(space->shapesInAABB(box(4.5, -0.5, 5.5, 0.5))), Names{"B"});
}

// --- Ray casts -------------------------------------------------------------

struct Hit {
    std::string shape;
    double distance;
    bool inner;
    double nx, ny;
};

class SpaceRaysTest : public SpaceQueriesTest {
protected:
    std::vector<Hit> hits(const core::Ref<RayResultList>& list) {
        std::vector<Hit> out;
        for (int32_t i = 0; i < list->get_length(); ++i) {
            auto r = list->at(i);
            out.push_back({shapeNames.at(r->get_shape().get()), r->get_distance(), r->get_inner(),
                           r->get_normal()->get_x(), r->get_normal()->get_y()});
        }
        return out;
    }
    static void expectHits(const std::vector<Hit>& got, const std::vector<Hit>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].shape, want[i].shape);
            EXPECT_NEAR(got[i].distance, want[i].distance, 1e-9);
            EXPECT_EQ(got[i].inner, want[i].inner);
            EXPECT_NEAR(got[i].nx, want[i].nx, 1e-9);
            EXPECT_NEAR(got[i].ny, want[i].ny, 1e-9);
        }
    }
};

TEST_P(SpaceRaysTest, AllHitsComeSortedByDistance) {
    expectHits(hits(space->rayMultiCast(ray(-5, 0, 1, 0))), {
                                                                {"A", 4, false, -1, 0},
                                                                {"B", 9, false, -1, 0},
                                                                {"C", 14, false, -1, 0},
                                                                {"Db", 24, false, -1, 0},
                                                            });
    expectHits(hits(space->rayMultiCast(ray(-5, 0, 1, 0), true)), {
                                                                      {"A", 4, false, -1, 0},
                                                                      {"A", 6, true, -1, 0},
                                                                      {"B", 9, false, -1, 0},
                                                                      {"B", 11, true, -1, 0},
                                                                      {"C", 14, false, -1, 0},
                                                                      {"C", 16, true, -1, 0},
                                                                      {"Db", 24, false, -1, 0},
                                                                      {"Db", 26, true, -1, 0},
                                                                  });
    // Going the other way, from far right, up through D's circle and box.
    expectHits(hits(space->rayMultiCast(ray(20, 10, 0, -2))), {
                                                                  {"Dc", 6, false, 0, 1},
                                                                  {"Db", 9, false, 0, 1},
                                                              });
}

TEST_P(SpaceRaysTest, TheNearestHit) {
    struct Case {
        double ox, oy, dx, dy, maxDistance;
        bool inner;
        const char* shape;  // null: no hit
        double distance;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {-5, 0, 1, 0, inf, false, "A", 4},   {-5, 0, 3, 0, inf, false, "A", 4},  // any length of direction
        {-5, 0, 1, 0, 4, false, nullptr, 0},  // a hit at exactly the reach does not count
        {-5, 0, 1, 0, 4.5, false, "A", 4},   {0, 0, 1, 0, inf, false, "B", 4},  // from inside A, outer hits only
        {0, 0, 1, 0, inf, true, "A", 1},     {30, 0, -1, 0, inf, false, "Db", 9}, {-5, 5, 1, 0, inf, false, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << k.ox << ", " << k.oy << ") along (" << k.dx << ", " << k.dy
                                        << ")");
        auto r = ray(k.ox, k.oy, k.dx, k.dy);
        r->set_maxDistance(k.maxDistance);
        auto hit = space->rayCast(r, k.inner);
        if (!k.shape) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(shapeNames.at(hit->get_shape().get()), k.shape);
        EXPECT_NEAR(hit->get_distance(), k.distance, 1e-9);
        hit->dispose();
    }
}

TEST_P(SpaceRaysTest, FiltersHideShapesFromRays) {
    a->get_shapes()->at(0)->set_filter(core::make<InteractionFilter>(2, -1));
    auto hit = space->rayCast(ray(-5, 0, 1, 0), false, core::make<InteractionFilter>(1, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(shapeNames.at(hit->get_shape().get()), "B");
    EXPECT_EQ(space->rayMultiCast(ray(-5, 0, 1, 0), false, core::make<InteractionFilter>(1, 0))->get_length(), 0);
}

TEST_P(SpaceRaysTest, HitsMergeIntoACallersListAfterEqualDistances) {
    auto list = space->rayMultiCast(ray(-5, 0, 1, 0));
    auto firstA = list->at(0);
    auto firstB = list->at(1);
    EXPECT_EQ(space->rayMultiCast(ray(-5, 0, 1, 0), false, nullptr, list), list);
    ASSERT_EQ(list->get_length(), 8);
    // Each old hit stays ahead of the new one at the same distance.
    EXPECT_EQ(list->at(0), firstA);
    EXPECT_EQ(list->at(2), firstB);
    std::vector<double> distances;
    for (const Hit& h : hits(list)) distances.push_back(h.distance);
    EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
}

// Hits at one distance come in the order the broadphase meets their shapes:
// the tree's static tree first, the sweep's list by minimum x when the ray
// runs rightwards and the other way round when it runs leftwards.
TEST_P(SpaceRaysTest, EqualDistancesComeInTheBroadphasesOrder) {
    // A static circle "S" of radius 1 at (0, 40), and a dynamic quadrilateral
    // "Q" that begins further left but whose slanted left side crosses
    // y = 40 at x = -1 as well. For rays going left, "S2" and "Q2" at y = 60
    // meet a ray at x = 1, and Q2 begins right of S2.
    auto s = bodyWith(core::make<Circle>(1), 0, 40, BodyType::get_STATIC());
    auto q = bodyWith(testsupport::polygonOf({{-2, -2}, {1, -2}, {1, 2}, {0, 2}}), 0, 40);
    auto s2 = bodyWith(core::make<Circle>(1), 0, 60, BodyType::get_STATIC());
    auto q2 = bodyWith(testsupport::polygonOf({{2, -2}, {0, 2}, {-0.5, 2}, {-0.5, -2}}), 0, 60);
    for (auto& body : {s, q, s2, q2}) space->get_bodies()->push(body);
    name(s->get_shapes()->at(0), "S");
    name(q->get_shapes()->at(0), "Q");
    name(s2->get_shapes()->at(0), "S2");
    name(q2->get_shapes()->at(0), "Q2");
    struct Case {
        double ox, oy, dx;
        Names tree, sweep;
    };
    const Case cases[] = {
        {-5, 40, 1, {"S", "Q"}, {"Q", "S"}},
        {5, 60, -1, {"S2", "Q2"}, {"Q2", "S2"}},
    };
    for (const Case& k : cases) {
        auto list = space->rayMultiCast(ray(k.ox, k.oy, k.dx, 0));
        Names got;
        for (const Hit& h : hits(list)) {
            EXPECT_EQ(h.distance, 4) << h.shape;
            got.push_back(h.shape);
        }
        EXPECT_EQ(got, GetParam() == Phase::Tree ? k.tree : k.sweep) << "from x " << k.ox;
    }
}

// A ray with no direction, no reach or no finite origin is a ray, not a
// fault: it hits nothing, leaves a caller's list as it was and raises no
// error, with either broadphase and either inner flag.
TEST_P(SpaceRaysTest, RaysThatCannotHitFindNothingAndRaiseNoError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double ox, oy, dx, dy, maxDistance;
        const char* hit;  // null: no hit
    };
    const Case cases[] = {
        {"zero direction", -5, 0, 0, 0, inf, nullptr},
        {"infinite direction", -5, 0, inf, 0, inf, nullptr},
        {"NaN direction", -5, 0, nan, 1, inf, nullptr},
        {"the smallest direction still points somewhere", -5, 0, 1e-320, 0, inf, "A"},
        {"reach 0", -5, 0, 1, 0, 0, nullptr},
        {"reach 0 from inside a shape", 0, 0, 1, 0, 0, nullptr},
        {"negative reach", 0, 0, 1, 0, -3, nullptr},
        {"NaN reach", -5, 0, 1, 0, nan, nullptr},
        {"origin infinitely far left", -inf, 0, 1, 0, inf, nullptr},
        {"origin infinitely far right, going left", inf, 0, -1, 0, inf, nullptr},
        {"origin infinitely far down, going up", 0, -inf, 0, 1, 20, nullptr},
        {"NaN origin", nan, 0, 1, 0, inf, nullptr},
        {"NaN origin going left", 20, nan, -1, 0, inf, nullptr},
    };
    for (const Case& k : cases) {
        for (bool inner : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.what << (inner ? ", inner" : ""));
            auto r = ray(k.ox, k.oy, k.dx, k.dy);
            r->set_maxDistance(k.maxDistance);
            core::Ref<rigid::geom::RayResult> hit;
            ASSERT_NO_THROW(hit = space->rayCast(r, inner));
            auto list = space->rayMultiCast(ray(-5, 0, 1, 0));
            const int32_t before = list->get_length();
            ASSERT_NO_THROW(space->rayMultiCast(r, inner, nullptr, list));
            if (!k.hit) {
                EXPECT_FALSE(hit);
                EXPECT_EQ(list->get_length(), before);
                continue;
            }
            ASSERT_TRUE(hit);
            EXPECT_EQ(shapeNames.at(hit->get_shape().get()), k.hit);
            EXPECT_NEAR(hit->get_distance(), 4, 1e-9);
            EXPECT_GT(list->get_length(), before);
        }
    }
}

// --- Queries from handlers -------------------------------------------------

// Every query and cast runs from a listener's handler, at the end of a step;
// from a pre-handler, in the middle of the step, each is refused.
TEST_P(SpaceQueriesTest, AListenerHandlerMayQueryThePreHandlerMayNot) {
    space->set_gravity(Vec2::weak(0, 0));
    // B slides into a new box at (8, 0) that moves left.
    auto mover = bodyWith(boxPolygon(2, 2), 7.5, 0);
    mover->set_velocity(Vec2::weak(-60, 0));
    space->get_bodies()->push(mover);
    name(mover->get_shapes()->at(0), "M");
    const core::Ref<Shape> shapeA = a->get_shapes()->at(0);
    struct Query {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Query> queries = {
        {"shapesUnderPoint", [&] { space->shapesUnderPoint(Vec2::get(0, 0)); }},
        {"bodiesInAABB", [&] { space->bodiesInAABB(box(3, -2, 8.5, 2)); }},
        {"shapesInCircle", [&] { space->shapesInCircle(Vec2::get(0, 0), 2); }},
        {"bodiesInShape", [&] { space->bodiesInShape(shapeA); }},
        {"rayCast", [&] { space->rayCast(ray(-5, 0, 1, 0)); }},
        {"rayMultiCast", [&] { space->rayMultiCast(ray(-5, 0, 1, 0)); }},
        {"convexCast", [&] { space->convexCast(shapeA, 0.1); }},
        {"convexMultiCast", [&] { space->convexMultiCast(shapeA, 0.1); }},
    };
    Names seen;
    bool rayHit = false;
    std::vector<std::string> failedInListener, allowedInPre;
    auto begin = core::make<core::Function>([&](std::span<const core::Value>) {
        seen = names(space->shapesInAABB(box(3, -2, 8.5, 2)));
        auto hit = space->rayCast(ray(-5, 0, 1, 0));
        rayHit = hit && shapeNames.at(hit->get_shape().get()) == "A";
        for (const Query& q : queries) {
            try {
                q.run();
            } catch (const core::Error&) {
                failedInListener.push_back(q.what);
            }
        }
        return core::Value();
    });
    int preCalls = 0;
    auto pre = core::make<core::Function>([&](std::span<const core::Value>) {
        ++preCalls;
        for (const Query& q : queries) {
            try {
                q.run();
                allowedInPre.push_back(q.what);
            } catch (const core::Error&) {
            }
        }
        return core::Value();
    });
    using rigid::callbacks::CbType;
    using rigid::callbacks::InteractionType;
    space->get_listeners()->push(core::make<rigid::callbacks::InteractionListener>(
        rigid::callbacks::CbEvent::get_BEGIN(), InteractionType::get_COLLISION(), core::Value(CbType::get_ANY_BODY()),
        core::Value(CbType::get_ANY_BODY()), begin));
    space->get_listeners()->push(core::make<rigid::callbacks::PreListener>(InteractionType::get_COLLISION(),
                                                                           core::Value(CbType::get_ANY_BODY()),
                                                                           core::Value(CbType::get_ANY_BODY()), pre));
    for (int i = 0; i < 10 && seen.empty(); ++i) space->step(1.0 / 60);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Names{"B", "M"}));
    EXPECT_TRUE(rayHit);
    EXPECT_EQ(failedInListener, std::vector<std::string>{});
    EXPECT_GT(preCalls, 0);
    EXPECT_EQ(allowedInPre, std::vector<std::string>{});
}

// --- Convex casts ----------------------------------------------------------

// A unit circle at the origin moving right at 10 per second, towards 2 x 2
// walls whose left sides stand at the given x.
class SpaceConvexTest : public EachBroadphase {
protected:
    SpaceConvexTest() {
        space = newSpace();
        caster = bodyWith(core::make<Circle>(1), 0, 0);
        caster->set_velocity(Vec2::weak(10, 0));
        space->get_bodies()->push(caster);
        shape = caster->get_shapes()->at(0);
    }
    core::Ref<Body> wall(double left, core::Ref<BodyType> type = BodyType::get_STATIC()) {
        auto w = bodyWith(boxPolygon(2, 2), left + 1, 0, std::move(type));
        space->get_bodies()->push(w);
        walls.push_back(w->get_shapes()->at(0));
        return w;
    }
    core::Ref<Space> space;
    core::Ref<Body> caster;
    core::Ref<Shape> shape;
    std::vector<core::Ref<Shape>> walls;
};

TEST_P(SpaceConvexTest, TheEarliestHitHasItsTimeNormalAndPoint) {
    wall(8);
    wall(5);
    auto hit = space->convexCast(shape, 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->get_shape(), walls[1]);
    // The sweep stops within the engine's near-contact distance.
    EXPECT_NEAR(hit->get_toi(), 0.4, 0.01);
    EXPECT_NEAR(hit->get_normal()->get_x(), -1, 1e-6);
    EXPECT_NEAR(hit->get_normal()->get_y(), 0, 1e-6);
    EXPECT_NEAR(hit->get_position()->get_x(), 5, 0.1);
    EXPECT_NEAR(hit->get_position()->get_y(), 0, 1e-6);
    // The cast body is back where it stood.
    EXPECT_DOUBLE_EQ(caster->get_position()->get_x(), 0);
    EXPECT_DOUBLE_EQ(caster->get_position()->get_y(), 0);
    // Too short a motion, or none, hits nothing.
    EXPECT_FALSE(space->convexCast(shape, 0.3));
    EXPECT_FALSE(space->convexCast(shape, 0));
}

TEST_P(SpaceConvexTest, EveryHitMergesIntoACallersListByTime) {
    wall(8);
    wall(5);
    auto list = space->convexMultiCast(shape, 1);
    ASSERT_EQ(list->get_length(), 2);
    EXPECT_EQ(list->at(0)->get_shape(), walls[1]);
    EXPECT_EQ(list->at(1)->get_shape(), walls[0]);
    EXPECT_NEAR(list->at(1)->get_toi(), 0.7, 0.01);
    auto first = list->at(0);
    EXPECT_EQ(space->convexMultiCast(shape, 1, false, nullptr, list), list);
    ASSERT_EQ(list->get_length(), 4);
    EXPECT_EQ(list->at(0), first);
    EXPECT_LE(list->at(1)->get_toi(), list->at(2)->get_toi());
}

TEST_P(SpaceConvexTest, OwnShapesTouchingShapesAndFilteredShapesAreNotHit) {
    // A second shape on the cast body, ahead of it: never a candidate.
    caster->get_shapes()->push(core::make<Circle>(0.5, Vec2::get(3, 0)));
    // A wall the circle already touches.
    wall(1);
    EXPECT_FALSE(space->convexCast(shape, 1));
    wall(5);
    walls[1]->set_filter(core::make<InteractionFilter>(2, -1));
    EXPECT_FALSE(space->convexCast(shape, 1, false, core::make<InteractionFilter>(1, 1)));
    EXPECT_EQ(space->convexMultiCast(shape, 1)->get_length(), 1);
}

TEST_P(SpaceConvexTest, ALiveSweepMovesTheOtherBodiesToo) {
    auto runaway = wall(5, BodyType::get_DYNAMIC());
    runaway->set_velocity(Vec2::weak(20, 0));
    EXPECT_TRUE(space->convexCast(shape, 1, false));
    EXPECT_FALSE(space->convexCast(shape, 1, true));
    EXPECT_DOUBLE_EQ(runaway->get_position()->get_x(), 6);
}

// Both casts refuse the same faults with the same words, each naming itself.
TEST_P(SpaceConvexTest, BadCastsAreRefusedAlikeByBothCasts) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Cast = std::function<void(const core::Ref<Shape>&, double)>;
    const std::pair<std::string, Cast> casts[] = {
        {"convexCast", [&](const core::Ref<Shape>& s, double dt) { space->convexCast(s, dt); }},
        {"convexMultiCast", [&](const core::Ref<Shape>& s, double dt) { space->convexMultiCast(s, dt); }},
    };
    struct Case {
        const char* what;
        core::Ref<Shape> shape;
        double deltaTime;
        const char* refusal;
    };
    const Case cases[] = {
        {"no shape", nullptr, 1, "needs a shape, not null"},
        {"a shape on no body", core::make<Circle>(1), 1, "needs a shape that is on a body"},
        {"a negative time", shape, -1, "needs a finite time that is not negative"},
        {"an infinite time", shape, inf, "needs a finite time that is not negative"},
        {"a NaN time", shape, nan, "needs a finite time that is not negative"},
    };
    for (const Case& k : cases) {
        for (const auto& [name, cast] : casts) {
            SCOPED_TRACE(name + " with " + k.what);
            try {
                cast(k.shape, k.deltaTime);
                ADD_FAILURE() << "not refused";
            } catch (const core::Error& e) {
                EXPECT_NE(std::string(e.what()).find(name + " " + k.refusal), std::string::npos) << e.what();
            }
        }
    }
    // The refusals left the world and the cast body as they were.
    EXPECT_DOUBLE_EQ(caster->get_position()->get_x(), 0);
    wall(5);
    EXPECT_TRUE(space->convexCast(shape, 1));
}

// A shape whose body is in another world is swept against this world's
// shapes, not its own world's, and is put back where it stood.
TEST_P(SpaceConvexTest, AShapeOfAnotherWorldIsCastAgainstThisWorld) {
    auto target = bodyWith(boxPolygon(2, 2), 6, 20, BodyType::get_STATIC());
    space->get_bodies()->push(target);
    auto elsewhere = newSpace();
    auto visitor = bodyWith(core::make<Circle>(1), 0, 20);
    visitor->set_velocity(Vec2::weak(10, 0));
    elsewhere->get_bodies()->push(visitor);
    // Nearer, but in the visitor's own world.
    elsewhere->get_bodies()->push(bodyWith(boxPolygon(2, 2), 3, 20, BodyType::get_STATIC()));
    const core::Ref<Shape> cast = visitor->get_shapes()->at(0);

    auto hit = space->convexCast(cast, 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->get_shape(), target->get_shapes()->at(0));
    EXPECT_NEAR(hit->get_toi(), 0.4, 0.01);
    auto all = space->convexMultiCast(cast, 1);
    ASSERT_EQ(all->get_length(), 1);
    EXPECT_EQ(all->at(0)->get_shape(), target->get_shapes()->at(0));

    EXPECT_DOUBLE_EQ(visitor->get_position()->get_x(), 0);
    EXPECT_DOUBLE_EQ(visitor->get_position()->get_y(), 20);
    EXPECT_EQ(elsewhere->shapesUnderPoint(Vec2::get(0, 20))->get_length(), 1);
    // Its own world still sees the nearer wall first.
    auto own = elsewhere->convexCast(cast, 1);
    ASSERT_TRUE(own);
    EXPECT_NEAR(own->get_toi(), 0.1, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Broadphases, SpaceQueriesTest, testing::Values(Phase::Tree, Phase::Sweep), phaseName);
INSTANTIATE_TEST_SUITE_P(Broadphases, SpaceRaysTest, testing::Values(Phase::Tree, Phase::Sweep), phaseName);
INSTANTIATE_TEST_SUITE_P(Broadphases, SpaceConvexTest, testing::Values(Phase::Tree, Phase::Sweep), phaseName);

}  // namespace space_queries_test
