#include "rigid_impl/callbacks/RI_ConstraintListener.h"

#include <utility>

#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::callbacks {

RI_ConstraintListener::RI_ConstraintListener(RI_OptionType* options, int32_t event, core::Ref<core::Function> handler)
    : options(options), handler(std::move(handler)) {
    type = util::RI_Flags::id_ListenerType_CONSTRAINT;
    this->event = event;
    constraint = this;
}

RI_ConstraintListener::~RI_ConstraintListener() = default;

void RI_ConstraintListener::addedToSpace() {
    options->handler = RI_OptionType::Handler::bind<&RI_ConstraintListener::cbtype_change>(this);
    for (auto* n = options->includes->head; n; n = n->next) n->elt->addconstraint(this);
}

void RI_ConstraintListener::removedFromSpace() {
    for (auto* n = options->includes->head; n; n = n->next) n->elt->removeconstraint(this);
    options->handler = nullptr;
}

void RI_ConstraintListener::invalidate_precedence() {
    if (!space) return;
    removedFromSpace();
    addedToSpace();
}

void RI_ConstraintListener::swapEvent(int32_t newEvent) {
    if (!space) {
        event = newEvent;
        return;
    }
    removedFromSpace();
    event = newEvent;
    addedToSpace();
}

void RI_ConstraintListener::cbtype_change(RI_CbType* t, bool included, bool added) {
    // The option, the type and this listener must outlive the rejoin.
    core::Ref<RI_OptionType> keepOption(options);
    core::Ref<RI_CbType> keepType(t);
    core::Ref<RI_ConstraintListener> keepSelf(this);
    removedFromSpace();
    keepOption->effect_change(t, included, added);
    addedToSpace();
}

}  // namespace rigid_impl::callbacks

CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_ConstraintListener, "rigid_impl.callbacks.RI_ConstraintListener",
                  rigid_impl::callbacks::RI_Listener, [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_ConstraintListener;
                      c.field("options", &T::options);
                      c.field("handler", &T::handler);
                      c.function("swapEvent", &T::swapEvent);
                      c.function("invalidate_precedence", &T::invalidate_precedence);
                      c.function("addedToSpace", &T::addedToSpace);
                      c.function("removedFromSpace", &T::removedFromSpace);
                      c.function("cbtype_change", &T::cbtype_change);
                  })
