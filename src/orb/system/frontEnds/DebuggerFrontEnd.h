#pragma once
// The debugger's settings that the rest of the engine reads. There is no
// debugger overlay in this system.

#include <cstdint>

#include "core/ClassInfo.h"

namespace orb::system::frontEnds {

class DebuggerFrontEnd : public core::Object {
    CORE_CLASS(DebuggerFrontEnd)
public:
    DebuggerFrontEnd() = default;

    // Decimal places of the numbers in the engine's debug strings.
    int32_t precision = 3;
};

}  // namespace orb::system::frontEnds
