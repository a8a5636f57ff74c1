/*
 * Derives the scale and position that fit the game object to a measured stage, then writes them to
 * OrbG::game. The steps depend on their order: the two sizes feed the scale and offset, and those
 * feed the game object. The zoom point is static, so all scale modes share it, while sizes, scale
 * and offset belong to the instance.
 */
#include "orb/system/scaleModes/BaseScaleMode.h"

#include <cmath>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"

namespace orb::system::scaleModes {

core::Ref<util::OrbPoint> BaseScaleMode::zoom = util::OrbPoint::get();

BaseScaleMode::BaseScaleMode() = default;

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGameScale();
    updateGamePosition();
}

void BaseScaleMode::updateGameSize(int32_t width, int32_t height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) { deviceSize->set(width, height); }

void BaseScaleMode::updateScaleOffset() {
    // A picture 1280 wide for a game 640 wide gives 2 here; a camera scale of 2 then divides it
    // down to 1.
    scale->set(gameSize->x / OrbG::width, gameSize->y / OrbG::height);
    zoom->set(OrbCamera::defaultZoom, OrbCamera::defaultZoom);
    if (OrbG::camera) {
        util::OrbPoint* cameraScale = OrbG::camera->getScale();
        zoom->set(cameraScale->x, cameraScale->y);
    }
    scale->set(scale->x / zoom->x, scale->y / zoom->y);
    // Half the space left over, rounded up to whole pixels: a stage 801 wide with a picture 640
    // wide leaves 161, half is 80.5, so 81.
    offset->set(std::ceil((deviceSize->x - gameSize->x) * 0.5), std::ceil((deviceSize->y - gameSize->y) * 0.5));
}

void BaseScaleMode::updateGameScale() {
    if (!OrbG::game) return;
    OrbG::game->set_scaleX(scale->x);
    OrbG::game->set_scaleY(scale->y);
}

void BaseScaleMode::updateGamePosition() {
    if (!OrbG::game) return;
    OrbG::game->set_x(offset->x);
    OrbG::game->set_y(offset->y);
}

CORE_DEFINE_CLASS(BaseScaleMode, "orb.system.scaleModes.BaseScaleMode", core::Object, [](core::ClassInfo& c) {
    c.field("deviceSize", &BaseScaleMode::deviceSize);
    c.field("gameSize", &BaseScaleMode::gameSize);
    c.field("scale", &BaseScaleMode::scale);
    c.field("offset", &BaseScaleMode::offset);
    c.function("onMeasure", &BaseScaleMode::onMeasure);
})

}  // namespace orb::system::scaleModes
