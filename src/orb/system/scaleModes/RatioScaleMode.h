#pragma once
// Keeps the game picture's aspect ratio and centres it, leaving bars of the
// stage background above and below (letterbox) or on both sides (pillarbox).

#include "orb/system/scaleModes/BaseScaleMode.h"

namespace orb::system::scaleModes {

class RatioScaleMode : public BaseScaleMode {
    CORE_CLASS(RatioScaleMode)
public:
    RatioScaleMode() = default;

    void updateGameSize(int32_t width, int32_t height) override;
};

}  // namespace orb::system::scaleModes
