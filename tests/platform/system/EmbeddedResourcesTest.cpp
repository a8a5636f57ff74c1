/*
 * Checks how EmbeddedResources looks up bytes by name: the default font is present and starts like
 * a TrueType file, an unknown name gives empty bytes, and a table added later wins over an earlier
 * one. The tables are static state, so the entry added here stays for the rest of the process; its
 * "test:" prefix keeps it apart from the other names used here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/EmbeddedResources.h"
#include "platform/text/FontRegistry.h"

namespace embedded_resources_test {

using platform::system::EmbeddedResources;

TEST(EmbeddedResourcesTest, TheDefaultFontIsCompiledInWhole) {
    const auto bytes = EmbeddedResources::get(platform::text::FontRegistry::DEFAULT_FONT_RESOURCE);
    // Ends the test if the font is absent, because the checks below index its first four bytes.
    ASSERT_GT(bytes.size(), 1000u);
    // A TrueType file starts with version 1.0 and ends with its last table,
    // not with anything the embedding added.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);
    EXPECT_TRUE(EmbeddedResources::exists(platform::text::FontRegistry::DEFAULT_FONT_RESOURCE));
    const auto names = EmbeddedResources::names();
    EXPECT_NE(std::find(names.begin(), names.end(), platform::text::FontRegistry::DEFAULT_FONT_RESOURCE), names.end());
}

TEST(EmbeddedResourcesTest, AnUnknownNameGivesNoBytes) {
    EXPECT_TRUE(EmbeddedResources::get("no such resource").empty());
    EXPECT_FALSE(EmbeddedResources::exists("no such resource"));
    EXPECT_TRUE(EmbeddedResources::get("").empty());
}

TEST(EmbeddedResourcesTest, ALaterTableReplacesAnEntryOfTheSameName) {
    static const uint8_t first[] = {1, 2, 3};
    static const uint8_t second[] = {4, 5};
    const EmbeddedResources::Entry a[] = {{"test:replaced", first}};
    const EmbeddedResources::Entry b[] = {{"test:replaced", second}};
    EmbeddedResources::addTable(a);
    EmbeddedResources::addTable(b);
    const auto bytes = EmbeddedResources::get("test:replaced");
    // Two bytes instead of three show that the second entry won.
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 4);
}

}  // namespace embedded_resources_test
