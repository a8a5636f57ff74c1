#pragma once
// Moves an RGB colour channel by channel and, apart from it, an alpha, and
// applies both to a sprite when it has one (the sprite fade helpers fade a
// sprite's alpha while keeping its colour). Colours are 24-bit: the top byte
// of both colour arguments is ignored. Channels are truncated, not rounded,
// so the last colour can fall one short of the target in a channel.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"
#include "orb/tweens/OrbTween.h"

namespace orb::tweens::misc {

class ColorTween : public OrbTween {
    CORE_CLASS(ColorTween)
public:
    explicit ColorTween(const core::Ref<TweenOptions>& options = nullptr);

    // 0xRRGGBB.
    int32_t color = 0;
    double alpha = 1;
    // Held weakly: a sprite its owner let go of receives nothing.
    core::WeakRef<OrbSprite> sprite;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    double _startA = 0;
    // Channels as fractions (channel / 255).
    double _startR = 0;
    double _startG = 0;
    double _startB = 0;
    double _rangeA = 0;
    double _rangeR = 0;
    double _rangeG = 0;
    double _rangeB = 0;

    virtual ColorTween& tween(double duration, int32_t fromColor, int32_t toColor, double fromAlpha = 1,
                              double toAlpha = 1, OrbSprite* sprite = nullptr);
    void update() override;
    void destroy() override;
};

}  // namespace orb::tweens::misc
