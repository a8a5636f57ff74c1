#pragma once
// The base of every engine plugin: an engine object that the plugin front end
// updates and draws once per step outside any state, and tells of every state
// switch and window resize.

#include <cstdint>

#include "orb/OrbBasic.h"

namespace orb::plugin {

class OrbPlugin : public OrbBasic {
    CORE_CLASS(OrbPlugin)
public:
    OrbPlugin() = default;

    virtual void onStateSwitch() {}
    virtual void onResize(int32_t width, int32_t height) {
        (void)width;
        (void)height;
    }
};

}  // namespace orb::plugin
