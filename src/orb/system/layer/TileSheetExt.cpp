/*
 * Gives out tile ids by turning a rectangle and optional centre into a text key, looking the key
 * up in tileIDs and registering a platform tile only on a miss. tileOrder lists the keys by id, so
 * rebuildFromOld can replay the registrations in the same order on a new sheet. tileIDs, tileOrder
 * and numTiles describe the same tiles and have to change together.
 */
#include "orb/system/layer/TileSheetExt.h"

#include <utility>

#include "core/Number.h"
#include "orb/util/OrbDestroyUtil.h"

namespace orb::system::layer {

int32_t TileSheetExt::_DRAWCALLS = 0;

TileSheetExt::TileSheetExt(core::Ref<platform::display::BitmapData> bitmap)
    : Tilesheet(std::move(bitmap)), tileIDs(std::in_place), tileOrder(std::in_place) {}

// A 16 by 16 rectangle at the origin gives "0_0_16_16_" without a centre and "0_0_16_16_8_8" with
// the centre 8, 8, so the two get separate ids.
std::string TileSheetExt::getKey(const platform::geom::Rectangle& rect,
                                 const std::optional<platform::geom::Point>& point) const {
    std::string key = core::formatFloat(rect.x);
    key += '_';
    key += core::formatFloat(rect.y);
    key += '_';
    key += core::formatFloat(rect.width);
    key += '_';
    key += core::formatFloat(rect.height);
    key += '_';
    if (point) {
        key += core::formatFloat(point->x);
        key += '_';
        key += core::formatFloat(point->y);
    }
    return key;
}

int32_t TileSheetExt::addTileRectID(const platform::geom::Rectangle& rect,
                                    const std::optional<platform::geom::Point>& point) {
    std::string key = getKey(rect, point);
    if (!tileIDs || !tileOrder) return -1;
    auto found = tileIDs->find(key);
    if (found != tileIDs->end()) return found->second->id;
    // The platform sheet's own index is not read back: the id comes from numTiles, which matches
    // only while both counts grow in step.
    addTileRect(rect, point ? &*point : nullptr);
    int32_t id = numTiles;
    numTiles = core::wrapAdd(numTiles, 1);
    // The list takes a copy before the map takes the key itself by move; the other way round the
    // list would get a moved-from string.
    tileOrder->push_back(key);
    tileIDs->emplace(std::move(key), core::make<_TileSheetExt::RectPointTileID>(id, rect, point));
    return id;
}

void TileSheetExt::rebuildFromOld(TileSheetExt& old) {
    core::Ref<TileSheetExt> keepOld(&old);
    // A sheet already ended has nothing to hand over; this one keeps its own
    // empty bookkeeping rather than losing it.
    if (!old.tileIDs || !old.tileOrder) {
        util::OrbDestroyUtil::destroy(keepOld);
        return;
    }
    // Straight to the platform sheet, in id order, so that every platform
    // index comes back under its old id; a record that went missing keeps
    // its index with an empty tile.
    for (const std::string& key : *old.tileOrder) {
        auto found = old.tileIDs->find(key);
        const _TileSheetExt::RectPointTileID* record = found == old.tileIDs->end() ? nullptr : found->second.get();
        if (record && record->rect) {
            addTileRect(*record->rect, record->point ? &*record->point : nullptr);
        } else {
            addTileRect(platform::geom::Rectangle());
        }
    }
    // The replay above went past addTileRectID, so the records, the order and the count are still
    // the old sheet's and are taken over whole.
    tileIDs = std::move(old.tileIDs);
    tileOrder = std::move(old.tileOrder);
    numTiles = old.numTiles;
    // Moving from an optional leaves it engaged. Without these resets the old sheet would still
    // pass for a live one, and its destroy could walk a map it no longer owns.
    old.tileIDs.reset();
    old.tileOrder.reset();
    util::OrbDestroyUtil::destroy(keepOld);
}

// Ends the records but leaves numTiles as it is. A second call finds both optionals empty and does
// nothing.
void TileSheetExt::destroy() {
    tileOrder.reset();
    if (tileIDs) {
        for (auto& entry : *tileIDs) util::OrbDestroyUtil::destroy(entry.second);
    }
    tileIDs.reset();
}

CORE_DEFINE_CLASS(TileSheetExt, "orb.system.layer.TileSheetExt", platform::display::Tilesheet, [](core::ClassInfo& c) {
    c.field("numTiles", &TileSheetExt::numTiles);
    c.function("destroy", &TileSheetExt::destroy);
})

}  // namespace orb::system::layer
