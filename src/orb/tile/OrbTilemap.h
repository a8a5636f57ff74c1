#pragma once
// A grid of tiles: one object whose box is cut into widthInTiles x
// heightInTiles equal cells, each holding a tile value. A value picks a
// frame of the tile sheet to draw and one shared OrbTile with the collision
// properties of every cell of that value.
//
// Maps come from CSV text or an integer array (loadMap), optionally
// auto-tiled from their neighbours, remapped and randomised. The map takes
// part in object overlap and separation cell by cell, casts rays, finds
// paths, and draws itself into each of its cameras through a small buffer
// per camera position.
//
// Cells are numbered row by row from the top-left: index = row x
// widthInTiles + column. Every read of a cell, tile object, buffer or
// rectangle id is checked against its array: a value outside the tile
// objects has no tile (it neither collides nor draws), a cell outside the
// data reads 0.
//
// Owns its data, tile objects and buffers and destroys them in destroy; holds
// one use of its graphics-cache entry. Follows the game-resized signal from
// construction until destroy.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Value.h"
// OrbObject's inline constructor destroys its camera list: the list class
// must be complete wherever the object is.
#include "orb/OrbCamera.h"
#include "orb/OrbObject.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/tile/OrbTile.h"
#include "orb/tile/OrbTilemapBuffer.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbCallbackPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/geom/Point.h"

namespace orb {
class OrbSprite;
}
namespace orb::util {
class OrbRect;
}

namespace orb::tile {

class OrbTilemap : public OrbObject {
    CORE_CLASS(OrbTilemap)
public:
    // (tile, object) or, flipped, (object, tile): whether the pair counts.
    using TileCallback = util::FunctionValue<bool(OrbObject*, OrbObject*)>;
    using Graphic = system::frontEnds::BitmapFrontEnd::Graphic;
    using Points = std::vector<core::Ref<util::OrbPoint>>;
    using RandomSource = util::FunctionValue<double()>;

    // What loadMap accepts: CSV text or tile values. A dynamic value is
    // sorted into these (a list of numbers is tile values); anything else
    // keeps the name of its kind for the error.
    class MapData {
    public:
        MapData(std::string text) : _isText(true), _text(std::move(text)) {}
        MapData(const char* text);
        MapData(std::vector<int32_t> values) : _isArray(true), _values(std::move(values)) {}
        MapData(const core::Value& value);

        bool isText() const noexcept { return _isText; }
        bool isArray() const noexcept { return _isArray; }
        const std::string& text() const noexcept { return _text; }
        const std::vector<int32_t>& values() const noexcept { return _values; }
        // "TNull", "TInt", "TFloat", "TBool", "TObject", "TFunction", ...
        const std::string& kindName() const noexcept { return _kindName; }

    private:
        bool _isText = false;
        bool _isArray = false;
        std::string _text;
        std::vector<int32_t> _values;
        std::string _kindName = "TNull";
    };

    // Auto-tiling modes.
    static constexpr int32_t OFF = 0;
    static constexpr int32_t AUTO = 1;
    static constexpr int32_t ALT = 2;
    // The most cells a map may have. Map text is outside data: a short text
    // can name a huge grid (one long first line and many breaks), so larger
    // maps are refused before anything is built.
    static constexpr int64_t MAX_TILES = int64_t{1} << 24;

    // Scratch for resizes: measured for each camera, compared with its buffer.
    static core::Ref<OrbTilemapBuffer> _helperBuffer;

    OrbTilemap();

    // `auto` in the map's own terms: the auto-tiling mode of the last load.
    int32_t auto_ = OFF;
    int32_t widthInTiles = 0;
    int32_t heightInTiles = 0;
    int32_t totalTiles = 0;
    // Tiles are drawn this much larger than their cells so that neighbours
    // overlap and no seam shows between them.
    double tileScaleHack = 1.01;
    std::optional<std::vector<int32_t>> customTileRemap;
    // Drawing scale of the tiles; changing it resizes the map and its buffers.
    core::Ref<util::OrbCallbackPoint> scale;
    core::Ref<system::layer::Region> region;
    core::Ref<system::layer::frames::OrbSpriteFrames> framesData;
    // Written through set_cachedGraphics.
    core::Ref<util::loaders::CachedGraphics> cachedGraphics;
    std::optional<std::vector<int32_t>> _randomIndices;
    std::optional<std::vector<std::vector<int32_t>>> _randomChoices;
    RandomSource _randomLambda;
    std::vector<core::Ref<OrbTilemapBuffer>> _buffers;
    std::vector<int32_t> _data;
    int32_t _tileWidth = 0;
    int32_t _tileHeight = 0;
    double _scaledTileWidth = 0;
    double _scaledTileHeight = 0;
    std::vector<core::Ref<OrbTile>> _tileObjects;
    int32_t _startingIndex = 0;
    platform::geom::Point _helperPoint;
    std::vector<int32_t> _rectIDs;

    void initVars() override;
    void destroy() override;
    void draw() override;
    bool overlaps(OrbBasic* objectOrGroup, bool inScreenSpace = false, OrbCamera* camera = nullptr) override;
    bool overlapsAt(double x, double y, OrbBasic* objectOrGroup, bool inScreenSpace = false,
                    OrbCamera* camera = nullptr) override;
    bool overlapsPoint(util::OrbPoint& point, bool inScreenSpace = false, OrbCamera* camera = nullptr) override;
    bool set_pixelPerfectRender(bool value) override;

