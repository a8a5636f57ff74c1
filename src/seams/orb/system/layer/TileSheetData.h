#pragma once
// Stand-in for a cache entry's tile-sheet data (see src/seams/README.md).

#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/system/layer/TileSheetExt.h"

namespace orb::system::layer {

class TileSheetData : public core::Object, public interfaces::IOrbDestroyable {
public:
    explicit TileSheetData(core::Ref<platform::display::BitmapData> bitmap)
        : tileSheet(core::make<TileSheetExt>(std::move(bitmap))) {}

    core::Ref<TileSheetExt> tileSheet;

    void destroy() override { tileSheet = nullptr; }
};

}  // namespace orb::system::layer
