#pragma once
// The internal record of a listener, the base of the interaction, body and
// constraint listeners.
//
// Only what the callback types need of a listener is here: its id and its
// precedence, which order the listener registries of a callback type. The
// world's listener machinery completes these records.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/RI_ID.h"
#include "rigid_impl/util/RI_PublicSeams.h"

namespace rigid_impl::callbacks {

class RI_Listener : public core::Object {
public:
    // Every listener of any kind draws its id from the one listener sequence.
    RI_Listener() : id(RI_ID::Listener()) {}

    rigid::callbacks::Listener* outer = nullptr;
    int32_t id;
    // Listeners of higher precedence come first; among equals the larger id.
    int32_t precedence = 0;
};

}  // namespace rigid_impl::callbacks
