#pragma once
// A tile map, as the object overlap tests and separation see it: an object
// of the TILEMAP kind that answers overlaps itself and hands each of its
// tiles that overlaps an object to a callback. This map holds no tiles, so
// it overlaps nothing; maps with tiles override these tests.

#include <cstdint>

#include "core/ClassInfo.h"
// OrbObject's inline constructor destroys its camera list: the list class
// must be complete wherever the object is.
#include "orb/OrbCamera.h"
#include "orb/OrbObject.h"
#include "orb/util/FunctionValue.h"

namespace orb::tile {

class OrbTilemap : public OrbObject {
    CORE_CLASS(OrbTilemap)
public:
    // (tile, object) or, flipped, (object, tile): whether the pair counts.
    using TileCallback = util::FunctionValue<bool(OrbObject*, OrbObject*)>;

    OrbTilemap();

    void initVars() override;
    bool overlaps(OrbBasic* objectOrGroup, bool inScreenSpace = false, OrbCamera* camera = nullptr) override;
    bool overlapsAt(double x, double y, OrbBasic* objectOrGroup, bool inScreenSpace = false,
                    OrbCamera* camera = nullptr) override;
    bool overlapsPoint(util::OrbPoint& point, bool inScreenSpace = false, OrbCamera* camera = nullptr) override;
    // Calls the callback for each tile that overlaps the object and accepts
    // collisions; true when any call answered true.
    virtual bool overlapsWithCallback(OrbObject* object, const TileCallback& callback = nullptr, bool flip = false,
                                      util::OrbPoint* position = nullptr);
};

}  // namespace orb::tile
