#pragma once
// The second start-up splash: a full-screen picture for two seconds between
// fades from and to black, with its sound a quarter of a second in, then the
// name entry. SPACE held at the moment the picture has faded out makes the
// name entry ask again even when a name is stored.
//
// The first splash builds it; the engine owns it as its current state.

#include "core/ClassInfo.h"
#include "states/StartupSplash.h"

namespace states {

class SplashYav : public StartupSplash {
    CORE_CLASS(SplashYav)
public:
    // Seconds from create to the splash's sound.
    static constexpr double SOUND_DELAY_SECONDS = 0.25;

    SplashYav() = default;

    void create() override;

protected:
    // Requests the name entry, telling it whether SPACE is held now.
    void handOver() override;
};

}  // namespace states
