#pragma once
// The kinds of asset a library serves, with their names as written in
// manifests ("IMAGE", "SOUND", ...).

#include <optional>
#include <string>
#include <string_view>

namespace platform::assets {

enum class AssetType { BINARY, FONT, IMAGE, MOVIE_CLIP, MUSIC, SOUND, TEMPLATE, TEXT };

const char* assetTypeName(AssetType type);
// The type of a name, or nothing for a name that is none of the eight.
std::optional<AssetType> assetTypeFromName(std::string_view name);

// Whether an asset registered as `registered` can be read as `requested`:
// the same type; sound and music for each other; any asset as bytes; and
// anything when no type is requested.
bool assetTypeServes(AssetType registered, std::optional<AssetType> requested);

}  // namespace platform::assets
