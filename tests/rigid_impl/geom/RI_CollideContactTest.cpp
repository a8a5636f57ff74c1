// Contact generation: the normal, points, depths, ids and reference data a
// colliding pair writes into its arbiter, in either order, and the renewal
// of points from one step to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_IContact.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace ri_collide_contact_test {

using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;
using rigid_impl::geom::RI_Collide;
using rigid_impl::shape::RI_Shape;
using testsupport::NarrowScene;

using Make = testsupport::MakeShape;
using testsupport::boxAt;
using testsupport::circleAt;

// One contact point, written as an expected value in the tables and read back as a result in
// Manifold. dist is the gap along the normal, negative when the shapes overlap: two unit circles 2
// apart give 0, and a circle reaching 0.5 into a face gives -0.5.
struct Point {
    double x, y, dist;
    int32_t hash;
};

struct ContactCase {
    const char* name;
    // Each maker is called with the scene the shape is to live in, so the table can be written
    // before there is a scene, and each case gets shapes of its own.
    Make first, second;
    // Handed to the contact test as its last argument. The shapes themselves stay in the order
    // first, second; only what is written for them turns round.
    bool rev;
    // Expected: touching, the normal, the arbiter's ptype, and the points
    // (by hash; none when apart).
    bool touching;
    double nx, ny;
    // In these cases 0 means the reference face is on the first shape, 1 that it is on the second,
    // and 2 that there is no such face: two circles, or a circle on a corner. The flag rev
    // exchanges 0 and 1 and leaves 2 as it is.
    int32_t ptype;
    std::vector<Point> points;
};

// How far the centre of the circle at (1.3, 1.3) lies from the box's corner (1, 1): the root of
// 0.3 * 0.3 + 0.3 * 0.3, about 0.424. The radius is 0.5, so the corner is about 0.076 inside the
// circle.
const double kDiag = std::sqrt(0.18);

class RI_CollideContactTest : public testsupport::FreshPhysics {
protected:
    NarrowScene scene;
    core::Ref<RI_ColArbiter> arb = core::make<RI_ColArbiter>();

    // The arbiter's points in the order of its list. The pointers are borrowed: the list goes on
    // owning the contacts, so they serve only while arb keeps them.
    std::vector<RI_Contact*> contacts() {
        std::vector<RI_Contact*> all;
        for (RI_Contact* c = arb->contacts->begin(); c; c = c->next.get()) all.push_back(c);
        return all;
    }
    // The first point in the list with this hash, or null if there is none. It returns the contact
    // itself and not a copy, which lets a test ask whether a later collision kept the same object.
    RI_Contact* byHash(int32_t hash) {
        for (RI_Contact* c : contacts())
            if (c->hash == hash) return c;
        return nullptr;
    }
};

