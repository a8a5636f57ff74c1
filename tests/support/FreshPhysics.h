#pragma once
// A fixture base for physics tests that depend on the state of the engine's
// free lists: each test starts with every pool empty.

#include <gtest/gtest.h>

#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Mat23.h"
#include "rigid_impl/geom/RI_PublicPools.h"
#include "rigid_impl/geom/RI_Vec2.h"

namespace testsupport {

inline void emptyPhysicsPools() {
    rigid_impl::geom::RI_Vec2::clearPool();
    rigid_impl::geom::RI_AABB::clearPool();
    rigid_impl::geom::RI_Mat23::clearPool();
    rigid_impl::geom::RI_PublicPools::poolVec2.clear();
    rigid_impl::geom::RI_PublicPools::poolVec3.clear();
}

class FreshPhysics : public ::testing::Test {
protected:
    FreshPhysics() { emptyPhysicsPools(); }
    ~FreshPhysics() override { emptyPhysicsPools(); }
};

}  // namespace testsupport
