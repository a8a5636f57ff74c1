// The camera over time: following a target, staying inside its bounds, the
// flash, fade and shake effects, and the setters of size, zoom and look.

#include <algorithm>
#include <limits>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/OrbRect.h"
#include "platform/display/Sprite.h"

namespace orb {

using util::OrbPoint;
using util::OrbRect;

namespace {

// A duration of 0 or less becomes the smallest positive double, so the
// effect ends in the next update step without a division by zero. The value
// is subnormal: the build must not flush it to zero.
constexpr double kShortestDuration = std::numeric_limits<double>::denorm_min();
// A fade in starts just short of covered, so that it counts as running.
constexpr double kFadeInStart = 0.999999;

// The result is above zero, so updateFlash and updateFade can divide by it. A step of 0.016 over
// the smallest double overflows to infinity: the flash ends at minus infinity, a fade is clamped
// to 0 or 1.
double effectDuration(double duration) { return duration <= 0 ? kShortestDuration : duration; }

}  // namespace

// The order matters: following writes scroll freely, then the bounds correct it, so the view ends
// the step inside them.
void OrbCamera::update() {
    if (target) updateFollow();
    // With bounds from 0 to 1000 and a view 320 wide, scroll x stays in 0 to 680. Bounds only 200
    // wide pin it at -120. _scrollTarget is not clamped.
    if (bounds) {
        // When the bounds are narrower than the view, the far limit wins.
        scroll->set_x(std::min(bounds->x + bounds->width - width, std::max(bounds->x, scroll->x)));
        scroll->set_y(std::min(bounds->y + bounds->height - height, std::max(bounds->y, scroll->y)));
    }
    updateFlash();
    updateFade();
    updateShake();
}

// The dead zone is worked out from the view's size at this call and is not refreshed by set_width
// or set_height. The offset enlarges the zone rather than shifting it, and only the first two
// styles read it.
void OrbCamera::follow(const core::Ref<OrbObject>& object, int32_t style, OrbPoint* offset, double lerp) {
    this->style = style;
    target = object;
    followLerp = lerp;
    _lastTargetPosition = nullptr;
    const double w = width, h = height;
    switch (style) {
        // The zone is the target's own size, so the view moves with it. In a 320 by 240 view a 16
        // by 24 target gets the zone (152, 102, 16, 24), raised by a quarter of its height. A null
        // object gives an empty zone.
        case STYLE_LOCKON: {
            double tw = 0, th = 0;
            if (object) {
                tw = object->get_width() + (offset ? offset->x : 0);
                th = object->get_height() + (offset ? offset->y : 0);
            }
            deadzone = OrbRect::get((w - tw) / 2, (h - th) / 2 - th / 4, tw, th);
            break;
        }
        // A 320 by 240 view gives a zone 40 by 80 at (140, 60).
        case STYLE_PLATFORMER: {
            const double tw = w / 8 + (offset ? offset->x : 0);
            const double th = h / 3 + (offset ? offset->y : 0);
            deadzone = OrbRect::get((w - tw) / 2, (h - th) / 2 - th / 4, tw, th);
            break;
        }
        // The square's side comes from the longer side of the view: 320 by 240 gives 80, at (120,
        // 80).
        case STYLE_TOPDOWN: {
            const double s = std::max(w, h) / 4;
            deadzone = OrbRect::get((w - s) / 2, (h - s) / 2, s, s);
            break;
        }
        case STYLE_TOPDOWN_TIGHT: {
            const double s = std::max(w, h) / 8;
            deadzone = OrbRect::get((w - s) / 2, (h - s) / 2, s, s);
            break;
        }
        // updateFollow does not read this rectangle for this style, but it must not be null, or
        // the view would centre on the target instead.
        case STYLE_SCREEN_BY_SCREEN:
            deadzone = OrbRect::get(0, 0, w, h);
            break;
        default:
            deadzone = nullptr;
            break;
    }
}

// The wanted position builds up in _scrollTarget from step to step; scroll then jumps or eases
// towards it.
void OrbCamera::updateFollow() {
    if (!target) return;
    // Without a dead zone the view centres on the target at once, with neither lead nor easing.
    // This overwrites _point, the same point getScale hands out.
    if (!deadzone) {
        target->getMidpoint(_point.get());
        scroll->set(_point->x - width * 0.5, _point->y - height * 0.5);
        return;
    }
    const double tx = target->x, ty = target->y;
    // The view turns a whole screen at a time: with scroll at 0 and a width of 320, a target at x
    // 320 changes nothing, one at 321 adds 320.
    if (style == STYLE_SCREEN_BY_SCREEN) {
        if (tx > scroll->x + width) {
            _scrollTarget->set_x(_scrollTarget->x + width);
        } else if (tx < scroll->x) {
            _scrollTarget->set_x(_scrollTarget->x - width);
        }
        if (ty > scroll->y + height) {
            _scrollTarget->set_y(_scrollTarget->y + height);
        } else if (ty < scroll->y) {
            _scrollTarget->set_y(_scrollTarget->y - height);
        }
    } else {
        // Just far enough for the target's box to lie inside the dead zone;
        // the right and bottom edges win when the box is the larger.
        const OrbRect& dz = *deadzone;
        // For a zone at x 140, 40 wide, and a target at x 300, 16 wide, the upper limit is 160 and
        // the lower 136; a value between them is left alone.
        double edge = tx - dz.x;
        if (_scrollTarget->x > edge) _scrollTarget->set_x(edge);
        edge = tx + target->get_width() - dz.x - dz.width;
        if (edge > _scrollTarget->x) _scrollTarget->set_x(edge);
        edge = ty - dz.y;
        if (_scrollTarget->y > edge) _scrollTarget->set_y(edge);
        edge = ty + target->get_height() - dz.y - dz.height;
        if (edge > _scrollTarget->y) _scrollTarget->set_y(edge);
    }
    if (dynamic_cast<OrbSprite*>(target.get())) {
        // The first step after follow leads by nothing.
        if (!_lastTargetPosition) _lastTargetPosition = OrbPoint::get(target->x, target->y);
        // The lead is the last step's movement times followLead: 4 pixels at a lead of 5 add 20.
        // It is added after the dead zone limits, which hold it in check again in the next step.
        _scrollTarget->set_x(_scrollTarget->x + (target->x - _lastTargetPosition->x) * followLead->x);
        _scrollTarget->set_y(_scrollTarget->y + (target->y - _lastTargetPosition->y) * followLead->y);
        _lastTargetPosition->set(target->x, target->y);
    }
    if (followLerp == 0) {
        scroll->set_x(_scrollTarget->x);
        scroll->set_y(_scrollTarget->y);
        return;
    }
    // Each step covers 1 / (1 + followLerp) of the way whatever its length. A
    // step of no time (or a lerp of -1) would divide zero by zero: the view
    // then stays where it is.
    const double e = OrbG::elapsed;
    // A followLerp of 4 makes this five times the elapsed time, so a gap of 100 closes by 20.
    const double denominator = followLerp * e + e;
    if (denominator == 0) return;
    scroll->set_x(scroll->x + ((_scrollTarget->x - scroll->x) * e) / denominator);
    scroll->set_y(scroll->y + ((_scrollTarget->y - scroll->y) * e) / denominator);
}

// Only scroll is written, so with a target and no lerp the next updateFollow replaces this
// position.
void OrbCamera::focusOn(const OrbPoint& point) { scroll->set(point.x - width * 0.5, point.y - height * 0.5); }

void OrbCamera::flash(int32_t color, double duration, Callback onComplete, bool force) {
    // A refused flash is dropped whole: its onComplete is never called.
    if (!force && _fxFlashAlpha > 0) return;
    _fxFlashColor = color;
    _fxFlashDuration = effectDuration(duration);
    _fxFlashComplete = std::move(onComplete);
    _fxFlashAlpha = 1.0;
}

void OrbCamera::updateFlash() {
    if (!(_fxFlashAlpha > 0)) return;
    _fxFlashAlpha -= OrbG::elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) {
        // The call goes through a local because the callback may start another flash, which
        // assigns _fxFlashComplete while it runs. The alpha is already spent, so that flash needs
        // no force.
        Callback done = _fxFlashComplete;
        done();
    }
}

