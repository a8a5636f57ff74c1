#pragma once
// What the cache entries and atlases ask of the services around them: the
// graphics cache that holds the entries (the registry's bitmap front end) and
// the platform's asset library. By default these are the registry's cache and
// the platform's asset system; a test may install stand-ins for them.

#include <optional>
#include <string>

#include "core/Object.h"
#include "platform/display/BitmapData.h"

namespace orb::util::loaders {

class CachedGraphics;

class LoaderServices {
public:
    struct Hooks {
        // The graphics cache's remove: drops and destroys the entry under key.
        void (*removeFromCache)(const std::string& key) = nullptr;
        // The graphics cache's add of an asset id: the entry holding that
        // picture, found or made, without taking a use count.
        core::Ref<CachedGraphics> (*addAssetToCache)(const std::string& assetId) = nullptr;
        // The asset library's picture for an id, read past the library's own
        // cache; null when there is none.
        core::Ref<platform::display::BitmapData> (*loadPicture)(const std::string& assetId) = nullptr;
        // The asset library's text for an id; nothing when there is none.
        std::optional<std::string> (*loadText)(const std::string& assetId) = nullptr;
    };

    // Replaces the hooks (an empty hook means the default service); answers
    // the ones in force, so a test can put them back.
    static Hooks install(const Hooks& hooks);
    static const Hooks& hooks() noexcept { return _hooks; }

    static void removeFromCache(const std::string& key);
    static core::Ref<CachedGraphics> addAssetToCache(const std::string& assetId);
    static core::Ref<platform::display::BitmapData> loadPicture(const std::string& assetId);
    static std::optional<std::string> loadText(const std::string& assetId);

private:
    static Hooks _hooks;
};

}  // namespace orb::util::loaders