TEST_F(RI_CollideContactTest, EachCaseWritesItsManifold) {
    // A point lies halfway between the two surfaces. The circle in the face has its lowest point
    // at y = 0.5 and the face is at y = 1, so py is 0.75 and dist -0.5. The boxes 1.9 apart have
    // faces at 1 and 0.9, hence 0.95 and -0.1. Circles on one centre have no direction between
    // them: the normal is (1, 0) whatever rev says, and dist is minus the sum of the radii, -3.
    // Reversing the boxes also exchanges the hashes of their two points.
    const ContactCase cases[] = {
        {"circles touching", circleAt(1, 0, 0), circleAt(1, 2, 0), false, true, 1, 0, 2, {{1, 0, 0, 0}}},
        {"circles touching, reversed", circleAt(1, 0, 0), circleAt(1, 2, 0), true, true, -1, 0, 2, {{1, 0, 0, 0}}},
        {"circles apart", circleAt(1, 0, 0), circleAt(1, 2.001, 0), false, false, 0, 0, 0, {}},
        {"circles on one centre", circleAt(1, 3, 3), circleAt(2, 3, 3), false, true, 1, 0, 2, {{3, 3, -3, 0}}},
        {"circles on one centre, reversed", circleAt(1, 3, 3), circleAt(2, 3, 3), true, true, 1, 0, 2, {{3, 3, -3, 0}}},
        {"circle into a face", circleAt(1, 0, 1.5), boxAt(2, 2, 0, 0), false, true, 0, -1, 1, {{0, 0.75, -0.5, 0}}},
        {"circle into a face, reversed",
         circleAt(1, 0, 1.5),
         boxAt(2, 2, 0, 0),
         true,
         true,
         0,
         1,
         0,
         {{0, 0.75, -0.5, 0}}},
        {"circle off a face", circleAt(1, 0, 2.01), boxAt(2, 2, 0, 0), false, false, 0, 0, 0, {}},
        {"circle on a corner",
         circleAt(0.5, 1.3, 1.3),
         boxAt(2, 2, 0, 0),
         false,
         true,
         -std::sqrt(0.5),
         -std::sqrt(0.5),
         2,
         {{1.3 - 0.5 * (0.5 + kDiag) / std::sqrt(2.0), 1.3 - 0.5 * (0.5 + kDiag) / std::sqrt(2.0), kDiag - 0.5, 0}}},
        {"circle beside a corner", circleAt(0.5, 1.4, 1.4), boxAt(2, 2, 0, 0), false, false, 0, 0, 0, {}},
        {"boxes overlapping",
         boxAt(2, 2, 0, 0),
         boxAt(2, 2, 0, 1.9),
         false,
         true,
         0,
         1,
         0,
         {{-1, 0.95, -0.1, 0}, {1, 0.95, -0.1, 1}}},
        {"boxes overlapping, reversed",
         boxAt(2, 2, 0, 0),
         boxAt(2, 2, 0, 1.9),
         true,
         true,
         0,
         -1,
         1,
         {{-1, 0.95, -0.1, 1}, {1, 0.95, -0.1, 0}}},
        // Flush faces touch for the overlap test but make no contact.
        {"boxes flush", boxAt(2, 2, 0, 0), boxAt(2, 2, 0, 2), false, false, 0, 0, 0, {}},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        NarrowScene s;
        auto a = core::make<RI_ColArbiter>();
        // Set by hand to a value the checks below look for, which shows that a new contact takes
        // its stamp from the arbiter.
        a->stamp = 7;
        RI_Shape* s1 = c.first(s);
        RI_Shape* s2 = c.second(s);
        ASSERT_EQ(RI_Collide::contactCollide(s1, s2, a.get(), c.rev), c.touching);
        std::vector<RI_Contact*> made;
        // The points are gathered before the case of shapes apart is left, so that such a case is
        // also held to having made no contact at all.
        for (RI_Contact* k = a->contacts->begin(); k; k = k->next.get()) made.push_back(k);
        ASSERT_EQ(made.size(), c.points.size());
        // For shapes apart the normal and ptype in the table are mere fillers and are not
        // compared.
        if (!c.touching) continue;
        EXPECT_NEAR(a->nx, c.nx, 1e-12);
        EXPECT_NEAR(a->ny, c.ny, 1e-12);
        EXPECT_EQ(a->ptype, c.ptype);
        for (const Point& p : c.points) {
            // Points are matched by hash because their order in the list is not part of what is
            // expected. The count was checked above and the hashes within a case differ, so
            // finding each one also rules out duplicates.
            RI_Contact* k = nullptr;
            for (RI_Contact* m : made)
                if (m->hash == p.hash) k = m;
            ASSERT_TRUE(k) << "hash " << p.hash;
            EXPECT_NEAR(k->px, p.x, 1e-12) << "hash " << p.hash;
            EXPECT_NEAR(k->py, p.y, 1e-12) << "hash " << p.hash;
            EXPECT_NEAR(k->dist, p.dist, 1e-12) << "hash " << p.hash;
            EXPECT_EQ(k->stamp, 7);
            EXPECT_TRUE(k->fresh);
            // No point in the table lies above its face: a dist of exactly 0, as for the circles
            // just touching, still counts as a full contact.
            EXPECT_FALSE(k->posOnly);
        }
    }
}

