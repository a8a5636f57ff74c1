#pragma once

#include "orb/interfaces/IOrbDestroyable.h"

namespace orb::interfaces {

// A value that can give itself back to its pool (points, rectangles).
class IOrbPooled : public IOrbDestroyable {
public:
    virtual void put() = 0;
};

}  // namespace orb::interfaces
