/*
 * Routes what cache entries and atlases need to the installed hook if there is one, else to the
 * registry's graphics cache or the platform's assets. The calls share one static set of hooks, so
 * an install affects every caller until another set is installed.
 */
#include "orb/util/loaders/LoaderServices.h"

#include "core/Trace.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/assets/Assets.h"

namespace orb::util::loaders {

LoaderServices::Hooks LoaderServices::_hooks;

LoaderServices::Hooks LoaderServices::install(const Hooks& hooks) {
    Hooks previous = _hooks;
    // The whole set is replaced, not merged: a hook left empty falls back to the default even if
    // the previous set had one.
    _hooks = hooks;
    return previous;
}

void LoaderServices::removeFromCache(const std::string& key) {
    if (_hooks.removeFromCache) return _hooks.removeFromCache(key);
    // With neither a hook nor a cache the request is dropped without a trace line.
    if (OrbG::bitmap) OrbG::bitmap->remove(key);
}

core::Ref<CachedGraphics> LoaderServices::addAssetToCache(const std::string& assetId) {
    if (_hooks.addAssetToCache) return _hooks.addAssetToCache(assetId);
    if (OrbG::bitmap) return OrbG::bitmap->add(assetId);
    core::trace("No graphics cache to hold the picture \"" + assetId + "\"");
    return nullptr;
}

core::Ref<platform::display::BitmapData> LoaderServices::loadPicture(const std::string& assetId) {
    if (_hooks.loadPicture) return _hooks.loadPicture(assetId);
    return platform::assets::Assets::getBitmapData(assetId, false);
}

std::optional<std::string> LoaderServices::loadText(const std::string& assetId) {
    if (_hooks.loadText) return _hooks.loadText(assetId);
    return platform::assets::Assets::getText(assetId);
}

}  // namespace orb::util::loaders
