#pragma once
// A world's interned set of callback types: every interactor in the world
// whose list of types is the same shares one set, which caches the listeners
// that can concern such interactors.
//
// Only what the interactor and callback-type model touch is here: the count
// of interactors holding the set, the list of them, and the stale flags of
// the three listener caches. The world's callback bookkeeping completes this
// record and makes, interns, validates and releases sets (RI_WorldSeam).

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RIList.h"

namespace rigid_impl::callbacks {

class RI_CbSet : public core::Object {
public:
    RI_CbSet() : interactors(core::make<util::RIList_RI_Interactor>()) {}

    // Interactors holding the set; the set is released when it drops to 0.
    int32_t count = 0;
    core::Ref<util::RIList_RI_Interactor> interactors;
    bool zip_listeners = true;
    bool zip_bodylisteners = true;
    bool zip_conlisteners = true;
};

}  // namespace rigid_impl::callbacks
