/*
 * Covers the dynamic Value with its text, conversions and equality, and the two containers built
 * on it, Record and Array. Record is tested as an ordered map whose named lookup must agree with
 * its field order after every kind of change. Array is tested for how it grows and what it reads
 * outside its range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Record.h"
#include "core/Value.h"

namespace value_test {

TEST(Value, TextOfEachKind) {
    struct Case {
        core::Value value;
        const char* text;
    };
    // The string literal must arrive as text: taken as a bool, the pointer would print "true".
    const Case cases[] = {
        {core::Value(), "null"}, {true, "true"}, {-7, "-7"}, {2.5, "2.5"}, {1.0, "1"}, {"hi", "hi"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toString(), c.text);
}

TEST(Value, LenientConversions) {
    EXPECT_EQ(core::Value(3.99).asInt(), 3);
    EXPECT_EQ(core::Value().asInt(), 0);
    EXPECT_FALSE(core::Value().asBool());
    // C++ itself converts NaN to true, so asBool has to treat it separately.
    EXPECT_FALSE(core::Value(std::nan("")).asBool());
    EXPECT_DOUBLE_EQ(core::Value(7).asFloat(), 7.0);
    EXPECT_TRUE(std::isnan(core::Value("x").asFloat()));
    EXPECT_EQ(core::Value(int64_t{4294967297}).asInt(), 1);  // wraps to 32 bits
}

TEST(Value, EqualityAcrossNumberKindsAndByIdentityForObjects) {
    EXPECT_EQ(core::Value(1), core::Value(1.0));
    EXPECT_FALSE(core::Value(1) == core::Value("1"));
    EXPECT_EQ(core::Value(), core::Value(nullptr));
    auto a = core::make<core::Record>();
    auto b = core::make<core::Record>();
    EXPECT_EQ(core::Value(a), core::Value(a));
    // Both records are empty, so a comparison by content would call them equal.
    EXPECT_FALSE(core::Value(a) == core::Value(b));
}

TEST(Record, KeepsInsertionOrderAndReplacesInPlace) {
    core::Record r{{"b", 1}, {"a", 2}};
    r.set("c", 3);
    // Replacing keeps the field's place, so b stays first with its new value.
    r.set("b", 10);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r.fields()[0].first, "b");
    EXPECT_EQ(r.fields()[0].second.asInt(), 10);
    EXPECT_EQ(r.fields()[2].first, "c");
    EXPECT_TRUE(r.get("missing").isNull());
    EXPECT_TRUE(r.remove("a"));
    EXPECT_FALSE(r.remove("a"));
    EXPECT_EQ(r.toString(), "{ b : 10, c : 3 }");
}

TEST(Record, NamedLookupHoldsAtEverySizeThroughReplacementsAndRemovals) {
    // Sizes on both sides of where records start indexing their names.
    for (int n : {1, 2, 7, 8, 9, 16, 17, 100, 1000}) {
        SCOPED_TRACE(n);
        core::Record r;
        auto name = [](int i) { return i == 0 ? std::string() : "f" + std::to_string(i); };
        for (int i = 0; i < n; ++i) r.set(name(i), i);
        // Every third name is written again, and neither the size nor the order may change.
        for (int i = 0; i < n; i += 3) r.set(name(i), -i);  // in place
        ASSERT_EQ(r.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(r.fields()[size_t(i)].first, name(i));
            EXPECT_EQ(r.get(name(i)).asInt(), i % 3 == 0 ? -i : i);
        }
        EXPECT_FALSE(r.has("f" + std::to_string(n)));
        EXPECT_FALSE(r.has("f1 "));

        // Removing the first, a middle and the last name moves the others up.
        std::vector<int> kept;
        // For n = 7 the names 0, 3 and 6 go, leaving 1, 2, 4 and 5 in that order.
        for (int i = 0; i < n; ++i)
            if (i != 0 && i != n / 2 && i != n - 1) kept.push_back(i);
        // In the smallest sizes these names coincide: for n = 1 all three calls name the same
        // field, so removing an absent name must do no harm.
        r.remove(name(n - 1));
        r.remove(name(n / 2));
        r.remove(name(0));
        ASSERT_EQ(r.size(), kept.size());
        // Position and lookup are checked together, since an index left pointing at the old places
        // would break lookup only.
        for (size_t k = 0; k < kept.size(); ++k) {
            EXPECT_EQ(r.fields()[k].first, name(kept[k]));
            EXPECT_TRUE(r.has(name(kept[k])));
        }
        EXPECT_FALSE(r.has(name(n / 2)));
        EXPECT_FALSE(r.has(name(0)));
        // A name set again after its removal goes last.
        r.set(name(n / 2), "back");
        EXPECT_EQ(r.fields().back().first, name(n / 2));
        EXPECT_EQ(r.get(name(n / 2)), core::Value("back"));
        r.clear();
        // A cleared record must forget its names as well as its fields, and take new ones
        // afterwards.
        EXPECT_FALSE(r.has(name(1)));
        r.set("again", 1);
        EXPECT_EQ(r.get("again").asInt(), 1);
    }
}

TEST(Record, SelfContainingRecordPrintsWithoutRecursing) {
    auto r = core::make<core::Record>();
    r->set("me", r);
    // The field holds the record itself, so printing it in full would never end.
    EXPECT_EQ(r->toString(), "{ me : <self> }");
    r->remove("me");  // breaks the cycle so nothing leaks
}

TEST(Array, GrowsWithNullsAndReadsNullOutside) {
    core::Array a;
    // Setting index 2 of an empty array makes its length 3, with nulls at 0 and 1.
    a.set(2, "x");
    EXPECT_EQ(a.length(), 3);
    EXPECT_TRUE(a.get(0).isNull());
    EXPECT_TRUE(a.get(-1).isNull());
    EXPECT_TRUE(a.get(99).isNull());
    EXPECT_EQ(a.toString(), "[null,null,x]");
    // Reading at -1 gives null, but writing there throws, since an array grows only at its end.
    EXPECT_THROW(a.set(-1, 1), core::Error);
}

}  // namespace value_test
