/*
 * Connects a public constraint listener to the engine twin that stores its event id, option,
 * handler and precedence. Construction from program arguments resolves the option and event first,
 * then creates the twin; construction from a twin adopts the one given. In both cases the twin
 * learns its public object, a link that the destructor removes.
 */
#include "rigid/callbacks/ConstraintListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_ConstraintListener;
using rigid_impl::callbacks::RI_OptionType;
using rigid_impl::util::RI_Flags;

namespace {

// Accepts BREAK as well as the two events that body listeners take. Null and the remaining events
// give -1, the id for no event.
int32_t constraintEventId(const core::Ref<CbEvent>& event) {
    if (event == CbEvent::get_WAKE()) return RI_Flags::id_CbEvent_WAKE;
    if (event == CbEvent::get_SLEEP()) return RI_Flags::id_CbEvent_SLEEP;
    if (event == CbEvent::get_BREAK()) return RI_Flags::id_CbEvent_BREAK;
    return -1;
}

core::Ref<RI_ConstraintListener> constraintTwinOf(const core::Ref<CbEvent>& event, const core::Value& options,
                                                  core::Ref<core::Function> handler) {
    // Turns the program's loose option value into an OptionType, whose engine twin is what the
    // listener twin is built with.
    core::Ref<OptionType> option = RI_OptionType::argument(options);
    return core::make<RI_ConstraintListener>(option->ri_inner.get(), constraintEventId(event), std::move(handler));
}

}  // namespace

ConstraintListener::ConstraintListener(const core::Ref<CbEvent>& event, const core::Value& options,
                                       core::Ref<core::Function> handler, int32_t precedence)
    : OptionListener(constraintTwinOf(event, options, std::move(handler))) {
    ri_inner_zn->outer_zn = this;
    ri_inner_zn->precedence = precedence;
}

ConstraintListener::ConstraintListener(RI_ConstraintListener* twin)
    : OptionListener(core::Ref<RI_ConstraintListener>(twin)) {
    // Only the link is set; the event, handler and precedence already on the twin are kept.
    twin->outer_zn = this;
}

ConstraintListener::~ConstraintListener() {
    // Another public object may have taken over the twin, and its link must survive this
    // destructor.
    if (ri_inner_zn->outer_zn == this) ri_inner_zn->outer_zn = nullptr;
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::ConstraintListener, "rigid.callbacks.ConstraintListener",
                  rigid::callbacks::Listener,
                  [](core::ClassInfo& c) { rigid::callbacks::ConstraintListener::ri_describe(c); })
