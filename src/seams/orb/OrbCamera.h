#pragma once
// Stand-in for the camera (see src/seams/README.md): what the camera front
// end, the game loop and the scale modes use of it. It shows its background
// fill and nothing else: it has no draw stack to render and no effects.

#include <cstdint>
#include <vector>

#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace orb {

class OrbCamera : public OrbBasic {
public:
    using Callback = util::FunctionValue<void()>;

    // A zoom of 0 or less takes defaultZoom; a size of 0 or less the game's.
    explicit OrbCamera(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

    double x = 0;
    double y = 0;
    int32_t width = 0;
    int32_t height = 0;
    double zoom = 1;
    core::Ref<util::OrbPoint> scroll = util::OrbPoint::get();
    int32_t bgColor = 0;
    bool useBgAlphaBlending = false;
    core::Ref<platform::display::Sprite> flashSprite = core::make<platform::display::Sprite>();
    core::Ref<platform::display::Sprite> canvas = core::make<platform::display::Sprite>();
    core::Ref<util::OrbPoint> _flashOffset = util::OrbPoint::get();
    core::Ref<util::OrbPoint> _point = util::OrbPoint::get();

    // The list that objects without a camera list of their own draw into:
    // the camera front end's own list.
    static inline std::vector<core::Ref<OrbCamera>>* defaultCameras = nullptr;
    static inline double defaultZoom = 1;

    void update() override {}
    void destroy() override {
        flashSprite = nullptr;
        canvas = nullptr;
        OrbBasic::destroy();
    }
    virtual void clearDrawStack() {}
    virtual void render() {}
    virtual void drawFX() {}
    virtual void flash(int32_t color = -1, double duration = 1, Callback onComplete = nullptr, bool force = false) {
        (void)color, (void)duration, (void)onComplete, (void)force;
    }
    virtual void fade(int32_t color = static_cast<int32_t>(0xFF000000u), double duration = 1, bool fadeIn = false,
                      Callback onComplete = nullptr, bool force = false) {
        (void)color, (void)duration, (void)fadeIn, (void)onComplete, (void)force;
    }
    virtual void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr, bool force = true,
                       int32_t direction = 0) {
        (void)intensity, (void)duration, (void)onComplete, (void)force, (void)direction;
    }
    // The blend flag is accepted and not used.
    virtual void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0,
                      platform::display::Graphics* graphics = nullptr) {
        (void)blendAlpha;
        if (fxAlpha == 0) return;
        platform::display::Graphics& target = graphics ? *graphics : canvas->get_graphics();
        target.beginFill(static_cast<uint32_t>(color) & 0xFFFFFFu, fxAlpha);
        target.drawRect(0, 0, width, height);
        target.endFill();
    }
    // The scale of the display sprite, in a point the camera reuses.
    virtual util::OrbPoint* getScale() {
        _point->set(flashSprite->get_scaleX(), flashSprite->get_scaleY());
        return _point.get();
    }
};

}  // namespace orb

#include "orb/OrbG.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"

namespace orb {

inline OrbCamera::OrbCamera(int32_t x, int32_t y, int32_t width, int32_t height, double zoom)
    : x(x), y(y), width(width > 0 ? width : OrbG::width), height(height > 0 ? height : OrbG::height) {
    this->zoom = zoom > 0 ? zoom : defaultZoom;
    bgColor = OrbG::cameras->get_bgColor();
    flashSprite->addChild(canvas);
    flashSprite->set_scaleX(this->zoom);
    flashSprite->set_scaleY(this->zoom);
    canvas->set_x(-this->width / 2.0);
    canvas->set_y(-this->height / 2.0);
    _flashOffset->set(this->width * 0.5 * this->zoom, this->height * 0.5 * this->zoom);
}

}  // namespace orb
