/*
 * Turns the graphics callers hand in into shared cache entries. A Graphic first sorts the argument
 * into a kind; add is addWithSpaces without a frame size, and that method derives a key, looks it
 * up in _cache and, on a miss, has sourceOf fetch the picture and spacedCopy spread its frames
 * before storing a new entry. create follows the same path for plain filled pictures. Both build
 * the key in _keyBuffer, so its text lasts only until the next call of either. Entries leave
 * through remove or clearCache, which take them out of the map before destroying them.
 */
#include "orb/system/frontEnds/BitmapFrontEnd.h"

#include <vector>

#include "core/Number.h"
#include "core/Trace.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/TextureRegion.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"

namespace orb::system::frontEnds {

using platform::display::BitmapData;
using util::loaders::CachedGraphics;
using util::loaders::TextureRegion;

// As in the other pointer constructors, a null argument leaves the kind at None, which
// addWithSpaces answers with null.
BitmapFrontEnd::Graphic::Graphic(const core::Ref<CachedGraphics>& entry) {
    if (entry) _kind = Kind::Entry, _object = entry;
}

BitmapFrontEnd::Graphic::Graphic(const core::ClassInfo* pictureClass) {
    if (pictureClass) _kind = Kind::Class, _class = pictureClass;
}

BitmapFrontEnd::Graphic::Graphic(const core::Ref<BitmapData>& bitmap) {
    if (bitmap) _kind = Kind::Bitmap, _object = bitmap;
}

BitmapFrontEnd::Graphic::Graphic(const core::Ref<TextureRegion>& region) {
    if (region) _kind = Kind::Region, _object = region;
}

// A string is taken as an asset id before objects are considered. A value that is neither a string
// nor one of the three object kinds ends as Unknown with no object held, so addWithSpaces returns
// null for it just as for None.
BitmapFrontEnd::Graphic::Graphic(const core::Value& value) {
    if (value.isNull()) return;
    if (const std::string* id = value.stringPtr()) {
        _kind = Kind::AssetId, _assetId = *id;
        return;
    }
    core::Object* object = value.objectPtr();
    _object = core::Ref<core::Object>(object);
    // Tested in the order the cache documents: entry, bitmap, region.
    if (dynamic_cast<CachedGraphics*>(object))
        _kind = Kind::Entry;
    else if (dynamic_cast<BitmapData*>(object))
        _kind = Kind::Bitmap;
    else if (dynamic_cast<TextureRegion*>(object))
        _kind = Kind::Region;
    else
        _kind = Kind::Unknown, _object = nullptr;
}

// These three cast the one held object, so each gives null unless the kind matches; callers test
// kind() before dereferencing the result.
CachedGraphics* BitmapFrontEnd::Graphic::entry() const { return dynamic_cast<CachedGraphics*>(_object.get()); }
BitmapData* BitmapFrontEnd::Graphic::bitmap() const { return dynamic_cast<BitmapData*>(_object.get()); }
TextureRegion* BitmapFrontEnd::Graphic::region() const { return dynamic_cast<TextureRegion*>(_object.get()); }

// The map is still empty here, so the call removes nothing. Being made from a constructor, it runs
// this class's clearCache even when a subclass overrides it.
BitmapFrontEnd::BitmapFrontEnd() { clearCache(); }

BitmapFrontEnd::~BitmapFrontEnd() = default;

// Since the entry is held in its own field and not in the map, neither clearCache nor a lookup by
// key can reach it.
CachedGraphics* BitmapFrontEnd::get_whitePixel() {
    if (!_whitePixel) {
        auto bitmap = core::make<BitmapData>(2, 2, true, 0xFFFFFFFFu);
        _whitePixel = core::make<CachedGraphics>("whitePixel", bitmap, true);
        _whitePixel->get_tilesheet()->tileSheet->addTileRectID(platform::geom::Rectangle(0, 0, 1, 1),
                                                               platform::geom::Point(0, 0));
    }
    return _whitePixel.get();
}

void BitmapFrontEnd::onContext() {
    for (const auto& [key, entry] : _cache)
        if (entry && entry->isDumped) entry->onContext();
}

void BitmapFrontEnd::dumpCache() {
    for (const auto& [key, entry] : _cache)
        if (entry && entry->get_canBeDumped()) entry->dump();
}

// A key whose slot holds a null entry counts as free, so create and addWithSpaces fill that slot
// instead of returning null from it.
bool BitmapFrontEnd::checkCache(const std::string& key) const {
    auto found = _cache.find(key);
    return found != _cache.end() && found->second;
}

core::Ref<CachedGraphics> BitmapFrontEnd::create(int32_t width, int32_t height, int32_t color, bool unique,
                                                 const Key& key) {
    std::string& chosen = _keyBuffer;
    chosen.clear();
    // A given key wins over unique: if it is already held, that entry is returned and the width,
    // height and colour asked for are not used.
    if (key) {
        chosen = *key;
    } else {
        chosen = core::formatInt(width) + "x" + core::formatInt(height) + ":" + core::formatInt(color);
        if (unique && checkCache(chosen)) chosen = getUniqueKey(chosen);
    }
    if (!checkCache(chosen))
        _cache[chosen] = core::make<CachedGraphics>(
            chosen, core::make<BitmapData>(width, height, true, static_cast<uint32_t>(color)));
    return get(chosen);
}

core::Ref<CachedGraphics> BitmapFrontEnd::add(const Graphic& graphic, bool unique, const Key& key) {
    return addWithSpaces(graphic, 0, 0, 1, 1, unique, key);
}

std::string BitmapFrontEnd::keyForBitmap(const BitmapData& bitmap, const std::string& suffix) const {
    // A bitmap that is already cached reuses its entry's key. Without a suffix the lookup then
    // finds that very entry; with one, a bitmap held as "hero" gets
    // "heroFrameSize:16_16_Spacing:1_1".
    if (Key held = getCacheKeyFor(&bitmap)) return *held + suffix;
    // A name no entry holds with this suffix: numbering the base alone could
    // land on another bitmap's spaced entry and hand out the wrong picture.
    std::string base = "pixels";
    for (int32_t n = 0; checkCache(base + suffix); ++n) base = "pixels" + core::formatInt(n);
    return base + suffix;
}

core::Ref<BitmapData> BitmapFrontEnd::sourceOf(const Graphic& graphic) const {
    switch (graphic.kind()) {
        case Graphic::Kind::Class: {
            core::Ref<BitmapData> bitmap;
            if (graphic.pictureClass()->canCreate())
                bitmap = core::ref_cast<BitmapData>(graphic.pictureClass()->create());
            if (!bitmap)
                core::trace("BitmapFrontEnd: " + graphic.pictureClass()->name() +
                            " does not make a picture; nothing is cached for it");
            return bitmap;
        }
        case Graphic::Kind::Bitmap:
            return core::Ref<BitmapData>(graphic.bitmap());
        case Graphic::Kind::Region:
            // This is the whole bitmap of the region's sheet, not just the part the region covers.
            // addWithSpaces has already turned away a region without data.
            return graphic.region()->data->bitmap;
        case Graphic::Kind::Entry:
            return graphic.entry()->bitmap;
        case Graphic::Kind::AssetId: {
            // The cache keeps its own copy of the picture; the asset system's
            // cache would only hold it a second time. An id the asset system
            // does not have is reported there.
            return platform::assets::Assets::getBitmapData(graphic.assetId(), false);
        }
        default:
            return nullptr;
    }
}

namespace {

// Every frame keeps its size and gains the spacing on its right and below.
core::Ref<BitmapData> spacedCopy(const BitmapData& source, int32_t frameWidth, int32_t frameHeight, int32_t spacingX,
                                 int32_t spacingY) {
    const int32_t width = source.get_width(), height = source.get_height();
    // The counts are taken before a zero frame size is replaced, which also avoids dividing by
    // zero: zero means one frame spanning that whole side. Only whole frames count, so a width of
    // 70 with frames of 16 gives 4 columns and the last 6 pixel columns are not copied.
    const int32_t columns = frameWidth == 0 ? 1 : width / frameWidth;
    const int32_t rows = frameHeight == 0 ? 1 : height / frameHeight;
    if (frameWidth == 0) frameWidth = width;
    if (frameHeight == 0) frameHeight = height;
    // A 64 x 32 source in 16 x 16 frames with spacing 1 has 4 columns and 2 rows, so the copy is
    // 68 x 34. The frame at column 1, row 1 moves from (16, 16) to (17, 17), and the gaps keep the
    // transparent fill.
    auto spaced = core::make<BitmapData>(width + columns * spacingX, height + rows * spacingY, true, 0);
    spaced->lock();
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j)
            spaced->copyPixels(source,
                               platform::geom::Rectangle(i * frameWidth, j * frameHeight, frameWidth, frameHeight),
                               platform::geom::Point(i * (frameWidth + spacingX), j * (frameHeight + spacingY)));
    spaced->unlock();
    return spaced;
}

}  // namespace

