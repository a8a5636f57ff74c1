#include "orb/util/loaders/LoaderServices.h"

#include "core/Trace.h"
#include "orb/util/loaders/CachedGraphics.h"

namespace orb::util::loaders {

LoaderServices::Hooks LoaderServices::_hooks;

LoaderServices::Hooks LoaderServices::install(const Hooks& hooks) {
    Hooks previous = _hooks;
    _hooks = hooks;
    return previous;
}

void LoaderServices::removeFromCache(const std::string& key) {
    if (_hooks.removeFromCache) _hooks.removeFromCache(key);
}

core::Ref<CachedGraphics> LoaderServices::addAssetToCache(const std::string& assetId) {
    if (_hooks.addAssetToCache) return _hooks.addAssetToCache(assetId);
    core::trace("No graphics cache to hold the picture \"" + assetId + "\"");
    return nullptr;
}

core::Ref<platform::display::BitmapData> LoaderServices::loadPicture(const std::string& assetId) {
    if (_hooks.loadPicture) return _hooks.loadPicture(assetId);
    core::trace("No asset library to read the picture \"" + assetId + "\" from");
    return nullptr;
}

std::optional<std::string> LoaderServices::loadText(const std::string& assetId) {
    if (_hooks.loadText) return _hooks.loadText(assetId);
    core::trace("No asset library to read the text \"" + assetId + "\" from");
    return std::nullopt;
}

}  // namespace orb::util::loaders
