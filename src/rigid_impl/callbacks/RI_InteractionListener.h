#pragma once
// The internal record of an interaction listener. The callback types keep their
// interaction listeners in listener order (see RI_Listener); the world's listener
// machinery completes this record.

#include "rigid_impl/callbacks/RI_Listener.h"

namespace rigid_impl::callbacks {

class RI_InteractionListener : public RI_Listener {};

}  // namespace rigid_impl::callbacks
