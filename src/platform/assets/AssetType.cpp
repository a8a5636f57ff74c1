/*
 * Translates between asset types and their manifest names by scanning one small table, and decides
 * which registered type may answer which request.
 */
#include "platform/assets/AssetType.h"

#include <array>
#include <utility>

namespace platform::assets {

namespace {

constexpr std::array<std::pair<AssetType, const char*>, 8> kNames{{
    {AssetType::BINARY, "BINARY"},
    {AssetType::FONT, "FONT"},
    {AssetType::IMAGE, "IMAGE"},
    {AssetType::MOVIE_CLIP, "MOVIE_CLIP"},
    {AssetType::MUSIC, "MUSIC"},
    {AssetType::SOUND, "SOUND"},
    {AssetType::TEMPLATE, "TEMPLATE"},
    {AssetType::TEXT, "TEXT"},
}};

}  // namespace

const char* assetTypeName(AssetType type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    // Reached only by a value outside the enumeration, since the table covers all eight types.
    return "BINARY";
}

std::optional<AssetType> assetTypeFromName(std::string_view name) {
    for (const auto& [t, n] : kNames)
        if (name == n) return t;
    return std::nullopt;
}

bool assetTypeServes(AssetType registered, std::optional<AssetType> requested) {
    if (!requested || *requested == registered || *requested == AssetType::BINARY) return true;
    // Sound and music stand in for each other, so MUSIC serves a SOUND request; TEXT asked for as
    // IMAGE gives false.
    const auto audio = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    return audio(registered) && audio(*requested);
}

}  // namespace platform::assets
