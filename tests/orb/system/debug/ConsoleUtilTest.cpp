/*
 * Exercises static helpers of a debug console: finding a command by alias, calling a function with
 * a list of arguments, following dotted paths, listing the fields of a class and reading a
 * boolean. Two small builders make the lists and command records out of dynamic values, and most
 * tests then go through tables of cases. In a path, each piece but the last is read as a field,
 * and the last is handed back unread as the variable's name. Lookups that fail answer with a null
 * value or an empty reference instead of throwing.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/ArgumentError.h"
#include "orb/system/debug/ConsoleUtil.h"
#include "orb/system/debug/DebuggerLayout.h"
#include "orb/system/debug/LogStyle.h"
#include "platform/display/Sprite.h"

namespace console_util_test {

using orb::system::debug::ConsoleUtil;

// Each item is turned into a core::Value by itself, so one list can mix texts, numbers and wrapped
// objects.
core::Ref<core::Array> list(std::initializer_list<core::Value> items) { return core::make<core::Array>(items); }

// The name is not added to the aliases, so a hit in the test below proves that an alias matched.
core::Ref<core::Record> command(const char* name, std::initializer_list<core::Value> aliases) {
    return core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{
        {"name", name}, {"aliases", core::Value(list(aliases))}});
}

TEST(ConsoleUtil, FindCommandAnswersTheFirstCommandWithTheAlias) {
    // "clear" belongs to both the first and the second command, which makes the order of the list
    // decide.
    auto commands = list({core::Value(command("first", {"cls", "clear"})), core::Value(command("second", {"clear"})),
                          core::Value(command("third", {"help"}))});
    EXPECT_EQ(ConsoleUtil::findCommand("clear", core::Value(commands)).as<core::Record>()->get("name"),
              core::Value("first"));
    EXPECT_EQ(ConsoleUtil::findCommand("help", core::Value(commands)).as<core::Record>()->get("name"),
              core::Value("third"));
    EXPECT_TRUE(ConsoleUtil::findCommand("quit", core::Value(commands)).isNull());
    EXPECT_TRUE(ConsoleUtil::findCommand("clear", core::Value(list({}))).isNull());
    // A null instead of the list is answered like an empty list: no command, and no error.
    EXPECT_TRUE(ConsoleUtil::findCommand("clear", core::Value()).isNull());
}

TEST(ConsoleUtil, CallFunctionRetriesWithAsManyArgumentsAsTheFunctionTakes) {
    // A negative takes means a function that accepts any number of arguments. The field called is
    // the answer expected from callFunction, calls is how often the body ran, and a lastCount of
    // -1 says that it never ran.
    struct Case {
        const char* name;
        int32_t takes;
        core::Ref<core::Array> args;
        bool called;
        int calls;
        int lastCount;
    };
    // With 2 taken and 3 given, the wrong count is refused before the body runs, so the body sees
    // a single call with 2 arguments. With 2 taken and 1 given, nothing fills the gap: the body
    // never runs and the answer is false. A null list is also answered with false.
    const Case cases[] = {
        {"the right number", 2, list({1, 2}), true, 1, 2},       {"one too many", 2, list({1, 2, 3}), true, 1, 2},
        {"too few are not made up", 2, list({1}), false, 0, -1}, {"none taken", 0, list({1, 2}), true, 1, 0},
        {"any number", -1, list({1, 2, 3}), true, 1, 3},         {"no list", 1, nullptr, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0, lastCount = -1;
        // Writes to the counters of this round by reference, so the function built from it must
        // not be kept beyond the round.
        auto body = [&](std::span<const core::Value> args) {
            ++calls;
            lastCount = static_cast<int>(args.size());
            return core::Value();
        };
        // functionTaking makes a function that refuses a wrong number of arguments; the plain
        // core::Function takes any number.
        auto function = c.takes < 0 ? core::make<core::Function>(body) : core::functionTaking(c.takes, body);
        EXPECT_EQ(ConsoleUtil::callFunction(function, c.args), c.called);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(lastCount, c.lastCount);
    }
}

TEST(ConsoleUtil, CallFunctionPassesOtherFailuresOn) {
    auto failing = core::make<core::Function>(
        [](std::span<const core::Value>) -> core::Value { throw core::Error("the callee failed"); });
    // An error raised inside the callee reaches the caller of callFunction unchanged.
    EXPECT_THROW(ConsoleUtil::callFunction(failing, list({})), core::Error);
    auto otherCode = core::make<core::Function>([](std::span<const core::Value>) -> core::Value {
        throw core::ArgumentError(2007, "Error 2007: a parameter must not be null");
    });
    // An ArgumentError does not come through, even when its code has nothing to do with the number
    // of arguments: the call is just answered with false.
    EXPECT_FALSE(ConsoleUtil::callFunction(otherCode, list({1})));
}

TEST(ConsoleUtil, PathsResolveToTheHolderAndTheVariableName) {
    // The records nest as top.a = middle, middle.b = inner and inner.c = 3. The middle one also
    // has a field with an empty name holding 7, which a path with two points in a row reaches.
    auto inner = core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"c", 3}});
    auto middle = core::make<core::Record>(
        std::initializer_list<std::pair<std::string, core::Value>>{{"b", core::Value(inner)}, {"", 7}});
    auto top = core::make<core::Record>(
        std::initializer_list<std::pair<std::string, core::Value>>{{"a", core::Value(middle)}});
    struct Case {
        const char* path;
        core::Value start;
        bool resolves;
        core::Value object;
        const char* variable;
    };
    // "a.b.c" from top reads a, then b, and stops at inner with the name "c"; the 3 stored there
    // is not looked at. "length.x" reads the length of "text", which is 4, and leaves "x". A null
    // start fails as soon as a field must be read from it, whereas a null found as the final
    // holder still resolves.
    const Case cases[] = {
        {"x", core::Value(), true, core::Value(), "x"},  // no point: the object is not looked at
        {"x", core::Value(5), true, core::Value(5), "x"},
        {"a.b.c", core::Value(top), true, core::Value(inner), "c"},
        {"a.missing.c", core::Value(top), true, core::Value(), "c"},  // a null on the way stays null
        {"a..b", core::Value(top), true, core::Value(7), "b"},        // the empty name is read too
        {"a.b", core::Value(), false, core::Value(), ""},
        {"a.b", core::Value(12), false, core::Value(), ""},
        {"a.b", core::Value(orb::system::debug::DebuggerLayout::BIG), false, core::Value(), ""},
        {"length.x", core::Value("text"), true, core::Value(4), "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto record = ConsoleUtil::resolveObjectAndVariable(c.path, c.start);
        ASSERT_EQ(static_cast<bool>(record), c.resolves);
        // A path that fails gives no record, so the object and variable in its case are not
        // compared.
        if (!record) continue;
        EXPECT_EQ(record->get("object"), c.object);
        EXPECT_EQ(record->get("variableName"), core::Value(c.variable));
    }
    // A class instance without the field fails; one with it is read.
    auto sprite = core::make<platform::display::Sprite>();
    // A value other than the default, to show that the field was really read.
    sprite->set_x(12);
    EXPECT_FALSE(ConsoleUtil::resolveObjectAndVariable("nothing.y", core::Value(sprite)));
    EXPECT_EQ(ConsoleUtil::resolveObjectAndVariable("x.y", core::Value(sprite))->get("object"), core::Value(12.0));
}

TEST(ConsoleUtil, PathsFromAMapStartAtTheFirstPiece) {
    auto player = core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", 1}});
    const std::map<std::string, core::Value> objects = {{"player", core::Value(player)}};
    // Without a point the whole path names the object and the variable stays empty.
    // resolveObjectAndVariable differs here: it takes a single piece as the variable.
    auto whole = ConsoleUtil::resolveObjectAndVariableFromMap("player", objects);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->get("object"), core::Value(player));
    EXPECT_EQ(whole->get("variableName"), core::Value(""));
    auto field = ConsoleUtil::resolveObjectAndVariableFromMap("player.x", objects);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->get("object"), core::Value(player));
    EXPECT_EQ(field->get("variableName"), core::Value("x"));
    // The first piece has to be a key of the map; if it is not, the rest of the path does not
    // matter.
    EXPECT_FALSE(ConsoleUtil::resolveObjectAndVariableFromMap("ghost.x.y", objects));
}

TEST(ConsoleUtil, InstanceFieldsLeaveOutThoseOfTheChosenAncestors) {
    const core::ClassInfo& style = orb::system::debug::LogStyle::staticClass();
    const std::vector<std::string> own = {
        "prefix", "color", "size", "bold", "italic", "underlined", "errorSound", "openConsole", "callbackFunction"};
    // Vectors are compared in order, so the sequence in which the class lists its fields counts
    // too.
    EXPECT_EQ(ConsoleUtil::getInstanceFieldsAdvanced(style), own);
    EXPECT_EQ(ConsoleUtil::getInstanceFieldsAdvanced(style, 5), own) << "a class with one ancestor keeps it all";

    // A sprite: its ancestors' names go unless kept.
    const core::ClassInfo& sprite = platform::display::Sprite::staticClass();
    // The number says how many of the nearest ancestors keep their fields. With -1 all do, without
    // a number none do, 1 keeps those of the direct parent (numChildren), and a number beyond the
    // end of the chain, such as 99, is the same as all.
    const auto all = ConsoleUtil::getInstanceFieldsAdvanced(sprite, -1);
    const auto none = ConsoleUtil::getInstanceFieldsAdvanced(sprite);
    const auto withContainer = ConsoleUtil::getInstanceFieldsAdvanced(sprite, 1);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(withContainer, std::vector<std::string>{"numChildren"});
    EXPECT_EQ(ConsoleUtil::getInstanceFieldsAdvanced(sprite, 99), all);
}

// The answer is optional, so text that is no boolean gives nothing, which a caller can tell from
// false. Capitals, a leading space, an empty text and digits are all refused.
TEST(ConsoleUtil, ParseBoolTakesOnlyTheExactWords) {
    EXPECT_EQ(ConsoleUtil::parseBool("true"), true);
    EXPECT_EQ(ConsoleUtil::parseBool("false"), false);
    for (const char* text : {"True", " true", "", "1", "FALSE"}) EXPECT_EQ(ConsoleUtil::parseBool(text), std::nullopt);
}

}  // namespace console_util_test
