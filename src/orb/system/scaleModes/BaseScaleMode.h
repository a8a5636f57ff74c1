#pragma once
// Fits the fixed-size game picture (OrbG::width x OrbG::height) into the
// stage by scaling and moving the game object; the platform itself does not
// scale the stage while the game runs. This base stretches the picture over
// the whole stage; RatioScaleMode keeps its aspect ratio.
//
// onMeasure runs the pipeline: game size, device size, scale and offset, then
// the game object's scale and position. Each step may be overridden.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/util/OrbPoint.h"

namespace orb::system::scaleModes {

class BaseScaleMode : public core::Object {
    CORE_CLASS(BaseScaleMode)
public:
    BaseScaleMode();

    // The stage size last measured.
    core::Ref<util::OrbPoint> deviceSize = util::OrbPoint::get();
    // The size the picture gets on the stage.
    core::Ref<util::OrbPoint> gameSize = util::OrbPoint::get();
    core::Ref<util::OrbPoint> scale = util::OrbPoint::get();
    // The picture's top-left corner on the stage.
    core::Ref<util::OrbPoint> offset = util::OrbPoint::get();

    // The zoom of the main camera at the last measure.
    static core::Ref<util::OrbPoint> zoom;

    // An empty stage (a minimised window) leaves the last measure in force:
    // there is no picture size to fit to it.
    virtual void onMeasure(int32_t width, int32_t height);
    virtual void updateGameSize(int32_t width, int32_t height);
    virtual void updateDeviceSize(int32_t width, int32_t height);
    virtual void updateScaleOffset();
    virtual void updateGameScale();
    virtual void updateGamePosition();
};

}  // namespace orb::system::scaleModes
