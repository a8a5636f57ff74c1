#include "orb/system/OrbBGSprite.h"

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/layer/DrawStackItem.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"

namespace orb::system {

using layer::DrawStackItem;

OrbBGSprite::OrbBGSprite() : OrbSprite(Deferred{}) {
    construct(0, 0, 0, 0);
    makeGraphic(1, 1, 0x00000000, true, OrbG::bitmap->getUniqueKey(std::string("bg_graphic_")));
    scrollFactor->set(0, 0);
}

void OrbBGSprite::draw() {
    // A picture the cache let go of (at a state switch) has nothing to draw.
    if (!frame || !cachedGraphics || !cachedGraphics->bitmap) return;
    const core::Ref<OrbCameraList> cameras = get_cameras();
    if (!cameras) return;
    for (size_t i = 0; i < cameras->items.size(); ++i) {
        OrbCamera* camera = cameras->items[i].get();
        if (!camera || !camera->visible || !camera->exists) continue;
        DrawStackItem* item = camera->getDrawStackItem(cachedGraphics.get(), isColored, _blendInt);
        _point->set(camera->width * 0.5, camera->height * 0.5);
        // The pixel's centre is (0.5, 0.5): centred on the view and scaled by
        // its size, the tile covers (0, 0) to (width, height).
        const int32_t count = isColored ? DrawStackItem::COLORED_TILE_VALUES : DrawStackItem::TILE_VALUES;
        double* values = item->reserve(count);
        values[0] = _point->x;
        values[1] = _point->y;
        values[2] = frame->tileID;
        values[3] = camera->width;
        values[4] = 0;
        values[5] = -0.0;
        values[6] = camera->height;
        if (isColored) {
            values[7] = _red;
            values[8] = _green;
            values[9] = _blue;
        }
        values[count - 1] = alpha;
        item->position += count;
    }
}

CORE_DEFINE_CLASS(OrbBGSprite, "orb.system.OrbBGSprite", OrbSprite)

}  // namespace orb::system
