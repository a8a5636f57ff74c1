/*
 * Keeps loaded pictures, sounds and fonts in three separate maps, so one id may stand for an
 * object of each kind. The getters and setters share the two templates below. None of them looks
 * at the enabled flag; a caller that wants it honoured has to check it.
 */
#include "platform/assets/AssetCache.h"

namespace platform::assets {

namespace {

// Uses find and not the index operator, so asking for an unknown id adds no empty entry.
template <class Map>
typename Map::mapped_type lookup(const Map& map, const std::string& id) {
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// Storing null removes the id, so the maps hold no null objects and a has method that answers true
// means a real one.
template <class Map, class Value>
void store(Map& map, const std::string& id, Value value) {
    if (value)
        map[id] = std::move(value);
    else
        map.erase(id);
}

}  // namespace

core::Ref<display::BitmapData> AssetCache::getBitmapData(const std::string& id) const { return lookup(_bitmaps, id); }

void AssetCache::setBitmapData(const std::string& id, core::Ref<display::BitmapData> bitmap) {
    store(_bitmaps, id, std::move(bitmap));
}

core::Ref<media::Sound> AssetCache::getSound(const std::string& id) const { return lookup(_sounds, id); }

void AssetCache::setSound(const std::string& id, core::Ref<media::Sound> sound) {
    store(_sounds, id, std::move(sound));
}

core::Ref<text::Font> AssetCache::getFont(const std::string& id) const { return lookup(_fonts, id); }

void AssetCache::setFont(const std::string& id, core::Ref<text::Font> font) { store(_fonts, id, std::move(font)); }

void AssetCache::clear() {
    _bitmaps.clear();
    _sounds.clear();
    _fonts.clear();
}

}  // namespace platform::assets
