/*
 * Checks the shared log styles, a style built with default arguments, and access to a style's
 * fields by name. The shared styles are compared with a table, and a default style is then
 * compared with NORMAL. Access by name goes through core::member, where an unset sound travels as
 * a null value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/MemberAccess.h"
#include "orb/system/debug/LogStyle.h"

namespace log_style_test {

using orb::system::debug::LogStyle;

// Holds only what differs between the shared styles; size, italic, underlined and the callback are
// the same for all five and are checked as constants in the loop.
struct StyleFields {
    const char* name;
    const LogStyle* style;
    const char* prefix;
    const char* color;
    bool bold;
    std::optional<std::string> errorSound;
    bool openConsole;
};

TEST(LogStyle, TheFiveSharedStylesHoldTheirFields) {
    // Colours are compared as text, so the lower case in "0000ff" matters. The prefix of CONSOLE
    // is the character reference for ">", and a nullopt sound means that the style has none.
    const StyleFields cases[] = {
        {"NORMAL", LogStyle::NORMAL.get(), "", "FFFFFF", false, std::nullopt, false},
        {"WARNING", LogStyle::WARNING.get(), "[WARNING] ", "FFFF00", true, "assets/sounds/beep", true},
        {"ERROR", LogStyle::ERROR.get(), "[ERROR] ", "FF0000", true, "assets/sounds/beep", true},
        {"NOTICE", LogStyle::NOTICE.get(), "[NOTICE] ", "008000", true, std::nullopt, false},
        {"CONSOLE", LogStyle::CONSOLE.get(), "&#62; ", "0000ff", true, std::nullopt, false},
    };
    for (const StyleFields& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.style);
        EXPECT_EQ(c.style->prefix, c.prefix);
        EXPECT_EQ(c.style->color, c.color);
        EXPECT_EQ(c.style->size, 12);
        EXPECT_EQ(c.style->bold, c.bold);
        EXPECT_FALSE(c.style->italic);
        EXPECT_FALSE(c.style->underlined);
        EXPECT_EQ(c.style->errorSound, c.errorSound);
        EXPECT_EQ(c.style->openConsole, c.openConsole);
        EXPECT_FALSE(c.style->callbackFunction);
    }
}

TEST(LogStyle, ANewStyleWithoutArgumentsIsLikeNormalButItsOwn) {
    auto style = core::make<LogStyle>();
    // A separate object, so changing its fields leaves the shared style as it is.
    EXPECT_NE(style.get(), LogStyle::NORMAL.get());
    EXPECT_EQ(style->prefix, LogStyle::NORMAL->prefix);
    EXPECT_EQ(style->color, LogStyle::NORMAL->color);
    EXPECT_EQ(style->size, LogStyle::NORMAL->size);
    EXPECT_EQ(style->errorSound, LogStyle::NORMAL->errorSound);
    EXPECT_EQ(style->openConsole, LogStyle::NORMAL->openConsole);
}

TEST(LogStyle, FieldsAreReadAndWrittenByName) {
    // The arguments are prefix, colour, size, bold, italic, underlined and sound. Bold is false
    // and italic true, so mixing up these two would show in the read below.
    auto style = core::make<LogStyle>("> ", "123456", 9, false, true, true, "assets/sounds/ping");
    EXPECT_EQ(core::member::read(style.get(), "prefix"), core::Value("> "));
    EXPECT_EQ(core::member::read(style.get(), "size"), core::Value(9));
    EXPECT_EQ(core::member::read(style.get(), "italic"), core::Value(true));
    EXPECT_EQ(core::member::read(style.get(), "errorSound"), core::Value("assets/sounds/ping"));
    // Writing a null empties the optional sound, and reading it by name then gives null again, not
    // an empty text.
    core::member::write(style.get(), "errorSound", core::Value());
    EXPECT_EQ(style->errorSound, std::nullopt);
    EXPECT_TRUE(core::member::read(style.get(), "errorSound").isNull());
    core::member::write(style.get(), "color", core::Value("00FF00"));
    EXPECT_EQ(style->color, "00FF00");
}

}  // namespace log_style_test
