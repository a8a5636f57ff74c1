#include "states/SplashQuentarlo.h"

namespace states {

CORE_DEFINE_CLASS(SplashQuentarlo, "states.SplashQuentarlo", orb::OrbState)

}  // namespace states