void OrbCamera::fade(int32_t color, double duration, bool fadeIn, Callback onComplete, bool force) {
    // A finished fade out rests at 1 and keeps the view covered, so a later fade needs force, or
    // stopFX first.
    if (!force && _fxFadeAlpha > 0) return;
    _fxFadeColor = color;
    _fxFadeDuration = effectDuration(duration);
    _fxFadeIn = fadeIn;
    _fxFadeComplete = std::move(onComplete);
    // A fade out starts just above 0, since updateFade takes exactly 0 for no fade and would never
    // begin it.
    _fxFadeAlpha = fadeIn ? kFadeInStart : kShortestDuration;
}

void OrbCamera::updateFade() {
    if (!(_fxFadeAlpha > 0 && _fxFadeAlpha < 1)) return;
    const double step = OrbG::elapsed / _fxFadeDuration;
    if (_fxFadeIn) {
        _fxFadeAlpha -= step;
        if (_fxFadeAlpha <= 0) {
            // Set before the callback runs, so that it can start the next fade without force.
            _fxFadeAlpha = 0;
            if (_fxFadeComplete) {
                Callback done = _fxFadeComplete;
                done();
            }
        }
    } else {
        _fxFadeAlpha += step;
        if (_fxFadeAlpha >= 1) {
            _fxFadeAlpha = 1.0;
            if (_fxFadeComplete) {
                Callback done = _fxFadeComplete;
                done();
            }
        }
    }
}

