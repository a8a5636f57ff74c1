/*
 * Exercises how an option type keeps its include and exclude lists as callback types are appended,
 * and how the two lists decide a match. The tests append straight to the implementation's lists,
 * so cancelling, sorting and duplicates show without the public classes, which only the last test
 * brings in. With a handler set, an append reports the change instead of making it, and
 * effect_change has to carry it out.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/Record.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid_impl/callbacks/RI_CallbackTestSupport.h"
#include "rigid_impl/callbacks/RI_OptionType.h"
#include "support/FreshPhysics.h"

namespace ri_option_type_test {

using namespace callback_test;

class RI_OptionTypeTest : public testsupport::FreshPhysics {
protected:
    void include(RI_CbType* t) { o->append_type(o->includes.get(), t); }
    void exclude(RI_CbType* t) { o->append_type(o->excludes.get(), t); }

    // Members initialise in declaration order, so types must precede A, B and C. The three then
    // get rising ids, which the expected lists rely on.
    Types types;
    RI_CbType* A = types.make();
    RI_CbType* B = types.make();
    RI_CbType* C = types.make();
    core::Ref<RI_OptionType> o = core::make<RI_OptionType>();
};

// The first include is spent on removing the exclusion; only the next one enters A, and the one
// after that is a duplicate that adds nothing. A type thus stands in one list at most.
TEST_F(RI_OptionTypeTest, IncludingAnExcludedTypeOnlyCancelsTheExclusion) {
    exclude(A);
    include(A);
    EXPECT_TRUE(o->includes->empty());
    EXPECT_TRUE(o->excludes->empty());
    include(A);
    include(A);
    EXPECT_EQ(contents(*o->includes), (std::vector<RI_CbType*>{A}));
    exclude(A);  // and the mirror
    EXPECT_TRUE(o->includes->empty());
    EXPECT_TRUE(o->excludes->empty());
}

TEST_F(RI_OptionTypeTest, TypesStandInAscendingIdWhateverTheOrderOfAdding) {
    include(C);
    include(A);
    include(B);
    EXPECT_EQ(contents(*o->includes), (std::vector<RI_CbType*>{A, B, C}));
    exclude(types.make());
    EXPECT_EQ(o->excludes->length, 1);
}

TEST_F(RI_OptionTypeTest, MatchingNeedsAnIncludeAndNoExclude) {
    auto setTypes = [](std::initializer_list<RI_CbType*> ts) { return list(ts); };
    // The temporary list lives until the end of the full expression, so the raw pointer stays
    // valid during the call.
    EXPECT_FALSE(o->compatible(setTypes({A}).get()));  // nothing included: nothing matches
    include(A);
    exclude(B);
    struct Row {
        core::Ref<rigid_impl::util::RIList_RI_CbType> set;
        bool compatible;
    };
    const Row rows[] = {{setTypes({A}), true},  {setTypes({A, C}), true}, {setTypes({A, B}), false},  // exclusion wins
                        {setTypes({B}), false}, {setTypes({C}), false},   {setTypes({}), false}};
    for (const Row& row : rows) EXPECT_EQ(o->compatible(row.set.get()), row.compatible);
}

TEST_F(RI_OptionTypeTest, IntersectionWalksBothSortedLists) {
    using L = core::Ref<rigid_impl::util::RIList_RI_CbType>;
    const std::tuple<L, L, bool> rows[] = {
        {list({A, B}), list({B, C}), true}, {list({A}), list({B, C}), false},   {list({}), list({A}), false},
        {list({A, C}), list({B}), false},   {list({C}), list({A, B, C}), true},
    };
    for (const auto& [xs, ys, meet] : rows) {
        EXPECT_EQ(RI_OptionType::nonemptyintersection(xs.get(), ys.get()), meet);
        // The answer must not depend on which list is passed first, so each row runs both ways.
        EXPECT_EQ(RI_OptionType::nonemptyintersection(ys.get(), xs.get()), meet);
    }
}

TEST_F(RI_OptionTypeTest, SetTakesOverTheOthersEntriesExactly) {
    include(A);
    exclude(C);
    // Setting from itself must not empty the lists before they are read.
    EXPECT_EQ(o->set(o.get()), o.get());
    EXPECT_EQ(contents(*o->includes), (std::vector<RI_CbType*>{A}));

    // A goes from included to excluded and C the other way. Appended onto the old entries they
    // would only cancel, so the old ones must not take part.
    auto other = option({C, B}, {A});
    o->set(other.get());
    EXPECT_EQ(contents(*o->includes), (std::vector<RI_CbType*>{B, C}));
    EXPECT_EQ(contents(*o->excludes), (std::vector<RI_CbType*>{A}));
    // Entries are copied into the option's own list, so the two options do not share one.
    EXPECT_NE(o->includes, other->includes);
}

TEST_F(RI_OptionTypeTest, AHandlerIsToldInsteadOfTheListsChanging) {
    include(A);
    exclude(B);
    std::vector<std::tuple<RI_CbType*, bool, bool>> told;
    auto record = [&](RI_CbType* t, bool included, bool added) {
        told.emplace_back(t, included, added);
        // Without this call C would not be in the list, and the second include(C) below would be
        // reported again.
        o->effect_change(t, included, added);  // what an owning listener does between leaving and joining
    };
    o->handler = RI_OptionType::Handler::ref(record);
    include(C);
    include(B);  // cancels the exclusion
    exclude(A);  // cancels the inclusion
    include(C);  // already in: nothing
    EXPECT_EQ(told,
              (std::vector<std::tuple<RI_CbType*, bool, bool>>{{C, true, true}, {B, false, false}, {A, true, false}}));
    EXPECT_EQ(contents(*o->includes), (std::vector<RI_CbType*>{C}));
    EXPECT_TRUE(o->excludes->empty());
    // The handler reaches locals of this test, while o is a fixture member that outlives them.
    o->handler = nullptr;
}

TEST_F(RI_OptionTypeTest, AppendTakesTypesListsAndArraysAndIgnoresTheRest) {
    auto t = core::make<rigid::callbacks::CbType>();
    auto u = core::make<rigid::callbacks::CbType>();
    o->append(o->includes.get(), core::Value());
    o->append(o->includes.get(), core::Value(3));
    o->append(o->includes.get(), core::Value("CbType#4"));
    EXPECT_TRUE(o->includes->empty());

    // u goes in before t, yet t comes first below because it was made earlier and has the lower
    // id.
    o->append(o->includes.get(), core::Value(u));
    auto array = core::make<core::Array>(std::initializer_list<core::Value>{core::Value(t), core::Value(7)});
    o->append(o->includes.get(), core::Value(array));  // the number is skipped
    EXPECT_EQ(contents(*o->includes), (std::vector<RI_CbType*>{t->ri_inner.get(), u->ri_inner.get()}));

    auto other = core::make<RI_OptionType>();
    other->setup_includes();
    other->append(other->excludes.get(), core::Value(o->wrapper()->get_includes()));
    EXPECT_EQ(contents(*other->excludes), contents(*o->includes));
}

}  // namespace ri_option_type_test
