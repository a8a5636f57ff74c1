#pragma once
// Where the geometry records find the free lists of the public value objects.
//
// The heads belong to the engine's pool of public values; the geometry code
// reaches them only through these two accessors.

#include "core/Object.h"

namespace rigid::geom {
class Vec2;
class Vec3;
}  // namespace rigid::geom

namespace rigid_impl::geom {

class RI_PublicPools {
public:
    // Head of the free public 2-vectors, linked through their `ri_pool`.
    static core::Ref<rigid::geom::Vec2>& vec2();
    // Head of the free public 3-vectors, linked through their `ri_pool`.
    static core::Ref<rigid::geom::Vec3>& vec3();
};

}  // namespace rigid_impl::geom
