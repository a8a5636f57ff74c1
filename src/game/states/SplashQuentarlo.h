#pragma once
// The game's first state, shown after the engine's splash. It is an empty
// state for now.

#include "core/ClassInfo.h"
#include "orb/OrbState.h"

namespace states {

class SplashQuentarlo : public orb::OrbState {
    CORE_CLASS(SplashQuentarlo)
public:
    SplashQuentarlo() = default;
};

}  // namespace states
