/*
 * Ties the three arbiter kinds to their slots in RI_Flags: the getters fetch a kind's single
 * object through `shared`, and the text comes from a table over the same slots.
 */
#include "rigid/dynamics/ArbiterType.h"

#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::dynamics {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const ArbiterType::Value kArbiterTypeValues[] = {
    {&RI_Flags::ArbiterType_COLLISION, "COLLISION"},
    {&RI_Flags::ArbiterType_SENSOR, "SENSOR"},
    {&RI_Flags::ArbiterType_FLUID, "FLUID"},
};
}  // namespace

core::Ref<ArbiterType> ArbiterType::get_COLLISION() { return shared(RI_Flags::ArbiterType_COLLISION); }
core::Ref<ArbiterType> ArbiterType::get_SENSOR() { return shared(RI_Flags::ArbiterType_SENSOR); }
core::Ref<ArbiterType> ArbiterType::get_FLUID() { return shared(RI_Flags::ArbiterType_FLUID); }

// The table holds the addresses of the slots, not their contents, so a new kind needs a row there
// as well as a getter.
std::string ArbiterType::toString() const { return nameAmong(kArbiterTypeValues); }

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(rigid::dynamics::ArbiterType, "rigid.dynamics.ArbiterType", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::dynamics::ArbiterType)