core::Ref<CachedGraphics> BitmapFrontEnd::addWithSpaces(const Graphic& graphic, int32_t frameWidth, int32_t frameHeight,
                                                        int32_t spacingX, int32_t spacingY, bool unique,
                                                        const Key& key) {
    using Kind = Graphic::Kind;
    const Kind kind = graphic.kind();
    if (kind == Kind::None || kind == Kind::Unknown) return nullptr;
    if (kind == Kind::Region && !graphic.region()->data) return nullptr;
    const bool spaced = frameWidth > 0 || frameHeight > 0;
    // An entry that needs neither frames nor a copy of its own is handed straight back, even when
    // a key was given.
    if (kind == Kind::Entry && !spaced && !unique) return core::Ref<CachedGraphics>(graphic.entry());

    std::string& chosen = _keyBuffer;
    chosen.clear();
    if (key) {
        chosen = *key;
    } else {
        // The cut is part of the key so that one picture spread in two different ways makes two
        // entries. 16 x 16 frames with spacing 1 add "FrameSize:16_16_Spacing:1_1".
        const std::string suffix = spaced ? "FrameSize:" + core::formatInt(frameWidth) + "_" +
                                                core::formatInt(frameHeight) + "_Spacing:" + core::formatInt(spacingX) +
                                                "_" + core::formatInt(spacingY)
                                          : std::string();
        switch (kind) {
            case Kind::Class:
                chosen.append(graphic.pictureClass()->name()).append(suffix);
                break;
            case Kind::Bitmap:
                // A unique request skips the search for the bitmap's present key, as it must not
                // land on the shared entry; getUniqueKey below finds the free name.
                chosen = unique ? "pixels" + suffix : keyForBitmap(*graphic.bitmap(), suffix);
                break;
            case Kind::Region:
                chosen.append(graphic.region()->data->key.value_or("null")).append(suffix);
                break;
            case Kind::Entry:
                chosen.append(graphic.entry()->key.value_or("null")).append(suffix);
                break;
            default:
                chosen.append(graphic.assetId()).append(suffix);
                break;
        }
        if (unique) chosen = getUniqueKey(chosen);
    }
    // A hit ends here before any picture is loaded or copied. With a given key this holds for a
    // unique request too, which then receives the entry already held.
    if (checkCache(chosen)) return get(chosen);
    // Making the picture may load others through this front end, which
    // reuses the buffer.
    const std::string made = chosen;

    core::Ref<BitmapData> source = sourceOf(graphic);
    if (!source) return nullptr;
    if (spaced) source = spacedCopy(*source, frameWidth, frameHeight, spacingX, spacingY);
    // A unique entry never shares the caller's bitmap.
    if (unique) source = source->clone();

    auto entry = core::make<CachedGraphics>(made, source);
    // Only a shared entry made from a class or an asset id records where its picture came from; a
    // unique one, holding a clone, is left without a source.
    if (!unique) {
        if (kind == Kind::Class) entry->assetsClass = graphic.pictureClass();
        if (kind == Kind::AssetId) entry->assetsKey = graphic.assetId();
    }
    _cache[made] = entry;
    return get(made);
}

