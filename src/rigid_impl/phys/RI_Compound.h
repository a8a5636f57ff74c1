#pragma once
// The internal record of a compound.

#include "rigid_impl/phys/RI_Interactor.h"

namespace rigid_impl::phys {

class RI_Compound : public RI_Interactor {
public:
    RI_Compound* compound = nullptr;
    space::RI_Space* space = nullptr;
};

}  // namespace rigid_impl::phys
