#include "rigid/phys/MassMode.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::phys {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const MassMode::Value kMassModeValues[] = {
    {&RI_Flags::MassMode_DEFAULT, "DEFAULT"},
    {&RI_Flags::MassMode_FIXED, "FIXED"},
};
}  // namespace

core::Ref<MassMode> MassMode::get_DEFAULT() { return shared(RI_Flags::MassMode_DEFAULT); }
core::Ref<MassMode> MassMode::get_FIXED() { return shared(RI_Flags::MassMode_FIXED); }

std::string MassMode::toString() const { return nameAmong(kMassModeValues); }

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::MassMode, "rigid.phys.MassMode", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::phys::MassMode)
