/*
 * Builds log styles and opens their fields to access by name. Most fields are registered directly
 * through member pointers; the optional sound needs its own pair of accessors.
 */
#include "orb/system/debug/LogStyle.h"

#include <utility>

namespace orb::system::debug {

LogStyle::LogStyle(std::string prefix, std::string color, int32_t size, bool bold, bool italic, bool underlined,
                   std::optional<std::string> errorSound, bool openConsole, core::Ref<core::Function> callbackFunction)
    : prefix(std::move(prefix)),
      color(std::move(color)),
      size(size),
      bold(bold),
      italic(italic),
      underlined(underlined),
      errorSound(std::move(errorSound)),
      openConsole(openConsole),
      callbackFunction(std::move(callbackFunction)) {}

CORE_DEFINE_CLASS(LogStyle, "orb.system.debug.LogStyle", core::Object, [](core::ClassInfo& c) {
    c.field("prefix", &LogStyle::prefix);
    c.field("color", &LogStyle::color);
    c.field("size", &LogStyle::size);
    c.field("bold", &LogStyle::bold);
    c.field("italic", &LogStyle::italic);
    c.field("underlined", &LogStyle::underlined);
    // An optional string has no direct counterpart among dynamic values, so null stands for "no
    // sound" in both directions. Writing null clears the sound, and any other value is stored as
    // its text.
    c.property(
        "errorSound",
        [](core::Object& o) {
            const auto& sound = static_cast<LogStyle&>(o).errorSound;
            return sound ? core::Value(*sound) : core::Value();
        },
        [](core::Object& o, const core::Value& v) {
            static_cast<LogStyle&>(o).errorSound = v.isNull() ? std::nullopt : std::optional(v.toString());
        });
    c.field("openConsole", &LogStyle::openConsole);
    // The names given here are the ones used at run time, so renaming a member in C++ alone leaves
    // them as they are.
    c.field("callbackFunction", &LogStyle::callbackFunction);
})

}  // namespace orb::system::debug
