/*
 * Connects the interaction kinds to the shared objects whose slots live in RI_Flags, and registers
 * the class under its public name. Each getter hands its slot to `shared`, while the table pairs
 * the address of that same slot with a name for toString to search. A further kind therefore needs
 * both a getter and a table row.
 */
#include "rigid/callbacks/InteractionType.h"

#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const InteractionType::Value kInteractionTypeValues[] = {
    {&RI_Flags::InteractionType_COLLISION, "COLLISION"},
    {&RI_Flags::InteractionType_SENSOR, "SENSOR"},
    {&RI_Flags::InteractionType_FLUID, "FLUID"},
    {&RI_Flags::InteractionType_ANY, "ANY"},
};
}  // namespace

core::Ref<InteractionType> InteractionType::get_COLLISION() { return shared(RI_Flags::InteractionType_COLLISION); }
core::Ref<InteractionType> InteractionType::get_SENSOR() { return shared(RI_Flags::InteractionType_SENSOR); }
core::Ref<InteractionType> InteractionType::get_FLUID() { return shared(RI_Flags::InteractionType_FLUID); }
core::Ref<InteractionType> InteractionType::get_ANY() { return shared(RI_Flags::InteractionType_ANY); }

// Compares against the shared slots, so the text depends on which object this is.
std::string InteractionType::toString() const { return nameAmong(kInteractionTypeValues); }

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::InteractionType, "rigid.callbacks.InteractionType", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::callbacks::InteractionType)
