#include "rigid_impl/util/RI_Context.h"

#include <vector>

#include "rigid_impl/RI_ID.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::util {
namespace {

std::vector<RI_Fn<void()>>& drains() {
    static std::vector<RI_Fn<void()>> list;
    return list;
}

}  // namespace

void RI_Context::registerPool(RI_Fn<void()> drain) { drains().push_back(drain); }

std::size_t RI_Context::poolCount() noexcept { return drains().size(); }

void RI_Context::clearPools() {
    // Index loop: a drain may, in principle, make another pool register.
    auto& list = drains();
    for (std::size_t i = 0; i < list.size(); ++i) list[i]();
}

void RI_Context::reset() {
    clearPools();
    rigid_impl::RI_ID::ri_restart();
    RI_Flags::ri_forgetSharedValues();
}

}  // namespace rigid_impl::util