    // Loading and cells. A tile larger than the sheet (in either direction)
    // is refused with a trace line: an empty map is loaded instead.
    virtual OrbTilemap* loadMap(const MapData& mapData, const Graphic& tileGraphic, int32_t tileWidth = 0,
                                int32_t tileHeight = 0, int32_t autoTile = OFF, int32_t startingIndex = 0,
                                int32_t drawIndex = 1, int32_t collideIndex = 1);
    // Tables for the next loadMap: a remap of values, then values replaced by
    // a random pick among their choices.
    virtual void setCustomTileMappings(std::optional<std::vector<int32_t>> mappings,
                                       std::optional<std::vector<int32_t>> randomIndices = std::nullopt,
                                       std::optional<std::vector<std::vector<int32_t>>> randomChoices = std::nullopt,
                                       RandomSource randomLambda = nullptr);
    // The cells' values (shared), or per cell 1 where it collides, else 0.
    virtual std::vector<int32_t> getData(bool simple = false);
    virtual void setDirty();

    // Path finding: world points from start to end, or none.
    virtual std::optional<Points> findPath(util::OrbPoint& start, util::OrbPoint& end, bool simplify = true,
                                           bool raySimplify = false, bool wideDiagonal = true);

    virtual bool tilemapOverlapsCallback(OrbBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                         OrbCamera* camera);
    virtual bool tilemapOverlapsAtCallback(OrbBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                           OrbCamera* camera);
    // Each cell that the object's box reaches is tested with the tile of its
    // value moved onto it; true when any solid tile was found.
    virtual bool overlapsWithCallback(OrbObject* object, const TileCallback& callback = nullptr, bool flip = false,
                                      util::OrbPoint* position = nullptr);

    virtual int32_t getTile(int32_t x, int32_t y);
    virtual int32_t getTileByIndex(int32_t index);
    virtual int32_t getTileCollisions(int32_t value);
    virtual std::optional<std::vector<int32_t>> getTileInstances(int32_t value);
    // Fresh pooled points that the caller owns.
    virtual std::optional<Points> getTileCoords(int32_t value, bool midpoint = true);
    virtual bool setTile(int32_t x, int32_t y, int32_t value, bool updateGraphics = true);
    virtual bool setTileByIndex(int32_t index, int32_t value, bool updateGraphics = true);
    virtual void setTileProperties(int32_t value, int32_t allowCollisions = 0x1111,
                                   OrbTile::Callback callback = nullptr,
                                   const core::ClassInfo* callbackFilter = nullptr, int32_t range = 1);
    virtual void follow(OrbCamera* camera = nullptr, int32_t border = 0, bool updateWorld = true);
    virtual core::Ref<util::OrbRect> getBounds(util::OrbRect* bounds = nullptr);
    // True when the segment crosses no solid cell; otherwise the entry point
    // into the first one, relative to the map's corner, goes into result.
    virtual bool ray(util::OrbPoint& start, util::OrbPoint& end, util::OrbPoint* result = nullptr,
                     double resolution = 1.0);

    // Drawing.
    virtual void updateFrameData();
    // A new sprite showing the tile of cell (x, y); the cell then takes
    // newTile unless it is negative.
    virtual core::Ref<OrbSprite> tileToOrbSprite(int32_t x, int32_t y, int32_t newTile = 0);
    virtual void updateBuffers();
    virtual void drawTilemap(OrbTilemapBuffer& buffer, OrbCamera& camera);

    // Path finding stages.
    virtual void simplifyPath(Points& points);
    virtual void raySimplifyPath(Points& points);
    // Breadth-first distances from the start cell: -2 solid, -1 not reached.
    virtual std::optional<std::vector<int32_t>> computePathDistance(int32_t startIndex, int32_t endIndex,
                                                                    bool wideDiagonal, bool stopOnEnd = true);
    virtual void walkPath(const std::vector<int32_t>& data, int32_t start, Points& points);

    virtual void updateTile(int32_t index);
    virtual void autoTile(int32_t index);
    virtual core::Ref<OrbTilemapBuffer> createBuffer(OrbCamera* camera);
    virtual void onGameResize(int32_t width, int32_t height);
    virtual util::loaders::CachedGraphics* set_cachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value);
    virtual void setScaleXYCallback(util::OrbPoint* point);
    virtual void setScaleXCallback(util::OrbPoint* point);
    virtual void setScaleYCallback(util::OrbPoint* point);

    // The tile object of a value, or null for a value that has none.
    OrbTile* tileFor(int32_t value) const noexcept {
        return value >= 0 && static_cast<size_t>(value) < _tileObjects.size() ? _tileObjects[value].get() : nullptr;
    }
    // The value of a cell, 0 outside the data.
    int32_t valueAt(int64_t index) const noexcept {
        return index >= 0 && static_cast<uint64_t>(index) < _data.size() ? _data[static_cast<size_t>(index)] : 0;
    }
    // Whether the tile object of the value collides; a value without one
    // does not.
    bool isSolidValue(int32_t value) const noexcept {
        const OrbTile* tile = tileFor(value);
        return tile && tile->allowCollisions != 0;
    }

private:
    // Reads map text into _data, widthInTiles and heightInTiles; false (with
    // a trace line) for a map too large to hold.
    bool parseMapText(const std::string& text);
    void applyRandomChoices();
    // A pooled point at the centre (or corner) of a cell, in the world.
    core::Ref<util::OrbPoint> cellPoint(int32_t index, bool midpoint) const;
    // The cell of a world point, or -1 for a point outside the map.
    int32_t cellOf(const util::OrbPoint& point) const;
    bool overlapsWithCallbackAt(OrbObject& object, const TileCallback& callback, bool flip, double atX, double atY);
};

}  // namespace orb::tile
