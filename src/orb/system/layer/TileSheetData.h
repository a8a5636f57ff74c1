#pragma once
// Per cache entry, the registry that turns rectangles of the entry's bitmap
// into frames. Frames are shared by key (the same rectangle and centre is one
// frame and one tile id however many sprites show it), and so are frame sets:
// every sprite that loads the same sheet the same way gets the same set.
//
// Made by its cache entry on first use and destroyed with it. Owns its tile
// sheet, its frames and its frame sets.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/TileSheetExt.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace orb::util::loaders {
class TexturePackerData;
class TextureAtlasFrame;
}  // namespace orb::util::loaders

namespace orb::system::layer {

class TileSheetData : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(TileSheetData)
public:
    explicit TileSheetData(core::Ref<platform::display::BitmapData> bitmap);

    core::Ref<TileSheetExt> tileSheet;
    // Grid sets under their grid key, atlas sets under the atlas picture id.
    std::unordered_map<std::string, core::Ref<frames::OrbSpriteFrames>> orbSpriteFrames;
    // Grid frames under their frame key, atlas frames under their name.
    std::unordered_map<std::string, core::Ref<frames::OrbFrame>> orbFrames;
    std::vector<std::string> frameNames;
    std::vector<core::Ref<frames::OrbFrame>> framesArr;
    core::Ref<platform::display::BitmapData> bitmap;

    virtual core::Ref<frames::OrbFrame> getFrame(const std::string& name) const;
    // The frames of a grid, row by row, each centred on its cell's centre or,
    // when given, on `origin`.
    virtual core::Ref<frames::OrbSpriteFrames> getSpriteSheetFrames(
        const Region& region, const std::optional<platform::geom::Point>& origin = std::nullopt);
    // x_y_width_height_centreX_centreY, each "%.10g".
    virtual std::string getSpriteSheetFrameKey(const platform::geom::Rectangle& rect,
                                               const platform::geom::Point& point) const;
    // The key getSpriteSheetFrames files a grid's set under.
    virtual std::string getKeyForSpriteSheetFrames(int32_t tileWidth, int32_t tileHeight, int32_t startX,
                                                   int32_t startY, int32_t endX, int32_t endY, int32_t spacingX,
                                                   int32_t spacingY, double centreX, double centreY) const;
    virtual bool containsSpriteSheetFrames(int32_t tileWidth, int32_t tileHeight, int32_t startX, int32_t startY,
                                           int32_t endX, int32_t endY, int32_t spacingX, int32_t spacingY,
                                           double centreX, double centreY) const;
    // The centre goes into the tile and the key; the frame's own centre is
    // always the middle of the rectangle.
    virtual core::Ref<frames::OrbFrame> addSpriteSheetFrame(const platform::geom::Rectangle& rect,
                                                            const platform::geom::Point& centre);
    virtual bool containsFrame(const std::string& name) const;
    // A tile and nothing else: no frame is made.
    virtual int32_t addTileRect(const platform::geom::Rectangle& rect,
                                const std::optional<platform::geom::Point>& centre = std::nullopt);
    void destroy() override;
    // The entry read its pixels again: a new tile sheet over the new bitmap
    // keeps every tile id.
    virtual void onContext(core::Ref<platform::display::BitmapData> newBitmap);
    // The frames of an atlas, filed under its picture id. The start offsets
    // are passed along and change nothing: atlas rectangles stand as given.
    virtual core::Ref<frames::OrbSpriteFrames> getTexturePackerFrames(util::loaders::TexturePackerData& data,
                                                                      int32_t startX = 0, int32_t startY = 0);
    virtual core::Ref<frames::OrbFrame> addTexturePackerFrame(const util::loaders::TextureAtlasFrame& atlasFrame,
                                                              int32_t startX = 0, int32_t startY = 0);
    // Drops the painted copies of every frame; the frames stay.
    virtual void destroyFrameBitmapDatas();

protected:
    // Files a new frame under its name, in registration order.
    void registerFrame(const std::string& key, const core::Ref<frames::OrbFrame>& frame);

private:
    // Writes getKeyForSpriteSheetFrames' key into `key`, keeping its memory.
    static void writeKeyForSpriteSheetFrames(std::string& key, int32_t tileWidth, int32_t tileHeight, int32_t startX,
                                             int32_t startY, int32_t endX, int32_t endY, int32_t spacingX,
                                             int32_t spacingY, double centreX, double centreY);
    // The key of the grid being looked up: a sprite given a graphic that is
    // already cut (a recycled particle) finds its frames without allocating.
    std::string _gridKey;
};

}  // namespace orb::system::layer