TEST_F(RI_CollideContactTest, ReversingExchangesTheLocalPointsOfAPointContact) {
    RI_Shape* c = scene.circle(0.5, 1.3, 1.3);
    RI_Shape* b = scene.box(2, 2, 0, 0);
    ASSERT_TRUE(RI_Collide::contactCollide(c, b, arb.get(), false));
    const rigid_impl::dynamics::RI_IContact& plain = contacts()[0]->inner;
    // Only the size is checked: a corner contact sets this to 1 or -1, and the sign is left open
    // here.
    EXPECT_EQ(std::abs(arb->ref_vertex_), 1);
    // The corner (1, 1) in the box body's frame, the circle's centre in its.
    EXPECT_NEAR(plain.lr2x, 1, 1e-12);
    EXPECT_NEAR(plain.lr2y, 1, 1e-12);
    EXPECT_EQ(plain.lr1x, 0);
    // A second arbiter, since plain refers into the first one's contact and a further collision
    // there could write over the numbers to be compared.
    auto other = core::make<RI_ColArbiter>();
    ASSERT_TRUE(RI_Collide::contactCollide(c, b, other.get(), true));
    const rigid_impl::dynamics::RI_IContact& reversed = other->contacts->begin()->inner;
    // Compared exactly, without a tolerance: reversing must hand over the same numbers with their
    // places exchanged, not work them out anew with other rounding.
    EXPECT_EQ(reversed.lr1x, plain.lr2x);
    EXPECT_EQ(reversed.lr1y, plain.lr2y);
    EXPECT_EQ(reversed.lr2x, plain.lr1x);
    EXPECT_EQ(reversed.lr2y, plain.lr1y);
}

TEST_F(RI_CollideContactTest, APointAboveTheReferenceFaceIsForPositionOnly) {
    // A tilted box whose low corner dips 0.05 below the ground's top face
    // while its high corner stays above it. The ground's face is the
    // reference in either order: the tilted face separates far less.
    RI_Shape* ground = scene.box(4, 2, 0, 0);
    // Turned by 0.1, the box has its lowest corner cos(0.1) + sin(0.1) below its centre, which
    // puts that corner at y = 0.95 against the ground's top at 1. The other end of the lower side
    // is 2 * sin(0.1) higher, at about 1.15. Both ends lie well within the ground's width, so
    // neither is moved by clipping.
    RI_Shape* tilted = scene.box(2, 2, 0, 0.95 + std::cos(0.1) + std::sin(0.1), 0.1);
    for (bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst);
        auto a = core::make<RI_ColArbiter>();
        ASSERT_TRUE(
            RI_Collide::contactCollide(groundFirst ? ground : tilted, groundFirst ? tilted : ground, a.get(), false));
        EXPECT_EQ(a->ptype, groundFirst ? 0 : 1);
        EXPECT_NEAR(a->ny, groundFirst ? 1 : -1, 1e-12) << "from the first shape to the second";
        std::vector<RI_Contact*> made;
        for (RI_Contact* k = a->contacts->begin(); k; k = k->next.get()) made.push_back(k);
        ASSERT_EQ(made.size(), 2u);
        double least = 1;
        int above = 0;
        for (RI_Contact* k : made) {
            // The rule for every point: one with a gap left is marked for position only, one at or
            // below the face is not. Here the gaps are about 0.15 and -0.05, so one point falls on
            // each side of it.
            EXPECT_EQ(k->posOnly, k->dist > 0);
            above += k->dist > 0;
            least = std::min(least, k->dist);
        }
        EXPECT_EQ(above, 1);
        EXPECT_NEAR(least, -0.05, 1e-12);
    }
}

