#pragma once
// The cameras into which every drawable object draws, in drawing order. A
// camera's ID is its index in the list (add, remove and reset keep it so).
// Each state starts with one fresh default camera of the game's size
// (reset), which is also OrbG::camera. The front end forwards the screen
// effects to every camera and carries the per-camera steps of each frame:
// update after the state's update; lock, render and unlock around drawing.
//
// "Shown" cameras are those that exist and are visible. The per-camera loops
// walk the list by index and read its length again after each camera, so a
// camera added during a loop is visited in it.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/util/FunctionValue.h"
#include "platform/geom/Rectangle.h"

namespace orb {
class OrbCamera;
class OrbCameraList;
}  // namespace orb

namespace orb::system::frontEnds {

class CameraFrontEnd : public core::Object {
    CORE_CLASS(CameraFrontEnd)
public:
    using Callback = util::FunctionValue<void()>;

    // OrbCamera::defaultCameras is this list from here on.
    CameraFrontEnd();
    ~CameraFrontEnd() override;

    // The shared list object that OrbCamera::defaultCameras names; `list` is
    // its contents.
    core::Ref<OrbCameraList> _list;
    std::vector<core::Ref<OrbCamera>>& list;
    // Kept as settings; nothing reads them.
    bool useBufferLocking = false;
    platform::geom::Rectangle _cameraRect;

    // Puts the camera's display sprite just below the game's input container
    // and appends the camera. Null is refused with core::Error.
    virtual OrbCamera* add(const core::Ref<OrbCamera>& newCamera);
    // Takes the camera out of the list and the display and renumbers the
    // rest; destroys it (listed or not) when asked.
    virtual void remove(const core::Ref<OrbCamera>& camera, bool destroy = true);
    // Destroys every camera and installs the given one, or a new camera of
    // the game's size, as the one camera and OrbG::camera.
    virtual void reset(const core::Ref<OrbCamera>& newCamera = nullptr);

    virtual void flash(int32_t color = -1, double duration = 1, Callback onComplete = nullptr, bool force = false);
    virtual void fade(int32_t color = static_cast<int32_t>(0xFF000000u), double duration = 1, bool fadeIn = false,
                      Callback onComplete = nullptr, bool force = false);
    virtual void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr, bool force = true,
                       int32_t direction = 0);

    // Every shown camera: a cleared draw stack and canvas, then the
    // background fill.
    virtual void lock();
    virtual void render();
    // Every shown camera's screen effects.
    virtual void unlock();
    // Every existing camera: its own update when active, then its display
    // sprite follows its position and visibility.
    virtual void update();

    // OrbG::camera's background colour; 0xFF000000 while there is none.
    virtual int32_t get_bgColor() const;
    // Every listed camera takes the colour (no camera setter runs).
    virtual int32_t set_bgColor(int32_t color);

private:
    template <class Wanted, class Call>
    void eachCamera(Wanted wanted, Call call);
    void show(OrbCamera& camera);
    void unshow(OrbCamera& camera);
};

}  // namespace orb::system::frontEnds
