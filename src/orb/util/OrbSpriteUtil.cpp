/*
 * Draws vector shapes into sprite pictures, masks and fills those pictures, places objects on the
 * game screen and starts flickers and fades. A shape method runs beginDraw, which clears the
 * shared canvas and sets line and fill, then adds its path to flashGfx, then calls endDraw, which
 * closes the fill and hands over to updateSpriteGraphic for the baking. Because that canvas is
 * static, a drawing has to be finished with endDraw before another one begins. The masking methods
 * leave the canvas alone: they work on bitmaps and give the result to the output sprite. The fades
 * and flickers are handed to OrbTween and OrbFlicker.
 */
#include "orb/util/OrbSpriteUtil.h"

#include <algorithm>
#include <cmath>

#include "core/ClassInfo.h"
#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/OrbSprite.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/TweenOptions.h"
#include "orb/tweens/misc/ColorTween.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace orb::util {

using platform::display::BitmapData;
using platform::display::BitmapDataChannel;

// Defined before flashGfx on purpose: statics in one source file are initialised in the order they
// are written, and the next line dereferences this reference. Swapped, it would go through a null
// sprite at start-up. The reference also has to keep holding the sprite, since flashGfx is a plain
// pointer into it.
core::Ref<platform::display::Sprite> OrbSpriteUtil::flashGfxSprite = core::make<platform::display::Sprite>();
platform::display::Graphics* OrbSpriteUtil::flashGfx = &OrbSpriteUtil::flashGfxSprite->get_graphics();

namespace {

uint32_t rgbOf(int32_t color) { return static_cast<uint32_t>(color) & 0xFFFFFF; }
// The cast to unsigned makes the shift bring in zeros; shifting a negative int would smear the
// sign bit over the result. For 0x80FF0000 the top byte is 128, so the alpha is 128 / 255, about
// 0.5, while rgbOf gives 0xFF0000.
double alphaOf(int32_t color) { return (static_cast<uint32_t>(color) >> 24) / 255.0; }

// The picture behind a source or mask of alphaMask: an asset read afresh,
// a class's instance (a picture, or an object with a `bitmapData`), or the
// bitmap itself (copied for the source, which is changed).
core::Ref<BitmapData> pictureOf(const OrbSpriteUtil::Graphic& graphic, bool copy) {
    using Kind = OrbSpriteUtil::Graphic::Kind;
    switch (graphic.kind()) {
        case Kind::AssetId:
            return platform::assets::Assets::getBitmapData(graphic.assetId(), false);
        case Kind::Class: {
            const core::ClassInfo* pictureClass = graphic.pictureClass();
            if (!pictureClass || !pictureClass->canCreate()) return nullptr;
            core::Ref<core::Object> instance = pictureClass->create();
            // A null instance makes the cast yield null too, so it falls through to the check
            // below, which has to come before the property lookup dereferences it.
            if (auto* bitmap = dynamic_cast<BitmapData*>(instance.get())) return core::Ref<BitmapData>(bitmap);
            if (!instance || !core::hasProperty(*instance, "bitmapData")) return nullptr;
            return core::getProperty(*instance, "bitmapData").as<BitmapData>();
        }
        case Kind::Bitmap:
            if (!graphic.bitmap()) return nullptr;
            // The copy flag matters in this case alone, as the caller's own bitmap is the picture
            // here. A mask is just read, so sharing it saves a clone.
            return copy ? graphic.bitmap()->clone() : core::Ref<BitmapData>(graphic.bitmap());
        default:
            return nullptr;
    }
}

}  // namespace

void OrbSpriteUtil::beginFillWith(int32_t color) { flashGfx->beginFill(rgbOf(color), alphaOf(color)); }

void OrbSpriteUtil::setLineStyle(LineStyle* lineStyle) {
    // No record means no lineStyle call, so after the clear in beginDraw the shape has a fill but
    // no outline.
    if (!lineStyle) return;
    const uint32_t color = lineStyle->color ? rgbOf(*lineStyle->color) : 0;
    const double alpha = lineStyle->color ? alphaOf(*lineStyle->color) : 1;
    if (!lineStyle->pixelHinting) lineStyle->pixelHinting = false;
    if (!lineStyle->miterLimit) lineStyle->miterLimit = 3;
    // The value_or defaults serve this one call and are not stored in the record, unlike the two
    // fields filled in above, which are dereferenced here and so must hold a value by now.
    flashGfx->lineStyle(lineStyle->thickness.value_or(0), color, alpha, *lineStyle->pixelHinting,
                        lineStyle->scaleMode.value_or(platform::display::LineScaleMode::NORMAL),
                        lineStyle->capsStyle.value_or(platform::display::CapsStyle::ROUND),
                        lineStyle->jointStyle.value_or(platform::display::JointStyle::ROUND), *lineStyle->miterLimit);
}

