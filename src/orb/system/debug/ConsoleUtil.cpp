/*
 * Lets console text reach live values: commands by alias, functions by argument list, and
 * variables by dotted path. A path is split at its points, and readMember then follows the pieces
 * one value at a time until only the variable's name is left. The result is a record of holder and
 * name, so the caller does the final read or write itself. Failed path steps go to the engine log,
 * and without a log they are dropped silently.
 */
#include "orb/system/debug/ConsoleUtil.h"

#include <algorithm>

#include "core/ArgumentError.h"
#include "core/MemberAccess.h"
#include "orb/OrbG.h"
#include "orb/system/debug/DebuggerEnumValue.h"
#include "orb/system/debug/LogStyle.h"
#include "orb/system/frontEnds/LogFrontEnd.h"
#include "orb/util/OrbStringUtil.h"

namespace orb::system::debug {

namespace console_util_detail {

// Strings, lists, records and class instances; not null, numbers, booleans,
// functions or enumeration values.
bool isObjectValue(const core::Value& value) {
    if (value.isString()) return true;
    core::Object* object = value.objectPtr();
    if (!object) return false;
    // Functions and enumeration values are objects too, so they have to be ruled out by type.
    return !dynamic_cast<core::Function*>(object) && !dynamic_cast<DebuggerEnumValue*>(object);
}

// The class name of a value after its last point ("null" for a value
// without a class).
std::string shortClassName(const core::Value& value) {
    std::string name;
    if (value.isString()) {
        name = "String";
    } else if (value.isBool()) {
        name = "Bool";
    } else if (value.isInt()) {
        name = "Int";
    } else if (value.isFloat()) {
        name = "Float";
    } else if (core::Object* object = value.objectPtr()) {
        name = object->classInfo().name();
    } else {
        return "null";
    }
    // Both separators are brought to points first, so "a::b::C" and "a.b.C" give "C". The search
    // resumes one character on because the two colons have become a single point.
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    const size_t point = name.rfind('.');
    return point == std::string::npos ? name : name.substr(point + 1);
}

// Reads a member by name into `out`; false when the value has no such
// member. Null stays null; a record's missing field reads as null.
bool readMember(const core::Value& from, const std::string& name, core::Value& out) {
    // Reading from null succeeds with null, so a path through an unset object yields a null holder
    // instead of an error.
    if (from.isNull()) {
        out = core::Value();
        return true;
    }
    if (from.isString()) {
        if (name != "length") return false;
        out = core::Value(static_cast<int32_t>(from.toString().size()));
        return true;
    }
    core::Object* object = from.objectPtr();
    if (!object) return false;
    // A record keeps its names as data, not as class properties, so it must be asked before the
    // property lookup below.
    if (auto* record = dynamic_cast<core::Record*>(object)) {
        out = record->get(name);
        return true;
    }
    if (!object->classInfo().findProperty(name)) return false;
    try {
        // A getter that throws counts as a missing member, so callers have one kind of failure to
        // handle.
        out = core::member::read(object, name);
    } catch (const core::Error&) {
        return false;
    }
    return true;
}

// Gives at least one piece, which lets callers use front() and back() without a test.
// "player.velocity.x" gives three pieces; a leading, trailing or doubled point gives an empty one.
std::vector<std::string> splitAtPoints(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t point = text.find('.'); point != std::string::npos; point = text.find('.', start)) {
        pieces.push_back(text.substr(start, point - start));
        start = point + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

core::Ref<core::Record> pathRecord(const core::Value& object, const std::string& variableName) {
    return core::make<core::Record>(
        std::initializer_list<std::pair<std::string, core::Value>>{{"object", object}, {"variableName", variableName}});
}

void reportToLog(const std::string& message) {
    if (OrbG::log) OrbG::log->error(core::Value(message));
}

// The instance field names of a class, its ancestors' first.
std::vector<std::string> instanceFieldNames(const core::ClassInfo& cl) {
    // Collected from the class up to the root, then read backwards to put the root's names first.
    std::vector<const core::ClassInfo*> chain;
    for (const core::ClassInfo* c = &cl; c; c = c->parent()) chain.push_back(c);
    std::vector<std::string> names;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& property : (*it)->properties()) names.push_back(property.name);
    return names;
}

}  // namespace console_util_detail

// The match is exact, case included. Anything that is not a list gives null, and commands without
// a readable alias list are passed over.
core::Value ConsoleUtil::findCommand(const std::string& alias, const core::Value& commands) {
    core::Ref<core::Array> list = commands.as<core::Array>();
    if (!list) return core::Value();
    const int32_t length = list->length();
    for (int32_t i = 0; i < length; ++i) {
        const core::Value command = list->get(i);
        core::Value aliases;
        if (!console_util_detail::readMember(command, "aliases", aliases)) continue;
        core::Ref<core::Array> names = aliases.as<core::Array>();
        if (!names) continue;
        for (const core::Value& name : names->items)
            if (name.isString() && name.toString() == alias) return command;
    }
    return core::Value();
}

// Tries the full list first and learns from the error how many arguments the function takes. With
// three given and one expected, the second call gets only the first argument.
bool ConsoleUtil::callFunction(const core::Ref<core::Function>& function, const core::Ref<core::Array>& args) {
    if (!function) return false;
    const std::vector<core::Value> none;
    const std::vector<core::Value>& given = args ? args->items : none;
    int32_t expected = 0;
    try {
        function->call(given);
        return true;
    } catch (const core::ArgumentError& error) {
        // An argument error of another kind was not caused by the list's length, so a shorter list
        // would not help. Exceptions of other types are not caught here.
        if (error.errorID() != core::ArgumentError::WRONG_ARGUMENT_COUNT) return false;
        // The message holds the code's four digits, then the expected count.
        const std::string digits = util::OrbStringUtil::filterDigits(error.message());
        expected = digits.size() > 4 ? digits[4] - '0' : 0;
    }
    // A retry makes sense only when there are arguments to drop. This test also keeps the range
    // below within the given list.
    if (!args || args->length() <= expected) return false;
    const std::vector<core::Value> fewer(given.begin(), given.begin() + expected);
    // Outside the try block, so an error from this second call goes to the caller.
    function->call(fewer);
    return true;
}

// For "player.velocity.x" it reads player from the object, then velocity from that, and answers
// with the velocity value and "x".
core::Ref<core::Record> ConsoleUtil::resolveObjectAndVariable(const std::string& objectAndVariable,
                                                              const core::Value& object) {
    const std::vector<std::string> pieces = console_util_detail::splitAtPoints(objectAndVariable);
    // Comes before the object test, so a plain name is accepted even with a null object.
    if (pieces.size() == 1) return console_util_detail::pathRecord(object, objectAndVariable);
    if (!console_util_detail::isObjectValue(object)) {
        console_util_detail::reportToLog("'" + console_util_detail::shortClassName(object) + "' is not a valid Object");
        return nullptr;
    }
    core::Value current = object;
    // Stops before the last piece, which is never read: whether that variable exists is left for
    // the caller to find out.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        core::Value next;
        if (!console_util_detail::readMember(current, pieces[i], next)) {
            console_util_detail::reportToLog("'" + console_util_detail::shortClassName(current) +
                                             "' does not have a field '" + pieces[i] + "'");
            return nullptr;
        }
        current = next;
    }
    return console_util_detail::pathRecord(current, pieces.back());
}

