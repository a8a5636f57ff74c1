/*
 * Pairs a public body listener with an engine twin that holds its event id, option, handler and
 * precedence. The first constructor builds the twin from the program's arguments, while the second
 * attaches to a twin that already exists. Both point the twin back at the public object, and the
 * destructor takes that link away.
 */
#include "rigid/callbacks/BodyListener.h"

#include <utility>

#include "rigid_impl/util/RI_Flags.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_BodyListener;
using rigid_impl::callbacks::RI_OptionType;
using rigid_impl::util::RI_Flags;

namespace {

// Shared event objects compare by identity; null or an event of another kind falls through to -1.
int32_t bodyEventId(const core::Ref<CbEvent>& event) {
    if (event == CbEvent::get_WAKE()) return RI_Flags::id_CbEvent_WAKE;
    if (event == CbEvent::get_SLEEP()) return RI_Flags::id_CbEvent_SLEEP;
    return -1;
}

core::Ref<RI_BodyListener> bodyTwinOf(const core::Ref<CbEvent>& event, const core::Value& options,
                                      core::Ref<core::Function> handler) {
    core::Ref<OptionType> option = RI_OptionType::argument(options);
    return core::make<RI_BodyListener>(option->ri_inner.get(), bodyEventId(event), std::move(handler));
}

}  // namespace

BodyListener::BodyListener(const core::Ref<CbEvent>& event, const core::Value& options,
                           core::Ref<core::Function> handler, int32_t precedence)
    : OptionListener(bodyTwinOf(event, options, std::move(handler))) {
    // The link back can only be set here, once the base has taken hold of the new twin.
    ri_inner_zn->outer_zn = this;
    ri_inner_zn->precedence = precedence;
}

BodyListener::BodyListener(RI_BodyListener* twin) : OptionListener(core::Ref<RI_BodyListener>(twin)) {
    twin->outer_zn = this;
}

BodyListener::~BodyListener() {
    // Cleared only while it still names this object, so a link to another public listener is left
    // alone.
    if (ri_inner_zn->outer_zn == this) ri_inner_zn->outer_zn = nullptr;
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::BodyListener, "rigid.callbacks.BodyListener", rigid::callbacks::Listener,
                  [](core::ClassInfo& c) { rigid::callbacks::BodyListener::ri_describe(c); })
