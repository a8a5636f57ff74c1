// What circles and polygons share through the shape base: staleness passed to
// the body, recomputation only when stale, shared records and their shape
// lists, and copies.
#include <gtest/gtest.h>

#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/dynamics/InteractionGroup.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Recomputes.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_shape_test {

using rigid::phys::Material;
using rigid_impl::util::RI_Recomputes;

// A circle of radius 1 and a centred 2 by 2 box both reach 1 to each side, so the same expected
// box coordinates serve both kinds.
struct CircleKind {
    static core::Ref<rigid::shape::Shape> make() { return core::make<rigid::shape::Circle>(1.0); }
};
struct PolygonKind {
    static core::Ref<rigid::shape::Shape> make() { return testsupport::boxPolygon(2, 2); }
};

template <class Kind>
class RI_ShapeTest : public testsupport::FreshPhysics {
protected:
    // Members are initialised before this body runs, so the reset also discards any recomputation
    // counted while the shape was being built.
    RI_ShapeTest() { RI_Recomputes::reset(); }
    core::Ref<rigid::shape::Shape> shape = Kind::make();
    // Refers into the object owned by the member above, so it must stay declared after it.
    rigid_impl::shape::RI_Shape& s = *shape->ri_inner;
};

using Kinds = ::testing::Types<CircleKind, PolygonKind>;
TYPED_TEST_SUITE(RI_ShapeTest, Kinds);

TYPED_TEST(RI_ShapeTest, WorldDataWaitForABody) {
    // The fixture's base depends on the type parameter, so its members are reached through this.
    auto& s = this->s;
    // The starting flag is recorded instead of assumed, since the point is only that validating
    // without a body leaves it as it was.
    const bool stale = s.zip_aabb;
    s.validate_aabb();
    s.validate_worldCOM();
    EXPECT_EQ(RI_Recomputes::shapeAABB + RI_Recomputes::shapeWorldCOM, 0);
    EXPECT_EQ(s.zip_aabb, stale);
    EXPECT_EQ(s.aabb->minx, 0);
    EXPECT_EQ(s.aabb->maxx, 0);

    auto body = testsupport::bodyWith(this->shape, 5, 0);
    // Joining a body supplies a pose, so the world data have to be marked stale at this point.
    EXPECT_TRUE(s.zip_aabb);
    EXPECT_TRUE(s.zip_worldCOM);
    s.validate_aabb();
    EXPECT_EQ(RI_Recomputes::shapeAABB, 1);
    EXPECT_DOUBLE_EQ(s.aabb->minx, 4);
    EXPECT_DOUBLE_EQ(s.aabb->maxx, 6);
    // A second call finds a clear flag and must not add to the counter.
    s.validate_aabb();
    EXPECT_EQ(RI_Recomputes::shapeAABB, 1);
}

TYPED_TEST(RI_ShapeTest, EachQuantityIsRecomputedOncePerChange) {
    auto& s = this->s;
    auto body = testsupport::bodyWith(this->shape);
    // Only the first round should do any work. Some quantities rely on others, so the counters
    // also show that no validation repeats one already done.
    for (int i = 0; i < 3; ++i) {
        s.validate_area_inertia();
        s.validate_angDrag();
        s.validate_sweepRadius();
        s.validate_worldCOM();
        s.validate_aabb();
    }
    EXPECT_EQ(RI_Recomputes::shapeAreaInertia, 1);
    EXPECT_EQ(RI_Recomputes::shapeAngDrag, 1);
    EXPECT_EQ(RI_Recomputes::shapeSweepRadius, 1);
    EXPECT_EQ(RI_Recomputes::shapeWorldCOM, 1);
    EXPECT_EQ(RI_Recomputes::shapeAABB, 1);

    // Moving the body reaches the shape's world data only.
    body->set_position(rigid::geom::Vec2::weak(1, 1));
    // Area, drag and sweep are held in body coordinates, so a new position cannot affect them.
    EXPECT_FALSE(s.zip_area_inertia || s.zip_angDrag || s.zip_sweepRadius);
    EXPECT_TRUE(s.zip_worldCOM && s.zip_aabb);
    s.validate_area_inertia();
    s.validate_aabb();
    EXPECT_EQ(RI_Recomputes::shapeAreaInertia, 1);
    EXPECT_EQ(RI_Recomputes::shapeAABB, 2);
}