// With "player.velocity.x", "player" is looked up in the map and "velocity.x" is resolved from
// what was found. An unknown first piece starts from null: "foo.x" still gives a record with a
// null object, while "foo.a.x" is logged and gives null.
core::Ref<core::Record> ConsoleUtil::resolveObjectAndVariableFromMap(
    const std::string& objectAndVariable, const std::map<std::string, core::Value>& objectMap) {
    std::vector<std::string> pieces = console_util_detail::splitAtPoints(objectAndVariable);
    const auto found = objectMap.find(pieces.front());
    const core::Value start = found == objectMap.end() ? core::Value() : found->second;
    std::string rest;
    for (size_t i = 1; i < pieces.size(); ++i) rest += (i > 1 ? "." : "") + pieces[i];
    return resolveObjectAndVariable(rest, start);
}

// Starts from the full list and takes away the names of the ancestors furthest from the class. For
// a Leaf under Mid under Root, 0 leaves only Leaf's own names, while 1 removes Root's and keeps
// Mid's as well.
std::vector<std::string> ConsoleUtil::getInstanceFieldsAdvanced(const core::ClassInfo& cl,
                                                                int32_t numSuperClassesToExclude) {
    std::vector<std::string> names = console_util_detail::instanceFieldNames(cl);
    // Must come before the cast to size_t below, which would turn a negative count into a huge
    // one.
    if (numSuperClassesToExclude < 0) return names;
    std::vector<const core::ClassInfo*> ancestors;  // root first
    for (const core::ClassInfo* c = cl.parent(); c; c = c->parent()) ancestors.insert(ancestors.begin(), c);
    // Asking for more ancestors than there are keeps them all, and the subtraction below cannot
    // wrap round.
    const size_t kept = std::min(static_cast<size_t>(numSuperClassesToExclude), ancestors.size());
    const size_t removed = ancestors.size() - kept;
    for (size_t i = 0; i < removed; ++i) {
        // Each ancestor's list repeats what it inherits, so names already erased come up again and
        // are passed over.
        for (const std::string& name : console_util_detail::instanceFieldNames(*ancestors[i])) {
            const auto at = std::find(names.begin(), names.end(), name);
            if (at != names.end()) names.erase(at);
        }
    }
    return names;
}

// Case counts: "True" and "1" give none, which lets the caller tell bad input from false.
std::optional<bool> ConsoleUtil::parseBool(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

void ConsoleUtil::log(const core::Value& text) {
    if (!OrbG::log) return;
    // The log's advanced call is handed a list, so the single text is wrapped in one.
    auto line = core::make<core::Array>();
    line->push(text);
    OrbG::log->advanced(core::Value(line), LogStyle::CONSOLE.get());
}

}  // namespace orb::system::debug
