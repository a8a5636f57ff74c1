#pragma once
// The collision properties shared by every cell of a tile map that holds one
// tile value: which sides collide, and a callback (optionally limited to
// objects of one class) for objects that overlap such a cell. The map owns
// one per value and, before testing a cell, moves the one of the cell's
// value onto that cell, so a tile stands where it was last tested.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbCamera.h"
#include "orb/OrbObject.h"
#include "orb/util/FunctionValue.h"

namespace orb::tile {

class OrbTilemap;

class OrbTile : public OrbObject {
    CORE_CLASS(OrbTile)
public:
    // (tile, object that overlaps one of its cells).
    using Callback = util::FunctionValue<void(OrbObject*, OrbObject*)>;

    OrbTile(OrbTilemap* tilemap, int32_t index, double width, double height, bool visible, int32_t allowCollisions);

    Callback callbackFunction;
    // When set, the callback runs only for objects of this class.
    const core::ClassInfo* filter = nullptr;
    // The owner; cleared by destroy.
    OrbTilemap* tilemap = nullptr;
    // The tile value this object stands for.
    int32_t index = 0;
    // The cell of the latest overlap that ran the callback.
    int32_t mapIndex = 0;

    void destroy() override;
};

}  // namespace orb::tile
