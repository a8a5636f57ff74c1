/*
 * Keeps a cached picture usable while its pixel memory may be released and read back from the
 * asset id or picture class it came from. dump and undump flip isDumped, and onContext runs both
 * to refresh a released picture. Tile-sheet data is made on first read and is handed each new
 * bitmap after that. The setters of the use count and of destroyOnNoUse can ask LoaderServices to
 * remove the entry, so either one may end the entry's life in the cache.
 */
#include "orb/util/loaders/CachedGraphics.h"

#include <utility>

#include "core/Number.h"
#include "core/Trace.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/loaders/LoaderServices.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "orb/util/loaders/TextureRegion.h"

namespace orb::util::loaders {

using platform::display::BitmapData;

CachedGraphics::CachedGraphics(std::optional<std::string> key, core::Ref<BitmapData> bitmap, bool persist)
    : key(std::move(key)), bitmap(std::move(bitmap)), persist(persist) {}

void CachedGraphics::dump() {
    // Without an asset id or a picture class the pixels could not be read back, so they are kept.
    if (!get_canBeDumped()) return;
    if (bitmap) bitmap->dumpBits();
    isDumped = true;
}

void CachedGraphics::undump() {
    if (!isDumped) return;
    core::Ref<BitmapData> newBitmap = getBitmapFromSystem();
    if (!newBitmap) {
        // Claiming the pixels back would let every later read trust a picture
        // that is not there; staying dumped lets the next resize try again.
        core::trace("CachedGraphics: the picture of \"" + key.value_or("null") +
                    "\" could not be read again; it stays released");
        return;
    }
    bitmap = newBitmap;
    // Tile-sheet data made earlier still refers to the old bitmap, whose pixels were released, and
    // has to be moved to the new one.
    if (_tilesheet) _tilesheet->onContext(newBitmap);
    isDumped = false;
}

void CachedGraphics::onContext() {
    if (!isDumped) return;
    undump();
    // If the reading failed, isDumped is still true and this only repeats the release on the old
    // bitmap.
    dump();
}

core::Ref<TextureRegion> CachedGraphics::getRegionForFrame(const std::string& name) {
    // Starts as the whole picture, because TextureRegion replaces a width and height of 0 with the
    // bitmap's size; only a frame that is found narrows it.
    auto region = core::make<TextureRegion>(core::Ref<CachedGraphics>(this));
    core::Ref<system::layer::TileSheetData> sheet = get_tilesheet();
    core::Ref<system::layer::frames::OrbFrame> frame = sheet ? sheet->getFrame(name) : nullptr;
    if (frame && frame->frame) {
        region->region->startX = core::floatToInt(frame->frame->x);
        region->region->startY = core::floatToInt(frame->frame->y);
        region->region->width = core::floatToInt(frame->frame->width);
        region->region->height = core::floatToInt(frame->frame->height);
    }
    return region;
}

// Clearing both sources makes get_canBeDumped false and getBitmapFromSystem null, so a destroyed
// entry cannot read its picture again. Clearing the key keeps the two setters from asking for a
// second removal.
void CachedGraphics::destroy() {
    bitmap = OrbDestroyUtil::dispose(bitmap.get());
    data = OrbDestroyUtil::destroy(data);
    _tilesheet = OrbDestroyUtil::destroy(_tilesheet);
    key.reset();
    assetsKey.reset();
    assetsClass = nullptr;
}

core::Ref<system::layer::TileSheetData> CachedGraphics::get_tilesheet() {
    if (!_tilesheet) {
        // A dumped entry gets its fresh bitmap first, so that the tile-sheet data is built on the
        // current object.
        if (isDumped) onContext();
        if (!bitmap) return nullptr;
        _tilesheet = core::make<system::layer::TileSheetData>(bitmap);
    }
    return _tilesheet;
}

core::Ref<BitmapData> CachedGraphics::getBitmapFromSystem() {
    // The picture class wins when both sources are set.
    if (assetsClass) return core::ref_cast<BitmapData>(assetsClass->create());
    if (assetsKey) return LoaderServices::loadPicture(*assetsKey);
    return nullptr;
}

bool CachedGraphics::get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }

int32_t CachedGraphics::set_useCount(int32_t value) {
    // Removal destroys the entry and may drop the cache's reference, the last
    // one when no holder keeps it: the entry must outlive its own setter.
    core::Ref<CachedGraphics> self(this);
    // Decided on the new value before it is stored: going from 1 to 0 with destroyOnNoUse set,
    // persist off and a key present removes the entry. A negative value counts as no use too.
    if (value <= 0 && destroyOnNoUse && !persist && key) LoaderServices::removeFromCache(*key);
    return useCount = value;
}

bool CachedGraphics::set_destroyOnNoUse(bool value) {
    core::Ref<CachedGraphics> self(this);
    // An entry already at 0 has to be removed here, since no further drop of the count may come to
    // trigger it.
    if (value && useCount == 0 && key && !persist) LoaderServices::removeFromCache(*key);
    return destroyOnNoUse = value;
}

std::string CachedGraphics::toString() const { return key.value_or("null"); }

CORE_DEFINE_CLASS(CachedGraphics, "orb.util.loaders.CachedGraphics", core::Object, [](core::ClassInfo& c) {
    // An absent key reads as a null value, and without a setter the key cannot be written through
    // this property.
    c.property("key", [](core::Object& o) {
        const auto& key = static_cast<CachedGraphics&>(o).key;
        return key ? core::Value(*key) : core::Value();
    });
    c.field("bitmap", &CachedGraphics::bitmap);
    c.field("data", &CachedGraphics::data);
    c.field("persist", &CachedGraphics::persist);
    // Writes go through the setter and not straight to the field, because they may have to remove
    // the entry from the cache; useCount below does the same.
    c.property(
        "destroyOnNoUse", [](core::Object& o) { return core::Value(static_cast<CachedGraphics&>(o).destroyOnNoUse); },
        [](core::Object& o, const core::Value& v) { static_cast<CachedGraphics&>(o).set_destroyOnNoUse(v.asBool()); });
    c.property("isDumped", [](core::Object& o) { return core::Value(static_cast<CachedGraphics&>(o).isDumped); });
    c.accessor("canBeDumped", &CachedGraphics::get_canBeDumped);
    c.property("tilesheet",
               [](core::Object& o) { return core::Value(static_cast<CachedGraphics&>(o).get_tilesheet()); });
    c.property(
        "useCount", [](core::Object& o) { return core::Value(static_cast<CachedGraphics&>(o).useCount); },
        [](core::Object& o, const core::Value& v) { static_cast<CachedGraphics&>(o).set_useCount(v.asInt()); });
    c.function("dump", &CachedGraphics::dump);
    c.function("undump", &CachedGraphics::undump);
    c.function("onContext", &CachedGraphics::onContext);
    c.function("getRegionForFrame", &CachedGraphics::getRegionForFrame);
    c.function("destroy", &CachedGraphics::destroy);
})

}  // namespace orb::util::loaders
