#include "rigid_impl/constraint/RI_CopyHelper.h"

#include <utility>

#include "rigid/phys/Body.h"

namespace rigid_impl::constraint {

RI_CopyHelper::RI_CopyHelper() = default;
RI_CopyHelper::~RI_CopyHelper() = default;

core::Ref<RI_CopyHelper> RI_CopyHelper::dict(int32_t id, const core::Ref<rigid::phys::Body>& bc) {
    auto h = core::make<RI_CopyHelper>();
    h->id = id;
    h->bc = bc;
    return h;
}

core::Ref<RI_CopyHelper> RI_CopyHelper::todo(int32_t id, Bind cb) {
    auto h = core::make<RI_CopyHelper>();
    h->id = id;
    h->cb = std::move(cb);
    return h;
}

}  // namespace rigid_impl::constraint
