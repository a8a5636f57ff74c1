// The camera's construction, draw stack, rendering, fills and effects
// drawing. Follow, effects over time and the setters are in
// OrbCameraFollow.cpp.

#include "orb/OrbCamera.h"

#include <algorithm>

#include "core/Record.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/layer/DrawRecordPool.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/TileSheetExt.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"
#include "orb/util/ReflectedProperty.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BackdropPicture.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace orb {

using system::layer::DrawStackItem;
using util::OrbPoint;

double OrbCamera::defaultZoom = 1.0;
// OrbCamera::defaultCameras is defined in OrbG.cpp, before the cameras
// front end that replaces it.
core::Ref<DrawStackItem> OrbCamera::_storageHead;
system::layer::DrawRecordPool OrbCamera::drawRecords(OrbCamera::_storageHead);

OrbCamera::OrbCamera(int32_t x, int32_t y, int32_t width, int32_t height, double zoom) {
    // The scroll target comes first: nothing reads it before follow, but it
    // is the first point the camera takes from the pool.
    _scrollTarget = OrbPoint::get(0, 0);
    this->x = x;
    this->y = y;
    // canvas does not exist yet, so these only store the sizes.
    set_width(width > 0 ? width : OrbG::width);
    set_height(height > 0 ? height : OrbG::height);
    scroll = OrbPoint::get(0, 0);
    followLead = OrbPoint::get(0, 0);
    _point = OrbPoint::get(0, 0);
    _flashOffset = OrbPoint::get(0, 0);
    canvas = core::make<platform::display::Sprite>();
    canvas->set_x(-this->width * 0.5);
    canvas->set_y(-this->height * 0.5);
    flashSprite = core::make<platform::display::Sprite>();
    set_zoom(zoom);
    _flashOffset->set(this->width * 0.5 * this->zoom, this->height * 0.5 * this->zoom);
    placeFlashSprite();
    flashSprite->addChild(canvas);
    _flashRect = platform::geom::Rectangle(0, 0, this->width, this->height);
    _flashPoint = platform::geom::Point(0, 0);
    _fxShakeOffset = OrbPoint::get(0, 0);
    canvas->set_scrollRect(platform::geom::Rectangle(0, 0, this->width, this->height));
    _headOfDrawStack = core::make<DrawStackItem>();
    _currentStackItem = _headOfDrawStack.get();
    // Read while the registry's main camera may still be the camera this one
    // replaces, so the background colour carries over a state switch.
    bgColor = OrbG::cameras ? OrbG::cameras->get_bgColor() : static_cast<int32_t>(0xFF000000u);
}

OrbCamera::~OrbCamera() = default;

void OrbCamera::placeFlashSprite() {
    if (!flashSprite) return;
    flashSprite->set_x(x + _flashOffset->x);
    flashSprite->set_y(y + _flashOffset->y);
}

DrawStackItem* OrbCamera::getDrawStackItem(util::loaders::CachedGraphics* graphics, bool colored, int32_t blending,
                                           bool antialiasing) {
    DrawStackItem* item = _currentStackItem;
    if (!item->initialized) {
        // Only the head record, right after a clear.
        item->graphics = core::Ref<util::loaders::CachedGraphics>(graphics);
        item->colored = colored;
        item->blending = blending;
        item->antialiasing = antialiasing;
    } else if (item == _lastBackdropRecord || item->graphics.get() != graphics || item->colored != colored ||
               item->blending != blending || item->antialiasing != antialiasing) {
        // Only the last record may take more tiles: what was drawn after an
        // earlier record of the same picture must stay above it. The
        // backdrop's last record takes none.
        core::Ref<DrawStackItem> fresh = drawRecords.take();
        fresh->graphics = core::Ref<util::loaders::CachedGraphics>(graphics);
        fresh->colored = colored;
        fresh->blending = blending;
        fresh->antialiasing = antialiasing;
        item->next = fresh;
        item = fresh.get();
        _currentStackItem = item;
    }
    item->initialized = true;
    return item;
}

void OrbCamera::reserveDrawRecords(int32_t records, int32_t values, int32_t tiles) {
    if (records <= 0) return;
    drawRecords.reserve(static_cast<size_t>(records), static_cast<size_t>(std::max(values, 0)));
    // Each record is drawn as a batch of its own, the cameras' own first
    // records among them: as many batches as tiles at most. A tile takes
    // the values of a tinted one at most.
    if (!defaultCameras) return;
    const size_t batches = static_cast<size_t>(std::max(records, tiles));
    const size_t tileCount = static_cast<size_t>(std::max(tiles, 0));
    const size_t tileValues = tileCount * static_cast<size_t>(DrawStackItem::COLORED_TILE_VALUES);
    const size_t room = std::max(static_cast<size_t>(std::max(values, 0)), DrawStackItem::largestDrawData());
    for (const core::Ref<OrbCamera>& camera : defaultCameras->items) {
        if (!camera) continue;
        // The records of its last frame, the head among them, take batches
        // again from its next frame on: the spares' room for them too.
        for (DrawStackItem* item = camera->_headOfDrawStack.get(); item; item = item->next.get())
            if (item->drawData.size() < room) item->drawData.resize(room);
        if (!camera->canvas) continue;
        platform::display::Graphics& graphics = camera->canvas->get_graphics();
        graphics.reserveMoreTiles(batches, tileValues);
        if (platform::display::BackdropPicture* backdrop = graphics.madeBackdropPicture())
            backdrop->reserveTiles(batches, tileCount, tileValues);
    }
}

