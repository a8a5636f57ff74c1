#include "orb/system/scaleModes/RatioScaleMode.h"

#include <cmath>

#include "orb/OrbG.h"

namespace orb::system::scaleModes {

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
    const double ratio = static_cast<double>(OrbG::width) / OrbG::height;
    const double stageRatio = static_cast<double>(width) / height;
    if (ratio > stageRatio) {
        // Relatively taller than the game: the full width, bars above and below.
        gameSize->set_x(width);
        gameSize->set_y(std::floor(gameSize->x / ratio));
    } else {
        gameSize->set_y(height);
        gameSize->set_x(std::floor(ratio * gameSize->y));
    }
}

CORE_DEFINE_CLASS(RatioScaleMode, "orb.system.scaleModes.RatioScaleMode", BaseScaleMode)

}  // namespace orb::system::scaleModes