// The duration is taken as given: with 0 or less updateShake does nothing and onComplete is not
// called.
void OrbCamera::shake(double intensity, double duration, Callback onComplete, bool force, int32_t direction) {
    if (!force && (_fxShakeOffset->x != 0 || _fxShakeOffset->y != 0)) return;
    _fxShakeIntensity = intensity;
    _fxShakeDuration = duration;
    _fxShakeComplete = std::move(onComplete);
    _fxShakeDirection = direction;
    _fxShakeOffset->set(0, 0);
}

void OrbCamera::updateShake() {
    if (!(_fxShakeDuration > 0)) return;
    _fxShakeDuration -= OrbG::elapsed;
    if (_fxShakeDuration <= 0) {
        _fxShakeOffset->set(0, 0);
        if (_fxShakeComplete) {
            Callback done = _fxShakeComplete;
            done();
        }
    } else {
        // At intensity 0.05, width 320 and zoom 2, a random 0 gives an x offset of -32 display
        // pixels and 0.5 gives none.
        const double i = _fxShakeIntensity;
        // x is drawn before y; an axis that is not shaken keeps its offset.
        if (_fxShakeDirection == SHAKE_BOTH_AXES || _fxShakeDirection == SHAKE_HORIZONTAL_ONLY)
            _fxShakeOffset->set_x((util::OrbRandom::float_() * i * width * 2 - i * width) * zoom);
        if (_fxShakeDirection == SHAKE_BOTH_AXES || _fxShakeDirection == SHAKE_VERTICAL_ONLY)
            _fxShakeOffset->set_y((util::OrbRandom::float_() * i * height * 2 - i * height) * zoom);
    }
    if (target) placeFlashSprite();
}

// Ends the effects without calling their callbacks, and uncovers a view left covered by a fade
// out. The sprite is put back at once because drawFX may have moved it.
void OrbCamera::stopFX() {
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxShakeDuration = 0;
    if (_fxShakeOffset) _fxShakeOffset->set(0, 0);
    placeFlashSprite();
}

