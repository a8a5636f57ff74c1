#pragma once
// The graphics cache: every picture that sprites, texts, fonts and atlases
// show is held once, as a cache entry under a string key, so that objects
// showing the same picture share one bitmap and one tile sheet. The cache
// owns its entries; holders only count themselves in an entry's use count.
//
// Keys: a given key is used exactly as given. Otherwise a plain picture made
// by create is keyed "<width>x<height>:<colour>" (numbers in signed decimal:
// "16x16:-1"); a graphic added by add/addWithSpaces is keyed by what it is
// (a class's dotted name, an asset id, an entry's or region's key, or a name
// numbered from "pixels" for a bare bitmap), followed by
// "FrameSize:<w>_<h>_Spacing:<x>_<y>" when it is cut into spaced frames.
// A unique request takes the first free key of base, base0, base1, ...
//
// State switches and game resets clear the cache; persistent entries and the
// white pixel (which is never in the map) survive.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/ClassInfo.h"

namespace platform::display {
class BitmapData;
}
namespace orb::util::loaders {
class CachedGraphics;
class TextureRegion;
}  // namespace orb::util::loaders

namespace orb::system::frontEnds {

class BitmapFrontEnd : public core::Object {
    CORE_CLASS(BitmapFrontEnd)
public:
    using CachedGraphics = util::loaders::CachedGraphics;
    using Key = std::optional<std::string>;

    // What add and addWithSpaces accept: a cache entry, a class whose
    // instances are bitmaps, a bitmap, a texture region or an asset id. A
    // dynamic value is sorted into these kinds; anything else is of no kind.
    class Graphic {
    public:
        enum class Kind { None, Entry, Class, Bitmap, Region, AssetId, Unknown };

        Graphic(std::nullptr_t) {}
        Graphic(const core::Ref<CachedGraphics>& entry);
        Graphic(const core::ClassInfo* pictureClass);
        Graphic(const core::ClassInfo& pictureClass) : Graphic(&pictureClass) {}
        Graphic(const core::Ref<platform::display::BitmapData>& bitmap);
        Graphic(const core::Ref<util::loaders::TextureRegion>& region);
        Graphic(std::string assetId) : _kind(Kind::AssetId), _assetId(std::move(assetId)) {}
        Graphic(const char* assetId) {
            if (assetId) _kind = Kind::AssetId, _assetId = assetId;
        }
        Graphic(const core::Value& value);

        Kind kind() const noexcept { return _kind; }
        CachedGraphics* entry() const;
        const core::ClassInfo* pictureClass() const noexcept { return _class; }
        platform::display::BitmapData* bitmap() const;
        util::loaders::TextureRegion* region() const;
        const std::string& assetId() const noexcept { return _assetId; }

    private:
        Kind _kind = Kind::None;
        core::Ref<core::Object> _object;
        const core::ClassInfo* _class = nullptr;
        std::string _assetId;
    };

    // Starts with an empty cache.
    BitmapFrontEnd();
    ~BitmapFrontEnd() override;

    std::map<std::string, core::Ref<CachedGraphics>> _cache;
    // Read through get_whitePixel; made on first use, never in the map.
    core::Ref<CachedGraphics> _whitePixel;
    // Where create and addWithSpaces build the key they look up, so that a
    // hit in the cache allocates nothing for it; an entry made keeps a copy.
    std::string _keyBuffer;

    // A 2 x 2 white picture, persistent, with the tile (0, 0, 1, 1) centred
    // at (0, 0) registered on its tile sheet.
    virtual CachedGraphics* get_whitePixel();
    // Reloads every dumped entry (the graphics context was rebuilt).
    virtual void onContext();
    // Releases the pixels of every entry that can be loaded again.
    virtual void dumpCache();
    virtual bool checkCache(const std::string& key) const;
    virtual core::Ref<CachedGraphics> create(int32_t width, int32_t height, int32_t color, bool unique = false,
                                             const Key& key = std::nullopt);
    virtual core::Ref<CachedGraphics> add(const Graphic& graphic, bool unique = false, const Key& key = std::nullopt);
    // Null for a null graphic, one of no kind, or one whose picture cannot be
    // had (one trace line). With a frame size, every frame keeps its size and
    // gains spacingX transparent columns on its right and spacingY rows below.
    virtual core::Ref<CachedGraphics> addWithSpaces(const Graphic& graphic, int32_t frameWidth, int32_t frameHeight,
                                                    int32_t spacingX = 1, int32_t spacingY = 1, bool unique = false,
                                                    const Key& key = std::nullopt);
    virtual core::Ref<CachedGraphics> get(const std::string& key) const;
    // The key of an entry whose bitmap is that very bitmap, or none.
    virtual Key getCacheKeyFor(const platform::display::BitmapData* bmd) const;
    // A key under which no entry is held ("pixels" without a base); nothing
    // is reserved.
    virtual std::string getUniqueKey(const Key& baseKey = std::nullopt) const;
    // Drops the entry (and the asset system's picture under the key) and
    // destroys it, whatever its flags.
    virtual void remove(const Key& key);
    // Destroys every entry that is not persistent.
    virtual void clearCache();
    // Removes every entry nothing uses that may go.
    virtual void clearUnused();

private:
    std::string keyForBitmap(const platform::display::BitmapData& bitmap, const std::string& suffix) const;
    core::Ref<platform::display::BitmapData> sourceOf(const Graphic& graphic) const;
};

}  // namespace orb::system::frontEnds
