/*
 * Tests positions against the arena's edges, carries sprites that leave to the opposite side and
 * lays out the spawn grid. The point and sprite tests all end in isOut, the sprite ones at the
 * sprite's centre. MoveIfOutOfBounds asks isOut first, then repeats its four comparisons to pick
 * axis and direction. The spawn list is the one state kept here, replaced whole by
 * CreateSpawnPoints.
 */
#include "objects/Terrain.h"

#include <array>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace objects {

using utilities::BackgroundGenerator;

std::shared_ptr<const Terrain::SpawnPointList> Terrain::spawnPoints;

namespace {

double referenceX(const orb::OrbSprite& sprite) { return sprite.x + sprite.origin->x; }
double referenceY(const orb::OrbSprite& sprite) { return sprite.y + sprite.origin->y; }

// Past the high line; true for NaN as well, which belongs nowhere inside.
bool beyond(double p, double high) { return !(p <= high); }

}  // namespace

bool Terrain::isOut(double px, double py) {
    const double ew = BackgroundGenerator::edgeWidth;
    const double eh = BackgroundGenerator::edgeHeight;
    return px < ew - 1 || beyond(px, orb::OrbG::width - ew + 1) || py < eh - 1 ||
           beyond(py, orb::OrbG::height - eh + 1);
}

void Terrain::CreateBoundingBoxTerrain() {
    if (orb::OrbG::camera) orb::OrbG::camera->bgColor = static_cast<int32_t>(0xFF000000);
    CreateSpawnPoints();
}

void Terrain::CreateSpawnPoints() {
    const double w = orb::OrbG::width;
    const double h = orb::OrbG::height;
    const std::array<std::array<double, 2>, 9> made = {{{w - 100, h - 100},
                                                         {w - 100, h * 0.5},
                                                         {w - 100, 100},
                                                         {w * 0.5, h - 100},
                                                         {w * 0.5, h * 0.5},
                                                         {w * 0.5, 100},
                                                         {100, h - 100},
                                                         {100, h * 0.5},
                                                         {100, 100}}};
    auto points = std::make_shared<SpawnPointList>();
    // Walked backwards, so (100, 100) comes first and (w - 100, h - 100) last. A small game loses
    // points here: at a width of 90 the right column falls at -10 and is dropped.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (!isOut((*it)[0], (*it)[1])) points->push_back(core::make<orb::util::OrbPoint>((*it)[0], (*it)[1]));
    spawnPoints = std::move(points);
}

bool Terrain::IsPointOutOfBounds(const orb::util::OrbPoint& point) { return isOut(point.x, point.y); }

bool Terrain::IsOutOfBounds(const orb::OrbSprite& sprite) { return isOut(referenceX(sprite), referenceY(sprite)); }

bool Terrain::IsWayOutOfBounds(const orb::OrbSprite& sprite) {
    const double cx = referenceX(sprite);
    const double cy = referenceY(sprite);
    // At a side this takes more than 5 pixels: with the line at 4, a centre at x = 0 fails because
    // 5 is inside. Past a corner each shifted point is still out on the other axis, so (2, 2)
    // already counts.
    return isOut(cx, cy) && isOut(cx + 5, cy) && isOut(cx, cy + 5) && isOut(cx - 5, cy) && isOut(cx, cy - 5);
}

bool Terrain::MoveIfOutOfBounds(utilities::extensionClasses::OrbSpriteWithChildren& sprite) {
    // Every test reads the place as it was on entry, so a sprite beyond a
    // corner moves on both axes.
    const double px = referenceX(sprite);
    const double py = referenceY(sprite);
    if (!isOut(px, py)) return false;
    const double w = orb::OrbG::width;
    const double h = orb::OrbG::height;
    const double ew = BackgroundGenerator::edgeWidth;
    const double eh = BackgroundGenerator::edgeHeight;
    // The setter takes x, not the centre, so the origin comes off: width 640, border 5, origin 8
    // and a centre at 3 give x = 627, centre 635.
    if (px < ew - 1) sprite.set_x(w - sprite.origin->x - ew);
    // A NaN centre fails the test above and lands here, at the near line.
    if (beyond(px, w - ew + 1)) sprite.set_x(ew - sprite.origin->x);
    if (py < eh - 1) sprite.set_y(h - sprite.origin->y - eh);
    if (beyond(py, h - eh + 1)) sprite.set_y(eh - sprite.origin->y);
    return true;
}

}  // namespace objects
