#pragma once
// One entry of the graphics cache: a picture under its string key, where it
// came from (an asset id or a picture class) so that it can be read again,
// how many engine objects hold it, and the tile-sheet data that registers its
// frames for batched drawing, made on first use.
//
// The cache (the registry's bitmap front end) owns its entries; an entry owns
// its bitmap, its atlas description and its tile-sheet data and frees all
// three in destroy. Holders (sprites, tile maps, bitmap fonts) only count
// themselves in useCount; a count falling to zero removes the entry from the
// cache at once, unless it is persistent or not destroyOnNoUse.
//
// A picture class is a registered class whose instances, made with no
// arguments, are platform bitmaps.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"
#include "platform/display/BitmapData.h"

namespace orb::system::layer {
class TileSheetData;
}

namespace orb::util::loaders {

class TexturePackerData;
class TextureRegion;

class CachedGraphics : public core::Object {
    CORE_CLASS(CachedGraphics)
public:
    CachedGraphics(std::optional<std::string> key, core::Ref<platform::display::BitmapData> bitmap,
                   bool persist = false);

    // The key in the cache map; null once destroyed.
    std::optional<std::string> key;
    // Null once destroyed.
    core::Ref<platform::display::BitmapData> bitmap;
    // Set only for an entry made from an asset id without the unique flag.
    std::optional<std::string> assetsKey;
    // Set only for an entry made from a picture class without the unique flag.
    const core::ClassInfo* assetsClass = nullptr;
    // The atlas description of the picture; the entry only destroys it.
    core::Ref<TexturePackerData> data;
    // Survives clearCache and is never removed by its use count.
    bool persist = false;
    // Write through set_destroyOnNoUse.
    bool destroyOnNoUse = true;
    // Read only: the pixels were released by dump.
    bool isDumped = false;
    // Write through set_useCount.
    int32_t useCount = 0;
    core::Ref<system::layer::TileSheetData> _tilesheet;

    // Releases the pixel memory of a picture that can be read again.
    virtual void dump();
    // Reads the pixels again; when they cannot be read the entry stays
    // dumped (with a trace line) and keeps its old bitmap.
    virtual void undump();
    // Reads a dumped picture again, then releases it again.
    virtual void onContext();
    // The area of the named frame, or the whole picture for an unknown name.
    virtual core::Ref<TextureRegion> getRegionForFrame(const std::string& name);
    virtual void destroy();
    // Made on first read. A destroyed entry has no picture to cut frames from
    // and answers null: its holders draw nothing.
    virtual core::Ref<system::layer::TileSheetData> get_tilesheet();
    // A fresh bitmap from the picture class or the asset id, or null.
    virtual core::Ref<platform::display::BitmapData> getBitmapFromSystem();
    virtual bool get_canBeDumped() const;
    virtual int32_t set_useCount(int32_t value);
    virtual bool set_destroyOnNoUse(bool value);

    std::string toString() const override;
};

}  // namespace orb::util::loaders