core::Ref<CachedGraphics> BitmapFrontEnd::get(const std::string& key) const {
    auto found = _cache.find(key);
    return found != _cache.end() ? found->second : nullptr;
}

// Compares bitmap pointers, not pixels, and walks the map in key order until the first match, so
// the cost grows with the number of entries.
BitmapFrontEnd::Key BitmapFrontEnd::getCacheKeyFor(const BitmapData* bmd) const {
    for (const auto& [key, entry] : _cache)
        if (entry && entry->bitmap.get() == bmd) return key;
    return std::nullopt;
}

// With "pixels" and "pixels0" held, the result is "pixels1". As nothing is reserved, a second call
// before an entry is stored gives the same key again.
std::string BitmapFrontEnd::getUniqueKey(const Key& baseKey) const {
    const std::string base = baseKey.value_or("pixels");
    if (!checkCache(base)) return base;
    for (int32_t n = 0;; ++n) {
        std::string candidate = base + core::formatInt(n);
        if (!checkCache(candidate)) return candidate;
    }
}

void BitmapFrontEnd::remove(const Key& key) {
    if (!key) return;
    auto found = _cache.find(*key);
    if (found == _cache.end()) return;
    // The local reference keeps the entry alive once its slot is gone. The key may be the entry's
    // own field, as when clearUnused calls, so it is last read before destroy runs.
    core::Ref<CachedGraphics> entry = std::move(found->second);
    platform::assets::Assets::cache().removeBitmapData(*key);
    _cache.erase(found);
    if (entry) entry->destroy();
}

