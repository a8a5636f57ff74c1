/*
 * Checks that the layout and button alignment constants give a fixed ordinal and a qualified name
 * through their common base, DebuggerEnumValue. It also shows that constants with the same short
 * name in the two types are separate objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "orb/system/debug/ButtonAlignment.h"
#include "orb/system/debug/DebuggerLayout.h"

namespace debugger_enum_value_test {

using orb::system::debug::ButtonAlignment;
using orb::system::debug::DebuggerEnumValue;
using orb::system::debug::DebuggerLayout;

TEST(DebuggerEnumValue, ValuesHaveTheirOrdinalAndText) {
    struct Case {
        // A pointer to the base type lets constants of both classes share one table.
        const DebuggerEnumValue* value;
        int32_t ordinal;
        const char* text;
    };
    // Each type counts from 0 by itself: LEFT is 4 as a layout but 0 as an alignment.
    const Case cases[] = {
        {DebuggerLayout::STANDARD.get(), 0, "DebuggerLayout.STANDARD"},
        {DebuggerLayout::MICRO.get(), 1, "DebuggerLayout.MICRO"},
        {DebuggerLayout::BIG.get(), 2, "DebuggerLayout.BIG"},
        {DebuggerLayout::TOP.get(), 3, "DebuggerLayout.TOP"},
        {DebuggerLayout::LEFT.get(), 4, "DebuggerLayout.LEFT"},
        {DebuggerLayout::RIGHT.get(), 5, "DebuggerLayout.RIGHT"},
        {ButtonAlignment::LEFT.get(), 0, "ButtonAlignment.LEFT"},
        {ButtonAlignment::MIDDLE.get(), 1, "ButtonAlignment.MIDDLE"},
        {ButtonAlignment::RIGHT.get(), 2, "ButtonAlignment.RIGHT"},
    };
    for (const Case& c : cases) {
        // Ends the test on a null constant before it is dereferenced.
        ASSERT_TRUE(c.value) << c.text;
        EXPECT_EQ(c.value->ordinal(), c.ordinal) << c.text;
        EXPECT_EQ(c.value->toString(), c.text);
    }
    // Shared: each name is one object, and the two LEFTs are different values.
    EXPECT_EQ(DebuggerLayout::BIG.get(), DebuggerLayout::BIG.get());
    // The casts bring both pointers to the common base, so that addresses of two different classes
    // can be compared.
    EXPECT_NE(static_cast<const DebuggerEnumValue*>(DebuggerLayout::LEFT.get()),
              static_cast<const DebuggerEnumValue*>(ButtonAlignment::LEFT.get()));
}

}  // namespace debugger_enum_value_test
