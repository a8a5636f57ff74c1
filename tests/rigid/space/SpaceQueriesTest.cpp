// The world's spatial queries and ray casts on a fixed scene: what each
// combination of flags finds, filters, caller's lists, rays nearest and all,
// and the faults a program can make with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <string>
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
#include "rigid/space/Space.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace {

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
class SpaceQueriesTest : public testsupport::FreshPhysics {
protected:
    SpaceQueriesTest() {
        space = core::make<Space>();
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

TEST_F(SpaceQueriesTest, PointQueries) {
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

TEST_F(SpaceQueriesTest, BoxQueriesForEachFlagCombination) {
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

TEST_F(SpaceQueriesTest, CircleQueries) {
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

TEST_F(SpaceQueriesTest, ShapeAndBodyQueries) {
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

TEST_F(SpaceQueriesTest, StaticShapesComeFirst) {
    Names found = names(space->shapesInAABB(box(-10, -10, 30, 10)));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0], "C");
}

TEST_F(SpaceQueriesTest, FiltersHideShapesByCollisionGroupAndMaskOnly) {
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

TEST_F(SpaceQueriesTest, ACallersListIsAppendedToNeverCleared) {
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

TEST_F(SpaceQueriesTest, WeakArgumentsGoBackToTheirPools) {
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

TEST_F(SpaceQueriesTest, BadArgumentsAreRefused) {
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

TEST_F(SpaceRaysTest, AllHitsComeSortedByDistance) {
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

TEST_F(SpaceRaysTest, TheNearestHit) {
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

TEST_F(SpaceRaysTest, FiltersHideShapesFromRays) {
    a->get_shapes()->at(0)->set_filter(core::make<InteractionFilter>(2, -1));
    auto hit = space->rayCast(ray(-5, 0, 1, 0), false, core::make<InteractionFilter>(1, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(shapeNames.at(hit->get_shape().get()), "B");
    EXPECT_EQ(space->rayMultiCast(ray(-5, 0, 1, 0), false, core::make<InteractionFilter>(1, 0))->get_length(), 0);
}

TEST_F(SpaceRaysTest, HitsMergeIntoACallersListAfterEqualDistances) {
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

TEST_F(SpaceRaysTest, ARayWithoutAUsableDirectionHitsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto list = core::make<RayResultList>();
    for (auto [dx, dy] : {std::pair{0.0, 0.0}, {inf, 0.0}, {nan, 1.0}, {1e-320, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "(" << dx << ", " << dy << ")");
        core::Ref<Ray> r;
        try {
            r = ray(-5, 0, dx, dy);
        } catch (const core::Error&) {
            continue;  // a direction the ray itself refuses
        }
        auto hit = space->rayCast(r, true);
        // The smallest positive direction still points somewhere.
        if (dx == 1e-320) {
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->get_distance(), 4, 1e-9);
            continue;
        }
        EXPECT_FALSE(hit);
        space->rayMultiCast(r, true, nullptr, list);
        EXPECT_EQ(list->get_length(), 0);
    }
}

// --- Queries from handlers -------------------------------------------------

TEST_F(SpaceQueriesTest, AListenerHandlerMayQueryThePreHandlerMayNot) {
    space->set_gravity(Vec2::weak(0, 0));
    // B slides into a new box at (8, 0) that moves left.
    auto mover = bodyWith(boxPolygon(2, 2), 7.5, 0);
    mover->set_velocity(Vec2::weak(-60, 0));
    space->get_bodies()->push(mover);
    name(mover->get_shapes()->at(0), "M");
    Names seen;
    bool rayHit = false;
    auto begin = core::make<core::Function>([&](std::span<const core::Value>) {
        seen = names(space->shapesInAABB(box(3, -2, 8.5, 2)));
        auto hit = space->rayCast(ray(-5, 0, 1, 0));
        rayHit = hit && shapeNames.at(hit->get_shape().get()) == "A";
        return core::Value();
    });
    int refused = 0;
    auto pre = core::make<core::Function>([&](std::span<const core::Value>) {
        try {
            space->shapesUnderPoint(Vec2::get(0, 0));
        } catch (const core::Error&) {
            ++refused;
        }
        try {
            space->rayCast(ray(-5, 0, 1, 0));
        } catch (const core::Error&) {
            ++refused;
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
    EXPECT_GT(refused, 0);
    EXPECT_EQ(refused % 2, 0);
}

// --- Convex casts ----------------------------------------------------------

// A unit circle at the origin moving right at 10 per second, towards 2 x 2
// walls whose left sides stand at the given x.
class SpaceConvexTest : public testsupport::FreshPhysics {
protected:
    SpaceConvexTest() {
        space = core::make<Space>();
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

TEST_F(SpaceConvexTest, TheEarliestHitHasItsTimeNormalAndPoint) {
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

TEST_F(SpaceConvexTest, EveryHitMergesIntoACallersListByTime) {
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

TEST_F(SpaceConvexTest, OwnShapesTouchingShapesAndFilteredShapesAreNotHit) {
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

TEST_F(SpaceConvexTest, ALiveSweepMovesTheOtherBodiesToo) {
    auto runaway = wall(5, BodyType::get_DYNAMIC());
    runaway->set_velocity(Vec2::weak(20, 0));
    EXPECT_TRUE(space->convexCast(shape, 1, false));
    EXPECT_FALSE(space->convexCast(shape, 1, true));
    EXPECT_DOUBLE_EQ(runaway->get_position()->get_x(), 6);
}

TEST_F(SpaceConvexTest, BadCastsAreRefused) {
    EXPECT_THROW(space->convexCast(nullptr, 1), core::Error);
    EXPECT_THROW(space->convexCast(core::make<Circle>(1), 1), core::Error);
    for (double dt : {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(space->convexMultiCast(shape, dt), core::Error);
}

}  // namespace
