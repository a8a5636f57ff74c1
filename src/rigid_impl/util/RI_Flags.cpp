/*
 * Lists the address of each shared-value slot in one table, so callers can walk or empty them
 * together.
 */
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::util {
namespace {

#define RI_FLAGS_SLOT_ADDRESS(Cls, Ns, VALUE) &RI_Flags::Cls##_##VALUE,
RI_SharedSlotBase* const kSlots[] = {RI_FLAGS_SHARED_VALUES(RI_FLAGS_SLOT_ADDRESS)};
#undef RI_FLAGS_SLOT_ADDRESS

// A row added without raising the count stops the build here.
static_assert(sizeof(kSlots) / sizeof(kSlots[0]) == RI_Flags::kSharedValueCount);

}  // namespace

RI_SharedSlotBase* const* RI_Flags::ri_slots() noexcept { return kSlots; }

void RI_Flags::ri_forgetSharedValues() noexcept {
    // A value still held elsewhere will differ from the one obtain makes next.
    for (RI_SharedSlotBase* slot : kSlots) slot->value = nullptr;
    internal = false;
}

}  // namespace rigid_impl::util
