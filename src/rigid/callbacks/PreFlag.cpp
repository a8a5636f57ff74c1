/*
 * Hands out the four pre-handler answers as shared objects, one getter for each flag slot in
 * RI_Flags, and maps an object back to its name by searching a table of those slots. The table
 * holds the addresses of the slots rather than the objects, so it does not depend on the values
 * having been made.
 */
#include "rigid/callbacks/PreFlag.h"

#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const PreFlag::Value kPreFlagValues[] = {
    {&RI_Flags::PreFlag_ACCEPT, "ACCEPT"},
    {&RI_Flags::PreFlag_IGNORE, "IGNORE"},
    {&RI_Flags::PreFlag_ACCEPT_ONCE, "ACCEPT_ONCE"},
    {&RI_Flags::PreFlag_IGNORE_ONCE, "IGNORE_ONCE"},
};
}  // namespace

// Passes the slot to shared, which supplies the object; the getters below differ only in the slot.
core::Ref<PreFlag> PreFlag::get_ACCEPT() { return shared(RI_Flags::PreFlag_ACCEPT); }
core::Ref<PreFlag> PreFlag::get_IGNORE() { return shared(RI_Flags::PreFlag_IGNORE); }
core::Ref<PreFlag> PreFlag::get_ACCEPT_ONCE() { return shared(RI_Flags::PreFlag_ACCEPT_ONCE); }
core::Ref<PreFlag> PreFlag::get_IGNORE_ONCE() { return shared(RI_Flags::PreFlag_IGNORE_ONCE); }

std::string PreFlag::toString() const { return nameAmong(kPreFlagValues); }

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::PreFlag, "rigid.callbacks.PreFlag", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::callbacks::PreFlag)
