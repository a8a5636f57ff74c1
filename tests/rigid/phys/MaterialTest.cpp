/*
 * Checks how material and fluid property objects work with the internal record behind each of them
 * (ri_inner) and with the shapes that use them. A value set on the public object goes into the
 * record, and shapes in a space learn of it through wake-ups and invalidation flags, which
 * FakeWorld lets a test count. Shapes enter that space by hand: the body's record is pointed at
 * the fake space and addedToSpace is called, then removedFromSpace runs before the pointer is
 * cleared. Records are also pooled, so some tests depend on what an earlier step left in the pool.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_FluidProperties.h"
#include "rigid_impl/phys/RI_Material.h"
#include "support/FakeWorld.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace material_test {

using rigid::geom::Vec2;
using rigid::phys::FluidProperties;
using rigid::phys::Material;
using rigid_impl::phys::RI_Material;

class MaterialTest : public testsupport::FreshPhysics {};

TEST_F(MaterialTest, DefaultsAndText) {
    auto m = core::make<Material>();
    EXPECT_EQ(m->toString(),
              "{ elasticity: 0 dynamicFriction: 1 staticFriction: 2 density: 1 rollingFriction: 0.001 }");
    // The record holds a thousandth of the public density: 1 is stored as 0.001 and 2 as 0.002,
    // and the getter scales back to 2.
    EXPECT_EQ(m->ri_inner->density, 0.001);
    m->set_density(2);
    EXPECT_EQ(m->ri_inner->density, 0.002);
    EXPECT_EQ(m->get_density(), 2);
}

TEST_F(MaterialTest, PresetsAreNewObjects) {
    auto sand = Material::sand();
    EXPECT_EQ(sand->get_elasticity(), -1);
    EXPECT_EQ(sand->get_rollingFriction(), 16);
    // Two calls give two objects, so changing one wood material cannot alter another holder's.
    EXPECT_NE(Material::wood(), Material::wood());
    EXPECT_EQ(Material::steel()->get_density(), 7.8);
}

TEST_F(MaterialTest, AShapeWithoutAMaterialTakesThePoolsHeadAsItLies) {
    auto fresh = core::make<rigid::shape::Circle>(1.0);
    // This record carries a rolling friction of 0.01, where a public Material starts at 0.001; the
    // density is the same either way.
    EXPECT_EQ(fresh->ri_inner->material->rollingFriction, 0.01);
    EXPECT_EQ(fresh->ri_inner->material->density, 0.001);
    // A public object made for that record leaves its own record, at the
    // public defaults, on top of the pool.
    auto shown = fresh->get_material();
    EXPECT_EQ(shown->ri_inner, fresh->ri_inner->material);
    EXPECT_EQ(fresh->get_material(), shown);
    auto next = core::make<rigid::shape::Circle>(1.0);
    // The second circle picks up the record that get_material() left behind, hence 0.001 instead
    // of the first circle's 0.01. What such a shape starts with depends on the pool's history.
    EXPECT_EQ(next->ri_inner->material->rollingFriction, 0.001);
}

TEST_F(MaterialTest, ChangesReachTheShapesInASpaceWithTheirFlags) {
    testsupport::FakeWorld world;
    auto m = core::make<Material>();
    auto shape = core::make<rigid::shape::Circle>(1.0, nullptr, m);
    auto body = testsupport::bodyWith(shape);
    body->ri_inner->space = world.space();
    shape->ri_inner->addedToSpace();
    ASSERT_EQ(m->get_shapes()->get_length(), 1);
    EXPECT_TRUE(m->get_shapes()->ri_inner->immutable);
    // Bring the angular drag up to date first, so that the flag found set further down can come
    // only from the friction change.
    shape->ri_inner->validate_angDrag();

    // Entering the space may have woken things already, so the counts below are relative to this
    // one.
    const int wakes = world.wakeCount;
    m->set_dynamicFriction(1);  // no change
    EXPECT_EQ(world.wakeCount, wakes);
    m->set_dynamicFriction(0.5);
    EXPECT_EQ(world.wakeCount, wakes + 1);
    EXPECT_TRUE(shape->ri_inner->zip_angDrag);
    EXPECT_EQ(shape->ri_inner->refmaterial->dynamicFriction, 0.5);
    m->set_staticFriction(3);
    m->set_staticFriction(3);  // no change
    EXPECT_EQ(world.wakeCount, wakes + 2);
    EXPECT_THROW(m->set_staticFriction(std::nan("")), core::Error);  // refused, not stored
    EXPECT_EQ(world.wakeCount, wakes + 2);
    EXPECT_EQ(m->get_staticFriction(), 3);
    EXPECT_THROW(m->set_density(std::nan("")), core::Error);
    EXPECT_THROW(m->set_density(std::numeric_limits<double>::infinity()), core::Error);
    EXPECT_EQ(m->get_density(), 1);

    // The material lists a shape only while that shape is in a space: one entry after
    // addedToSpace, none after this call.
    shape->ri_inner->removedFromSpace();
    body->ri_inner->space = nullptr;
    EXPECT_EQ(m->get_shapes()->get_length(), 0);
}

TEST_F(MaterialTest, RecordCopyAndSetTellNoShape) {
    auto m = core::make<Material>(0.5, 0.6, 0.7, 3, 0.2);
    m->get_userData()->set("k", core::Value(1));
    // Copying a record must not take one from the pool or put one there; only whether the pool is
    // empty is compared.
    const bool poolEmpty = !RI_Material::ri_pool;
    auto record = m->ri_inner->copy();
    EXPECT_EQ(record->density, 0.003);
    EXPECT_EQ(record->outer, nullptr);
    EXPECT_EQ(!RI_Material::ri_pool, poolEmpty);
    // The public copy gets a user data object of its own holding the same entries, so later
    // additions to one do not show in the other.
    auto copy = m->copy();
    EXPECT_EQ(copy->toString(), m->toString());
    EXPECT_NE(copy->get_userData(), m->get_userData());
    EXPECT_EQ(copy->get_userData()->get("k").asInt(), 1);
}

TEST_F(MaterialTest, FluidPropertiesDefaultsGravityAndCopy) {
    auto f = core::make<FluidProperties>();
    EXPECT_EQ(f->toString(), "{ density: 1 viscosity: 1 gravity: null }");
    EXPECT_EQ(f->ri_inner->density, 0.001);
    f->set_density(1000);
    EXPECT_EQ(f->ri_inner->density, 1);
    // set_gravity uses up the weak vector, which loses its record, and returns a different vector
    // that stays tied to the fluid: writing x = 2 there reaches gravityx.
    auto g = Vec2::weak(0, -10);
    auto gravity = f->set_gravity(g);
    EXPECT_FALSE(g->ri_inner);
    EXPECT_NE(gravity, g);
    EXPECT_EQ(f->get_gravity()->get_y(), -10);
    gravity->set_x(2);
    EXPECT_EQ(f->ri_inner->gravityx, 2);
    EXPECT_EQ(f->toString(), "{ density: 1000 viscosity: 1 gravity: { x: 2 y: -10 } }");

    auto copy = f->copy();
    ASSERT_TRUE(copy->get_gravity());
    EXPECT_NE(copy->get_gravity(), gravity);
    EXPECT_EQ(copy->get_gravity()->get_y(), -10);

    // Clearing gravity releases that tied vector but leaves the last numbers in the record, so
    // gravityx being 2 does not mean that a gravity is set.
    f->set_gravity(nullptr);
    EXPECT_FALSE(f->get_gravity());
    EXPECT_FALSE(gravity->ri_inner);  // back in the pool
    EXPECT_EQ(f->ri_inner->gravityx, 2);
    EXPECT_THROW(f->set_density(std::nan("")), core::Error);
}

TEST_F(MaterialTest, FluidChangesWakeOnlyShapesThatActAsFluids) {
    testsupport::FakeWorld world;
    auto f = core::make<FluidProperties>();
    auto shape = core::make<rigid::shape::Circle>(1.0);
    shape->set_fluidProperties(f);
    auto body = testsupport::bodyWith(shape);
    body->ri_inner->space = world.space();
    shape->ri_inner->addedToSpace();
    const int wakes = world.wakeCount;
    // The shape holds these properties but is not fluid-enabled yet, so nothing wakes. Enabling it
    // wakes once, and the next viscosity change once more, which makes wakes + 2.
    f->set_viscosity(2);
    EXPECT_EQ(world.wakeCount, wakes);
    shape->set_fluidEnabled(true);
    EXPECT_EQ(world.wakeCount, wakes + 1);
    f->set_viscosity(3);
    EXPECT_EQ(world.wakeCount, wakes + 2);
    shape->ri_inner->removedFromSpace();
    body->ri_inner->space = nullptr;
}

TEST_F(MaterialTest, TurningFluidOnGivesDefaultFluidProperties) {
    auto shape = core::make<rigid::shape::Circle>(1.0);
    EXPECT_FALSE(shape->ri_inner->fluidProperties);
    shape->set_fluidEnabled(true);
    ASSERT_TRUE(shape->ri_inner->fluidProperties);
    EXPECT_EQ(shape->get_fluidProperties()->get_density(), 1);
    // Turning fluid off keeps the record, so a later switch back on finds the properties as they
    // were.
    shape->set_fluidEnabled(false);
    EXPECT_TRUE(shape->ri_inner->fluidProperties);
}

}  // namespace material_test
