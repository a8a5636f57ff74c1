// The public enumerations of the body, shape and geometry packages.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rigid/geom/Winding.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/GravMassMode.h"
#include "rigid/phys/InertiaMode.h"
#include "rigid/phys/MassMode.h"
#include "rigid/shape/ShapeType.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"
#include "support/FreshPhysics.h"

namespace enumerations_test {

using namespace rigid;
using rigid_impl::util::RI_Flags;

class EnumerationsTest : public testsupport::FreshPhysics {};

struct Case {
    std::function<core::Ref<core::Object>()> get;
    const char* text;
};

const Case kValues[] = {
    {[] { return phys::BodyType::get_STATIC(); }, "STATIC"},
    {[] { return phys::BodyType::get_DYNAMIC(); }, "DYNAMIC"},
    {[] { return phys::BodyType::get_KINEMATIC(); }, "KINEMATIC"},
    {[] { return phys::MassMode::get_DEFAULT(); }, "DEFAULT"},
    {[] { return phys::MassMode::get_FIXED(); }, "FIXED"},
    {[] { return phys::InertiaMode::get_DEFAULT(); }, "DEFAULT"},
    {[] { return phys::InertiaMode::get_FIXED(); }, "FIXED"},
    {[] { return phys::GravMassMode::get_DEFAULT(); }, "DEFAULT"},
    {[] { return phys::GravMassMode::get_FIXED(); }, "FIXED"},
    {[] { return phys::GravMassMode::get_SCALED(); }, "SCALED"},
    {[] { return shape::ShapeType::get_CIRCLE(); }, "CIRCLE"},
    {[] { return shape::ShapeType::get_POLYGON(); }, "POLYGON"},
    {[] { return shape::ValidationResult::get_VALID(); }, "VALID"},
    {[] { return shape::ValidationResult::get_DEGENERATE(); }, "DEGENERATE"},
    {[] { return shape::ValidationResult::get_CONCAVE(); }, "CONCAVE"},
    {[] { return shape::ValidationResult::get_SELF_INTERSECTING(); }, "SELF_INTERSECTING"},
    {[] { return geom::Winding::get_UNDEFINED(); }, "UNDEFINED"},
    {[] { return geom::Winding::get_CLOCKWISE(); }, "CLOCKWISE"},
    {[] { return geom::Winding::get_ANTICLOCKWISE(); }, "ANTICLOCKWISE"},
};

TEST_F(EnumerationsTest, EachValueIsOneSharedObjectNamedByItsText) {
    for (const auto& c : kValues) {
        SCOPED_TRACE(c.text);
        core::Ref<core::Object> first = c.get();
        EXPECT_FALSE(RI_Flags::internal);
        EXPECT_EQ(c.get(), first);
        EXPECT_EQ(first->toString(), c.text);
    }
    // All nineteen are distinct objects.
    for (const auto& a : kValues) {
        for (const auto& b : kValues) {
            if (&a != &b) {
                EXPECT_NE(a.get(), b.get()) << a.text << " / " << b.text;
            }
        }
    }
}

TEST_F(EnumerationsTest, ValuesAreRegisteredByTheirDottedNames) {
    EXPECT_EQ(phys::BodyType::get_STATIC()->classInfo().name(), "rigid.phys.BodyType");
    EXPECT_EQ(shape::ValidationResult::get_VALID()->classInfo().name(), "rigid.shape.ValidationResult");
    EXPECT_EQ(geom::Winding::get_CLOCKWISE()->classInfo().name(), "rigid.geom.Winding");
}

TEST_F(EnumerationsTest, TextOfAValueMakesTheValuesBeforeIt) {
    ASSERT_EQ(RI_Flags::BodyType_STATIC.get(), nullptr);
    auto kinematic = phys::BodyType::get_KINEMATIC();
    ASSERT_EQ(RI_Flags::BodyType_DYNAMIC.get(), nullptr);
    EXPECT_EQ(kinematic->toString(), "KINEMATIC");
    ASSERT_NE(RI_Flags::BodyType_STATIC.get(), nullptr);
    EXPECT_EQ(phys::BodyType::get_DYNAMIC().get(), RI_Flags::BodyType_DYNAMIC.get());
    EXPECT_FALSE(RI_Flags::internal);
}

TEST_F(EnumerationsTest, AnObjectMadeByTheConstructorIsNoValue) {
    EXPECT_EQ(core::make<phys::BodyType>()->toString(), "");
    EXPECT_EQ(core::make<geom::Winding>()->toString(), "");
    EXPECT_NE(core::make<phys::MassMode>(), phys::MassMode::get_DEFAULT());
    // The maker the internals use gives the same kind of object.
    auto made = rigid_impl::util::RI_Maker<shape::ShapeType>::make("rigid.shape.ShapeType");
    EXPECT_EQ(made->toString(), "");
}

}  // namespace enumerations_test
