#pragma once
// Stand-ins for the graphics cache and the asset library that cache entries
// and atlases reach through LoaderServices: a plain map of entries, and
// pictures and texts by asset id. Installed for as long as a Scope lives.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orb/util/loaders/CachedGraphics.h"
#include "orb/util/loaders/LoaderServices.h"

namespace loaderstest {

struct FakeLoaders {
    static inline std::map<std::string, core::Ref<orb::util::loaders::CachedGraphics>> cache;
    static inline std::map<std::string, core::Ref<platform::display::BitmapData>> pictures;
    static inline std::map<std::string, std::string> texts;
    static inline std::vector<std::string> removed;
    static inline int pictureReads = 0;

    static void removeFromCache(const std::string& key) {
        auto found = cache.find(key);
        if (found == cache.end()) return;
        core::Ref<orb::util::loaders::CachedGraphics> entry = found->second;
        cache.erase(found);
        removed.push_back(key);
        entry->destroy();
    }
    static core::Ref<orb::util::loaders::CachedGraphics> addAssetToCache(const std::string& id) {
        auto found = cache.find(id);
        if (found != cache.end()) return found->second;
        core::Ref<platform::display::BitmapData> picture = loadPicture(id);
        if (!picture) return nullptr;
        auto entry = core::make<orb::util::loaders::CachedGraphics>(id, picture);
        entry->assetsKey = id;
        cache[id] = entry;
        return entry;
    }
    // A fresh copy each time, as the library reads past its own cache.
    static core::Ref<platform::display::BitmapData> loadPicture(const std::string& id) {
        ++pictureReads;
        auto found = pictures.find(id);
        return found == pictures.end() ? nullptr : found->second->clone();
    }
    static std::optional<std::string> loadText(const std::string& id) {
        auto found = texts.find(id);
        if (found == texts.end()) return std::nullopt;
        return found->second;
    }

    // Installs the stand-ins over empty stores; puts the old hooks back.
    class Scope {
    public:
        Scope() {
            clear();
            _previous = orb::util::loaders::LoaderServices::install(
                {&FakeLoaders::removeFromCache, &FakeLoaders::addAssetToCache, &FakeLoaders::loadPicture,
                 &FakeLoaders::loadText});
        }
        ~Scope() {
            orb::util::loaders::LoaderServices::install(_previous);
            clear();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        static void clear() {
            cache.clear();
            pictures.clear();
            texts.clear();
            removed.clear();
            pictureReads = 0;
        }
        orb::util::loaders::LoaderServices::Hooks _previous;
    };
};

}  // namespace loaderstest
