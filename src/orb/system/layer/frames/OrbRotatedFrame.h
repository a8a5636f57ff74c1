#pragma once
// A frame stored turned by a quarter turn in its atlas: it paints itself
// turned back upright. Only the atlas operations of the tile-sheet data make
// them.

#include "orb/system/layer/frames/OrbFrame.h"

namespace orb::system::layer::frames {

class OrbRotatedFrame : public OrbFrame {
    CORE_CLASS(OrbRotatedFrame)
public:
    explicit OrbRotatedFrame(TileSheetData* tileSheet);

    // Always a new bitmap; a target of the right size is left untouched.
    core::Ref<platform::display::BitmapData> paintOnBitmap(platform::display::BitmapData* target = nullptr) override;
};

}  // namespace orb::system::layer::frames
