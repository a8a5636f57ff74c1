/*
 * Checks that a tracker profile keeps the class and arrays it is given, prints them as text, and
 * can be read and changed by field name.
 */
#include <gtest/gtest.h>

#include "core/MemberAccess.h"
#include "orb/system/debug/TrackerProfile.h"
#include "platform/display/Sprite.h"

namespace tracker_profile_test {

using orb::system::debug::TrackerProfile;

TEST(TrackerProfile, KeepsItsValuesAndShowsVariablesAndExtensions) {
    auto variables = core::make<core::Array>(std::initializer_list<core::Value>{"x", "y"});
    auto extensions = core::make<core::Array>(std::initializer_list<core::Value>{1});
    auto profile = core::make<TrackerProfile>(&platform::display::Sprite::staticClass(), variables, extensions);
    EXPECT_EQ(profile->objectClass, &platform::display::Sprite::staticClass());
    // Compares addresses: the profile holds the caller's own array and not a copy, so both see
    // later changes to it.
    EXPECT_EQ(profile->variables.get(), variables.get());
    EXPECT_EQ(profile->toString(), "(variables: [x,y] | extensions: [1])");

    // By name, the class travels as its dotted name.
    EXPECT_EQ(core::member::read(profile.get(), "objectClass"), core::Value("platform.display.Sprite"));
    // The write goes the other way: the dotted name is looked up and the class found is stored as
    // a pointer.
    core::member::write(profile.get(), "objectClass", core::Value("platform.display.Stage"));
    EXPECT_EQ(profile->objectClass, core::ClassInfo::find("platform.display.Stage"));
    // Writing null by name drops the reference to the array.
    core::member::write(profile.get(), "extensions", core::Value());
    EXPECT_FALSE(profile->extensions);
}

}  // namespace tracker_profile_test
