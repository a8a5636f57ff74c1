#pragma once
// A listener asked before an interaction between an interactor that matches
// `options1` and one that matches `options2` (in either order) is handled in
// a step: its handler receives the world's PreCallback in the middle of the
// step and answers a PreFlag (accept or ignore, once or from now on) or null
// (leave the decision as it is).
//
// `pure` declares that the answer depends on nothing but the arbiter, so the
// world need not keep the bodies awake for it. Joining or leaving a world,
// writing the handler and writing `pure` false wake the interactors that
// carry the listener's included types, so that the new answer is asked.
//
// A facade over rigid_impl::callbacks::RI_InteractionListener (kind PRE,
// event PRE), shared with InteractionListener (the options and the
// interaction type are PairListener's).

#include <cstdint>

#include "../../rigid_impl/callbacks/RI_InteractionListener.h"
#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/PairListener.h"

namespace rigid::callbacks {

class PreListener : public PairListener {
    CORE_CLASS(PreListener)
public:
    // The handler is called with the PreCallback; null is stored.
    PreListener(const core::Ref<InteractionType>& interactionType, const core::Value& options1,
                const core::Value& options2, core::Ref<core::Function> handler, int32_t precedence = 0,
                bool pure = false);
    // The public listener of an engine twin that has none (RI_Listener::wrapper).
    explicit PreListener(rigid_impl::callbacks::RI_InteractionListener* twin);
    ~PreListener() override;

    core::Ref<core::Function> get_handler() const;
    // Stores the handler and wakes the matching interactors.
    core::Ref<core::Function> set_handler(core::Ref<core::Function> handler);
    bool get_pure() const;
    // False wakes the matching interactors first (even when already false).
    bool set_pure(bool pure);
};

}  // namespace rigid::callbacks
