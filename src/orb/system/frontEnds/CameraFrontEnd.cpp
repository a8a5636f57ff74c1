/*
 * Holds the game's cameras and drives them together. add, remove and reset keep three things in
 * step: the list, each camera's ID, which is its index there, and the camera's display sprite in
 * the game. For drawing, lock clears the canvases and paints the backgrounds, render draws the
 * cameras and unlock adds their effects, so they belong in that order. update advances the cameras
 * and moves their sprites. The list object is also installed as OrbCamera::defaultCameras.
 */
#include "orb/system/frontEnds/CameraFrontEnd.h"

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/util/OrbPoint.h"

namespace orb::system::frontEnds {

namespace {
// lock, render and unlock share this test, so the cameras that are cleared are the same ones that
// are drawn, as long as the flags do not change in between.
bool shown(const OrbCamera& camera) { return camera.exists && camera.visible; }
}  // namespace

// list is initialised from _list, so _list has to be declared before it in the class.
CameraFrontEnd::CameraFrontEnd() : _list(core::make<OrbCameraList>()), list(_list->items) {
    OrbCamera::defaultCameras = _list;
}

// The default is cleared only if it is still this object's list; one installed since by another
// front end stays.
CameraFrontEnd::~CameraFrontEnd() {
    if (OrbCamera::defaultCameras == _list) OrbCamera::defaultCameras = nullptr;
}

// The size is read again on each step and the camera is held by a reference, so a call may change
// the list without leaving the loop on a destroyed object.
template <class Wanted, class Call>
void CameraFrontEnd::eachCamera(Wanted wanted, Call call) {
    for (size_t i = 0; i < list.size(); ++i) {
        core::Ref<OrbCamera> camera = list[i];
        if (camera && wanted(*camera)) call(*camera);
    }
}

void CameraFrontEnd::show(OrbCamera& camera) {
    OrbGame* game = OrbG::game.get();
    // Without a game the camera is still listed by add, but its sprite is not put on display.
    if (!game || !camera.flashSprite) return;
    // Directly below the input container: above every camera added before.
    const int32_t at = game->getChildIndex(game->_inputContainer.get());
    // A negative index means the input container is not a child of the game, so the sprite goes on
    // top. With the container at 3, the sprite takes 3 and the container moves to 4, where the
    // next camera will go.
    if (at < 0)
        game->addChild(camera.flashSprite);
    else
        game->addChildAt(camera.flashSprite, at);
}

void CameraFrontEnd::unshow(OrbCamera& camera) {
    OrbGame* game = OrbG::game.get();
    if (game && camera.flashSprite && camera.flashSprite->get_parent() == game)
        game->removeChild(camera.flashSprite.get());
}

OrbCamera* CameraFrontEnd::add(const core::Ref<OrbCamera>& newCamera) {
    if (!newCamera) throw core::Error("CameraFrontEnd.add: the camera is null");
    show(*newCamera);
    list.push_back(newCamera);
    newCamera->ID = static_cast<int32_t>(list.size()) - 1;
    return newCamera.get();
}

// The IDs are renumbered after the erase: when the camera at 1 of three goes, the one with ID 2
// becomes 1. With destroy set, the camera is destroyed even if it was not in the list.
// OrbG::camera is not changed here.
void CameraFrontEnd::remove(const core::Ref<OrbCamera>& camera, bool destroy) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (camera && list[i] == camera) {
            unshow(*camera);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) list[i]->ID = static_cast<int32_t>(i);
    if (destroy && camera) camera->destroy();
}

// Every listed camera is destroyed before the new one is installed, so newCamera must not be one
// of them. Without one, a camera of the game's full size is made.
void CameraFrontEnd::reset(const core::Ref<OrbCamera>& newCamera) {
    for (size_t i = 0; i < list.size(); ++i) {
        core::Ref<OrbCamera> camera = list[i];
        if (!camera) continue;
        unshow(*camera);
        camera->destroy();
    }
    list.clear();
    // The new camera is made while OrbG::camera still names the destroyed
    // one, so its background colour carries over.
    core::Ref<OrbCamera> installed = newCamera ? newCamera : core::make<OrbCamera>(0, 0, OrbG::width, OrbG::height);
    add(installed);
    OrbG::camera = installed;
    installed->ID = 0;
    // Puts this list back as the default in case another was installed since construction.
    OrbCamera::defaultCameras = _list;
}

// As with fade and shake, every camera receives the call, hidden ones included, and each is handed
// the same onComplete.
void CameraFrontEnd::flash(int32_t color, double duration, Callback onComplete, bool force) {
    eachCamera([](const OrbCamera&) { return true; },
               [&](OrbCamera& camera) { camera.flash(color, duration, onComplete, force); });
}

void CameraFrontEnd::fade(int32_t color, double duration, bool fadeIn, Callback onComplete, bool force) {
    eachCamera([](const OrbCamera&) { return true; },
               [&](OrbCamera& camera) { camera.fade(color, duration, fadeIn, onComplete, force); });
}

void CameraFrontEnd::shake(double intensity, double duration, Callback onComplete, bool force, int32_t direction) {
    eachCamera([](const OrbCamera&) { return true; },
               [&](OrbCamera& camera) { camera.shake(intensity, duration, onComplete, force, direction); });
}

void CameraFrontEnd::lock() {
    eachCamera(shown, [](OrbCamera& camera) {
        camera.clearDrawStack();
        camera.canvas->get_graphics().clear();
        // The colour is made unsigned so that the shift brings in zeros; opaque colours are
        // negative as int32_t. 0x80FF0000 splits into colour 0xFF0000 and alpha 128 / 255, about
        // 0.5.
        const auto bg = static_cast<uint32_t>(camera.bgColor);
        camera.fill(static_cast<int32_t>(bg & 0xFFFFFFu), camera.useBgAlphaBlending, (bg >> 24) / 255.0);
    });
}

void CameraFrontEnd::render() {
    eachCamera(shown, [](OrbCamera& camera) { camera.render(); });
}

void CameraFrontEnd::unlock() {
    eachCamera(shown, [](OrbCamera& camera) { camera.drawFX(); });
}

// The test is exists alone, so a hidden camera goes on updating and its sprite is hidden here.
void CameraFrontEnd::update() {
    eachCamera([](const OrbCamera& camera) { return camera.exists; },
               [](OrbCamera& camera) {
                   if (camera.active) camera.update();
                   // Active or not, the display sprite follows the camera.
                   if (!camera.flashSprite) return;
                   camera.flashSprite->set_x(camera.x + camera._flashOffset->x);
                   camera.flashSprite->set_y(camera.y + camera._flashOffset->y);
                   camera.flashSprite->set_visible(camera.visible);
               });
}

// Reads the main camera only, while the setter writes to every listed one. Without a main camera
// the answer is opaque black.
int32_t CameraFrontEnd::get_bgColor() const {
    return OrbG::camera ? OrbG::camera->bgColor : static_cast<int32_t>(0xFF000000u);
}

int32_t CameraFrontEnd::set_bgColor(int32_t color) {
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
        if (list[i]) list[i]->bgColor = color;
    return color;
}

CORE_DEFINE_CLASS(CameraFrontEnd, "orb.system.frontEnds.CameraFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.field("useBufferLocking", &CameraFrontEnd::useBufferLocking);
    c.accessor("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor);
    c.function("lock", &CameraFrontEnd::lock);
    c.function("render", &CameraFrontEnd::render);
    c.function("unlock", &CameraFrontEnd::unlock);
    c.function("update", &CameraFrontEnd::update);
})

}  // namespace orb::system::frontEnds
