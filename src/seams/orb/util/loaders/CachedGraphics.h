#pragma once
// Stand-in for a graphics-cache entry (see src/seams/README.md): the fields
// and operations the graphics cache reads and calls.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/system/layer/TileSheetData.h"
#include "platform/display/BitmapData.h"

namespace orb::util::loaders {

class CachedGraphics : public core::Object {
public:
    CachedGraphics(std::string key, core::Ref<platform::display::BitmapData> bitmap, bool persist = false)
        : key(std::move(key)), bitmap(std::move(bitmap)), persist(persist) {}

    // Empty once destroyed.
    std::string key;
    core::Ref<platform::display::BitmapData> bitmap;
    // Where the picture can be read again: an asset id (empty for none) or a
    // class (null for none).
    std::string assetsKey;
    const core::ClassInfo* assetsClass = nullptr;
    bool persist = false;
    bool destroyOnNoUse = true;
    bool isDumped = false;
    int32_t useCount = 0;

    bool get_canBeDumped() const { return assetsClass != nullptr || !assetsKey.empty(); }
    virtual void dump() {
        if (!get_canBeDumped() || !bitmap) return;
        bitmap->dumpBits();
        isDumped = true;
    }
    virtual void onContext() {
        if (!isDumped) return;
        isDumped = false;
        dump();
    }
    virtual core::Ref<system::layer::TileSheetData> get_tilesheet() {
        if (!_tilesheet) _tilesheet = core::make<system::layer::TileSheetData>(bitmap);
        return _tilesheet;
    }
    virtual void destroy() {
        if (bitmap) bitmap->dispose();
        bitmap = nullptr;
        if (_tilesheet) _tilesheet->destroy();
        _tilesheet = nullptr;
        key.clear();
        assetsKey.clear();
        assetsClass = nullptr;
    }

private:
    core::Ref<system::layer::TileSheetData> _tilesheet;
};

}  // namespace orb::util::loaders
