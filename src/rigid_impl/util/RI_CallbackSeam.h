#pragma once
// What the callback machinery asks of the world, beside RI_WorldSeam.
//
// Callback-type sets, set pairs, listeners and callback records are built
// before the world that steps them, and the world is built on top of them:
// it interns sets through its set manager, joins listeners, queues callback
// records and delivers them. A few of their own operations must reach back
// into a world: an interaction listener tells its world which pairs of sets
// have gained or are about to lose their only listener, and a public
// listener moves between worlds through a world's public listener list. They
// do so through the hooks below, each taking the space first, as the model
// does through RI_WorldSeam.
//
// The world fills every hook once at start-up, from its own sources
// (RI_AT_STARTUP in the space's source). Until it does, no listener can be in
// a space and no set can be interned by a space, so no hook is called.
// Tests install recorders over the hooks (tests/support/FakeWorld.h).
//
// The set manager fills the model's callback hooks of RI_WorldSeam itself
// (cbsets_get, cbset_validate, cbset_release, cbset_invalidate_pairs, in
// RI_CbSetManager.cpp); it reaches a space's manager through `cbsetManager`.

#include "RI_ElementTypes.h"
#include "RI_ListView.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_Space;
class RI_CbSetManager;
}  // namespace rigid_impl::space

namespace rigid_impl::util {

class RI_CallbackSeam final {
public:
    RI_CallbackSeam() = delete;

    using Space = space::RI_Space;
    using CbSet = callbacks::RI_CbSet;

    // The set manager that the space keeps (its `cbsets`), made with it.
    static inline space::RI_CbSetManager* (*cbsetManager)(Space*) = nullptr;

    // A pair of interned sets of the space has gained its only interaction
    // listener: the space files the arbiters already under way between
    // interactors of the two sets (`freshListenerType`). Or the pair is about
    // to lose its only interaction listener: the space drops its callback
    // bookkeeping of such interactor pairs (`nullListenerType`). The two sets
    // may be one set.
    static inline void (*freshListenerType)(Space*, CbSet* a, CbSet* b) = nullptr;
    static inline void (*nullListenerType)(Space*, CbSet* a, CbSet* b) = nullptr;

    // The space's public list of listeners. Its adder refuses a listener of
    // this space, takes one of another space out of that space's list first,
    // then sets the listener's `space` and runs its `addedToSpace`; its
    // subber runs the listener's `removedFromSpace` and then clears `space`.
    static inline rigid::callbacks::ListenerList* (*wrap_listeners)(Space*) = nullptr;

    // The public arbiters that callbacks show, filled by the sources of the
    // public arbiter classes. `arbiterList` makes a new read-only public
    // rigid::dynamics::ArbiterList and answers it with its view, whose inner
    // list a callback record rebinds before each handler call;
    // `arbiterWrapper` answers an arbiter's public rigid::dynamics::Arbiter.
    // While they are null a callback shows no arbiter list and no arbiter.
    static inline core::Ref<core::Object> (*arbiterList)(RI_ArbiterList*& view) = nullptr;
    static inline core::Ref<core::Object> (*arbiterWrapper)(dynamics::RI_Arbiter*) = nullptr;
};

}  // namespace rigid_impl::util
