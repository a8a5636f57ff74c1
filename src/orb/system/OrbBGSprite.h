#pragma once
// The background of a sub-state: one pixel of its own, stretched over every
// visible camera. This holds what the states need of it: its picture, whose
// pixel (0, 0) is the colour it draws, and its draw (which draws nothing yet).

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"
#include "platform/display/BitmapData.h"

namespace orb::system {

class OrbBGSprite : public OrbBasic {
    CORE_CLASS(OrbBGSprite)
public:
    OrbBGSprite();

    virtual core::Ref<platform::display::BitmapData> get_pixels() const { return _pixels; }

    void destroy() override;

private:
    core::Ref<platform::display::BitmapData> _pixels;
};

}  // namespace orb::system