TEST_F(RI_CollideContactTest, ATrianglesCornerInABoxFaceIsTheDeepPointInEitherOrder) {
    // A triangle (not four sides, unlike every box above) pointing down with
    // its corner 0.1 into the box's top face; its sloping sides separate far
    // less, so the box's face is the reference and a sloping side is clipped
    // to it, its upper end 0.9 above the face.
    RI_Shape* box = scene.box(2, 2, 0, 0);
    // Placed at y = 1.4, the triangle has its corner at 0.9 and its upper side at 1.9. Halfway to
    // the box's face at y = 1 these give the heights expected below, 0.95 and 1.45.
    RI_Shape* triangle = scene.polygon({{-0.5, 0.5}, {0.5, 0.5}, {0, -0.5}}, 0, 1.4);
    for (bool boxFirst : {true, false}) {
        SCOPED_TRACE(boxFirst);
        auto a = core::make<RI_ColArbiter>();
        ASSERT_TRUE(RI_Collide::contactCollide(boxFirst ? box : triangle, boxFirst ? triangle : box, a.get(), false));
        EXPECT_EQ(a->ptype, boxFirst ? 0 : 1);
        EXPECT_NEAR(a->nx, 0, 1e-12);
        EXPECT_NEAR(a->ny, boxFirst ? 1 : -1, 1e-12);
        std::vector<RI_Contact*> made;
        for (RI_Contact* k = a->contacts->begin(); k; k = k->next.get()) made.push_back(k);
        ASSERT_EQ(made.size(), 2u);
        // The two points are told apart by depth, so nothing here rests on the order in which they
        // were made.
        RI_Contact* deep = made[0]->dist < made[1]->dist ? made[0] : made[1];
        RI_Contact* high = deep == made[0] ? made[1] : made[0];
        EXPECT_NEAR(deep->px, 0, 1e-12);
        EXPECT_NEAR(deep->py, 0.95, 1e-12);
        EXPECT_NEAR(deep->dist, -0.1, 1e-12);
        EXPECT_FALSE(deep->posOnly);
        // The triangle is symmetric, so either sloping side may be the one clipped; the upper end
        // is then at x = 0.5 or at -0.5, and both are accepted.
        EXPECT_NEAR(std::abs(high->px), 0.5, 1e-12);
        EXPECT_NEAR(high->py, 1.45, 1e-12);
        EXPECT_NEAR(high->dist, 0.9, 1e-12);
        EXPECT_TRUE(high->posOnly);
    }
}

TEST_F(RI_CollideContactTest, PointsAreRenewedByTheirIds) {
    RI_Shape* lower = scene.box(2, 2, 0, 0);
    RI_Shape* upper = scene.box(2, 2, 0, 1.9);
    arb->stamp = 1;
    ASSERT_TRUE(RI_Collide::contactCollide(lower, upper, arb.get(), false));
    RI_Contact* first = byHash(0);
    ASSERT_TRUE(first);
    // No solver runs here, so the impulse is put in by hand. It is a value the contact test would
    // not come to by itself, and finding it again shows that the point was renewed and not made
    // afresh.
    first->inner.jnAcc = 2.5;
    arb->jrAcc = 1;
    arb->stamp = 2;
    ASSERT_TRUE(RI_Collide::contactCollide(lower, upper, arb.get(), false));
    // Still two: a point whose id is found again is updated in place, not added beside the old
    // one.
    EXPECT_EQ(contacts().size(), 2u);
    EXPECT_EQ(byHash(0), first);
    EXPECT_FALSE(first->fresh);
    EXPECT_EQ(first->stamp, 2);
    EXPECT_EQ(first->inner.jnAcc, 2.5) << "the impulse carries over";
    EXPECT_EQ(arb->jrAcc, 1);
    // Apart: nothing is touched, the old points keep their stamp.
    RI_Shape* away = scene.box(2, 2, 0, 5);
    // The stamp moves on although the shapes are apart. The old points then differ from the
    // arbiter by their stamp alone, 2 against 3, which marks them as not renewed in this step.
    arb->stamp = 3;
    EXPECT_FALSE(RI_Collide::contactCollide(lower, away, arb.get(), false));
    EXPECT_EQ(first->stamp, 2);
}

// What a contact test wrote: whether the shapes touch, the normal and the
// points in the order made.
struct Manifold {
    bool touching;
    double nx, ny;
    std::vector<Point> points;
};

// Tests the pair with an arbiter of its own, so no point can be renewed from an earlier call, and
// copies the numbers out because the arbiter goes away on return.
Manifold collide(RI_Shape* a, RI_Shape* b, bool rev) {
    auto arb = core::make<RI_ColArbiter>();
    // The values in braces are evaluated from left to right, so the contact test has run before
    // the normal is read. Moving it behind nx or ny would read the arbiter before anything was
    // written.
    Manifold m{RI_Collide::contactCollide(a, b, arb.get(), rev), arb->nx, arb->ny, {}};
    for (RI_Contact* c = arb->contacts->begin(); c; c = c->next.get())
        m.points.push_back({c->px, c->py, c->dist, c->hash});
    return m;
}