void OrbCamera::clearDrawStack() { recycleDrawStack(); }

void OrbCamera::recycleDrawStack() {
    if (!_headOfDrawStack) return;
    // The records after the head go onto the free list in list order, so the
    // last one ends on top.
    core::Ref<DrawStackItem> item = std::move(_headOfDrawStack->next);
    while (item) {
        core::Ref<DrawStackItem> following = std::move(item->next);
        item->reset();
        drawRecords.giveBack(std::move(item));
        item = std::move(following);
    }
    _headOfDrawStack->reset();
    _headOfDrawStack->next = nullptr;
    _currentStackItem = _headOfDrawStack.get();
    _backdropMarked = false;
    _lastBackdropRecord = nullptr;
}

void OrbCamera::markBackdrop() {
    if (!_currentStackItem) return;
    _backdropMarked = true;
    _lastBackdropRecord = _currentStackItem->initialized ? _currentStackItem : nullptr;
}

void OrbCamera::render() {
    if (!canvas) return;
    platform::display::Graphics& target = canvas->get_graphics();
    if (_backdropMarked && !_lastBackdropRecord) target.markBackdrop();
    for (DrawStackItem* item = _headOfDrawStack.get(); item; item = item->next.get()) {
        drawRecord(target, *item);
        if (item == _lastBackdropRecord) target.markBackdrop();
    }
}

void OrbCamera::drawRecord(platform::display::Graphics& target, DrawStackItem& item) const {
    if (item.position <= 0 || !item.graphics) return;
    core::Ref<system::layer::TileSheetData> data = item.graphics->get_tilesheet();
    if (!data || !data->tileSheet) return;
    const int32_t flags = (item.colored ? 0x1C : 0x18) | item.blending;
    data->tileSheet->drawTiles(target, item.drawData, antialiasing || item.antialiasing, flags, item.position);
    ++system::layer::TileSheetExt::_DRAWCALLS;
}

void OrbCamera::fill(int32_t color, bool blendAlpha, double fxAlpha, platform::display::Graphics* graphics) {
    (void)blendAlpha;
    if (fxAlpha == 0) return;
    const bool ownCanvas = graphics == nullptr || (canvas && graphics == &canvas->get_graphics());
    if (!graphics) {
        if (!canvas) return;
        graphics = &canvas->get_graphics();
    }
    // The camera's alpha reaches what is drawn into its canvas once: tiles
    // carry it in their own alpha, fills take it here (the canvas itself stays
    // opaque).
    const double fillAlpha = ownCanvas ? fxAlpha * alpha : fxAlpha;
    graphics->beginFill(static_cast<uint32_t>(color) & 0xFFFFFFu, fillAlpha);
    graphics->drawRect(0, 0, width, height);
    graphics->endFill();
}

void OrbCamera::fxFill(int32_t color, double fxAlpha) {
    // A colour without an alpha byte covers as if it were opaque.
    uint32_t a = static_cast<uint32_t>(color) >> 24;
    if (a == 0) a = 255;
    fill(static_cast<int32_t>(static_cast<uint32_t>(color) & 0xFFFFFFu), true, a * fxAlpha / 255,
         canvas ? &canvas->get_graphics() : nullptr);
}

void OrbCamera::drawFX() {
    if (_fxFlashAlpha > 0) fxFill(_fxFlashColor, _fxFlashAlpha);
    if (_fxFadeAlpha > 0) fxFill(_fxFadeColor, _fxFadeAlpha);
    if (flashSprite && _fxShakeOffset && (_fxShakeOffset->x != 0 || _fxShakeOffset->y != 0)) {
        // Placed from the camera's own position rather than moved from where
        // the sprite stands: a second draw before the next update step must
        // not shake the view twice as far.
        flashSprite->set_x(x + _flashOffset->x + _fxShakeOffset->x);
        flashSprite->set_y(y + _flashOffset->y + _fxShakeOffset->y);
    }
}