void OrbSpriteUtil::beginDraw(int32_t fillColor, LineStyle* lineStyle, FillStyle* fillStyle) {
    // Clearing comes first, or the shapes of the previous drawing would be baked into this sprite
    // as well.
    flashGfx->clear();
    setLineStyle(lineStyle);
    // A fill record without hasFill set to true does not switch the fill off; the operation's own
    // colour is used instead. With hasFill but no colour the fill is 0, whose alpha byte makes it
    // fully transparent.
    if (fillStyle && fillStyle->hasFill.value_or(false)) {
        beginFillWith(fillStyle->color.value_or(0));
    } else {
        beginFillWith(fillColor);
    }
}

OrbSprite* OrbSpriteUtil::endDraw(OrbSprite* sprite, DrawStyle* drawStyle) {
    flashGfx->endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::updateSpriteGraphic(OrbSprite* sprite, DrawStyle* drawStyle) {
    DrawStyle defaults;
    // The local record stands in for a missing one, so the code below can read the fields without
    // testing the pointer again. It lives until the method returns, which covers the pointers into
    // it passed to draw.
    if (!drawStyle) drawStyle = &defaults;
    if (!drawStyle->smoothing) drawStyle->smoothing = false;
    if (BitmapData* picture = sprite->get_pixels()) {
        picture->draw(*flashGfxSprite, drawStyle->matrix ? &*drawStyle->matrix : nullptr,
                      drawStyle->colorTransform ? &*drawStyle->colorTransform : nullptr,
                      drawStyle->blendMode.value_or(platform::display::BlendMode::NORMAL),
                      drawStyle->clipRect ? &*drawStyle->clipRect : nullptr, *drawStyle->smoothing);
    }
    // These two calls run even when the sprite has no picture and nothing was drawn. After a
    // drawing they are what tells the sprite that its pixels changed behind its back.
    sprite->dirty = true;
    sprite->resetFrameBitmapDatas();
    return sprite;
}

OrbSprite* OrbSpriteUtil::drawLine(OrbSprite* sprite, double startX, double startY, double endX, double endY,
                                   LineStyle* lineStyle, DrawStyle* drawStyle) {
    // Fill colour 0 has alpha 0, so the line style alone decides what shows; without one the line
    // leaves nothing visible.
    beginDraw(0, lineStyle);
    flashGfx->moveTo(startX, startY);
    flashGfx->lineTo(endX, endY);
    return endDraw(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::drawRect(OrbSprite* sprite, double x, double y, double width, double height, int32_t color,
                                   LineStyle* lineStyle, FillStyle* fillStyle, DrawStyle* drawStyle) {
    beginDraw(color, lineStyle, fillStyle);
    flashGfx->drawRect(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::drawRoundRect(OrbSprite* sprite, double x, double y, double width, double height,
                                        double ellipseWidth, double ellipseHeight, int32_t color, LineStyle* lineStyle,
                                        FillStyle* fillStyle, DrawStyle* drawStyle) {
    beginDraw(color, lineStyle, fillStyle);
    flashGfx->drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
    return endDraw(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::drawCircle(OrbSprite* sprite, double x, double y, double radius, int32_t color,
                                     LineStyle* lineStyle, FillStyle* fillStyle, DrawStyle* drawStyle) {
    // The value -1 is a marker, so a centre coordinate of exactly -1 can't be asked for. Each axis
    // is tested by itself: with x = -1 and y = 20, x comes from the midpoint and y stays 20. Both
    // coordinates are read before put gives the point up.
    if (x == -1 || y == -1) {
        core::Ref<OrbPoint> midpoint = sprite->getGraphicMidpoint();
        if (x == -1) x = midpoint->x;
        if (y == -1) y = midpoint->y;
        midpoint->put();
    }
    // A 40 by 20 frame gives min(40, 20) * 0.5 = 10. A fractional radius such as 0.5 is replaced
    // as well, not just the default of -1.
    if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) * 0.5;
    beginDraw(color, lineStyle, fillStyle);
    flashGfx->drawCircle(x, y, radius);
    return endDraw(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::drawEllipse(OrbSprite* sprite, double x, double y, double width, double height, int32_t color,
                                      LineStyle* lineStyle, FillStyle* fillStyle, DrawStyle* drawStyle) {
    beginDraw(color, lineStyle, fillStyle);
    flashGfx->drawEllipse(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::drawTriangle(OrbSprite* sprite, double x, double y, double height, int32_t color,
                                       LineStyle* lineStyle, FillStyle* fillStyle, DrawStyle* drawStyle) {
    beginDraw(color, lineStyle, fillStyle);
    // Starts at the apex and returns to it, so an outline gets its third side too. With x = 0, y =
    // 0 and height 10 the path is (5, 0), (10, 10), (0, 10), (5, 0).
    flashGfx->moveTo(x + height / 2, y);
    flashGfx->lineTo(x + height, y + height);
    flashGfx->lineTo(x, y + height);
    flashGfx->lineTo(x + height / 2, y);
    return endDraw(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::drawPolygon(OrbSprite* sprite, std::vector<core::Ref<OrbPoint>>& vertices, int32_t color,
                                      LineStyle* lineStyle, FillStyle* fillStyle, DrawStyle* drawStyle) {
    beginDraw(color, lineStyle, fillStyle);
    if (!vertices.empty()) {
        // The vertex is moved out before the erase, so the point stays alive for moveTo. The
        // caller's list is one shorter afterwards: four points become three, and a caller who
        // needs the list again must keep a copy. Null entries are skipped.
        core::Ref<OrbPoint> first = std::move(vertices.front());
        vertices.erase(vertices.begin());
        if (first) flashGfx->moveTo(first->x, first->y);
        for (const auto& vertex : vertices)
            if (vertex) flashGfx->lineTo(vertex->x, vertex->y);
    }
    return endDraw(sprite, drawStyle);
}

OrbSprite* OrbSpriteUtil::fill(OrbSprite* sprite, int32_t fillColor) {
    if (BitmapData* picture = sprite->get_pixels()) {
        picture->fillRect(picture->get_rect(), static_cast<uint32_t>(fillColor));
        // When the whole picture is the very bitmap in framePixels, the fill has already reached
        // the frame and no refresh is flagged.
        if (picture != sprite->framePixels.get()) sprite->dirty = true;
    }
    sprite->resetFrameBitmapDatas();
    return sprite;
}

OrbSprite* OrbSpriteUtil::alphaMask(OrbSprite* output, const Graphic& source, const Graphic& mask) {
    // Both pictures are resolved before the output is touched, so a failure on either side returns
    // null and leaves the output as it was.
    core::Ref<BitmapData> picture = pictureOf(source, true);
    if (!picture) return nullptr;
    core::Ref<BitmapData> alpha = pictureOf(mask, false);
    if (!alpha) return nullptr;
    // The mask's alpha replaces the source's rather than being multiplied with it: a transparent
    // source pixel under an opaque mask pixel becomes opaque. The rectangle is read from the
    // mask's top left corner in the size of the source.
    picture->copyChannel(*alpha, platform::geom::Rectangle(0, 0, picture->get_width(), picture->get_height()),
                         platform::geom::Point(0, 0), BitmapDataChannel::ALPHA, BitmapDataChannel::ALPHA);
    output->set_pixels(picture);
    return output;
}

OrbSprite* OrbSpriteUtil::alphaMaskOrbSprite(OrbSprite* sprite, OrbSprite* mask, OrbSprite* output) {
    // The frame is recalculated before the pictures are fetched, so this has happened to the
    // sprite even when a missing picture makes the method return the output unchanged.
    sprite->calcFrame(true);
    BitmapData* whole = sprite->get_pixels();
    BitmapData* alpha = mask->get_pixels();
    if (!whole || !alpha) return output;
    // Working on a clone keeps the sprite's own picture intact, along with other sprites that
    // share it.
    core::Ref<BitmapData> picture = whole->clone();
    picture->copyChannel(*alpha, platform::geom::Rectangle(0, 0, sprite->get_width(), sprite->get_height()),
                         platform::geom::Point(0, 0), BitmapDataChannel::ALPHA, BitmapDataChannel::ALPHA);
    output->set_pixels(picture);
    return output;
}

OrbSprite* OrbSpriteUtil::screenWrap(OrbSprite* sprite, bool left, bool right, bool top, bool bottom) {
    // A sprite wraps once it is wholly outside: with a frame 32 wide, x = -32 triggers the left
    // test and x = -31 does not. The else matters, because the new x equals the game width and
    // would satisfy the right test at once, sending the sprite on to 0.
    if (left && sprite->x + sprite->frameWidth <= 0) {
        sprite->set_x(OrbG::width);
    } else if (right && sprite->x >= OrbG::width) {
        sprite->set_x(0);
    }
    if (top && sprite->y + sprite->frameHeight <= 0) {
        sprite->set_y(OrbG::height);
    } else if (bottom && sprite->y >= OrbG::height) {
        sprite->set_y(0);
    }
    return sprite;
}

OrbSprite* OrbSpriteUtil::bound(OrbSprite* sprite, double minX, double maxX, double minY, double maxY) {
    if (maxX <= 0) maxX = OrbG::width;
    if (maxY <= 0) maxY = OrbG::height;
    // The limits apply to the frame's far edges, so its size comes off before clamping. In a game
    // 640 wide a frame of 32 may reach x = 608, and a sprite at 700 is moved there.
    maxX -= sprite->frameWidth;
    maxY -= sprite->frameHeight;
    // When the limits cross, the upper one wins.
    sprite->set_x(std::min(maxX, std::max(minX, sprite->x)));
    // Nested min and max are defined even when the lower limit exceeds the upper, as with a frame
    // larger than the area; std::clamp would be undefined there.
    sprite->set_y(std::min(maxY, std::max(minY, sprite->y)));
    return sprite;
}

void OrbSpriteUtil::space(const std::vector<core::Ref<OrbObject>>& objects, int32_t startX, int32_t startY,
                          int32_t horizontalSpacing, int32_t verticalSpacing) {
    for (size_t i = 0; i < objects.size(); ++i) {
        // A null entry is skipped but still uses up its place. With startX 10 and spacing 50 the
        // third entry lands at 110 whether or not the second is null.
        if (!objects[i]) continue;
        const auto index = static_cast<int32_t>(i);
        objects[i]->set_x(core::wrapAdd(startX, core::wrapMul(index, horizontalSpacing)));
        objects[i]->set_y(core::wrapAdd(startY, core::wrapMul(index, verticalSpacing)));
    }
}

OrbSprite* OrbSpriteUtil::screenCenter(OrbSprite* sprite, bool xAxis, bool yAxis) {
    // A sprite 100 wide in a game 640 wide goes to 320 - 50 = 270. An axis that is switched off
    // keeps its position.
    if (xAxis) sprite->set_x(OrbG::width * 0.5 - sprite->get_width() * 0.5);
    if (yAxis) sprite->set_y(OrbG::height * 0.5 - sprite->get_height() * 0.5);
    return sprite;
}

OrbObject* OrbSpriteUtil::flicker(OrbObject* object, double duration, double interval, bool endVisibility,
                                  bool forceRestart, FlickerCallback completionCallback,
                                  FlickerCallback progressCallback) {
    effects::OrbFlicker::flicker(object, duration, interval, endVisibility, forceRestart, std::move(completionCallback),
                                 std::move(progressCallback));
    return object;
}

bool OrbSpriteUtil::isFlickering(OrbObject* object) { return effects::OrbFlicker::isFlickering(object); }

OrbObject* OrbSpriteUtil::stopFlickering(OrbObject* object) {
    effects::OrbFlicker::stopFlickering(object);
    return object;
}

namespace {

// Options only when there is something to call at the end.
core::Ref<tweens::TweenOptions> fadeOptions(tweens::CompleteCallback onComplete) {
    if (!onComplete) return nullptr;
    auto options = core::make<tweens::TweenOptions>();
    options->complete = std::move(onComplete);
    return options;
}

}  // namespace

OrbSprite* OrbSpriteUtil::fadeIn(OrbSprite* sprite, double duration, bool resetAlpha,
                                 tweens::CompleteCallback onComplete) {
    if (!sprite) return sprite;
    if (resetAlpha) sprite->set_alpha(0);
    // The start and end colours are equal, so the tween changes nothing but the alpha. The current
    // alpha is read after the reset above, which is how resetAlpha makes the fade start from 0.
    tweens::OrbTween::color(sprite, duration, sprite->color, sprite->color, sprite->alpha, 1,
                            fadeOptions(std::move(onComplete)));
    return sprite;
}

OrbSprite* OrbSpriteUtil::fadeOut(OrbSprite* sprite, double duration, bool fadeToBlack,
                                  tweens::CompleteCallback onComplete) {
    if (!sprite) return sprite;
    // The end alpha is passed to the tween separately as 0, so the opaque top byte of this black
    // does not keep the sprite visible. The cast is needed because the literal is above the range
    // of int32_t.
    const int32_t target = fadeToBlack ? static_cast<int32_t>(0xFF000000) : sprite->color;
    tweens::OrbTween::color(sprite, duration, sprite->color, target, sprite->alpha, 0,
                            fadeOptions(std::move(onComplete)));
    return sprite;
}

}  // namespace orb::util
