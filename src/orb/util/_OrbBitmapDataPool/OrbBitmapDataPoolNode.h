#pragma once
// One entry of the bitmap pool's list: a pooled bitmap with its neighbours.
// The list owns its nodes through `next` (from the head); `prev` is a back
// pointer, cleared when the node is unlinked.

#include "core/ClassInfo.h"
#include "platform/display/BitmapData.h"

namespace orb::util::_OrbBitmapDataPool {

class OrbBitmapDataPoolNode : public core::Object {
    CORE_CLASS(OrbBitmapDataPoolNode)
public:
    OrbBitmapDataPoolNode(core::Ref<platform::display::BitmapData> bmd, OrbBitmapDataPoolNode* prev,
                          core::Ref<OrbBitmapDataPoolNode> next)
        : bmd(std::move(bmd)), prev(prev), next(std::move(next)) {}

    core::Ref<platform::display::BitmapData> bmd;
    // Nearer the head (more recently put).
    OrbBitmapDataPoolNode* prev;
    // Nearer the tail.
    core::Ref<OrbBitmapDataPoolNode> next;
};

}  // namespace orb::util::_OrbBitmapDataPool
