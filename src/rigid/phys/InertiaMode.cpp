#include "rigid/phys/InertiaMode.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::phys {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const InertiaMode::Value kInertiaModeValues[] = {
    {&RI_Flags::InertiaMode_DEFAULT, "DEFAULT"},
    {&RI_Flags::InertiaMode_FIXED, "FIXED"},
};
}  // namespace

core::Ref<InertiaMode> InertiaMode::get_DEFAULT() { return shared(RI_Flags::InertiaMode_DEFAULT); }
core::Ref<InertiaMode> InertiaMode::get_FIXED() { return shared(RI_Flags::InertiaMode_FIXED); }

std::string InertiaMode::toString() const { return nameAmong(kInertiaModeValues); }

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::InertiaMode, "rigid.phys.InertiaMode", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::phys::InertiaMode)
