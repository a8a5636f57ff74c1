#pragma once
// What body and constraint listeners share: a twin with one option and one
// handler (rigid_impl::callbacks::RI_OptionListener). Reading `options`
// gives the listener's own option object; writing it copies the argument's
// lists into that object (null raises core::Error). Writing `handler` only
// stores it.
//
// `Twin` is the kind's internal class (RI_BodyListener, RI_ConstraintListener).

#include <cstdint>
#include <utility>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/OptionType.h"

namespace rigid::callbacks {

template <class Twin>
class OptionListener : public Listener {
public:
    // The same twin as `ri_inner`, as its kind.
    Twin* ri_inner_zn;

    core::Ref<OptionType> get_options() const { return ri_inner_zn->options->wrapper(); }
    core::Ref<OptionType> set_options(const core::Ref<OptionType>& options) {
        return ri_copyOptions(ri_inner_zn->options.get(), options);
    }
    core::Ref<core::Function> get_handler() const { return ri_inner_zn->handler; }
    core::Ref<core::Function> set_handler(core::Ref<core::Function> handler) {
        ri_inner_zn->handler = std::move(handler);
        return ri_inner_zn->handler;
    }

    // Registers the two properties by name on a kind's class.
    static void ri_describe(core::ClassInfo& c) {
        using T = OptionListener;
        c.property(
            "options", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_options()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_options(v.as<OptionType>()); });
        c.property(
            "handler", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_handler()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_handler(v.as<core::Function>()); });
    }

protected:
    explicit OptionListener(core::Ref<Twin> twin)
        : Listener(core::Ref<rigid_impl::callbacks::RI_Listener>(twin)), ri_inner_zn(twin.get()) {}
};

}  // namespace rigid::callbacks
