#include "orb/tile/OrbTilemap.h"

#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/util/OrbPoint.h"

namespace orb::tile {

OrbTilemap::OrbTilemap() : OrbObject(Deferred{}) { construct(0, 0, 0, 0); }

void OrbTilemap::initVars() {
    OrbObject::initVars();
    collisionType = system::_OrbCollisionType::OrbCollisionType_Impl_::TILEMAP;
}

bool OrbTilemap::overlaps(OrbBasic*, bool, OrbCamera*) { return false; }

bool OrbTilemap::overlapsAt(double, double, OrbBasic*, bool, OrbCamera*) { return false; }

bool OrbTilemap::overlapsPoint(util::OrbPoint& point, bool, OrbCamera*) {
    point.putWeak();
    return false;
}

bool OrbTilemap::overlapsWithCallback(OrbObject*, const TileCallback&, bool, util::OrbPoint*) { return false; }

CORE_DEFINE_CLASS(OrbTilemap, "orb.tile.OrbTilemap", OrbObject)

}  // namespace orb::tile
