#pragma once
// The plugin that advances every started path once per update step. It holds
// its paths until they are removed; a state switch drops them all (the paths
// keep their fields).

#include <vector>

#include "orb/plugin/OrbPlugin.h"
#include "orb/util/OrbPath.h"

namespace orb::plugin {

class PathManager : public OrbPlugin {
    CORE_CLASS(PathManager)
public:
    PathManager() = default;

    std::vector<core::Ref<util::OrbPath>> _paths;

    // No duplicate check: the path's _inManager flag guards.
    virtual void add(util::OrbPath* path);
    // The last path takes the removed one's place.
    virtual void remove(util::OrbPath* path);
    virtual void clear();

    void destroy() override;
    // Paths added during the pass are advanced in the same pass.
    void update() override;
    void onStateSwitch() override { clear(); }
};

}  // namespace orb::plugin