// Each camera keeps rectangles of its own, so later changes to one do not reach the other; the
// target itself is shared. Style, lerp and scroll are not copied, and the dead zone only when
// there is a target.
OrbCamera* OrbCamera::copyFrom(const OrbCamera& camera) {
    auto copyRect = [](core::Ref<OrbRect>& mine, const core::Ref<OrbRect>& theirs) {
        if (!theirs) {
            mine = nullptr;
            return;
        }
        if (!mine) mine = OrbRect::get(0, 0, 0, 0);
        mine->set(theirs->x, theirs->y, theirs->width, theirs->height);
    };
    copyRect(bounds, camera.bounds);
    target = camera.target;
    if (target) copyRect(deadzone, camera.deadzone);
    return this;
}

void OrbCamera::setSize(int32_t newWidth, int32_t newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

void OrbCamera::setPosition(double newX, double newY) {
    x = newX;
    y = newY;
}

// With updateWorld the same area becomes the one OrbG::overlap builds its quad tree over. The
// closing update applies the bounds at once, but also moves following and running effects on by
// one step.
void OrbCamera::setBounds(double left, double top, double boundsWidth, double boundsHeight, bool updateWorld) {
    if (!bounds) bounds = OrbRect::get();
    bounds->set(left, top, boundsWidth, boundsHeight);
    if (updateWorld) OrbG::worldBounds->set(left, top, boundsWidth, boundsHeight);
    update();
}

// Does not change zoom; set_zoom stores it first. A 320 by 240 view at scale 2 gets the offset
// (320, 240).
void OrbCamera::setScale(double scaleX, double scaleY) {
    flashSprite->set_scaleX(scaleX);
    flashSprite->set_scaleY(scaleY);
    _flashOffset->set(width * 0.5 * scaleX, height * 0.5 * scaleY);
}

OrbPoint* OrbCamera::getScale() {
    _point->set(flashSprite->get_scaleX(), flashSprite->get_scaleY());
    return _point.get();
}

// A value of 0 or less is ignored, though still returned. At width 320 and zoom 2 the offset is
// 320 display pixels, while canvas x is -160 unscaled, because the canvas lies inside the scaled
// flashSprite.
int32_t OrbCamera::set_width(int32_t value) {
    if (value <= 0) return value;
    width = value;
    if (canvas) {
        platform::geom::Rectangle rect = canvas->get_scrollRect().value_or(platform::geom::Rectangle());
        rect.width = value;
        canvas->set_scrollRect(rect);
        _flashOffset->set_x(width * 0.5 * zoom);
        canvas->set_x(-width * 0.5);
    }
    return value;
}

int32_t OrbCamera::set_height(int32_t value) {
    if (value <= 0) return value;
    height = value;
    if (canvas) {
        platform::geom::Rectangle rect = canvas->get_scrollRect().value_or(platform::geom::Rectangle());
        rect.height = value;
        canvas->set_scrollRect(rect);
        _flashOffset->set_y(height * 0.5 * zoom);
        canvas->set_y(-height * 0.5);
    }
    return value;
}

// Width and height stay as they are, so a higher zoom shows the same stretch of the world larger.
double OrbCamera::set_zoom(double value) {
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

double OrbCamera::set_alpha(double value) {
    // The canvas stays opaque: tiles and fills each take the camera's alpha
    // themselves, so the view fades once, not twice.
    alpha = std::clamp(value, 0.0, 1.0);
    // Returns the argument, not the stored value: 1.5 stores 1.0 and returns 1.5.
    return value;
}

double OrbCamera::set_angle(double value) {
    angle = value;
    flashSprite->set_rotation(value);
    return value;
}

int32_t OrbCamera::set_color(int32_t value) {
    // Dropping the top byte also keeps the value positive, so the red shift below needs no mask.
    // 0xFF8000 gives multipliers of 1, about 0.5 and 0.
    color = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFFFu);
    platform::geom::ColorTransform transform = canvas->get_colorTransform();
    transform.redMultiplier = (color >> 16) / 255.0;
    transform.greenMultiplier = ((color >> 8) & 0xFF) / 255.0;
    transform.blueMultiplier = (color & 0xFF) / 255.0;
    canvas->set_colorTransform(transform);
    return value;
}

bool OrbCamera::set_antialiasing(bool value) { return antialiasing = value; }

}  // namespace orb
