#pragma once
// The internal record of a rigid body.

#include "rigid_impl/phys/RI_Interactor.h"

namespace rigid_impl::phys {

class RI_Body : public RI_Interactor {
public:
    RI_Compound* compound = nullptr;
    space::RI_Space* space = nullptr;
};

}  // namespace rigid_impl::phys
