#pragma once
// The internal record of a collision shape (circle or polygon).

#include "rigid_impl/phys/RI_Interactor.h"

namespace rigid_impl::shape {

class RI_Shape : public phys::RI_Interactor {
public:
    phys::RI_Body* body = nullptr;
};

}  // namespace rigid_impl::shape
