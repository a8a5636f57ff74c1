// The public enumerations of every package.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerType.h"
#include "rigid/callbacks/PreFlag.h"
#include "rigid/dynamics/ArbiterType.h"
#include "rigid/geom/Winding.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/GravMassMode.h"
#include "rigid/phys/InertiaMode.h"
#include "rigid/phys/MassMode.h"
#include "rigid/shape/ShapeType.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid/space/Broadphase.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"
#include "support/FreshPhysics.h"

namespace enumerations_test {

using namespace rigid;
using rigid_impl::util::RI_Flags;

// Some tests below require value slots in RI_Flags to be empty when they begin, and rely on the
// base fixture for that, whatever ran before them.
class EnumerationsTest : public testsupport::FreshPhysics {};

// Keeps a getter and not the object, because values are made on request: an object fetched while
// the table is built would exist before the fixture does. The common return type lets getters of
// different classes share one table.
struct Case {
    std::function<core::Ref<core::Object>()> get;
    const char* text;
};

// Texts repeat across classes, as DEFAULT, FIXED, COLLISION and PRE do, so a text alone does not
// identify a row.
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
    {[] { return callbacks::CbEvent::get_BEGIN(); }, "BEGIN"},
    {[] { return callbacks::CbEvent::get_ONGOING(); }, "ONGOING"},
    {[] { return callbacks::CbEvent::get_END(); }, "END"},
    {[] { return callbacks::CbEvent::get_WAKE(); }, "WAKE"},
    {[] { return callbacks::CbEvent::get_SLEEP(); }, "SLEEP"},
    {[] { return callbacks::CbEvent::get_BREAK(); }, "BREAK"},
    {[] { return callbacks::CbEvent::get_PRE(); }, "PRE"},
    {[] { return callbacks::InteractionType::get_COLLISION(); }, "COLLISION"},
    {[] { return callbacks::InteractionType::get_SENSOR(); }, "SENSOR"},
    {[] { return callbacks::InteractionType::get_FLUID(); }, "FLUID"},
    {[] { return callbacks::InteractionType::get_ANY(); }, "ANY"},
    {[] { return callbacks::ListenerType::get_BODY(); }, "BODY"},
    {[] { return callbacks::ListenerType::get_CONSTRAINT(); }, "CONSTRAINT"},
    {[] { return callbacks::ListenerType::get_INTERACTION(); }, "INTERACTION"},
    {[] { return callbacks::ListenerType::get_PRE(); }, "PRE"},
    {[] { return callbacks::PreFlag::get_ACCEPT(); }, "ACCEPT"},
    {[] { return callbacks::PreFlag::get_IGNORE(); }, "IGNORE"},
    {[] { return callbacks::PreFlag::get_ACCEPT_ONCE(); }, "ACCEPT_ONCE"},
    {[] { return callbacks::PreFlag::get_IGNORE_ONCE(); }, "IGNORE_ONCE"},
    {[] { return dynamics::ArbiterType::get_COLLISION(); }, "COLLISION"},
    {[] { return dynamics::ArbiterType::get_SENSOR(); }, "SENSOR"},
    {[] { return dynamics::ArbiterType::get_FLUID(); }, "FLUID"},
    {[] { return space::Broadphase::get_DYNAMIC_AABB_TREE(); }, "DYNAMIC_AABB_TREE"},
    {[] { return space::Broadphase::get_SWEEP_AND_PRUNE(); }, "SWEEP_AND_PRUNE"},
};

TEST_F(EnumerationsTest, EachValueIsOneSharedObjectNamedByItsText) {
    for (const auto& c : kValues) {
        SCOPED_TRACE(c.text);
        core::Ref<core::Object> first = c.get();
        // Checked straight after the getter, so one that leaves the flag set is caught at the
        // value concerned.
        EXPECT_FALSE(RI_Flags::internal);
        // Here get is the row's stored function, so this asks for the value a second time and must
        // receive the same object.
        EXPECT_EQ(c.get(), first);
        EXPECT_EQ(first->toString(), c.text);
    }
    // All are distinct objects, values of one name in two classes included
    // (CbEvent.PRE and ListenerType.PRE, ArbiterType.COLLISION and
    // InteractionType.COLLISION).
    for (const auto& a : kValues) {
        for (const auto& b : kValues) {
            // Rows are told apart by address, so only a row paired with itself is skipped, and two
            // rows with equal text are still compared.
            if (&a != &b) {
                EXPECT_NE(a.get(), b.get()) << a.text << " / " << b.text;
            }
        }
    }
}

// The name comes from the object's own class information, with dots where C++ writes its
// namespaces with colons.
TEST_F(EnumerationsTest, ValuesAreRegisteredByTheirDottedNames) {
    EXPECT_EQ(phys::BodyType::get_STATIC()->classInfo().name(), "rigid.phys.BodyType");
    EXPECT_EQ(shape::ValidationResult::get_VALID()->classInfo().name(), "rigid.shape.ValidationResult");
    EXPECT_EQ(geom::Winding::get_CLOCKWISE()->classInfo().name(), "rigid.geom.Winding");
}

