#pragma once
// What an interaction listener's handler receives: the BEGIN, END or ONGOING
// of the interactions between two interactors.
//
// `int1` is the interactor that the listener's first option accepts (when
// both fit either way round, the one with the smaller id); `arbiters` shows
// the active arbiters between the two, read live from the pair's list.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/callbacks/Callback.h"
#include "rigid/phys/Interactor.h"

namespace rigid::dynamics {
class ArbiterList;
}  // namespace rigid::dynamics

namespace rigid::callbacks {

class InteractionCallback : public Callback {
    CORE_CLASS(InteractionCallback)
public:
    InteractionCallback() = default;

    core::Ref<phys::Interactor> get_int1() const;
    core::Ref<phys::Interactor> get_int2() const;
    // The read-only public list of the pair's arbiters (the record's
    // `wrap_arbiters`), as a rigid::dynamics::ArbiterList where that class
    // is complete; by name, the property "arbiters".
    template <class List = dynamics::ArbiterList>
    core::Ref<List> get_arbiters() const {
        return ri_inner ? core::ref_cast<List>(ri_inner.get()->wrap_arbiters) : nullptr;
    }

    // "Cb:" + BEGIN, END or ONGOING + ":" + int1 + "/" + int2 + " : " + the
    // arbiters + " : listener: " + the listener.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
