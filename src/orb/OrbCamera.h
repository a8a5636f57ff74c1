#pragma once
// A view into the game world. So far only what positioned objects read of it:
// the world position shown at the view's top-left corner and the view's size.
// Drawing, following and effects build on this.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"
#include "orb/util/OrbPoint.h"

namespace orb {

class OrbCameraList;

class OrbCamera : public OrbBasic {
    CORE_CLASS(OrbCamera)
public:
    explicit OrbCamera(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

    // The cameras that objects without a list of their own draw into: the
    // cameras front end's own list, shared, so that a camera added later
    // shows those objects too.
    static core::Ref<OrbCameraList> defaultCameras;

    double x = 0;
    double y = 0;
    // World position of the view's top-left corner.
    core::Ref<util::OrbPoint> scroll;
    int32_t width = 0;
    int32_t height = 0;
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
