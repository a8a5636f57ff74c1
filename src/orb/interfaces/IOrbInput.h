#pragma once

#include "orb/interfaces/IOrbDestroyable.h"

namespace orb::interfaces {

// An input device of the input front end, which resets it at every state
// switch, updates it at the start of every update step and tells it of focus
// changes.
class IOrbInput : public IOrbDestroyable {
public:
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

}  // namespace orb::interfaces
