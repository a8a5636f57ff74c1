#pragma once
// A record of the deep copy of a compound: an entry of the table of copied
// bodies (a body's id and its copy, `dict`) or a pending reference (a body's
// id and the function that binds its copy once it exists, `todo`). The
// constraints' copies append pending references for bodies not copied yet.

#include <cstdint>
#include <functional>

#include "../util/RI_PublicSeams.h"
#include "core/Object.h"

namespace rigid_impl::constraint {

class RI_CopyHelper : public core::Object {
public:
    using Bind = std::function<void(const core::Ref<rigid::phys::Body>&)>;

    RI_CopyHelper();
    ~RI_CopyHelper() override;

    int32_t id = 0;
    core::Ref<rigid::phys::Body> bc;
    Bind cb;

    static core::Ref<RI_CopyHelper> dict(int32_t id, const core::Ref<rigid::phys::Body>& bc);
    static core::Ref<RI_CopyHelper> todo(int32_t id, Bind cb);
};

}  // namespace rigid_impl::constraint
