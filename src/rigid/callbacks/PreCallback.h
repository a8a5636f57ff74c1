#pragma once
// What a pre listener's handler receives: the question whether an arbiter
// between two interactors is to be handled. The world keeps one PreCallback
// with a record of its own and asks each pre listener with it in the middle
// of a step.
//
// `int1` and `int2` are ordered as for InteractionCallback; `swapped` tells
// whether `int1` is not on the side of the arbiter's shape with the smaller
// id.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/callbacks/Callback.h"
#include "rigid/phys/Interactor.h"

namespace rigid::dynamics {
class Arbiter;
}  // namespace rigid::dynamics

namespace rigid::callbacks {

class PreCallback : public Callback {
    CORE_CLASS(PreCallback)
public:
    PreCallback() = default;

    core::Ref<phys::Interactor> get_int1() const;
    core::Ref<phys::Interactor> get_int2() const;
    bool get_swapped() const;
    // The arbiter decided on, as a rigid::dynamics::Arbiter where that class
    // is complete; by name, the property "arbiter".
    template <class A = dynamics::Arbiter>
    core::Ref<A> get_arbiter() const {
        return core::ref_cast<A>(arbiterObject());
    }

    // "Cb:PRE:" + ":" + int1 + "/" + int2 + " : " + the arbiter +
    // " : listnener: " + the listener.
    std::string toString() const override;

private:
    core::Ref<core::Object> arbiterObject() const;
};

}  // namespace rigid::callbacks
