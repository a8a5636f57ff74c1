#include "orb/util/loaders/LoaderServices.h"

#include "core/Trace.h"
#include "orb/util/loaders/CachedGraphics.h"

// The registry's graphics cache and the platform's asset system answer by
// default once they are part of the build; until then the loaders trace what
// they miss.
#if __has_include("orb/system/frontEnds/BitmapFrontEnd.h") && __has_include("platform/assets/Assets.h")
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#define ORB_LOADERS_REACH_THE_ENGINE 1
#else
#define ORB_LOADERS_REACH_THE_ENGINE 0
#endif

namespace orb::util::loaders {

LoaderServices::Hooks LoaderServices::_hooks;

LoaderServices::Hooks LoaderServices::install(const Hooks& hooks) {
    Hooks previous = _hooks;
    _hooks = hooks;
    return previous;
}

void LoaderServices::removeFromCache(const std::string& key) {
    if (_hooks.removeFromCache) return _hooks.removeFromCache(key);
#if ORB_LOADERS_REACH_THE_ENGINE
    if (OrbG::bitmap) OrbG::bitmap->remove(key);
#endif
}

core::Ref<CachedGraphics> LoaderServices::addAssetToCache(const std::string& assetId) {
    if (_hooks.addAssetToCache) return _hooks.addAssetToCache(assetId);
#if ORB_LOADERS_REACH_THE_ENGINE
    if (OrbG::bitmap) return OrbG::bitmap->add(assetId);
#endif
    core::trace("No graphics cache to hold the picture \"" + assetId + "\"");
    return nullptr;
}

core::Ref<platform::display::BitmapData> LoaderServices::loadPicture(const std::string& assetId) {
    if (_hooks.loadPicture) return _hooks.loadPicture(assetId);
#if ORB_LOADERS_REACH_THE_ENGINE
    return platform::assets::Assets::getBitmapData(assetId, false);
#else
    core::trace("No asset library to read the picture \"" + assetId + "\" from");
    return nullptr;
#endif
}

std::optional<std::string> LoaderServices::loadText(const std::string& assetId) {
    if (_hooks.loadText) return _hooks.loadText(assetId);
#if ORB_LOADERS_REACH_THE_ENGINE
    return platform::assets::Assets::getText(assetId);
#else
    core::trace("No asset library to read the text \"" + assetId + "\" from");
    return std::nullopt;
#endif
}

}  // namespace orb::util::loaders
