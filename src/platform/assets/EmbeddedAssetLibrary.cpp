/*
 * Serves the program's embedded resources as assets, answering by name alone; the kinds not
 * overridden here are made by the base from getBytes.
 */
#include "platform/assets/EmbeddedAssetLibrary.h"

#include "platform/system/EmbeddedResources.h"

namespace platform::assets {

CORE_DEFINE_CLASS(EmbeddedAssetLibrary, "platform.assets.EmbeddedAssetLibrary", AssetLibrary)

bool EmbeddedAssetLibrary::exists(const std::string& id, std::optional<AssetType>) const {
    return system::EmbeddedResources::exists(id);
}

std::optional<std::vector<uint8_t>> EmbeddedAssetLibrary::getBytes(const std::string& id) {
    if (!system::EmbeddedResources::exists(id)) return std::nullopt;
    const auto bytes = system::EmbeddedResources::get(id);
    // The caller gets its own copy, as the resource memory belongs to the program.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

core::Ref<text::Font> EmbeddedAssetLibrary::getFont(const std::string& id) {
    if (!system::EmbeddedResources::exists(id)) return nullptr;
    return text::Font::fromStaticBytes(system::EmbeddedResources::get(id), "\"" + id + "\"");
}

std::vector<std::string> EmbeddedAssetLibrary::list(std::optional<AssetType> type) const {
    // A typed listing is empty even though exists answers true for a resource whatever the type.
    if (type) return {};
    return system::EmbeddedResources::names();
}

}  // namespace platform::assets
