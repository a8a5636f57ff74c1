/*
 * Pins down how JSON text becomes values: objects turn into records that keep the order of their
 * members, arrays into arrays, numbers into ints or floats, and strings into UTF-8. Texts that are
 * malformed, nested too deeply or made of too many values have to raise an error instead. The
 * tests go through the static parse call and then inspect the value it returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Error.h"
#include "core/Record.h"
#include "platform/format/JsonReader.h"
#include "support/ErrorExpectations.h"

namespace json_reader_test {

using platform::format::JsonReader;

TEST(JsonReader, ReadsALeaderboardAnswer) {
    auto answer = JsonReader::parse(R"({"Quorvel": {"leaderboard": {"entry": [
        {"name": "AAA", "score": "42", "rank": 1},
        {"name": 7, "score": 41.9}
    ]}}})")
                      .as<core::Record>();
    ASSERT_TRUE(answer);
    // The results of as are used here without a check, so this chain relies on the literal above
    // having both levels.
    auto entries = answer->get("Quorvel").as<core::Record>()->get("leaderboard").as<core::Record>()->get("entry");
    auto list = entries.as<core::Array>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 2);
    auto first = list->get(0).as<core::Record>();
    EXPECT_EQ(first->get("name"), core::Value("AAA"));
    // A quoted number stays a string; the reader does not convert it to suit the field's name.
    EXPECT_EQ(first->get("score"), core::Value("42"));
    EXPECT_EQ(first->fields()[2].first, "rank");
    auto second = list->get(1).as<core::Record>();
    EXPECT_TRUE(second->get("name").isInt());
    EXPECT_TRUE(second->get("score").isFloat());
    EXPECT_EQ(second->get("score").asFloat(), 41.9);
}

TEST(JsonReader, MembersKeepTheirTextOrder) {
    auto r = JsonReader::parse(R"({"z": 1, "a": 2, "m": {"y": null, "b": [true, false]}, "z": 3})").as<core::Record>();
    ASSERT_TRUE(r);
    // The text has four members but the record three fields, because the second "z" overwrites the
    // value of the first: z, a, m.
    ASSERT_EQ(r->size(), 3u);
    EXPECT_EQ(r->fields()[0].first, "z");
    EXPECT_EQ(r->get("z"), core::Value(3)) << "a repeated name keeps its first place and its last value";
    EXPECT_EQ(r->fields()[1].first, "a");
    auto m = r->get("m").as<core::Record>();
    EXPECT_EQ(m->fields()[0].first, "y");
    EXPECT_TRUE(m->get("y").isNull());
    EXPECT_EQ(m->get("b").as<core::Array>()->toString(), "[true,false]");
}

// An int needs both a whole-number spelling and a value from -2147483648 to 2147483647. One step
// past either end gives a float, and 1.0 and 1e2 are floats because of how they are written,
// although their values are whole.
TEST(JsonReader, NumbersBecomeIntsOnlyWhenWholeAndWithin32Bits) {
    struct Case {
        const char* text;
        core::Value::Type type;
        double value;
    } cases[] = {
        {"0", core::Value::Type::Int, 0},
        {"-0", core::Value::Type::Int, 0},
        {"2147483647", core::Value::Type::Int, 2147483647.0},
        {"-2147483648", core::Value::Type::Int, -2147483648.0},
        {"2147483648", core::Value::Type::Float, 2147483648.0},
        {"-2147483649", core::Value::Type::Float, -2147483649.0},
        {"18446744073709551616", core::Value::Type::Float, 18446744073709551616.0},
        {"1.0", core::Value::Type::Float, 1.0},
        {"1e2", core::Value::Type::Float, 100.0},
        {"-41.9", core::Value::Type::Float, -41.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        core::Value v = JsonReader::parse(c.text);
        EXPECT_EQ(v.type(), c.type);
        // asFloat also gives the number held by an int, so one comparison serves both types.
        EXPECT_EQ(v.asFloat(), c.value);
    }
}

TEST(JsonReader, StringsAreDecodedToUtf8) {
    EXPECT_EQ(JsonReader::parse(R"("a\"b\\c\/d\n\u00e9\ud83d\ude00")"),
              core::Value("a\"b\\c/d\n\xC3\xA9\xF0\x9F\x98\x80"));
    core::Value withNul = JsonReader::parse(R"("x\u0000y")");
    // The length 3 is passed because the constructor would otherwise stop at the NUL and build
    // just "x".
    EXPECT_EQ(*withNul.stringPtr(), std::string("x\0y", 3));
}

TEST(JsonReader, NestingUpToTheCapIsRead) {
    std::string text = std::string(JsonReader::kMaxDepth, '[') + std::string(JsonReader::kMaxDepth, ']');
    EXPECT_TRUE(JsonReader::parse(text).as<core::Array>());
}

TEST(JsonReader, WhatATextBuildsIsBoundedByItsNumberOfValues) {
    // Puts a comma before each element but the first, so "0" repeated three times gives [0,0,0].
    const auto list = [](const std::string& element, size_t n) {
        std::string out = "[";
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + element;
        return out + "]";
    };
    const size_t cap = JsonReader::kMaxValues;
    // The list itself counts as a value, so cap - 1 elements reach the cap exactly and are still
    // accepted.
    EXPECT_EQ(JsonReader::parse(list("0", cap - 1)).as<core::Array>()->length(), int32_t(cap - 1));
    // With cap elements the list makes one value too many, whether the elements are numbers or
    // empty objects.
    for (const char* element : {"0", "{}"}) {
        SCOPED_TRACE(element);
        testsupport::expectErrorWith([&] { JsonReader::parse(list(element, cap)); }, {"more than 262144 values"});
    }
}

// The million open brackets are never closed, yet the depth error has to come first. The run of
// '{' fails on syntax instead, since a member name must follow the first brace.
TEST(JsonReader, BadTextRaisesAClearError) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "unexpected end of input"},
        {"{", "end of input"},
        {"[1,]", "syntax error"},
        {"{'a': 1}", "invalid literal"},
        {"nul", "invalid literal"},
        {"[1] x", "syntax error"},
        {"{\"a\" 1}", "syntax error"},
        {"\"\xff\"", "invalid string"},
        {"\"a\nb\"", "control character"},
        {"1e400", "number overflow"},
        {std::string(JsonReader::kMaxDepth + 1, '['), "nested deeper than 256 levels"},
        {std::string(1000000, '['), "nested deeper than"},
        {"[" + std::string(300, '{'), "syntax error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        testsupport::expectErrorWith([&] { JsonReader::parse(c.text); }, {"Invalid JSON: ", c.message});
    }
}

}  // namespace json_reader_test
