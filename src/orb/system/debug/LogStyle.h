#pragma once
// How one logged message is presented: its prefix, colour, size and weight,
// an optional sound, whether the console opens, and an optional function to
// call. The five shared styles live for the whole run and are shared: a
// change to one is seen by every later user. A log view applies them; the
// log front end of this system shows nothing, so nothing reads the fields.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"
#include "core/Record.h"

namespace orb::system::debug {

class LogStyle : public core::Object {
    CORE_CLASS(LogStyle)
public:
    // Every argument is stored as given; nothing is checked.
    explicit LogStyle(std::string prefix = "", std::string color = "FFFFFF", int32_t size = 12, bool bold = false,
                      bool italic = false, bool underlined = false,
                      std::optional<std::string> errorSound = std::nullopt, bool openConsole = false,
                      core::Ref<core::Function> callbackFunction = nullptr);

    // Put in front of the message; may hold HTML character references.
    std::string prefix;
    // Six hexadecimal digits: red, green, blue.
    std::string color;
    int32_t size;
    bool bold;
    bool italic;
    bool underlined;
    // Asset path of a sound to play with the message.
    std::optional<std::string> errorSound;
    bool openConsole;
    core::Ref<core::Function> callbackFunction;

    static const core::Ref<LogStyle> NORMAL;
    static const core::Ref<LogStyle> WARNING;
    static const core::Ref<LogStyle> ERROR;
    static const core::Ref<LogStyle> NOTICE;
    static const core::Ref<LogStyle> CONSOLE;
};

// In this order, so the styles come into being as listed.
inline const core::Ref<LogStyle> LogStyle::NORMAL = core::make<LogStyle>();
inline const core::Ref<LogStyle> LogStyle::WARNING =
    core::make<LogStyle>("[WARNING] ", "FFFF00", 12, true, false, false, "assets/sounds/beep", true);
inline const core::Ref<LogStyle> LogStyle::ERROR =
    core::make<LogStyle>("[ERROR] ", "FF0000", 12, true, false, false, "assets/sounds/beep", true);
inline const core::Ref<LogStyle> LogStyle::NOTICE = core::make<LogStyle>("[NOTICE] ", "008000", 12, true);
// "&#62; " shows as a greater-than sign and a blank.
inline const core::Ref<LogStyle> LogStyle::CONSOLE = core::make<LogStyle>("&#62; ", "0000ff", 12, true);

}  // namespace orb::system::debug
