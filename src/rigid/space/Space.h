#pragma once
// The public physics world: a space that steps bodies in time.
//
// Only the class itself is here so far, so that a body can name the space it
// is in; the world completes this class. The body reaches the space's
// internal record and its public body list through the world's hooks
// (rigid_impl::util::RI_WorldSeam).

#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::space {

class Space : public core::Object {
    CORE_CLASS(Space)
protected:
    Space() = default;
};

}  // namespace rigid::space
