#pragma once
// Which broadphase a world uses: a static and a dynamic bounding-box tree, or a
// sweep along x.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::space {

class Broadphase : public rigid::util::SharedEnumeration<Broadphase> {
    CORE_CLASS(Broadphase)
public:
    Broadphase() = default;

    static core::Ref<Broadphase> get_DYNAMIC_AABB_TREE();
    static core::Ref<Broadphase> get_SWEEP_AND_PRUNE();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::space
