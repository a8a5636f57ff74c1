#pragma once
// Operations of the debugger console over values of any type: finding a
// command by an alias, calling a function with a list of arguments (and
// again with fewer when it takes fewer), resolving a dotted path such as
// player.velocity.x to the object that holds the variable and its name,
// listing the fields a class declares below a chosen ancestor, reading a
// boolean from text and logging a line in the console's style. Static only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Record.h"

namespace orb::system::debug {

class ConsoleUtil {
public:
    // The first command (a value with an "aliases" list of strings) whose
    // aliases hold the alias, in list order; null when none does.
    static core::Value findCommand(const std::string& alias, const core::Value& commands);

    // Calls the function with the arguments; true when it was called. When it
    // takes fewer arguments than given (an argument-count error), it is
    // called again with as many as it takes; too few are not made up (false).
    // Every other failure of the function reaches the caller.
    static bool callFunction(const core::Ref<core::Function>& function, const core::Ref<core::Array>& args);

    // A record of the object that holds the path's last variable ("object")
    // and that variable's name ("variableName"), walking every piece but the
    // last from `object`; a null on the way stays null. Null, with a line
    // to the log, when the start is not an object or a read fails. A path
    // without a point is answered as it stands, whatever the object.
    static core::Ref<core::Record> resolveObjectAndVariable(const std::string& objectAndVariable,
                                                            const core::Value& object);
    // The same with the path's first piece looked up in the map (null when
    // it is not there).
    static core::Ref<core::Record> resolveObjectAndVariableFromMap(const std::string& objectAndVariable,
                                                                   const std::map<std::string, core::Value>& objectMap);

    // The class's instance field names, inherited ones included, less those
    // of its ancestors but the nearest `numSuperClassesToExclude` (all of
    // them when negative).
    static std::vector<std::string> getInstanceFieldsAdvanced(const core::ClassInfo& cl,
                                                              int32_t numSuperClassesToExclude = 0);

    // Exactly "true" or "false"; anything else is none.
    static std::optional<bool> parseBool(const std::string& s);

    // The text to the log in the console's style.
    static void log(const core::Value& text);
};

}  // namespace orb::system::debug
