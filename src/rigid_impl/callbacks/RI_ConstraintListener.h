#pragma once
// The internal record of a constraint listener. The callback types keep their
// constraint listeners in listener order (see RI_Listener); the world's listener
// machinery completes this record.

#include "rigid_impl/callbacks/RI_Listener.h"

namespace rigid_impl::callbacks {

class RI_ConstraintListener : public RI_Listener {};

}  // namespace rigid_impl::callbacks
