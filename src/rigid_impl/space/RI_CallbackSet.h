#pragma once
// The callbacks of one pair of interactors in a world: linked in both
// interactors' `cbsets` lists, keyed by the smaller (`id`) and the larger
// (`di`) of the two interactor ids.
//
// Only what the interactor model reads is here; the world's callback
// bookkeeping makes, fills and frees these records.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::space {

class RI_CallbackSet : public core::Object {
public:
    int32_t id = 0;
    int32_t di = 0;
    // The two interactors, raw: both list this record and the world unlinks it
    // from both before either goes.
    phys::RI_Interactor* int1 = nullptr;
    phys::RI_Interactor* int2 = nullptr;
};

}  // namespace rigid_impl::space
