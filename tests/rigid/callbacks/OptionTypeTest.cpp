/*
 * Checks how an option gathers callback types into an included and an excluded set, whether they
 * come through the constructor, chained calls, arrays, lists or calls by name. Many expectations
 * compare the option's text, which shows both sets at once, so a failure there may lie in the sets
 * or in their formatting. The fixture supplies the three types that the tests combine.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/OptionType.h"
#include "support/FreshPhysics.h"

namespace option_type_test {

using rigid::callbacks::CbType;
using rigid::callbacks::OptionType;

class OptionTypeTest : public testsupport::FreshPhysics {
protected:
    // Expected text of a type made by a test. ANY_BODY prints under its own name, so it cannot be
    // checked with this.
    static std::string text(const core::Ref<CbType>& t) { return "CbType#" + std::to_string(t->get_id()); }

    // Members are made in the order they are declared, and the expected lists below count on a, b
    // and c having rising ids. Keep this order.
    core::Ref<CbType> a = core::make<CbType>();
    core::Ref<CbType> b = core::make<CbType>();
    core::Ref<CbType> c = core::make<CbType>();
};

TEST_F(OptionTypeTest, ANewOptionIsEmpty) {
    auto o = core::make<OptionType>();
    EXPECT_EQ(o->get_includes()->get_length(), 0);
    EXPECT_EQ(o->get_excludes()->get_length(), 0);
    EXPECT_EQ(o->toString(), "@{[] excluding []}");
}

TEST_F(OptionTypeTest, TheTextListsTheTypesInAscendingId) {
    // c goes in before a, so the expected a, c order cannot come from the order of insertion.
    auto o = core::make<OptionType>(core::Value(c));
    o->including(core::Value(a));
    o->excluding(core::Value(b));
    EXPECT_EQ(o->toString(), "@{[" + text(a) + "," + text(c) + "] excluding [" + text(b) + "]}");
    EXPECT_EQ(core::make<OptionType>(core::Value(CbType::get_ANY_BODY()))->toString(), "@{[ANY_BODY] excluding []}");
}

TEST_F(OptionTypeTest, IncludingAndExcludingChainAndMerge) {
    auto o = core::make<OptionType>();
    EXPECT_EQ(o->including(core::Value(a)), o);
    EXPECT_EQ(o->including(core::Value(a)), o);
    EXPECT_EQ(o->get_includes()->get_length(), 1);
    EXPECT_EQ(o->excluding(core::Value(a)), o);  // only cancels the inclusion
    EXPECT_EQ(o->get_includes()->get_length(), 0);
    EXPECT_EQ(o->get_excludes()->get_length(), 0);
    // Neither a number nor a string that reads like a type's text counts as a type: both are
    // ignored without an error, and the option still comes back.
    EXPECT_EQ(o->including(core::Value(3)), o);
    EXPECT_EQ(o->including(core::Value("CbType#1")), o);
    EXPECT_EQ(o->toString(), "@{[] excluding []}");

    auto chained = core::make<OptionType>(core::Value(a))->excluding(core::Value(b));
    auto built = core::make<OptionType>(core::Value(a), core::Value(b));
    EXPECT_EQ(chained->toString(), built->toString());
}

TEST_F(OptionTypeTest, AnArrayOrAListAddsEveryTypeInIdOrder) {
    auto array =
        core::make<core::Array>(std::initializer_list<core::Value>{core::Value(c), core::Value(a), core::Value(b)});
    auto o = core::make<OptionType>(core::Value(array));
    EXPECT_EQ(o->toString(), "@{[" + text(a) + "," + text(b) + "," + text(c) + "] excluding []}");
    // The empty first argument includes nothing. The second shows that a list view can be a source
    // just as an array can.
    auto copy = core::make<OptionType>(core::Value(), core::Value(o->get_includes()));
    EXPECT_EQ(copy->toString(), "@{[] excluding [" + text(a) + "," + text(b) + "," + text(c) + "]}");
}

TEST_F(OptionTypeTest, TheListViewsAreMadeOnceAndFollowTheOption) {
    auto o = core::make<OptionType>();
    // Fetched while the option is empty: its later length of 1 shows that it reads the live set,
    // not a snapshot.
    auto includes = o->get_includes();
    EXPECT_EQ(o->get_includes(), includes);
    EXPECT_TRUE(includes->ri_inner->immutable);
    o->including(core::Value(b));
    EXPECT_EQ(includes->get_length(), 1);
    EXPECT_EQ(includes->at(0), b);
}

TEST_F(OptionTypeTest, ACallbackTypeMakesANewOptionIncludingItself) {
    auto inc = a->including(core::Value(b));
    auto exc = a->excluding(core::Value(c));
    // Unlike an option, which returns itself, a type gives a new option at each call.
    EXPECT_NE(inc, a->including(core::Value(b)));
    EXPECT_EQ(inc->toString(), "@{[" + text(a) + "," + text(b) + "] excluding []}");
    EXPECT_EQ(exc->toString(), "@{[" + text(a) + "] excluding [" + text(c) + "]}");
}

TEST_F(OptionTypeTest, ReachableByName) {
    auto o = core::make<OptionType>();
    core::Value args[] = {core::Value(a)};
    EXPECT_EQ(core::callMethod(*o, "including", args).objectPtr(), o.get());
    EXPECT_EQ(core::getProperty(*o, "includes").objectPtr(), o->get_includes().get());
    EXPECT_EQ(core::callMethod(*o, "toString").asString(), "@{[" + text(a) + "] excluding []}");
}

}  // namespace option_type_test
