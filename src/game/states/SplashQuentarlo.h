#pragma once
// The game's first state, shown after the engine's own splash: the maker's
// logo over the whole screen for two seconds between fades from and to
// black, with a short sound, then the second splash.
//
// The engine makes it from its class and owns it as its current state.

#include "core/ClassInfo.h"
#include "states/StartupSplash.h"

namespace states {

class SplashQuentarlo : public StartupSplash {
    CORE_CLASS(SplashQuentarlo)
public:
    SplashQuentarlo() = default;

    void create() override;

protected:
    // Requests the second splash.
    void handOver() override;
};

}  // namespace states
