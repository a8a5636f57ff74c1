#include "rigid/callbacks/CbEvent.h"

#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::util::RI_Flags;

namespace {
// In the order toString looks for them (each made on the way): PRE first,
// then the others in declaration order.
const CbEvent::Value kCbEventValues[] = {
    {&RI_Flags::CbEvent_PRE, "PRE"},     {&RI_Flags::CbEvent_BEGIN, "BEGIN"}, {&RI_Flags::CbEvent_ONGOING, "ONGOING"},
    {&RI_Flags::CbEvent_END, "END"},     {&RI_Flags::CbEvent_WAKE, "WAKE"},   {&RI_Flags::CbEvent_SLEEP, "SLEEP"},
    {&RI_Flags::CbEvent_BREAK, "BREAK"},
};
}  // namespace

core::Ref<CbEvent> CbEvent::get_BEGIN() { return shared(RI_Flags::CbEvent_BEGIN); }
core::Ref<CbEvent> CbEvent::get_ONGOING() { return shared(RI_Flags::CbEvent_ONGOING); }
core::Ref<CbEvent> CbEvent::get_END() { return shared(RI_Flags::CbEvent_END); }
core::Ref<CbEvent> CbEvent::get_WAKE() { return shared(RI_Flags::CbEvent_WAKE); }
core::Ref<CbEvent> CbEvent::get_SLEEP() { return shared(RI_Flags::CbEvent_SLEEP); }
core::Ref<CbEvent> CbEvent::get_BREAK() { return shared(RI_Flags::CbEvent_BREAK); }
core::Ref<CbEvent> CbEvent::get_PRE() { return shared(RI_Flags::CbEvent_PRE); }

std::string CbEvent::toString() const { return nameAmong(kCbEventValues); }

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::CbEvent, "rigid.callbacks.CbEvent", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::callbacks::CbEvent)
