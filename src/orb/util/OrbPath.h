#pragma once
// A path that moves one object along a list of points. This holds what the
// path manager needs of a path: the manager advances each started, active
// path once per update step.

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"

namespace orb::plugin {
class PathManager;
}

namespace orb::util {

class OrbPath : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbPath)
public:
    OrbPath() = default;

    bool active = true;
    bool _inManager = false;

    static core::Ref<plugin::PathManager> manager;

    // One step along the path (called by the manager).
    virtual void update() {}
    void destroy() override {}
};

}  // namespace orb::util
