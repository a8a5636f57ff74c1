#pragma once
// The recorded state of one key: its code and the keyboard's state value for
// it. The keyboard's record makes them; its playback reads them.

#include <cstdint>

#include "core/ClassInfo.h"

namespace orb::system::replay {

class CodeValuePair : public core::Object {
    CORE_CLASS(CodeValuePair)
public:
    explicit CodeValuePair(int32_t code = 0, int32_t value = 0) : code(code), value(value) {}

    int32_t code;
    int32_t value;
};

}  // namespace orb::system::replay
