/*
 * Checks the text form that Serializer writes and Unserializer reads back, covering scalars,
 * lists, records, registered classes and references to objects already written. Values are either
 * sent through both and compared, or held against exact text, while unwritable values and broken
 * texts have to raise an error. Custom classes go through SerialClassRegistry, which the fixture
 * fills before each test. The registry is shared by all the tests, so adding the same class under
 * the same name again has to work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/Error.h"
#include "core/Record.h"
#include "platform/format/SerialClassRegistry.h"
#include "platform/format/Serializer.h"
#include "platform/format/Unserializer.h"
#include "support/ErrorExpectations.h"
#include "support/ValueBuilders.h"

namespace serializer_test {

using platform::format::SerialClassRegistry;
using platform::format::Serializer;
using platform::format::Unserializer;
using testsupport::expectErrorWith;
using testsupport::makeList;
using testsupport::makeRecord;

// A score record as the game keeps one: written through its own hooks, name
// (possibly null) then score.
class ScoreEntry : public core::Object {
    CORE_CLASS(ScoreEntry)
public:
    ScoreEntry() = default;
    ScoreEntry(core::Value name, int32_t score) : name(std::move(name)), score(score) {}

    // The values are written bare, with no count or field names, so customUnserialize must read
    // exactly two values in this order. For "AAA" and 3 the hook adds y3:AAAi3 to the text.
    void customSerialize(Serializer& s) {
        s.serialize(name);
        s.serialize(score);
    }
    void customUnserialize(Unserializer& u) {
        core::Value n = u.unserialize();
        // Null is tested before toString is called, so that a missing name comes back as null and
        // not as text. A name of another type is turned into a string.
        name = n.isNull() ? core::Value() : core::Value(n.toString());
        score = u.unserialize().asInt();
    }

    core::Value name;
    int32_t score = 0;
};
CORE_DEFINE_CLASS(ScoreEntry, "test.serial.ScoreEntry", core::Object)

// Hooks that do not read back what they wrote.
class GreedyReader : public core::Object {
public:
    // One value is written but two are read, so the second read runs into the g that closes the
    // object.
    void customSerialize(Serializer& s) { s.serialize(1); }
    void customUnserialize(Unserializer& u) {
        u.unserialize();
        u.unserialize();
    }
};
class LazyReader : public core::Object {
public:
    // Two values are written but one is read, which leaves the second standing before the closing
    // g.
    void customSerialize(Serializer& s) {
        s.serialize(1);
        s.serialize(2);
    }
    void customUnserialize(Unserializer& u) { u.unserialize(); }
};

// Kept out of the registry, so that writing an instance has to fail.
class NotRegistered : public core::Object {};
// Used just in registrations that are refused, so its name must stay unknown to the registry.
class MadeByNoFactory : public core::Object {};
// Registered with a factory that returns a GreedyReader, to show that the made object is checked
// against the declared type.
class MadeByALyingFactory : public core::Object {};

void registerTestClasses() {
    // The texts below spell these names with their length in front: test.ScoreEntry has 15
    // characters and appears as y15:test.ScoreEntry. Renaming a class here means changing those
    // numbers too.
    SerialClassRegistry::add<ScoreEntry>("test.ScoreEntry");
    SerialClassRegistry::add<GreedyReader>("test.GreedyReader");
    SerialClassRegistry::add<LazyReader>("test.LazyReader");
}

core::Value roundTrip(const core::Value& v) { return Unserializer::run(Serializer::run(v)); }

class SerializerTest : public ::testing::Test {
protected:
    // Runs before every test, so within one process the same registrations are repeated. Each
    // repeat merely replaces the hooks.
    void SetUp() override { registerTestClasses(); }
};

TEST_F(SerializerTest, ScalarsRoundTripWithTheirTypes) {
    const core::Value cases[] = {
        core::Value(),
        core::Value(true),
        core::Value(false),
        core::Value(0),
        core::Value(-1),
        core::Value(std::numeric_limits<int32_t>::min()),
        core::Value(std::numeric_limits<int32_t>::max()),
        core::Value(0.1),
        core::Value(3.0),
        core::Value(-1e300),
        core::Value(5e-324),
        core::Value(1.0 / 3.0),
        core::Value(std::numeric_limits<double>::infinity()),
        core::Value(-std::numeric_limits<double>::infinity()),
        core::Value(""),
        core::Value("plain"),
        core::Value("a b/c%d:e+f&g=h\"i'<j>"),
        core::Value("\xC3\xA9t\xC3\xA9 \xE2\x9C\x93"),
    };
    for (const auto& v : cases) {
        SCOPED_TRACE(Serializer::run(v));
        core::Value back = roundTrip(v);
        // The type is compared on its own because the digits do not show it: 2.0 is written as d2,
        // and only the d tells it from an int.
        EXPECT_EQ(back.type(), v.type());
        EXPECT_EQ(back, v);
        if (v.isFloat()) {
            // There is no tolerance here, so the text has to carry enough digits for values such
            // as 1.0 / 3.0 and 5e-324 to come back bit for bit.
            EXPECT_EQ(back.asFloat(), v.asFloat()) << "exact double";
        }
    }
}

TEST_F(SerializerTest, SpecialFloatsKeepWhatMakesThemSpecial) {
    // NaN is not equal to itself, so it cannot go in the table of the scalar test, which compares
    // with EXPECT_EQ.
    core::Value nan = roundTrip(core::Value(std::nan("")));
    ASSERT_TRUE(nan.isFloat());
    EXPECT_TRUE(std::isnan(nan.asFloat()));

    core::Value negativeZero = roundTrip(core::Value(-0.0));
    ASSERT_TRUE(negativeZero.isFloat());
    // -0.0 compares equal to 0.0, so a lost sign would go unnoticed without signbit.
    EXPECT_TRUE(std::signbit(negativeZero.asFloat()));
}

TEST_F(SerializerTest, StringsOfEveryByteRoundTrip) {
    std::string all;
    // Bytes are appended one at a time, so the NUL at the start does not cut the string short. The
    // result also holds bytes that are not valid UTF-8.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    core::Value back = roundTrip(core::Value(all));
    EXPECT_EQ(*back.stringPtr(), all);
}

TEST_F(SerializerTest, ListsAndRecordsKeepOrderAndNesting) {
    auto inner = makeList({1, "two", core::Value()});
    // The names are out of alphabetical order on purpose of the check below, and an empty string
    // is a valid field name.
    auto record = makeRecord({{"zeta", 1}, {"alpha", inner}, {"mid", core::make<core::Record>()}, {"", "empty name"}});
    auto outer = makeList({record, core::make<core::Array>()});

    auto back = roundTrip(core::Value(outer)).as<core::Array>();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->length(), 2);
    auto rec = back->get(0).as<core::Record>();
    ASSERT_TRUE(rec);
    ASSERT_EQ(rec->size(), 4u);
    EXPECT_EQ(rec->fields()[0].first, "zeta");
    EXPECT_EQ(rec->fields()[1].first, "alpha");
    EXPECT_EQ(rec->fields()[2].first, "mid");
    EXPECT_EQ(rec->fields()[3].first, "");
    EXPECT_EQ(rec->get(""), core::Value("empty name"));
    auto list = rec->get("alpha").as<core::Array>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->toString(), "[1,two,null]");
    EXPECT_EQ(rec->get("mid").as<core::Record>()->size(), 0u);
    EXPECT_EQ(back->get(1).as<core::Array>()->length(), 0);
}

TEST_F(SerializerTest, TextFormIsStable) {
    // Saved files and the asset manifest are in this form: it must not drift.
    auto manifest = makeList({makeRecord({{"id", "a"}, {"path", "assets/a.png"}, {"type", "IMAGE"}})});
    // A list runs from a to h and a record from o to g, with each field's name written as a string
    // before its value. The number after y counts the escaped characters: assets/a.png has 12, but
    // its slash becomes %2F, which gives 14.
    EXPECT_EQ(Serializer::run(core::Value(manifest)), "aoy2:idy1:ay4:pathy14:assets%2Fa.pngy4:typey5:IMAGEgh");
    // Null, true and false are single letters, and so are NaN (k), infinity (p) and negative
    // infinity (m). Other floats follow a d.
    EXPECT_EQ(Serializer::run(core::Value(
                  makeList({core::Value(), true, false, -12, 0.5, 2.0, std::nan(""),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}))),
              "antfi-12d0.5d2kpmh");
    // An object is C, its registered name, whatever its hook writes, and a closing g.
    EXPECT_EQ(Serializer::run(core::Value(core::make<ScoreEntry>(core::Value("AAA"), 3))),
              "Cy15:test.ScoreEntryy3:AAAi3g");
}

TEST_F(SerializerTest, RegisteredClassesRoundTripThroughTheirHooks) {
    auto list = makeList({core::make<ScoreEntry>(core::Value("AAA"), 3), core::make<ScoreEntry>(core::Value(), -7)});
    auto back = roundTrip(core::Value(list)).as<core::Array>();
    ASSERT_TRUE(back);
    auto first = back->get(0).as<ScoreEntry>();
    auto second = back->get(1).as<ScoreEntry>();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, core::Value("AAA"));
    EXPECT_EQ(first->score, 3);
    EXPECT_TRUE(second->name.isNull()) << "a null name stays null";
    EXPECT_EQ(second->score, -7);
}

TEST_F(SerializerTest, SharedObjectsAreWrittenOnceAndReadBackShared) {
    auto shared = makeRecord({{"x", 1}});
    auto list = makeList({shared, shared});
    std::string text = Serializer::run(core::Value(list));
    // Objects are numbered from 0 in the order they are first written. The list is 0 and the
    // record 1, so the second appearance of the record becomes r1.
    EXPECT_EQ(text, "aoy1:xi1gr1h");
    auto back = Unserializer::run(text).as<core::Array>();
    ASSERT_TRUE(back);
    // Comparing pointers shows that one object was rebuilt and used twice, not two equal copies.
    EXPECT_EQ(back->get(0).objectPtr(), back->get(1).objectPtr());
}

// Cleared between texts, a kept serialiser numbers each text's objects from
// the first again, and forgets the objects it was writing when a value
// raised.
TEST_F(SerializerTest, AClearedSerialiserWritesATextAsANewOneWould) {
    Serializer kept;
    const auto expectWrittenAsNew = [&kept](const core::Value& value) {
        kept.clear();
        kept.serialize(value);
        // A serialiser that has written nothing before gives the text to match.
        EXPECT_EQ(kept.toString(), Serializer::run(value));
    };
    auto shared = makeRecord({{"x", 1}});
    expectWrittenAsNew(core::Value(makeList({shared, shared, core::make<ScoreEntry>(core::Value("A B"), 3)})));
    // The empty inner list takes number 1 here, so the shared record is number 2, while it was 1
    // in the previous text. A number kept from before would show up as a wrong reference.
    expectWrittenAsNew(core::Value(makeList({makeList({}), shared, shared})));
    auto cyclic = core::make<core::Array>();
    // The cycle closes one level down and after the shared record, so the error strikes with two
    // lists open and a record already numbered.
    cyclic->push(core::Value(makeList({shared, cyclic})));
    kept.clear();
    expectErrorWith([&] { kept.serialize(core::Value(cyclic)); }, {"contains itself"});
    // Emptying the list breaks the cycle but keeps the same object. If clear left it marked as
    // being written, the next text would fail with "contains itself".
    cyclic->items.clear();
    expectWrittenAsNew(core::Value(makeList({cyclic, shared, cyclic})));
    // The outer list is 0, the emptied one 1 and the record 2, so the last element is r1.
    EXPECT_EQ(kept.toString(), "aahoy1:xi1gr1h");
}

TEST_F(SerializerTest, ValuesThatCannotBeWrittenRaise) {
    auto cyclic = core::make<core::Array>();
    cyclic->push(core::Value(cyclic));
    auto deep = core::make<core::Array>();
    {
        // Each pass hangs one more list inside the last, while deep keeps the outermost. The
        // result has kMaxDepth + 6 levels, the outermost included.
        auto at = deep;
        for (int i = 0; i < Serializer::kMaxDepth + 5; ++i) {
            auto child = core::make<core::Array>();
            at->push(core::Value(child));
            at = child;
        }
    }
    struct Case {
        const char* what;
        core::Value value;
        const char* message;
    } cases[] = {
        {"a list that contains itself", core::Value(cyclic), "contains itself"},
        {"a function", core::Value(core::make<core::Function>(nullptr)), "Function"},
        {"an unregistered class", core::Value(core::make<NotRegistered>()), "only lists, records"},
        {"a record holding an unregistered class", core::Value(makeRecord({{"f", core::make<NotRegistered>()}})),
         "only lists"},
        {"nesting past the cap", core::Value(deep), "deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectErrorWith([&] { Serializer::run(c.value); }, {c.message});
    }
    cyclic->items.clear();  // break the cycle so the list is freed
}

// Lengths are checked against what is left: y5:abc claims five characters where three remain. A
// class hook must use up its data exactly, so the extra i4 in the ScoreEntry text is an error. A
// reference needs an object that has been read completely: r0 alone names nothing, and ar0h names
// the list that is still open.
TEST_F(SerializerTest, BadTextRaisesAClearError) {
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "end of data"},
        {"x", "unknown tag 'x'"},
        {std::string("\x01", 1), "unknown tag byte 0x01"},
        {"nn", "after the value"},
        {"i", "integer expected"},
        {"i-", "integer expected"},
        {"i2147483648", "out of range"},
        {"i-2147483649", "out of range"},
        {"i99999999999999999999999", "out of range"},
        {"d", "malformed float"},
        {"d1.2.3", "malformed float"},
        {"d1e", "malformed float"},
        {"d1e999", "out of range"},
        {"y", "length expected"},
        {"y5:abc", "past the end"},
        {"y99999999999999999999999999:a", "past the end"},
        {"y1abc", "':' expected"},
        {"y3:%4G", "percent escape"},
        {"y2:%4", "percent escape"},
        {"a", "end of data"},
        {"ai1", "end of data"},
        {"ai1g", "unknown tag 'g'"},
        {"o", "end of data"},
        {"oi1i2g", "field name expected"},
        {"oy1:ag", "unknown tag 'g'"},
        {"oy1:a", "end of data"},
        {"Cy9:not.thereg", "class not.there is not registered"},
        {"C", "end of data"},
        {"Ci1g", "class name expected"},
        {"Cy15:test.ScoreEntryy3:AAA", "end of data"},
        {"Cy15:test.ScoreEntryy3:AAAi3i4g", "left data of its own unread"},
        {"Cy17:test.GreedyReaderi1g", "unknown tag 'g'"},
        {"Cy15:test.LazyReaderi1i2g", "left data of its own unread"},
        {"r0", "does not exist"},
        {"r-1", "does not exist"},
        {"ar0h", "encloses it"},
        {"aoy1:ar0gh", "encloses it"},
        {std::string(100000, 'a'), "deeper than"},
    };
    for (const auto& c : cases) {
        // Shows the first 40 characters only, since one of the texts is 100000 long.
        SCOPED_TRACE(c.text.substr(0, 40));
        expectErrorWith([&] { Unserializer::run(c.text); }, {"Invalid serialised data at offset ", c.message});
    }
}

TEST_F(SerializerTest, WhatATextBuildsIsBoundedByItsNumberOfValues) {
    const auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        out.reserve(s.size() * n);
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    // The message expected below spells the cap out as 262144, so a change to the constant has to
    // be carried over there.
    const size_t cap = Unserializer::kMaxValues;
    // A list of cap - 1 values is cap values in all.
    const core::Value atCap = Unserializer::run("a" + repeat("n", cap - 1) + "h");
    ASSERT_TRUE(atCap.as<core::Array>());
    EXPECT_EQ(atCap.as<core::Array>()->length(), int32_t(cap - 1));

    // A byte or two of text per value, tens of bytes of memory each.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"nulls", "a" + repeat("n", cap) + "h"},
        {"empty records", "a" + repeat("og", cap) + "h"},
        {"references", "aah" + repeat("r1", cap) + "h"},
        {"fields", "o" + repeat("y0:n", cap) + "g"},
    };
    // References count as values although they build nothing new. In that text r1 names the empty
    // inner list, because the outer one is number 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectErrorWith([&] { Unserializer::run(c.text); }, {"more than 262144 values"});
    }
}

TEST_F(SerializerTest, StepwiseReadingStopsAtEachValue) {
    // Three values stand side by side without a list around them. Unserializer::run refuses such a
    // text, as "nn" shows above, but a kept reader takes one value per call and raises when asked
    // for a fourth.
    Unserializer u("i1y1:an");
    EXPECT_EQ(u.unserialize(), core::Value(1));
    EXPECT_EQ(u.unserialize(), core::Value("a"));
    EXPECT_FALSE(u.atEnd());
    EXPECT_TRUE(u.unserialize().isNull());
    EXPECT_TRUE(u.atEnd());
    EXPECT_THROW(u.unserialize(), core::Error);
}

TEST_F(SerializerTest, RegistryRefusesConflictsAndMissingFactories) {
    // Same class, same name: hooks replaced, no error.
    EXPECT_NO_THROW(SerialClassRegistry::add<ScoreEntry>("test.ScoreEntry"));
    // Names and classes are paired one to one: a name already taken by another class is refused,
    // and so is a second name for a class that has one.
    EXPECT_THROW(SerialClassRegistry::add<LazyReader>("test.ScoreEntry"), core::Error);
    EXPECT_THROW(SerialClassRegistry::add<ScoreEntry>("test.OtherName"), core::Error);
    EXPECT_THROW(SerialClassRegistry::add<ScoreEntry>(""), core::Error);
    // Working hooks are supplied so that the null factory is the one thing missing in the first
    // call, and the write hook in the second.
    auto noWrite = [](core::Object&, Serializer&) {};
    auto noRead = [](core::Object&, Unserializer&) {};
    const std::type_index type(typeid(MadeByNoFactory));
    EXPECT_THROW(SerialClassRegistry::add("test.NoFactory", type, nullptr, noWrite, noRead), core::Error);
    EXPECT_THROW(SerialClassRegistry::add("test.NoFactory", type, core::factoryFor<MadeByNoFactory>(), {}, noRead),
                 core::Error);
    // A refused registration leaves no entry behind, and the refused attempt on test.ScoreEntry
    // did not displace its owner.
    EXPECT_EQ(SerialClassRegistry::findByName("test.NoFactory"), nullptr);
    ASSERT_NE(SerialClassRegistry::findByName("test.ScoreEntry"), nullptr);
    EXPECT_EQ(SerialClassRegistry::findByName("test.ScoreEntry")->type, std::type_index(typeid(ScoreEntry)));
}

TEST_F(SerializerTest, AFactoryThatMakesAnotherClassIsRefused) {
    // The registration itself succeeds; the mismatch comes to light when a text asks for the
    // class. That text is otherwise well formed, as the hooks neither write nor read anything.
    SerialClassRegistry::add(
        "test.LyingFactory", std::type_index(typeid(MadeByALyingFactory)),
        []() -> core::Ref<core::Object> { return core::make<GreedyReader>(); }, [](core::Object&, Serializer&) {},
        [](core::Object&, Unserializer&) {});
    EXPECT_THROW(Unserializer::run("Cy17:test.LyingFactoryg"), core::Error);
}

}  // namespace serializer_test
