#pragma once
// The game's alpha-fade plugin. This holds what the shell needs of it: a plugin
// of its own class that the plugin front end updates and draws.

#include "core/ClassInfo.h"
#include "orb/plugin/OrbPlugin.h"

namespace utilities::plugins {

class AlphaFade : public orb::plugin::OrbPlugin {
    CORE_CLASS(AlphaFade)
public:
    AlphaFade() = default;
};

}  // namespace utilities::plugins