// Values are made lazily, and toString has a side effect: it goes through the values in order,
// making the missing ones, until it meets its own object. For KINEMATIC that fills the slots of
// STATIC and DYNAMIC.
TEST_F(EnumerationsTest, TextOfAValueMakesTheValuesBeforeIt) {
    ASSERT_EQ(RI_Flags::BodyType_STATIC.get(), nullptr);
    auto kinematic = phys::BodyType::get_KINEMATIC();
    // The getter made its own value and nothing else. This has to be checked before toString is
    // called, which fills the slot.
    ASSERT_EQ(RI_Flags::BodyType_DYNAMIC.get(), nullptr);
    EXPECT_EQ(kinematic->toString(), "KINEMATIC");
    ASSERT_NE(RI_Flags::BodyType_STATIC.get(), nullptr);
    // The public getter and the slot must lead to one object, whichever of them caused it to be
    // made.
    EXPECT_EQ(phys::BodyType::get_DYNAMIC().get(), RI_Flags::BodyType_DYNAMIC.get());
    EXPECT_FALSE(RI_Flags::internal);
}

// The search order differs from that of BodyType: PRE is tried ahead of BEGIN. The empty ONGOING
// slot afterwards shows that the search stops at the match and does not make the remaining events.
TEST_F(EnumerationsTest, CallbackEventNamesAreLookedForFromPre) {
    // Naming any event makes PRE first, then the events up to its own.
    auto begin = callbacks::CbEvent::get_BEGIN();
    ASSERT_EQ(RI_Flags::CbEvent_PRE.get(), nullptr);
    EXPECT_EQ(begin->toString(), "BEGIN");
    EXPECT_NE(RI_Flags::CbEvent_PRE.get(), nullptr);
    EXPECT_EQ(RI_Flags::CbEvent_ONGOING.get(), nullptr);
    EXPECT_EQ(callbacks::CbEvent::get_PRE().get(), RI_Flags::CbEvent_PRE.get());
}

// obtain takes an id and must give the very object that the public getter gives. The comparison is
// by address, so a second object with the same text would fail.
TEST_F(EnumerationsTest, ValuesTheInternalsAskForAreThePublicValues) {
    // The internals keep ids and reach values through RI_Flags alone.
    EXPECT_EQ(RI_Flags::obtain(RI_Flags::InteractionType_SENSOR), callbacks::InteractionType::get_SENSOR().get());
    EXPECT_EQ(callbacks::ListenerType::get_INTERACTION().get(), RI_Flags::obtain(RI_Flags::ListenerType_INTERACTION));
    EXPECT_EQ(RI_Flags::obtain(RI_Flags::Broadphase_DYNAMIC_AABB_TREE),
              space::Broadphase::get_DYNAMIC_AABB_TREE().get());
}

TEST_F(EnumerationsTest, CallbackClassesAreRegisteredByTheirDottedNames) {
    EXPECT_EQ(callbacks::CbEvent::get_BEGIN()->classInfo().name(), "rigid.callbacks.CbEvent");
    EXPECT_EQ(callbacks::InteractionType::get_ANY()->classInfo().name(), "rigid.callbacks.InteractionType");
    EXPECT_EQ(callbacks::ListenerType::get_BODY()->classInfo().name(), "rigid.callbacks.ListenerType");
    EXPECT_EQ(callbacks::PreFlag::get_IGNORE()->classInfo().name(), "rigid.callbacks.PreFlag");
    EXPECT_EQ(dynamics::ArbiterType::get_FLUID()->classInfo().name(), "rigid.dynamics.ArbiterType");
    EXPECT_EQ(space::Broadphase::get_SWEEP_AND_PRUNE()->classInfo().name(), "rigid.space.Broadphase");
    // A class value makes objects that are none of the values.
    const core::ClassInfo* info = core::ClassInfo::find("rigid.callbacks.PreFlag");
    // find gives null for a name that is not registered, so the test has to stop here before info
    // is used.
    ASSERT_NE(info, nullptr);
    // An object created through the registry is not placed in any RI_Flags slot, so toString finds
    // no match for it and returns empty text.
    core::Ref<core::Object> made = info->create();
    EXPECT_EQ(made->toString(), "");
    // The four getters share one signature, so they can be listed as function pointers and called
    // in turn.
    for (auto get : {callbacks::PreFlag::get_ACCEPT, callbacks::PreFlag::get_IGNORE,
                     callbacks::PreFlag::get_ACCEPT_ONCE, callbacks::PreFlag::get_IGNORE_ONCE})
        EXPECT_NE(made.get(), get().get());
}

// Being a value depends on identity, not on class: a newly constructed object has the right type
// but equals none of the shared ones, so its text is empty. That holds for BEGIN and DEFAULT too,
// so a new object does not pass for a default value.
TEST_F(EnumerationsTest, AnObjectMadeByTheConstructorIsNoValue) {
    EXPECT_EQ(core::make<phys::BodyType>()->toString(), "");
    EXPECT_EQ(core::make<geom::Winding>()->toString(), "");
    EXPECT_EQ(core::make<callbacks::CbEvent>()->toString(), "");
    EXPECT_NE(core::make<callbacks::CbEvent>(), callbacks::CbEvent::get_BEGIN());
    EXPECT_NE(core::make<phys::MassMode>(), phys::MassMode::get_DEFAULT());
    // The maker the internals use gives the same kind of object.
    auto made = rigid_impl::util::RI_Maker<shape::ShapeType>::make("rigid.shape.ShapeType");
    EXPECT_EQ(made->toString(), "");
}

}  // namespace enumerations_test
