#pragma once
// A rectangular view of the game world placed on the game's display.
//
// The camera shows its picture through two platform sprites: `flashSprite`,
// which the cameras front end puts on the game's display (its position, scale
// and rotation are those of the whole view, its origin the view's centre),
// and inside it `canvas`, whose vector graphics receive everything the camera
// draws in a frame: the background fill, one batched tile draw per record of
// the draw stack, then the flash and fade fills.
//
// Drawing is deferred. In a frame's draw every visible object asks
// getDrawStackItem for the record to append its tiles to; only the last
// record of the stack is ever reused, so pictures drawn A, A, B, A make three
// batches [A, A], [B], [A]. render then issues one platform draw per record.
// Records are recycled through one free list shared by all cameras
// (_storageHead), kept by the camera class's record pool (drawRecords, a
// system::layer::DrawRecordPool), with their value arrays, so a warm frame
// allocates nothing.
//
// The camera owns its two sprites, its points and rectangles and its draw
// stack; it refers to its follow target without owning it. A camera lives
// until the cameras front end destroys it (every state switch).

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class Graphics;
class Sprite;
}  // namespace platform::display
namespace orb::util {
class OrbPoint;
class OrbRect;
}  // namespace orb::util
namespace orb::util::loaders {
class CachedGraphics;
}
namespace orb::system::layer {
class DrawRecordPool;
class DrawStackItem;
}  // namespace orb::system::layer

namespace orb {

class OrbObject;
class OrbCameraList;

class OrbCamera : public OrbBasic {
    CORE_CLASS(OrbCamera)
public:
    using Callback = util::FunctionValue<void()>;

    static constexpr int32_t STYLE_LOCKON = 0;
    static constexpr int32_t STYLE_PLATFORMER = 1;
    static constexpr int32_t STYLE_TOPDOWN = 2;
    static constexpr int32_t STYLE_TOPDOWN_TIGHT = 3;
    static constexpr int32_t STYLE_SCREEN_BY_SCREEN = 4;
    static constexpr int32_t STYLE_NO_DEAD_ZONE = 5;
    static constexpr int32_t SHAKE_BOTH_AXES = 0;
    static constexpr int32_t SHAKE_HORIZONTAL_ONLY = 1;
    static constexpr int32_t SHAKE_VERTICAL_ONLY = 2;

    // The zoom a camera made with zoom 0 takes; the engine sets it to the
    // game's zoom at start.
    static double defaultZoom;
    // The cameras that objects without a list of their own draw into: the
    // cameras front end's own list, shared, so that a camera added later
    // shows those objects too.
    static core::Ref<OrbCameraList> defaultCameras;
    // Head of the free list of draw records shared by all cameras.
    static core::Ref<system::layer::DrawStackItem> _storageHead;
    // The pool that keeps that free list: records are taken from it and
    // given back to it.
    static system::layer::DrawRecordPool drawRecords;
    // Room for a scene that takes up to `records` records of the pool, of up
    // to `values` values each, and draws up to `tiles` tiles in all, in one
    // frame: that many spare records (DrawRecordPool::reserve), and the room
    // of theirs for the records in the default cameras' stacks; in their
    // canvases room for a batch for each record or tile (the cameras' own
    // first records draw batches too) and for the values of that many
    // tinted tiles; in their backdrop pictures made ahead room for an
    // account of such a frame. Asked once, by whoever knows the scene's
    // peak; the scene's frames then make no records and grow no canvas.
    static void reserveDrawRecords(int32_t records, int32_t values = 0, int32_t tiles = 0);

    // A width or height of 0 or less takes the game's size; a zoom of 0 takes
    // defaultZoom.
    OrbCamera(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);
    ~OrbCamera() override;