void OrbCamera::destroy() {
    if (canvas) {
        if (flashSprite && flashSprite->contains(canvas.get())) flashSprite->removeChild(canvas.get());
        const int32_t children = canvas->get_numChildren();
        for (int32_t i = 0; i < children; ++i) canvas->removeChildAt(0);
        canvas = nullptr;
    }
    if (_headOfDrawStack) {
        // Not through the per-frame hook: a subclass's clearDrawStack is for
        // frames, not for the end.
        recycleDrawStack();
        // The head record is dropped, not recycled.
        _headOfDrawStack->dispose();
        _headOfDrawStack = nullptr;
    }
    _currentStackItem = nullptr;
    scroll = util::OrbDestroyUtil::put(scroll);
    deadzone = util::OrbDestroyUtil::put(deadzone);
    bounds = util::OrbDestroyUtil::put(bounds);
    target = nullptr;
    flashSprite = nullptr;
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    _fxShakeOffset = nullptr;
    OrbBasic::destroy();
}

namespace {

// Arguments of the by-name calls: a missing or null argument takes the
// operation's default.
const core::Value* argAt(std::span<const core::Value> args, size_t i) {
    return i < args.size() && !args[i].isNull() ? &args[i] : nullptr;
}
int32_t intArg(std::span<const core::Value> args, size_t i, int32_t fallback) {
    const core::Value* v = argAt(args, i);
    return v ? v->asInt() : fallback;
}
double floatArg(std::span<const core::Value> args, size_t i, double fallback) {
    const core::Value* v = argAt(args, i);
    return v ? v->asFloat() : fallback;
}
bool boolArg(std::span<const core::Value> args, size_t i, bool fallback) {
    const core::Value* v = argAt(args, i);
    return v ? v->asBool() : fallback;
}
OrbCamera::Callback callbackArg(std::span<const core::Value> args, size_t i) {
    const core::Value* v = argAt(args, i);
    core::Ref<core::Function> function = v ? v->as<core::Function>() : nullptr;
    if (!function) return nullptr;
    return OrbCamera::Callback([function]() { function->call(); });
}

void describeCamera(core::ClassInfo& c) {
    c.field("x", &OrbCamera::x);
    c.field("y", &OrbCamera::y);
    c.field("style", &OrbCamera::style);
    c.field("followLerp", &OrbCamera::followLerp);
    c.field("bgColor", &OrbCamera::bgColor);
    c.field("useBgAlphaBlending", &OrbCamera::useBgAlphaBlending);
    util::fieldWithSetter(c, "width", &OrbCamera::width, &OrbCamera::set_width);
    util::fieldWithSetter(c, "height", &OrbCamera::height, &OrbCamera::set_height);
    util::fieldWithSetter(c, "zoom", &OrbCamera::zoom, &OrbCamera::set_zoom);
    util::fieldWithSetter(c, "alpha", &OrbCamera::alpha, &OrbCamera::set_alpha);
    util::fieldWithSetter(c, "angle", &OrbCamera::angle, &OrbCamera::set_angle);
    util::fieldWithSetter(c, "color", &OrbCamera::color, &OrbCamera::set_color);
    util::fieldWithSetter(c, "antialiasing", &OrbCamera::antialiasing, &OrbCamera::set_antialiasing);
    // Callable by name with any trailing arguments left out, as the game
    // keeps the main camera's fade to call later.
    c.method("flash", [](core::Object& o, std::span<const core::Value> args) {
        auto& camera = static_cast<OrbCamera&>(o);
        camera.flash(intArg(args, 0, static_cast<int32_t>(0xFFFFFFFF)), floatArg(args, 1, 1), callbackArg(args, 2),
                     boolArg(args, 3, false));
        return core::Value();
    });
    c.method("fade", [](core::Object& o, std::span<const core::Value> args) {
        auto& camera = static_cast<OrbCamera&>(o);
        camera.fade(intArg(args, 0, static_cast<int32_t>(0xFF000000)), floatArg(args, 1, 1), boolArg(args, 2, false),
                    callbackArg(args, 3), boolArg(args, 4, false));
        return core::Value();
    });
    c.method("shake", [](core::Object& o, std::span<const core::Value> args) {
        auto& camera = static_cast<OrbCamera&>(o);
        camera.shake(floatArg(args, 0, 0.05), floatArg(args, 1, 0.5), callbackArg(args, 2), boolArg(args, 3, true),
                     intArg(args, 4, OrbCamera::SHAKE_BOTH_AXES));
        return core::Value();
    });
    c.function("stopFX", &OrbCamera::stopFX);
    c.function("setSize", &OrbCamera::setSize);
    c.function("setPosition", &OrbCamera::setPosition);
    c.function("setBounds", &OrbCamera::setBounds);
    c.function("setScale", &OrbCamera::setScale);
}

}  // namespace

CORE_DEFINE_CLASS(OrbCamera, "orb.OrbCamera", OrbBasic, describeCamera)
CORE_DEFINE_CLASS(OrbCameraList, "orb.OrbCameraList", core::Object)

}  // namespace orb
