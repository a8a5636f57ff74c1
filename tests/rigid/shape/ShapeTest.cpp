/*
 * Checks circles and polygons through their public interface: default values, refused input,
 * transforms, containment, and moving between bodies. Polygons are also built from arrays and
 * vertex lists, to show which vectors are copied and which are used up. Weak vectors passed to a
 * shape are consumed by the call, and some tests look in the vector pool to confirm it. A refused
 * value must leave the shape as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/EdgeList.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/shape/ShapeType.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace shape_test {

using rigid::geom::Vec2;
using rigid::shape::Circle;
using rigid::shape::Polygon;

class ShapeTest : public testsupport::FreshPhysics {};

TEST_F(ShapeTest, ACircleWithDefaults) {
    auto c = core::make<Circle>(10.0);
    // The number 0 requires this circle to be the first shape numbered, so shapes made by other
    // tests must not count here.
    EXPECT_EQ(c->toString(), "Circle#0");
    EXPECT_TRUE(c->isCircle());
    EXPECT_EQ(c->get_castCircle(), c);
    EXPECT_FALSE(c->get_castPolygon());
    EXPECT_FALSE(c->get_castBody());
    EXPECT_EQ(c->get_type(), rigid::shape::ShapeType::get_CIRCLE());
    EXPECT_DOUBLE_EQ(c->get_area(), 100 * 3.141592653589793);
    // For a circle centred on the origin this is half the squared radius, 100 / 2 = 50, with no
    // mass factored in.
    EXPECT_EQ(c->get_inertia(), 50);
    EXPECT_EQ(c->get_localCOM()->get_x(), 0);
    EXPECT_EQ(c->ri_inner->filter->collisionGroup, 1);
    // As a bit mask, -1 has all its bits set, so by default no collision group is masked out.
    EXPECT_EQ(c->ri_inner->filter->collisionMask, -1);
    ASSERT_EQ(c->get_cbTypes()->get_length(), 1);
    EXPECT_EQ(c->get_cbTypes()->at(0), rigid::callbacks::CbType::get_ANY_SHAPE());
}

TEST_F(ShapeTest, ACircleTakesAWeakCentreAndRefusesANonFiniteRadius) {
    auto centre = Vec2::weak(1, 2);
    auto c = core::make<Circle>(1.0, centre);
    // The centre is back in the pool once the constructor has read it, so the circle must hold its
    // own copy of (1, 2).
    EXPECT_TRUE(rigid_impl::util::RI_PubPool::poolVec2.holds(centre.get()));
    EXPECT_EQ(c->get_localCOM()->get_y(), 2);
    EXPECT_THROW(core::make<Circle>(std::nan("")), core::Error);
    EXPECT_THROW(c->set_radius(std::numeric_limits<double>::infinity()), core::Error);
    EXPECT_EQ(c->get_radius(), 1);
}

// A negative radius would turn the circle's box inside out (the broadphase's
// grid cells and tree assume min <= max): refused like the other values a
// circle cannot have, and 0 is still a radius.
TEST_F(ShapeTest, ACircleRefusesANegativeRadius) {
    EXPECT_THROW(core::make<Circle>(-10), core::Error);
    // The negative number closest to zero is refused as well, so the limit is exactly zero, with
    // no tolerance.
    EXPECT_THROW(core::make<Circle>(-std::numeric_limits<double>::denorm_min()), core::Error);
    auto c = core::make<Circle>(3.0);
    EXPECT_THROW(c->set_radius(-0.5), core::Error);
    EXPECT_EQ(c->get_radius(), 3);
    EXPECT_EQ(c->set_radius(0), 0);
    // Negative zero is not less than zero, so it passes as a radius. The comparison treats both
    // zeros as equal and does not tell which one is stored.
    EXPECT_EQ(c->set_radius(-0.0), 0);
}

TEST_F(ShapeTest, CirclesTakeOnlyUniformScalesAndConformalMatrices) {
    auto c = core::make<Circle>(1.0);
    // Unequal factors would make an ellipse, so the call leaves the radius at 1 without an error.
    // For (-2, 2) only the sizes have to match, and the radius becomes 2.
    c->scale(2, 3);
    EXPECT_EQ(c->get_radius(), 1);
    c->scale(-2, 2);
    EXPECT_EQ(c->get_radius(), 2);
    c->transform(rigid::geom::Mat23::scale(1, 2));
    EXPECT_EQ(c->get_radius(), 2);
    // A rotation keeps lengths, so it is accepted, and the radius stays 2 up to rounding.
    c->transform(rigid::geom::Mat23::rotation(0.5));
    EXPECT_DOUBLE_EQ(c->get_radius(), 2);
}

TEST_F(ShapeTest, WholeTurnsAndZeroTranslationsChangeNothing) {
    auto p = testsupport::boxPolygon(2, 2);
    // Bring the polygon's local data up to date first, so that a flag found set below would have
    // to come from the calls in between.
    p->ri_inner_zn->validate_laxi();
    p->rotate(0);
    // The sine of this rounded angle is not exactly zero, so really turning the vertices would
    // shift them slightly and mark the polygon as changed.
    p->rotate(2 * 3.141592653589793);
    auto zero = Vec2::weak(0, 0);
    p->translate(zero);
    // The weak vector is used up even though a zero translation does nothing.
    EXPECT_FALSE(zero->ri_inner);
    EXPECT_FALSE(p->ri_inner_zn->zip_lverts || p->ri_inner_zn->zip_laxi);
    // An angle that is not a number is refused before any vertex turns.
    EXPECT_THROW(p->rotate(std::nan("")), core::Error);
    EXPECT_EQ(p->get_localVerts()->at(0)->get_x(), -1);
}

TEST_F(ShapeTest, WorldCentreOfAShapeOnNoBodyIsZeroAndWritesAreLost) {
    // The local centre is (3, 4), so the zeros read below show that the world centre does not fall
    // back to the local one.
    auto c = core::make<Circle>(1.0, Vec2::weak(3, 4));
    auto world = c->get_worldCOM();
    EXPECT_EQ(world->get_x(), 0);
    world->set_x(5);
    EXPECT_EQ(world->get_x(), 0);
}

TEST_F(ShapeTest, ContainsOnACircle) {
    auto c = core::make<Circle>(1.0);
    // Points are given in world coordinates, so each shape is put on a body before it is asked.
    auto body = testsupport::bodyWith(c);
    EXPECT_TRUE(c->contains(Vec2::weak(0.5, 0)));
    // A point exactly on the rim is outside a circle, whereas a polygon counts its border as
    // inside.
    EXPECT_FALSE(c->contains(Vec2::weak(1, 0)));
    auto p = testsupport::boxPolygon(2, 2);
    // On a body at (5, 0) the box covers x from 4 to 6 and y from -1 to 1, so (6, 1) is its corner
    // and (6.5, 0) lies outside.
    auto other = testsupport::bodyWith(p, 5, 0);
    EXPECT_TRUE(p->contains(Vec2::weak(6, 1)));  // on an edge
    EXPECT_FALSE(p->contains(Vec2::weak(6.5, 0)));
}

TEST_F(ShapeTest, SettingTheBodyMovesTheShape) {
    auto c = core::make<Circle>(1.0);
    auto a = core::make<rigid::phys::Body>();
    auto b = core::make<rigid::phys::Body>();
    c->set_body(a);
    EXPECT_EQ(c->get_body(), a);
    // Setting the body it already has must not list the shape a second time.
    c->set_body(a);
    EXPECT_EQ(a->get_shapes()->get_length(), 1);
    // Moving to another body also takes the shape off the first one; a shape is never left on two
    // bodies.
    c->set_body(b);
    EXPECT_EQ(a->get_shapes()->get_length(), 0);
    EXPECT_EQ(b->get_shapes()->get_length(), 1);
    c->set_body(nullptr);
    EXPECT_FALSE(c->get_body());
    EXPECT_EQ(b->get_shapes()->get_length(), 0);
}

TEST_F(ShapeTest, NullRecordsAreRefused) {
    auto c = core::make<Circle>(1.0);
    EXPECT_THROW(c->set_material(nullptr), core::Error);
    EXPECT_THROW(c->set_filter(nullptr), core::Error);
    // A new shape has no fluid record, yet it cannot be put back to that state by passing null.
    EXPECT_THROW(c->set_fluidProperties(nullptr), core::Error);
    EXPECT_THROW(c->translate(nullptr), core::Error);
    EXPECT_THROW(c->contains(nullptr), core::Error);
    EXPECT_THROW(c->transform(nullptr), core::Error);
}

TEST_F(ShapeTest, PolygonHelpers) {
    auto box = Polygon::box(4, 2);
    ASSERT_EQ(box->length(), 4);
    EXPECT_EQ(box->get(0).as<Vec2>()->get_x(), -2);
    EXPECT_EQ(box->get(2).as<Vec2>()->get_y(), 1);
    // The arguments are a corner and a size, so the opposite corner is (10 + 30, 20 + 40) = (40,
    // 60).
    auto rect = Polygon::rect(10, 20, 30, 40);
    EXPECT_EQ(rect->get(2).as<Vec2>()->get_x(), 40);
    EXPECT_EQ(rect->get(2).as<Vec2>()->get_y(), 60);
    // Four points lie 90 degrees apart, starting on the x axis, so the second is (0, 1) up to
    // rounding.
    auto square = Polygon::regular(1, 1, 4);
    EXPECT_NEAR(square->get(1).as<Vec2>()->get_x(), 0, 1e-15);
    EXPECT_NEAR(square->get(1).as<Vec2>()->get_y(), 1, 1e-15);
    // A count of zero or less gives an empty array and not an error.
    EXPECT_EQ(Polygon::regular(1, 1, 0)->length(), 0);
    EXPECT_EQ(Polygon::regular(1, 1, -3)->length(), 0);
    // The last argument turns the starting point, so the first vertex lies at 45 degrees.
    auto shifted = Polygon::regular(1, 1, 4, 3.141592653589793 / 4);
    EXPECT_DOUBLE_EQ(shifted->get(0).as<Vec2>()->get_x(), std::cos(3.141592653589793 / 4));

    auto p = core::make<Polygon>(core::Value(box));
    EXPECT_EQ(p->get_area(), 8);
    EXPECT_EQ(p->get_edges()->get_length(), 4);
    EXPECT_EQ(p->validity()->toString(), "VALID");
    EXPECT_EQ(box->length(), 4);  // not weak: the array is left as it was
}

TEST_F(ShapeTest, APolygonFromWeakVectorsEmptiesTheArray) {
    auto box = Polygon::box(4, 2, true);
    std::vector<core::Ref<Vec2>> lent;
    // Keep references before the polygon is built: the constructor empties the array, and the pool
    // check below needs the vectors themselves.
    for (int i = 0; i < 4; ++i) lent.push_back(box->get(i).as<Vec2>());
    auto p = core::make<Polygon>(core::Value(box));
    EXPECT_EQ(box->length(), 0);
    for (const auto& v : lent) EXPECT_TRUE(rigid_impl::util::RI_PubPool::poolVec2.holds(v.get()));
    EXPECT_EQ(p->get_localVerts()->get_length(), 4);
}

TEST_F(ShapeTest, APolygonCopiesItsVertices) {
    auto array = testsupport::pointArray({{0, 0}, {1, 0}, {0, 1}});
    auto p = core::make<Polygon>(core::Value(array));
    array->get(0).as<Vec2>()->set_x(9);
    EXPECT_EQ(p->get_localVerts()->at(0)->get_x(), 0);
    // A vertex list is accepted too, and its points are copied, because a vertex cannot belong to
    // two polygons.
    auto fromList = core::make<Polygon>(core::Value(p->get_localVerts()));
    EXPECT_EQ(fromList->get_localVerts()->get_length(), 3);
    EXPECT_NE(fromList->get_localVerts()->at(0), p->get_localVerts()->at(0));
    // A value that is no source of vertices gives an empty polygon, but an array holding something
    // other than a vector throws.
    auto nothing = core::make<Polygon>(core::Value(3));
    EXPECT_EQ(nothing->get_localVerts()->get_length(), 0);
    auto bad = core::make<core::Array>();
    bad->push(core::Value(1));
    EXPECT_THROW(core::make<Polygon>(core::Value(bad)), core::Error);
}

TEST_F(ShapeTest, VerticesGivenInEitherOrderKeepTheirOrderAndAPositiveArea) {
    auto p = testsupport::polygonOf({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_EQ(p->get_area(), 1);
    // The signed area in this order is -1 and is reported as 1, while the list still shows the
    // vertices in the order given.
    auto verts = p->get_localVerts();
    const double xs[] = {0, 0, 1, 1};
    const double ys[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(verts->at(i)->get_x(), xs[i]);
        EXPECT_EQ(verts->at(i)->get_y(), ys[i]);
    }
}

TEST_F(ShapeTest, AVertexOfOnePolygonCannotJoinAnotherRing) {
    auto p = testsupport::boxPolygon(1, 1);
    auto q = testsupport::boxPolygon(1, 1);
    auto vertex = p->get_localVerts()->at(0);
    EXPECT_THROW(q->get_localVerts()->push(vertex), core::Error);
    // A vertex in use cannot be disposed of either, since the polygon's ring still depends on it.
    EXPECT_THROW(vertex->dispose(), core::Error);
    EXPECT_EQ(q->get_localVerts()->get_length(), 4);
}

}  // namespace shape_test
