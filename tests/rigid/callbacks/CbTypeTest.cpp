/*
 * Checks the identity of callback types: how ids are handed out, how types print, and how a public
 * type and its inner twin find each other. Ids come from one running counter that a reset of the
 * engine context does not rewind, so the tests compare ids with each other and fix numbers for the
 * built-in types alone.
 */
#include <gtest/gtest.h>

#include "core/ClassInfo.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/InteractorList.h"
#include "rigid_impl/util/RI_Context.h"

namespace cb_type_test {

using rigid::callbacks::CbType;

TEST(CbType, BuiltInTypesHoldTheFirstFourIdsInOrder) {
    EXPECT_EQ(CbType::get_ANY_SHAPE()->get_id(), 0);
    EXPECT_EQ(CbType::get_ANY_BODY()->get_id(), 1);
    EXPECT_EQ(CbType::get_ANY_COMPOUND()->get_id(), 2);
    EXPECT_EQ(CbType::get_ANY_CONSTRAINT()->get_id(), 3);
    EXPECT_EQ(CbType::get_ANY_BODY(), CbType::get_ANY_BODY());
}

// Other tests may have drawn ids before, so the first new id is only known to be 4 or more. If a
// gets 9, b gets 10 and c, made after the reset, gets 11.
TEST(CbType, NewTypesTakeTheNextIdsAndKeepThemAcrossAReset) {
    auto a = core::make<CbType>();
    auto b = core::make<CbType>();
    EXPECT_GE(a->get_id(), 4);
    EXPECT_EQ(b->get_id(), a->get_id() + 1);
    // Types outlive a fresh engine state: a later type never shares an id.
    rigid_impl::util::RI_Context::reset();
    auto c = core::make<CbType>();
    EXPECT_EQ(c->get_id(), b->get_id() + 1);
}

TEST(CbType, TextNamesTheBuiltInsAndNumbersTheOthers) {
    EXPECT_EQ(CbType::get_ANY_BODY()->toString(), "ANY_BODY");
    EXPECT_EQ(CbType::get_ANY_SHAPE()->toString(), "ANY_SHAPE");
    EXPECT_EQ(CbType::get_ANY_COMPOUND()->toString(), "ANY_COMPOUND");
    EXPECT_EQ(CbType::get_ANY_CONSTRAINT()->toString(), "ANY_CONSTRAINT");
    auto t = core::make<CbType>();
    EXPECT_EQ(t->toString(), "CbType#" + std::to_string(t->get_id()));
}

// Each getter must return the same object on a second call; otherwise the team value set through
// the first would be missing from the next.
TEST(CbType, UserDataAndViewsAreMadeOnceAndKept) {
    auto t = core::make<CbType>();
    auto data = t->get_userData();
    data->set("team", core::Value(2));
    EXPECT_EQ(t->get_userData(), data);
    EXPECT_EQ(t->get_userData()->get("team").asInt(), 2);

    auto interactors = t->get_interactors();
    EXPECT_EQ(t->get_interactors(), interactors);
    EXPECT_EQ(interactors->get_length(), 0);
    EXPECT_TRUE(interactors->ri_inner->immutable);
    // The public list is a view: it wraps the twin's own list rather than a copy, and its
    // immutable flag is set.
    EXPECT_EQ(interactors->ri_inner->inner, t->ri_inner->interactors);

    auto constraints = t->get_constraints();
    EXPECT_EQ(t->get_constraints(), constraints);
    EXPECT_EQ(constraints->get_length(), 0);
    EXPECT_TRUE(constraints->ri_inner->immutable);
}

TEST(CbType, ATwinWhosePublicTypeWasDroppedGetsANewOneWithTheSameId) {
    auto t = core::make<CbType>();
    // This reference keeps the twin alive when the public type goes, and the twin is what holds
    // the id.
    core::Ref<rigid_impl::callbacks::RI_CbType> twin = t->ri_inner;
    const int32_t id = t->get_id();
    t = nullptr;
    EXPECT_EQ(twin->outer, nullptr);
    auto again = twin->wrapper();
    EXPECT_EQ(again->ri_inner, twin);
    EXPECT_EQ(again->get_id(), id);
    // The id drawn next is exactly one higher, so neither dropping nor remaking the public type
    // used one up.
    EXPECT_EQ(twin->wrapper(), again);
    // Binding a twin draws no id.
    EXPECT_EQ(core::make<CbType>()->get_id(), id + 1);
}

TEST(CbType, PropertiesAreReachableByName) {
    auto t = core::make<CbType>();
    EXPECT_EQ(core::getProperty(*t, "id").asInt(), t->get_id());
    EXPECT_EQ(core::getProperty(*t, "userData").objectPtr(), t->get_userData().get());
    EXPECT_EQ(core::getProperty(*t->ri_inner, "id").asInt(), t->get_id());
    ASSERT_NE(core::ClassInfo::find("rigid.callbacks.CbType"), nullptr);
}

}  // namespace cb_type_test
