/*
 * Connects the four listener kinds to their shared objects in RI_Flags and registers the class by
 * name. The getters and the name table refer to the same slots, so an object obtained from a
 * getter is found again by toString. Adding a kind means extending both.
 */
#include "rigid/callbacks/ListenerType.h"

#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const ListenerType::Value kListenerTypeValues[] = {
    {&RI_Flags::ListenerType_BODY, "BODY"},
    {&RI_Flags::ListenerType_CONSTRAINT, "CONSTRAINT"},
    {&RI_Flags::ListenerType_INTERACTION, "INTERACTION"},
    {&RI_Flags::ListenerType_PRE, "PRE"},
};
}  // namespace

core::Ref<ListenerType> ListenerType::get_BODY() { return shared(RI_Flags::ListenerType_BODY); }
core::Ref<ListenerType> ListenerType::get_CONSTRAINT() { return shared(RI_Flags::ListenerType_CONSTRAINT); }
core::Ref<ListenerType> ListenerType::get_INTERACTION() { return shared(RI_Flags::ListenerType_INTERACTION); }
core::Ref<ListenerType> ListenerType::get_PRE() { return shared(RI_Flags::ListenerType_PRE); }

// The search goes by object identity, so a separately constructed ListenerType matches no row.
std::string ListenerType::toString() const { return nameAmong(kListenerTypeValues); }

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::ListenerType, "rigid.callbacks.ListenerType", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::callbacks::ListenerType)