    double x = 0;
    double y = 0;
    int32_t style = 0;
    core::Ref<OrbObject> target;
    double followLerp = 0;
    core::Ref<util::OrbRect> deadzone;
    core::Ref<util::OrbRect> bounds;
    // World position of the view's top-left corner.
    core::Ref<util::OrbPoint> scroll;
    // 0xAARRGGBB; clears the view every frame.
    int32_t bgColor = 0;
    // Handed to fill with the background colour; fill does not use it.
    bool useBgAlphaBlending = false;
    core::Ref<platform::display::Sprite> flashSprite;
    // Written through set_width, set_height, set_zoom, set_alpha, set_angle,
    // set_color and set_antialiasing.
    int32_t width = 0;
    int32_t height = 0;
    double zoom = 0;
    double alpha = 1.0;
    double angle = 0;
    int32_t color = static_cast<int32_t>(0xFFFFFFFF);
    bool antialiasing = false;
    core::Ref<util::OrbPoint> followLead;
    platform::geom::Rectangle _flashRect;
    platform::geom::Point _flashPoint;
    // From (x, y) to the flashSprite position: the centre of the zoomed view.
    core::Ref<util::OrbPoint> _flashOffset;
    int32_t _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    Callback _fxFlashComplete;
    // The flash shows while this is above 0; it may end below 0.
    double _fxFlashAlpha = 0;
    int32_t _fxFadeColor = 0;
    core::Ref<util::OrbPoint> _lastTargetPosition;
    core::Ref<util::OrbPoint> _scrollTarget;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    Callback _fxFadeComplete;
    double _fxFadeAlpha = 0;
    // A fraction of the view's width and height.
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    Callback _fxShakeComplete;
    // In display pixels (already multiplied by the zoom).
    core::Ref<util::OrbPoint> _fxShakeOffset;
    int32_t _fxShakeDirection = 0;
    core::Ref<util::OrbPoint> _point;
    core::Ref<platform::display::Sprite> canvas;
    // The last record of the draw stack; owned through the list from the head.
    system::layer::DrawStackItem* _currentStackItem = nullptr;
    core::Ref<system::layer::DrawStackItem> _headOfDrawStack;

    // The engine's frame: update once per step (follow, bounds, effects).
    void update() override;
    void destroy() override;

    // Draw stack and rendering.
    virtual system::layer::DrawStackItem* getDrawStackItem(util::loaders::CachedGraphics* graphics, bool colored,
                                                           int32_t blending, bool antialiasing = false);
    virtual void clearDrawStack();
    virtual void render();

    // Follow and effects.
    virtual void updateFollow();
    virtual void updateFlash();
    virtual void updateFade();
    virtual void updateShake();
    virtual void follow(const core::Ref<OrbObject>& object, int32_t style = STYLE_LOCKON,
                        util::OrbPoint* offset = nullptr, double lerp = 0);
    virtual void focusOn(const util::OrbPoint& point);
    virtual void flash(int32_t color = static_cast<int32_t>(0xFFFFFFFF), double duration = 1,
                       Callback onComplete = nullptr, bool force = false);
    virtual void fade(int32_t color = static_cast<int32_t>(0xFF000000), double duration = 1, bool fadeIn = false,
                      Callback onComplete = nullptr, bool force = false);
    virtual void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr, bool force = true,
                       int32_t direction = SHAKE_BOTH_AXES);
    virtual void stopFX();
    virtual OrbCamera* copyFrom(const OrbCamera& camera);
    // Paints the whole view; an alpha of exactly 0 paints nothing. The blend
    // flag has no effect.
    virtual void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0,
                      platform::display::Graphics* graphics = nullptr);
    // Flash, then fade, over the tiles; then the shake offset.
    virtual void drawFX();
    virtual void setSize(int32_t width, int32_t height);
    virtual void setPosition(double x = 0, double y = 0);
    virtual void setBounds(double x = 0, double y = 0, double width = 0, double height = 0, bool updateWorld = false);
    virtual void setScale(double x, double y);
    // The same point on every call.
    virtual util::OrbPoint* getScale();
    virtual int32_t set_width(int32_t value);
    virtual int32_t set_height(int32_t value);
    virtual double set_zoom(double value);
    virtual double set_alpha(double value);
    virtual double set_angle(double value);
    virtual int32_t set_color(int32_t value);
    virtual bool set_antialiasing(bool value);

    // flashSprite at (x, y) plus the offset to the view's centre: where each
    // update step puts it back after drawFX shook it.
    void placeFlashSprite();
    // What was drawn into the camera so far in this frame, its background
    // fill first, is its backdrop (platform::display::Graphics::markBackdrop):
    // the renderer puts back the pixels it came to while it is drawn the
    // same. Nothing drawn after the mark joins its records.
    void markBackdrop();

private:
    void fxFill(int32_t color, double fxAlpha);
    // One record's tiles into the canvas, as one platform draw.
    void drawRecord(platform::display::Graphics& target, system::layer::DrawStackItem& item) const;
    // Every record after the head back to the record pool, the head reset.
    void recycleDrawStack();

    // This frame's backdrop mark: set, and the last record under it (null
    // when it came before the first).
    bool _backdropMarked = false;
    system::layer::DrawStackItem* _lastBackdropRecord = nullptr;
};

// A list of cameras shared by reference, as the front end and the objects
// that draw into it share the default list.
class OrbCameraList : public core::Object {
    CORE_CLASS(OrbCameraList)
public:
    OrbCameraList() = default;
    OrbCameraList(std::initializer_list<core::Ref<OrbCamera>> cameras) : items(cameras) {}

    std::vector<core::Ref<OrbCamera>> items;
};

}  // namespace orb
