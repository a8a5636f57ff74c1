#pragma once
// What body and constraint listeners share (RI_BodyListener,
// RI_ConstraintListener): one option, one handler, and registration in one
// registry of every callback type the option includes while the listener is
// in a world.
//
// Joining installs the listener's change function on its option and adds
// the listener to the registry of each included type (which marks the
// matching cache of every set holding that type for rebuilding); leaving
// undoes both. Every event, precedence or option change in a world is a
// full leave and rejoin. Joining wakes nothing and tells the world nothing:
// the world reads the sets' caches when it raises the kind's events.
// Excluded types are never registered; they narrow which sets a cache takes.
//
// `Kind` is the listener class, which names its registry through the static
// `ri_register` and `ri_unregister` (a type's add and remove); `Outer` is
// its public class.
//
// Ownership: the listener owns its option (shared when a program passed one
// option object to several listeners) and its handler. `outer_zn` is a back
// pointer to the public listener, cleared by its destructor.

#include <cstdint>
#include <utility>

#include "RI_CbType.h"
#include "RI_Listener.h"
#include "RI_OptionType.h"
#include "core/Record.h"

namespace rigid_impl::callbacks {

template <class Kind, class Outer>
class RI_OptionListener : public RI_Listener {
public:
    Outer* outer_zn = nullptr;
    core::Ref<RI_OptionType> options;
    // Called with the public callback of the kind; its result is ignored.
    core::Ref<core::Function> handler;

    void swapEvent(int32_t newEvent) override { ri_rejoinWith(newEvent); }
    void invalidate_precedence() override {
        if (!space) return;
        removedFromSpace();
        addedToSpace();
    }
    void addedToSpace() override {
        options->handler = RI_OptionType::Handler::bind<&RI_OptionListener::cbtype_change>(this);
        for (auto* n = options->includes->head; n; n = n->next) Kind::ri_register(n->elt.get(), self());
    }
    void removedFromSpace() override {
        for (auto* n = options->includes->head; n; n = n->next) Kind::ri_unregister(n->elt.get(), self());
        options->handler = nullptr;
    }
    // Leaves, applies the option's change, joins again.
    void cbtype_change(RI_CbType* t, bool included, bool added) {
        // The option, the type and this listener must outlive the rejoin.
        core::Ref<RI_OptionType> keepOption(options);
        core::Ref<RI_CbType> keepType(t);
        core::Ref<RI_Listener> keepSelf(this);
        removedFromSpace();
        keepOption->effect_change(t, included, added);
        addedToSpace();
    }

protected:
    RI_OptionListener(RI_OptionType* options, int32_t type, int32_t event, core::Ref<core::Function> handler)
        : options(options), handler(std::move(handler)) {
        this->type = type;
        this->event = event;
    }

private:
    Kind* self() noexcept { return static_cast<Kind*>(this); }
};

}  // namespace rigid_impl::callbacks
