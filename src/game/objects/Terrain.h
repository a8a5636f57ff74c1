#pragma once
// The arena's edges and spawn points. The arena has no walls: it is the
// screen less the thin glowing border of the background, and whatever rides
// out on one side comes in on the other. Terrain answers whether a point or
// a sprite has left it, wraps a sprite to the opposite edge, and holds the
// grid of spawn points that every match set-up makes afresh.
//
// Only statics. The bounds are read from the game's size and the border's
// width at every test, never cached, so a change of either holds at once.
// A sprite is tested at its rotation centre (x + origin.x, y + origin.y).
// A coordinate that is not a number is nowhere in the arena: it counts as
// out, beyond the far edge.

#include <memory>
#include <vector>

#include "core/Object.h"

namespace orb {
class OrbSprite;
}
namespace orb::util {
class OrbPoint;
}
namespace utilities::extensionClasses {
class OrbSpriteWithChildren;
}

namespace objects {

class Terrain {
public:
    Terrain() = delete;

    using SpawnPointList = std::vector<core::Ref<orb::util::OrbPoint>>;
    // The spawn points of the latest match set-up, in the reverse order of
    // making; null before the first. Each set-up makes a new list, so a
    // holder of an old one keeps its points.
    static std::shared_ptr<const SpawnPointList> spawnPoints;

    // Black behind the main camera (when there is one), then the spawn
    // points.
    static void CreateBoundingBoxTerrain();
    // Nine points of a grid 100 pixels in from the edges and through the
    // middle, each kept only when it is inside the bounds.
    static void CreateSpawnPoints();
    // Out when beyond a line a pixel outside the border, strictly: with the
    // start values 4 and 636 (and 4 and 356) are still inside.
    static bool IsPointOutOfBounds(const orb::util::OrbPoint& point);
    static bool IsOutOfBounds(const orb::OrbSprite& sprite);
    // Out, and so are the four points 5 pixels away on each axis.
    static bool IsWayOutOfBounds(const orb::OrbSprite& sprite);
    // A sprite that is out is moved (through its setters) to the opposite
    // landing line, one pixel inside the other threshold (635 or 5 with the
    // start values), on both axes when beyond a corner; true when it was out.
    // Its children and its body are the caller's to move.
    static bool MoveIfOutOfBounds(utilities::extensionClasses::OrbSpriteWithChildren& sprite);

private:
    static bool isOut(double px, double py);
};

}  // namespace objects
