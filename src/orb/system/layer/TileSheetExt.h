#pragma once
// The engine's tile sheet: the platform sheet of one picture, handing out one
// stable integer id per distinct rectangle-and-centre pair. Every tile is
// registered through addTileRectID (or rebuildFromOld), so tile id i is also
// the platform sheet's own tile index i, and the order of registration is
// kept so that the sheet can be built again, with the same ids, over a new
// bitmap after the picture's pixels were read again.
//
// One sheet per tile-sheet data (and so per cache entry), owned by it. The
// bitmap belongs to the cache entry: destroy does not dispose it.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/system/layer/_TileSheetExt/RectPointTileID.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"

namespace orb::system::layer {

class TileSheetExt : public platform::display::Tilesheet, public interfaces::IOrbDestroyable {
    CORE_CLASS(TileSheetExt)
public:
    using TileMap = std::unordered_map<std::string, core::Ref<_TileSheetExt::RectPointTileID>>;

    // Batched draws issued since the engine last reset it, at the start of a
    // frame's draw; each camera render adds one per batch.
    static int32_t _DRAWCALLS;

    explicit TileSheetExt(core::Ref<platform::display::BitmapData> bitmap);

    // Ids handed out so far: the id the next new tile gets. (Hides the
    // platform sheet's count, which equals it.)
    int32_t numTiles = 0;
    // Empty (null) once destroyed or taken over by a rebuilt sheet.
    std::optional<TileMap> tileIDs;
    // Entry i is the key of the tile with id i.
    std::optional<std::vector<std::string>> tileOrder;

    // Takes over every tile of `old` with its id, then ends `old`. Run on a
    // sheet just made over the new bitmap.
    virtual void rebuildFromOld(TileSheetExt& old);
    // x_y_width_height_ and, with a centre, centreX_centreY, each "%.10g".
    virtual std::string getKey(const platform::geom::Rectangle& rect,
                               const std::optional<platform::geom::Point>& point) const;
    // The id of this rectangle and centre, registered on first use. A sheet
    // whose bookkeeping is gone has no ids to give: -1.
    virtual int32_t addTileRectID(const platform::geom::Rectangle& rect,
                                  const std::optional<platform::geom::Point>& point = std::nullopt);
    void destroy() override;
};

}  // namespace orb::system::layer
