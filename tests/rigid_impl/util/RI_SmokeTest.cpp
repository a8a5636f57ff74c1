/*
 * Adds one element to a pooled list and expects length 1, showing that the list builds.
 */
#include <gtest/gtest.h>

#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_TestElements.h"

using namespace rigid_impl::util;

TEST(RISmoke, Builds) {
    auto list = core::make<RIList<ri_test::TestElt>>();
    auto e = core::make<ri_test::TestElt>(1);
    list->add(e.get());
    EXPECT_EQ(list->length, 1);
}