TEST_F(RI_CollideContactTest, ABoxWhoseVerticesChangedIsTestedAsAPolygonMadeWithThem) {
    // A 2 x 2 box reaching 0.1 into a box above it, changed after a first
    // test, against a polygon made with the changed vertices at its place;
    // its list of records for the box test follows its rings.
    using Change = std::function<void(rigid::geom::Vec2List&)>;
    struct Case {
        const char* name;
        Change change;
        testsupport::Points after;
    };
    // The box starts as (-1, -1), (1, -1), (1, 1), (-1, 1), so pop takes the upper left vertex and
    // indices 2 and 3 are the top. The box above has its lower side at y = 0.9: a top at 1 or 0.95
    // still touches it, while one at 0.5 or 0.85 does not, so the cases cover both answers.
    const Case cases[] = {
        {"a vertex popped: a triangle", [](rigid::geom::Vec2List& v) { v.pop(); }, {{-1, -1}, {1, -1}, {1, 1}}},
        {"two vertices popped and one pushed: a lower triangle",
         [](rigid::geom::Vec2List& v) {
             v.pop();
             v.pop();
             v.push(rigid::geom::Vec2::get(0, 0.5));
         },
         {{-1, -1}, {1, -1}, {0, 0.5}}},
        {"the top replaced: a lower box",
         [](rigid::geom::Vec2List& v) {
             v.pop();
             v.pop();
             v.push(rigid::geom::Vec2::get(1, 0.95));
             v.push(rigid::geom::Vec2::get(-1, 0.95));
         },
         {{-1, -1}, {1, -1}, {1, 0.95}, {-1, 0.95}}},
        {"the first vertex moved to the end",
         [](rigid::geom::Vec2List& v) {
             v.shift();
             v.push(rigid::geom::Vec2::get(-1, -1));
         },
         {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}},
        {"the top vertices lowered in place",
         [](rigid::geom::Vec2List& v) {
             // The list keeps its length and its vertices; only coordinates change, unlike the
             // cases that push and pop.
             v.at(2)->set_y(0.85);
             v.at(3)->set_y(0.85);
         },
         {{-1, -1}, {1, -1}, {1, 0.85}, {-1, 0.85}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NarrowScene local;
        RI_Shape* upper = local.box(2, 2, 0, 1.9);
        const core::Ref<rigid::shape::Polygon> box = testsupport::boxPolygon(2, 2);
        RI_Shape* changed = local.place(box, 0, 0);
        // This collision before the change matters: the shape's derived data have been used once,
        // so anything left over from the old vertices would show in the results below.
        ASSERT_TRUE(collide(changed, upper, false).touching);
        c.change(*box->get_localVerts());
        NarrowScene::refresh(changed);
        // The box test's list of records is the rings' when it is kept.
        const rigid_impl::shape::RI_Polygon& p = *changed->polygon;
        // quadVerts[0] serves as the flag for the whole listing: set for a polygon of four edges,
        // null for any other. A box that became a triangle must therefore have lost it.
        EXPECT_EQ(p.quadVerts[0] != nullptr, p.edgeCnt == 4);
        if (p.quadVerts[0]) {
            const rigid_impl::geom::RI_Vec2* v = p.gverts->next.get();
            const rigid_impl::geom::RI_Vec2* l = p.lverts->next.get();
            const auto* node = p.edges->head;
            // The world ring, the local ring and the edge list are walked in step. Addresses are
            // compared, not coordinates: the records must be the very nodes of the rings, in the
            // same order and from the same start.
            for (int i = 0; i < 4; ++i, v = v->next.get(), l = l->next.get(), node = node->next) {
                EXPECT_EQ(p.quadVerts[i], v);
                EXPECT_EQ(p.quadLocal[i], l);
                EXPECT_EQ(p.quadEdges[i], node->elt.get());
            }
        }
        // The pair is asked both ways: the changed shape first and plain, then second and
        // reversed.
        const Manifold gotEither[] = {collide(changed, upper, false), collide(upper, changed, true)};
        RI_Shape* made = local.polygon(c.after, 0, 0);
        for (bool changedFirst : {true, false}) {
            SCOPED_TRACE(changedFirst);
            const Manifold& got = gotEither[changedFirst ? 0 : 1];
            const Manifold want = changedFirst ? collide(made, upper, false) : collide(upper, made, true);
            ASSERT_EQ(got.touching, want.touching);
            if (!want.touching) continue;
            // Exact equality, since both polygons have the same vertices at the same place and
            // should go through the same arithmetic. The points are compared by position in the
            // list too, so their order must agree.
            EXPECT_EQ(got.nx, want.nx);
            EXPECT_EQ(got.ny, want.ny);
            ASSERT_EQ(got.points.size(), want.points.size());
            for (size_t i = 0; i < want.points.size(); ++i) {
                EXPECT_EQ(got.points[i].x, want.points[i].x);
                EXPECT_EQ(got.points[i].y, want.points[i].y);
                EXPECT_EQ(got.points[i].dist, want.points[i].dist);
                EXPECT_EQ(got.points[i].hash, want.points[i].hash);
            }
        }
    }
}

TEST_F(RI_CollideContactTest, TwoListedBoxesMakeTheManifoldOfTheRingWalk) {
    // Boxes of random sizes and angles at random offsets around touching,
    // each pair tested through the boxes' listed records and again through
    // their rings (the listing taken off one box or both): every number the
    // arbiter takes must be the same, the edges it holds too.
    struct Full {
        bool touching;
        double nx, ny, lnormx, lnormy, lproj;
        int32_t ptype;
        bool rev;
        // The edges are held by address and belong to the boxes, which outlive the arbiter in the
        // scene. Both ways of testing use the same two boxes, so the same edge means the same
        // pointer.
        const rigid_impl::shape::RI_Edge* edge1;
        const rigid_impl::shape::RI_Edge* edge2;
        std::vector<double> numbers;
    };
    const auto test = [](RI_Shape* a, RI_Shape* b, bool rev) {
        auto arb = core::make<RI_ColArbiter>();
        // As in collide, the contact test stands first in the braces so that it has run before the
        // arbiter's fields are read.
        Full f{RI_Collide::contactCollide(a, b, arb.get(), rev),
               arb->nx,
               arb->ny,
               arb->lnormx,
               arb->lnormy,
               arb->lproj,
               arb->ptype,
               arb->rev,
               arb->ref_edge1_.get(),
               arb->ref_edge2_.get(),
               {}};
        // Seven numbers for each point go into one list, so a single comparison covers values,
        // order and the number of points. The hash is a 32-bit integer, which a double holds
        // exactly.
        for (RI_Contact* c = arb->contacts->begin(); c; c = c->next.get())
            f.numbers.insert(f.numbers.end(), {c->px, c->py, c->dist, static_cast<double>(c->hash), c->inner.lr1x,
                                               c->inner.lr1y, static_cast<double>(c->posOnly)});
        return f;
    };
    std::mt19937 random(5);
    auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    int touching = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const double w1 = uniform(0.5, 3), h1 = uniform(0.5, 3), w2 = uniform(0.5, 3), h2 = uniform(0.5, 3);
        const double angle = uniform(-3.2, 3.2);
        // Half of each diagonal added up is the farthest apart two centres can be with the boxes
        // still touching. For two 2 x 2 boxes that is about 2.83, so reach runs from about 0.85,
        // deep inside, to about 3.11, surely apart.
        const double reach = uniform(0.3, 1.1) * (std::hypot(w1, h1) + std::hypot(w2, h2)) / 2;
        RI_Shape* a = scene.box(w1, h1, uniform(-5, 5), uniform(-5, 5), uniform(-3.2, 3.2));
        // A right angle now and then: faces parallel to the other's.
        const double turn = trial % 4 == 0 ? 1.5707963267948966 : uniform(-3.2, 3.2);
        RI_Shape* b =
            scene.box(w2, h2, a->worldCOMx + reach * std::cos(angle), a->worldCOMy + reach * std::sin(angle), turn);
        rigid_impl::shape::RI_Polygon& pa = *a->polygon;
        rigid_impl::shape::RI_Polygon& pb = *b->polygon;
        // Without this, a box that had no listing would be tested by its rings both times, and the
        // comparison would hold while showing nothing.
        ASSERT_TRUE(pa.quadVerts[0] && pb.quadVerts[0]);
        for (const bool rev : {false, true}) {
            const Full listed = test(a, b, rev);
            touching += listed.touching;
            rigid_impl::geom::RI_Vec2* const firstA = pa.quadVerts[0];
            rigid_impl::geom::RI_Vec2* const firstB = pb.quadVerts[0];
            // 1 takes the listing off the first box only, 3 off both.
            for (const int unlisted : {1, 3}) {
                SCOPED_TRACE(unlisted);
                pa.quadVerts[0] = nullptr;
                if (unlisted == 3) pb.quadVerts[0] = nullptr;
                const Full walked = test(a, b, rev);
                // Put back at once, before any check can leave the test: the next round and the
                // other value of rev use the same boxes and need them listed again.
                pa.quadVerts[0] = firstA;
                pb.quadVerts[0] = firstB;
                ASSERT_EQ(listed.touching, walked.touching);
                if (!listed.touching) continue;
                EXPECT_EQ(listed.nx, walked.nx);
                EXPECT_EQ(listed.ny, walked.ny);
                EXPECT_EQ(listed.lnormx, walked.lnormx);
                EXPECT_EQ(listed.lnormy, walked.lnormy);
                EXPECT_EQ(listed.lproj, walked.lproj);
                EXPECT_EQ(listed.ptype, walked.ptype);
                EXPECT_EQ(listed.rev, walked.rev);
                EXPECT_EQ(listed.edge1, walked.edge1);
                EXPECT_EQ(listed.edge2, walked.edge2);
                EXPECT_EQ(listed.numbers, walked.numbers);
            }
        }
    }
    // The count takes in both values of rev, so it can reach 400. The two bounds ask for more than
    // 50 results of each kind, touching and apart.
    EXPECT_GT(touching, 50);
    EXPECT_LT(touching, 350);
}

TEST_F(RI_CollideContactTest, TwoCirclesApartAreToldAsTheContactTestTellsThem) {
    // Circles of random radii at random offsets around the sum of their
    // radii, at it now and then (rounding puts those on either side), in
    // either order.
    std::mt19937 random(11);
    auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    int apart = 0;
    int touching = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        const double ra = uniform(0.1, 2);
        const double rb = uniform(0.1, 2);
        const double angle = uniform(-3.2, 3.2);
        // Every tenth pair is set at the sum of the radii itself. The others lie between half and
        // one and a half times that: from 1 to 3 for two unit circles.
        const double reach = trial % 10 == 0 ? ra + rb : (ra + rb) * uniform(0.5, 1.5);
        RI_Shape* a = scene.circle(ra, uniform(-5, 5), uniform(-5, 5));
        RI_Shape* b = scene.circle(rb, a->worldCOMx + reach * std::cos(angle), a->worldCOMy + reach * std::sin(angle));
        for (const bool swapped : {false, true}) {
            RI_Shape* first = swapped ? b : a;
            RI_Shape* second = swapped ? a : b;
            auto fresh = core::make<RI_ColArbiter>();
            const bool contact = RI_Collide::contactCollide(first, second, fresh.get(), swapped);
            // The quick test must be the exact opposite of the contact test, with no tolerance.
            // For the pairs set at the sum of the radii rounding decides the answer, and both have
            // to come down on the same side.
            EXPECT_EQ(RI_Collide::circlesApart(first, second), !contact) << "swapped " << swapped;
            apart += !contact;
            touching += contact;
        }
    }
    // Both answers must have occurred, or the agreement above would have been checked for one of
    // them only.
    EXPECT_GT(apart, 0);
    EXPECT_GT(touching, 0);
}

}  // namespace ri_collide_contact_test
