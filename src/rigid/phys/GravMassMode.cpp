/*
 * Supplies the three shared mode objects and their names. Each getter passes its own flag to the
 * shared-value helper, and toString searches a table pairing the flags with their names, so a new
 * mode needs a getter and a table row.
 */
#include "rigid/phys/GravMassMode.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::phys {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const GravMassMode::Value kGravMassModeValues[] = {
    {&RI_Flags::GravMassMode_DEFAULT, "DEFAULT"},
    {&RI_Flags::GravMassMode_FIXED, "FIXED"},
    {&RI_Flags::GravMassMode_SCALED, "SCALED"},
};
}  // namespace

core::Ref<GravMassMode> GravMassMode::get_DEFAULT() { return shared(RI_Flags::GravMassMode_DEFAULT); }
core::Ref<GravMassMode> GravMassMode::get_FIXED() { return shared(RI_Flags::GravMassMode_FIXED); }
core::Ref<GravMassMode> GravMassMode::get_SCALED() { return shared(RI_Flags::GravMassMode_SCALED); }

// The table holds the flags' addresses, so building it does not need the mode objects to exist.
std::string GravMassMode::toString() const { return nameAmong(kGravMassModeValues); }

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::GravMassMode, "rigid.phys.GravMassMode", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::phys::GravMassMode)
