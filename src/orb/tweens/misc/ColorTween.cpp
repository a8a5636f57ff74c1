/*
 * Splits both colours into channel fractions at set-up, stores each start and range, and at every
 * update rebuilds the channels from the base class's scale. The packed colour and the alpha then
 * go to the sprite, if one is still there.
 */
#include "orb/tweens/misc/ColorTween.h"

#include "core/Number.h"

namespace orb::tweens::misc {
namespace {

// The mask drops higher channels and any copied sign bits: channel(0x336699, 8) shifts to 0x3366
// and returns 0x66.
int32_t channel(int32_t color, int32_t shift) { return core::shiftRightArith(color, shift) & 0xFF; }

}  // namespace

ColorTween::ColorTween(const core::Ref<TweenOptions>& options) : OrbTween(options) {}

ColorTween& ColorTween::tween(double seconds, int32_t fromColor, int32_t toColor, double fromAlpha, double toAlpha,
                              OrbSprite* target) {
    color = fromColor & 0xFFFFFF;
    red = channel(fromColor, 16);
    green = channel(fromColor, 8);
    blue = channel(fromColor, 0);
    _startR = red / 255.0;
    _startG = green / 255.0;
    _startB = blue / 255.0;
    _rangeR = channel(toColor, 16) / 255.0 - _startR;
    _rangeG = channel(toColor, 8) / 255.0 - _startG;
    _rangeB = channel(toColor, 0) / 255.0 - _startB;
    // Alpha is used as given, not divided by 255 like the channels.
    alpha = _startA = fromAlpha;
    _rangeA = toAlpha - fromAlpha;
    duration = seconds;
    sprite = target;
    start();
    return *this;
}

void ColorTween::update() {
    OrbTween::update();
    alpha = scale * _rangeA + _startA;
    // Uses the scale that the base update has just set. From 0 to 255 at scale 0.5 this gives
    // 127.5, stored as 127.
    red = core::floatToInt((scale * _rangeR + _startR) * 255);
    green = core::floatToInt((scale * _rangeG + _startG) * 255);
    blue = core::floatToInt((scale * _rangeB + _startB) * 255);
    color = core::shiftLeft(red, 16) | core::shiftLeft(green, 8) | blue;
    if (OrbSprite* target = sprite.get()) {
        core::Ref<OrbSprite> held(target);
        held->set_color(color);
        held->set_alpha(alpha);
    }
}

void ColorTween::destroy() {
    OrbTween::destroy();
    sprite = nullptr;
}

CORE_DEFINE_CLASS(ColorTween, "orb.tweens.misc.ColorTween", OrbTween, [](core::ClassInfo& c) {
    c.field("color", &ColorTween::color);
    c.field("alpha", &ColorTween::alpha);
    c.field("red", &ColorTween::red);
    c.field("green", &ColorTween::green);
    c.field("blue", &ColorTween::blue);
})

}  // namespace orb::tweens::misc
