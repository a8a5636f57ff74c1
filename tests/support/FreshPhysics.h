#pragma once
// A fixture base for physics tests that depend on the engine's process-wide
// state (free lists, id counters, shared enumeration values): each test starts
// and ends with a fresh state.

#include <gtest/gtest.h>

#include "rigid_impl/util/RI_Context.h"

namespace testsupport {

class FreshPhysics : public ::testing::Test {
protected:
    FreshPhysics() { rigid_impl::util::RI_Context::reset(); }
    ~FreshPhysics() override { rigid_impl::util::RI_Context::reset(); }
};

}  // namespace testsupport