TYPED_TEST(RI_ShapeTest, AGeometryChangeReachesTheShapeAndItsBodyButNoOtherShape) {
    auto& s = this->s;
    auto other = TypeParam::make();
    auto body = testsupport::bodyWith(this->shape);
    body->get_shapes()->add(other);
    rigid_impl::phys::RI_Body& b = *body->ri_inner;
    // Every flag checked later is cleared first, for the body and for the other shape, so that a
    // set flag can only come from the translation.
    b.validate_mass();
    b.validate_inertia();
    b.validate_localCOM();
    b.validate_aabb();
    other->ri_inner->validate_area_inertia();
    this->shape->translate(rigid::geom::Vec2::weak(1, 0));
    EXPECT_TRUE(s.zip_area_inertia && s.zip_localCOM && s.zip_aabb);
    EXPECT_TRUE(b.zip_mass && b.zip_inertia && b.zip_localCOM && b.zip_worldCOM && b.zip_aabb);
    EXPECT_FALSE(other->ri_inner->zip_area_inertia);
}

TYPED_TEST(RI_ShapeTest, AFrictionChangeIsNoticedByTheDragWithoutAFlag) {
    auto& s = this->s;
    auto material = core::make<Material>();
    this->shape->set_material(material);
    s.validate_angDrag();
    const double before = s.angDrag;
    material->set_dynamicFriction(3);  // the shape is in no space: no flag reaches it
    EXPECT_FALSE(s.zip_angDrag);
    // The flag is still clear, so the recomputation must come from noticing that the friction
    // differs from the one last used. The count of 2 is the first validation plus this one.
    s.validate_angDrag();
    EXPECT_EQ(RI_Recomputes::shapeAngDrag, 2);
    EXPECT_NE(s.angDrag, before);
}

TYPED_TEST(RI_ShapeTest, ADensityChangeInASpaceMakesTheBodyRecomputeItsMassOnly) {
    testsupport::FakeWorld world;
    auto& s = this->s;
    auto material = core::make<Material>();
    this->shape->set_material(material);
    auto body = testsupport::bodyWith(this->shape);
    rigid_impl::phys::RI_Body& b = *body->ri_inner;
    // The shape is put into the space by hand: the body's space pointer is set first, then the
    // shape registers with its shared records. Without that registration a change to the material
    // would not reach it.
    b.space = world.space();
    s.addedToSpace();
    auto arbiter = core::make<rigid_impl::dynamics::RI_Arbiter>();
    // The body's list takes a plain pointer, while the local reference keeps the arbiter alive
    // until the list is cleared below.
    b.arbiters->add(arbiter.get());
    b.validate_mass();
    s.validate_area_inertia();
    const int wakes = world.wakesOf(&b);

    material->set_density(2);
    // Area and inertia per unit mass do not depend on density, so they stay valid; the body's
    // totals do depend on it and are marked stale.
    EXPECT_FALSE(s.zip_area_inertia);
    EXPECT_TRUE(b.zip_mass && b.zip_inertia && b.zip_localCOM && b.zip_worldCOM);
    // Density plays no part in the contact's cached material values, so the arbiter is left alone;
    // the elasticity change further down does invalidate it.
    EXPECT_FALSE(arbiter->invalidated);
    EXPECT_GT(world.wakesOf(&b), wakes);
    const double mass = body->get_mass();
    // Mass is area times density divided by 1000: the box, with area 4 and density 2, has mass
    // 0.008.
    EXPECT_DOUBLE_EQ(mass, this->shape->get_area() * 0.002);

    material->set_elasticity(0.5);
    EXPECT_TRUE(arbiter->invalidated);
    // The setup is undone by hand before the fake world goes away: the shape leaves its records'
    // lists, then the arbiter and the space pointer are cleared.
    s.removedFromSpace();
    b.arbiters->clear();
    b.space = nullptr;
}

