// The tile map in overlap tests and separation, cell by cell, its bounds, and
// the ray cast through its solid cells.

#include <algorithm>
#include <cmath>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"

namespace orb::tile {

using util::OrbPoint;
using TilemapCollisionKind = system::_OrbCollisionType::OrbCollisionType_Impl_;

namespace {

// Whether the map tests this object cell by cell itself (an object or another
// map); groups go member by member, and anything else overlaps nothing.
bool testedCellByCell(const OrbBasic& object) {
    // Decided by the kind tag alone, so callers still have to cope with a null result from their
    // cast to OrbObject.
    return object.collisionType == TilemapCollisionKind::OBJECT ||
           object.collisionType == TilemapCollisionKind::TILEMAP;
}

// A cell coordinate from a position in cells, kept within [-1, limit] so that
// far-off objects neither overflow nor make the loops walk empty cells.
int32_t clampedCell(double cells, int32_t limit) {
    // Both tests are negated so that a NaN lands on -1 here instead of reaching the integer cast,
    // where its result would be undefined.
    if (!(cells > -1)) return -1;
    if (!(cells < limit)) return limit;
    return static_cast<int32_t>(cells);
}

}  // namespace

bool OrbTilemap::overlapsWithCallback(OrbObject* object, const TileCallback& callback, bool flip,
                                      util::OrbPoint* position) {
    if (!object) return false;
    // A given position stands in for the map's own x and y during this test; the map itself is not
    // moved.
    return overlapsWithCallbackAt(*object, callback, flip, position ? position->x : x, position ? position->y : y);
}

bool OrbTilemap::overlapsWithCallbackAt(OrbObject& object, const TileCallback& callback, bool flip, double atX,
                                        double atY) {
    // The negated comparisons turn away NaN sizes as well as zero ones, which would spoil the
    // divisions below. The previous position is needed for the movement deltas.
    if (!(_scaledTileWidth > 0) || !(_scaledTileHeight > 0) || !last) return false;
    // A callback may drop the map, the object or the tile it is given.
    core::Ref<OrbTilemap> keepMap(this);
    core::Ref<OrbObject> keepObject(&object);

    const double objectWidth = object.get_width(), objectHeight = object.get_height();
    // Rounding down, not towards zero, gives an object just left of the map column -1 instead of
    // 0.
    const double firstColumn = std::floor((object.x - atX) / _scaledTileWidth);
    const double firstRow = std::floor((object.y - atY) / _scaledTileHeight);
    const int32_t c0 = clampedCell(firstColumn, widthInTiles);
    const int32_t r0 = clampedCell(firstRow, heightInTiles);
    // The end is exclusive, and the extra cell covers a box that is not aligned to the grid. With
    // 16 pixel cells and the map at 0, a box at x 20 and 16 wide starts in column 1 and ends at 1
    // + 1 + 1 = 3, so columns 1 and 2 are visited, matching its span of 20 to 36.
    const int32_t c1 =
        std::clamp(clampedCell(firstColumn + std::ceil(objectWidth / _scaledTileWidth) + 1, widthInTiles), 0,
                   std::max(widthInTiles, 0));
    const int32_t r1 =
        std::clamp(clampedCell(firstRow + std::ceil(objectHeight / _scaledTileHeight) + 1, heightInTiles), 0,
                   std::max(heightInTiles, 0));
    // Each tile seems to have moved exactly as the map did.
    const double deltaX = atX - last->x, deltaY = atY - last->y;

    bool result = false;
    for (int32_t row = std::max(r0, 0); row < r1; ++row) {
        for (int32_t column = std::max(c0, 0); column < c1; ++column) {
            const int64_t index = int64_t{row} * widthInTiles + column;
            // Skips cells that the map's dimensions promise but the data does not hold, for
            // instance when a callback has replaced the data during the loop.
            if (static_cast<uint64_t>(index) >= _data.size()) continue;
            const int32_t value = _data[static_cast<size_t>(index)];
            if (value < 0) continue;
            core::Ref<OrbTile> tile(tileFor(value));
            if (!tile) continue;

            // One tile object serves every cell of its value, so it has to be sized and moved onto
            // this cell before anything looks at it. Afterwards it stays at the last cell tested,
            // and its position means nothing outside this loop.
            tile->set_width(_scaledTileWidth);
            tile->set_height(_scaledTileHeight);
            tile->set_x(atX + column * _scaledTileWidth);
            tile->set_y(atY + row * _scaledTileHeight);
            // If the map went from x 25 to 30, the delta is 5 and a tile now at 46 gets a previous
            // x of 41.
            if (tile->last) tile->last->set(tile->x - deltaX, tile->y - deltaY);

            // The comparisons are strict, so boxes that merely share an edge do not overlap: an
            // object ending at x 32 misses a tile starting there.
            bool found = object.x + objectWidth > tile->x && object.x < tile->x + tile->width &&
                         object.y + objectHeight > tile->y && object.y < tile->y + tile->height;
            const bool solid = tile->allowCollisions != 0;
            // The callback alone decides for a solid tile, touching or not.
            if (solid && callback) found = flip ? callback(&object, tile.get()) : callback(tile.get(), &object);
            if (!found) continue;
            // Tiles that do not collide get here too when the boxes overlap, so their callback
            // fires although they leave the result unchanged.
            if (tile->callbackFunction && (!tile->filter || tile->filter->isInstance(&object))) {
                // Set before the call because the shared tile could not otherwise tell the
                // callback which cell was hit.
                tile->mapIndex = static_cast<int32_t>(index);
                // Runs from a copy, so the callback may replace the tile's callbackFunction while
                // it is executing.
                const OrbTile::Callback run = tile->callbackFunction;
                run(tile.get(), &object);
            }
            // The loop goes on after a hit so that the remaining cells get their callbacks too.
            // Solidity was read before any callback ran, so a change made there does not affect
            // this cell's result.
            if (solid) result = true;
        }
    }
    return result;
}

bool OrbTilemap::overlaps(OrbBasic* objectOrGroup, bool inScreenSpace, OrbCamera* camera) {
    if (!objectOrGroup) return false;
    if (core::Ref<group::OrbTypedGroup<OrbBasic>> members = group::OrbGroup::resolveGroup(*objectOrGroup))
        return group::OrbGroup::overlaps(
            group::OrbGroup::OverlapCallback::method<&OrbTilemap::tilemapOverlapsCallback>(this), members.get(), 0, 0,
            inScreenSpace, camera);
    // An object of no collidable kind would only come back here: it
    // overlaps nothing.
    if (!testedCellByCell(*objectOrGroup)) return false;
    return overlapsWithCallback(dynamic_cast<OrbObject*>(objectOrGroup));
}

bool OrbTilemap::tilemapOverlapsCallback(OrbBasic* objectOrGroup, double, double, bool inScreenSpace,
                                         OrbCamera* camera) {
    if (objectOrGroup && testedCellByCell(*objectOrGroup))
        return overlapsWithCallback(dynamic_cast<OrbObject*>(objectOrGroup));
    // A group nested inside another group goes back through overlaps, which resolves it in turn.
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool OrbTilemap::overlapsAt(double atX, double atY, OrbBasic* objectOrGroup, bool inScreenSpace, OrbCamera* camera) {
    if (!objectOrGroup) return false;
    if (core::Ref<group::OrbTypedGroup<OrbBasic>> members = group::OrbGroup::resolveGroup(*objectOrGroup))
        return group::OrbGroup::overlaps(
            group::OrbGroup::OverlapCallback::method<&OrbTilemap::tilemapOverlapsAtCallback>(this), members.get(), atX,
            atY, inScreenSpace, camera);
    // Without this check, an object of another kind would bounce between this method and
    // tilemapOverlapsAtCallback without end.
    if (!testedCellByCell(*objectOrGroup)) return false;
    return tilemapOverlapsAtCallback(objectOrGroup, atX, atY, inScreenSpace, camera);
}

bool OrbTilemap::tilemapOverlapsAtCallback(OrbBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                           OrbCamera* camera) {
    if (!objectOrGroup || !testedCellByCell(*objectOrGroup))
        return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
    auto* object = dynamic_cast<OrbObject*>(objectOrGroup);
    if (!object) return false;
    if (_point) _point->set(atX, atY);
    return overlapsWithCallbackAt(*object, nullptr, false, atX, atY);
}

bool OrbTilemap::overlapsPoint(OrbPoint& point, bool inScreenSpace, OrbCamera* camera) {
    if (!(_scaledTileWidth > 0) || !(_scaledTileHeight > 0)) {
        point.putWeak();
        return false;
    }
    double column, row;
    if (!inScreenSpace) {
        column = std::floor((point.x - x) / _scaledTileWidth);
        row = std::floor((point.y - y) / _scaledTileHeight);
    } else {
        OrbCamera* view = camera ? camera : OrbG::camera.get();
        if (!view || !_point) {
            point.putWeak();
            return false;
        }
        // Takes the scroll off the point so that it can be compared with the map's screen
        // position, which the next call puts into _point.
        point.set(point.x - view->scroll->x, point.y - view->scroll->y);
        getScreenXY(_point.get(), view);
        column = std::trunc((point.x - _point->x) / _scaledTileWidth);
        row = std::trunc((point.y - _point->y) / _scaledTileHeight);
        point.putWeak();
    }
    // A point beside the map is over no cell (the row arithmetic alone would
    // put it in a neighbouring row).
    if (!(column >= 0 && column < widthInTiles && row >= 0 && row < heightInTiles)) return false;
    // In a map 10 columns wide, row 2 and column 3 give cell 23.
    const OrbTile* tile = tileFor(valueAt(static_cast<int64_t>(row) * widthInTiles + static_cast<int64_t>(column)));
    return tile && tile->allowCollisions > 0;
}

core::Ref<util::OrbRect> OrbTilemap::getBounds(util::OrbRect* bounds) {
    // A rectangle passed in is filled and handed back itself; otherwise one is taken from
    // OrbRect::get().
    core::Ref<util::OrbRect> rect = bounds ? core::Ref<util::OrbRect>(bounds) : util::OrbRect::get();
    rect->set(x, y, get_width(), get_height());
    return rect;
}

void OrbTilemap::follow(OrbCamera* camera, int32_t border, bool updateWorld) {
    OrbCamera* view = camera ? camera : OrbG::camera.get();
    if (!view) return;
    // The border counts cells, not pixels, and is taken off both sides. A border of 2 with 16
    // pixel cells on a map 320 wide at x 0 gives bounds from 32 with a width of 256; a negative
    // border widens them.
    view->setBounds(x + border * _scaledTileWidth, y + border * _scaledTileHeight,
                    get_width() - 2.0 * border * _scaledTileWidth, get_height() - 2.0 * border * _scaledTileHeight,
                    updateWorld);
}

bool OrbTilemap::ray(OrbPoint& start, OrbPoint& end, OrbPoint* result, double resolution) {
    // Samples lie at most this far apart. A higher resolution shortens the distance, so fewer
    // cells are cut across a corner unnoticed, at the cost of more samples.
    const double step = std::min(_scaledTileHeight, _scaledTileWidth) / resolution;
    const double startX = start.x, startY = start.y;
    const double dx = end.x - startX, dy = end.y - startY;
    double steps = std::ceil(std::sqrt(dx * dx + dy * dy) / step);
    // The coordinates are already copied into locals, so neither point may be read after being
    // released here.
    start.putWeak();
    end.putWeak();
    // No length, or a map without cells: nothing in the way.
    if (!(steps > 0) || !std::isfinite(steps)) return true;
    // Keeps the conversion to an integer count within range for extremely long segments.
    steps = std::min(steps, 2147483647.0);

    const double stepX = dx / steps, stepY = dy / steps;
    // Starts one step before the start, relative to the map.
    double sx = startX - stepX - x, sy = startY - stepY - y;
    const double mapWidth = get_width(), mapHeight = get_height();
    // A segment of length 100 with a step of 16 takes 7 samples, the first at its start and the
    // last one step short of its end.
    const auto count = static_cast<int64_t>(steps);
    for (int64_t i = 0; i < count; ++i) {
        sx += stepX;
        sy += stepY;
        // Moves on instead of stopping, because a segment that starts outside the map may still
        // enter it later.
        if (sx < 0 || sx >= mapWidth || sy < 0 || sy >= mapHeight) continue;
        const auto column = static_cast<int64_t>(std::floor(sx / _scaledTileWidth));
        const auto row = static_cast<int64_t>(std::floor(sy / _scaledTileHeight));
        // Guards against rounding at the far edge, where a column past the last would be read as a
        // cell of the next row.
        if (column >= widthInTiles || row >= heightInTiles) continue;
        if (!isSolidValue(valueAt(row * widthInTiles + column))) continue;

        // The entry point: where the segment from the last open sample
        // crosses a side of the hit cell.
        const double tx = static_cast<double>(column) * std::trunc(_scaledTileWidth);
        const double ty = static_cast<double>(row) * std::trunc(_scaledTileHeight);
        const double lx = sx - stepX, ly = sy - stepY;
        // The vertical side facing the start: the left one when moving right, the right one when
        // moving left. With 16 pixel cells, a hit in column 2 of row 0, a last sample at (28, 6)
        // and steps of (8, 4), q is 32 and the crossing is at 6 + 4 x (4 / 8) = 8, so the entry
        // point is (32, 8).
        double q = tx + (dx < 0 ? _scaledTileWidth : 0);
        const double ry = ly + stepY * ((q - lx) / stepX);
        // For a vertical segment stepX is 0 and the crossing comes out infinite or NaN. Both fail
        // this test, which leaves the answer to the horizontal side below.
        if (ry > ty && ry < ty + _scaledTileHeight) {
            if (result) {
                result->set_x(q);
                result->set_y(ry);
            }
            return false;
        }
        // The same calculation with the axes swapped, for a segment that comes in through the top
        // or bottom side.
        q = ty + (dy < 0 ? _scaledTileHeight : 0);
        const double rx = lx + stepX * ((q - ly) / stepY);
        if (rx > tx && rx < tx + _scaledTileWidth) {
            if (result) {
                result->set_x(rx);
                result->set_y(q);
            }
            return false;
        }
        return true;
    }
    return true;
}

}  // namespace orb::tile