void BitmapFrontEnd::clearCache() {
    // A snapshot of the keys: destroying an entry may remove others.
    std::vector<std::string> keys;
    keys.reserve(_cache.size());
    for (const auto& [key, entry] : _cache) keys.push_back(key);
    // Each key is looked up afresh, since its entry may have gone while an earlier one was
    // destroyed. Null slots and persistent entries stay in the map.
    for (const std::string& key : keys) {
        auto found = _cache.find(key);
        if (found == _cache.end() || !found->second || found->second->persist) continue;
        core::Ref<CachedGraphics> entry = std::move(found->second);
        platform::assets::Assets::cache().removeBitmapData(key);
        _cache.erase(found);
        entry->destroy();
    }
}

// Works on a list of references because remove changes the map, and the references keep each entry
// valid while its key is being used. Use counts are read as the loop goes, so they include
// whatever destroying earlier entries has changed.
void BitmapFrontEnd::clearUnused() {
    std::vector<core::Ref<CachedGraphics>> entries;
    for (const auto& [key, entry] : _cache)
        if (entry) entries.push_back(entry);
    for (const auto& entry : entries)
        if (entry->useCount <= 0 && !entry->persist && entry->destroyOnNoUse) remove(entry->key);
}

CORE_DEFINE_CLASS(BitmapFrontEnd, "orb.system.frontEnds.BitmapFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.function("checkCache", &BitmapFrontEnd::checkCache);
    c.function("clearCache", &BitmapFrontEnd::clearCache);
    c.function("clearUnused", &BitmapFrontEnd::clearUnused);
    c.function("dumpCache", &BitmapFrontEnd::dumpCache);
    c.function("onContext", &BitmapFrontEnd::onContext);
})

}  // namespace orb::system::frontEnds
