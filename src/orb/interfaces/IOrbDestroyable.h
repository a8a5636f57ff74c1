#pragma once

namespace orb::interfaces {

// The release contract of engine objects: destroy lets go of what the object
// holds. Code that must not depend on a class releases through it (the
// destroy helpers, the signal handlers).
class IOrbDestroyable {
public:
    virtual ~IOrbDestroyable() = default;
    virtual void destroy() = 0;
};

}  // namespace orb::interfaces
