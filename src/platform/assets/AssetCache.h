#pragma once
// The asset system's cache of what it has loaded, by asset id: pictures,
// sounds and fonts. While it is enabled, a request that allows the cache
// answers the object loaded before (the same object each time); a request
// that does not, or any request while it is disabled, loads afresh and
// leaves the cache as it is. The cache owns its entries until they are
// removed or cleared.

#include <map>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/text/Font.h"

namespace platform::assets {

class AssetCache {
public:
    bool get_enabled() const noexcept { return _enabled; }
    bool set_enabled(bool v) { return _enabled = v; }

    core::Ref<display::BitmapData> getBitmapData(const std::string& id) const;
    void setBitmapData(const std::string& id, core::Ref<display::BitmapData> bitmap);
    bool hasBitmapData(const std::string& id) const { return _bitmaps.contains(id); }
    void removeBitmapData(const std::string& id) { _bitmaps.erase(id); }

    core::Ref<media::Sound> getSound(const std::string& id) const;
    void setSound(const std::string& id, core::Ref<media::Sound> sound);
    bool hasSound(const std::string& id) const { return _sounds.contains(id); }
    void removeSound(const std::string& id) { _sounds.erase(id); }

    core::Ref<text::Font> getFont(const std::string& id) const;
    void setFont(const std::string& id, core::Ref<text::Font> font);
    bool hasFont(const std::string& id) const { return _fonts.contains(id); }
    void removeFont(const std::string& id) { _fonts.erase(id); }

    // Drops every entry (of every kind).
    void clear();

private:
    bool _enabled = true;
    std::map<std::string, core::Ref<display::BitmapData>> _bitmaps;
    std::map<std::string, core::Ref<media::Sound>> _sounds;
    std::map<std::string, core::Ref<text::Font>> _fonts;
};

}  // namespace platform::assets