TYPED_TEST(RI_ShapeTest, ReplacingARecordMovesTheShapeBetweenListsOnlyInASpace) {
    testsupport::FakeWorld world;
    auto& s = this->s;
    auto first = core::make<Material>();
    auto second = core::make<Material>();
    this->shape->set_material(first);
    EXPECT_EQ(first->ri_inner->shapes->length, 0);  // on no body: only the reference changes

    auto body = testsupport::bodyWith(this->shape);
    rigid_impl::phys::RI_Body& b = *body->ri_inner;
    b.space = world.space();
    s.addedToSpace();
    // Entering the space registers the shape with the records it already uses, including the
    // filter, which the test never assigned.
    EXPECT_TRUE(first->ri_inner->shapes->has(&s));
    EXPECT_TRUE(s.filter->shapes->has(&s));

    const int wakes = world.wakeCount;
    this->shape->set_material(first);  // the same record: nothing at all
    EXPECT_EQ(world.wakeCount, wakes);
    // The shape must leave the old list as it joins the new one, or later changes to the first
    // material would still reach it.
    this->shape->set_material(second);
    EXPECT_FALSE(first->ri_inner->shapes->has(&s));
    EXPECT_TRUE(second->ri_inner->shapes->has(&s));
    EXPECT_EQ(world.wakeCount, wakes + 1);

    auto fluid = core::make<rigid::phys::FluidProperties>();
    this->shape->set_fluidProperties(fluid);  // not a fluid: no wake
    EXPECT_EQ(world.wakeCount, wakes + 1);
    EXPECT_TRUE(fluid->ri_inner->shapes->has(&s));
    auto filter = core::make<rigid::dynamics::InteractionFilter>();
    this->shape->set_filter(filter);
    // Two wakes in total since the count was taken: one for the second material and one for the
    // filter.
    EXPECT_EQ(world.wakeCount, wakes + 2);

    s.removedFromSpace();
    // Leaving the space must empty the list of each record currently in use, so that none goes on
    // pointing at this shape.
    EXPECT_TRUE(second->ri_inner->shapes->empty() && fluid->ri_inner->shapes->empty());
    EXPECT_TRUE(filter->ri_inner->shapes->empty());
    b.space = nullptr;
}

TYPED_TEST(RI_ShapeTest, ACopySharesTheRecordsAndCopiesTheRest) {
    auto material = core::make<Material>(0.5);
    this->shape->set_material(material);
    this->shape->set_fluidProperties(core::make<rigid::phys::FluidProperties>());
    this->shape->set_sensorEnabled(true);
    this->shape->get_userData()->set("tag", core::Value(7));
    auto type = core::make<rigid::callbacks::CbType>();
    this->shape->get_cbTypes()->add(type);
    auto group = core::make<rigid::dynamics::InteractionGroup>();
    this->shape->set_group(group);
    auto body = testsupport::bodyWith(this->shape);
    // Reading the area now fills the cache before the copy is made, which the last two checks
    // depend on.
    const double area = this->shape->get_area();

    auto copy = this->shape->copy();
    EXPECT_NE(copy->ri_inner, this->shape->ri_inner);
    // Material, filter, fluid properties and group are shared by reference, so a later change to
    // one of them affects both shapes.
    EXPECT_EQ(copy->get_material(), material);
    EXPECT_EQ(copy->get_filter(), this->shape->get_filter());
    EXPECT_EQ(copy->get_fluidProperties(), this->shape->get_fluidProperties());
    EXPECT_TRUE(copy->get_sensorEnabled());
    // The user data object is a separate one with the same entries, so adding a key to one shape
    // leaves the other as it was.
    EXPECT_NE(copy->get_userData(), this->shape->get_userData());
    EXPECT_EQ(copy->get_userData()->get("tag").asInt(), 7);
    // The count is the type added above plus one that the shape had from the start.
    EXPECT_EQ(copy->get_cbTypes()->get_length(), 2);
    EXPECT_TRUE(copy->get_cbTypes()->has(type));
    EXPECT_EQ(copy->get_group(), group);
    // The copy belongs to no body, even though the original does.
    EXPECT_FALSE(copy->get_body());
    // The field is read before any getter could refresh it, which shows that the cached area
    // itself was carried over.
    EXPECT_EQ(copy->ri_inner->area, area);
    EXPECT_EQ(copy->get_area(), area);
}

}  // namespace ri_shape_test
