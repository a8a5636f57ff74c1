// Drawing a sprite into the cameras' draw stacks, and its colour state.

#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbSprite.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"

namespace orb {

using system::layer::DrawStackItem;
using system::layer::frames::FrameType;

bool OrbSprite::isSimpleRender() const {
    // A prerotated sheet counts as simple at any angle: its frames carry the
    // rotation.
    const double frameAngle = frame ? frame->additionalAngle : 0;
    return ((angle == 0 && frameAngle == 0) || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1;
}

void OrbSprite::draw() {
    if (alpha == 0) return;
    // Through the virtual slot: a sprite without a picture gets the default
    // one here, and a text sprite renders its text.
    if (dirty) calcFrame(false);
    // A frame list without a frame leaves no tile to draw; neither does a
    // cache entry that ended under a sprite that outlived it (the cache is
    // emptied at every state switch), whose frames are gone.
    if (!frame || !cachedGraphics || !cachedGraphics->bitmap || !frame->center) return;

    // The pivot mirrored with the picture.
    double ox = origin->x;
    if (_facingHorizontalMult != 1) ox = frameWidth - origin->x;
    double oy = origin->y;
    if (_facingVerticalMult != 1) oy = frameHeight - origin->y;
    const bool simple = isSimpleRender();

    const core::Ref<OrbCameraList> cameras = get_cameras();
    if (!cameras) return;
    // The length is read again after each camera.
    for (size_t i = 0; i < cameras->items.size(); ++i) {
        OrbCamera* camera = cameras->items[i].get();
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        DrawStackItem* item = camera->getDrawStackItem(cachedGraphics.get(), isColored, _blendInt, antialiasing);

        // The pivot on the camera, from the unflipped origin.
        double px = x - camera->scroll->x * scrollFactor->x - offset->x + origin->x;
        double py = y - camera->scroll->y * scrollFactor->y - offset->y + origin->y;
        const double hm = _facingHorizontalMult, vm = _facingVerticalMult;
        // The pivot measured from the tile's centre.
        const double x1 = ox - frame->center->x;
        const double y1 = oy - frame->center->y;
        double a, b, c, d, dx, dy;
        if (simple) {
            a = hm;
            b = 0;
            c = 0;
            d = vm;
            dx = x1 * hm;
            dy = y1 * vm;
        } else {
            // A prerotated sheet keeps the last sine and cosine drawn without
            // it: its frames are already turned.
            if (_angleChanged && bakedRotationAngle <= 0) {
                const double radians = M_PI / 180 * angle;
                _sinAngle = std::sin(-radians);
                _cosAngle = std::cos(radians);
                _angleChanged = false;
            }
            const double sx = hm * scale->x, sy = vm * scale->y;
            const double S = _sinAngle, C = _cosAngle;
            if (frame->type == FrameType::ROTATED) {
                a = -(S * sy);
                b = -(sy * C);
                c = sx * C;
                d = -(S * sx);
            } else {
                a = sx * C;
                b = -(sx * S);
                c = sy * S;
                d = sy * C;
            }
            dx = x1 * (sx * C) + y1 * (sy * S);
            dy = y1 * (sy * C) - x1 * (sx * S);
        }
        // The tile's centre lands where the pivot keeps its place while the
        // picture turns, scales and flips about it.
        px -= dx;
        py -= dy;
        if (pixelPerfectRender) {
            px = std::floor(px);
            py = std::floor(py);
        }
        _point->set_x(px);
        _point->set_y(py);

        const int32_t count = isColored ? DrawStackItem::COLORED_TILE_VALUES : DrawStackItem::TILE_VALUES;
        double* values = item->reserve(count);
        values[0] = px;
        values[1] = py;
        values[2] = frame->tileID;
        values[3] = a;
        values[4] = b;
        values[5] = c;
        values[6] = d;
        if (isColored) {
            values[7] = _red;
            values[8] = _green;
            values[9] = _blue;
        }
        values[count - 1] = alpha * camera->alpha;
        item->position += count;
    }
}

double OrbSprite::set_alpha(double value) {
    const double clamped = value > 1 ? 1 : (value < 0 ? 0 : value);
    if (clamped == alpha) return alpha;
    alpha = clamped;
    updateColorTransform();
    return alpha;
}

int32_t OrbSprite::set_color(int32_t value) {
    const int32_t rgb = value & 0xFFFFFF;
    if (rgb == color) return rgb;
    color = rgb;
    updateColorTransform();
    _red = (rgb >> 16) / 255.0;
    _green = ((rgb >> 8) & 0xFF) / 255.0;
    _blue = (rgb & 0xFF) / 255.0;
    isColored = rgb < 0xFFFFFF;
    return rgb;
}

void OrbSprite::updateColorTransform() {
    if (alpha != 1 || color != 0xFFFFFF) {
        const double r = (color >> 16) / 255.0;
        const double g = ((color >> 8) & 0xFF) / 255.0;
        const double b = (color & 0xFF) / 255.0;
        if (colorTransform) {
            colorTransform->redMultiplier = r;
            colorTransform->greenMultiplier = g;
            colorTransform->blueMultiplier = b;
            colorTransform->alphaMultiplier = alpha;
        } else {
            colorTransform = platform::geom::ColorTransform(r, g, b, alpha);
        }
        useColorTransform = true;
    } else {
        if (colorTransform) {
            colorTransform->redMultiplier = 1;
            colorTransform->greenMultiplier = 1;
            colorTransform->blueMultiplier = 1;
            colorTransform->alphaMultiplier = 1;
        }
        useColorTransform = false;
    }
    dirty = true;
}

int32_t OrbSprite::blendFlag(const BlendMode& mode) {
    if (!mode) return 0;
    switch (*mode) {
        case platform::display::BlendMode::ADD:
            return BLEND_ADD;
        case platform::display::BlendMode::MULTIPLY:
            return BLEND_MULTIPLY;
        case platform::display::BlendMode::SCREEN:
            return BLEND_SCREEN;
        default:
            return 0;
    }
}

OrbSprite::BlendMode OrbSprite::set_blend(BlendMode value) {
    _blendInt = blendFlag(value);
    blend = value;
    return value;
}

void OrbSprite::setColorTransform(double redMultiplier, double greenMultiplier, double blueMultiplier,
                                  double alphaMultiplier, double redOffset, double greenOffset, double blueOffset,
                                  double alphaOffset) {
    // Channels above 255 spill into the byte above; set_color keeps 24 bits.
    set_color(core::shiftLeft(core::floatToInt(redMultiplier * 255), 16) |
              core::shiftLeft(core::floatToInt(greenMultiplier * 255), 8) | core::floatToInt(blueMultiplier * 255));
    set_alpha(alphaMultiplier);
    colorTransform = platform::geom::ColorTransform(redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier,
                                                    redOffset, greenOffset, blueOffset, alphaOffset);
    useColorTransform =
        alpha != 1 || color != 0xFFFFFF || redOffset != 0 || greenOffset != 0 || blueOffset != 0 || alphaOffset != 0;
    dirty = true;
}

}  // namespace orb
