/*
 * Keeps one shared head per vector type; assigning through the returned reference changes what
 * later callers see.
 */
#include "rigid_impl/geom/RI_PublicPools.h"

#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"

namespace rigid_impl::geom {

core::Ref<rigid::geom::Vec2>& RI_PublicPools::vec2() {
    // Constructed on the first call, whatever the order of static initialisation.
    static core::Ref<rigid::geom::Vec2> head;
    return head;
}

core::Ref<rigid::geom::Vec3>& RI_PublicPools::vec3() {
    static core::Ref<rigid::geom::Vec3> head;
    return head;
}

}  // namespace rigid_impl::geom
