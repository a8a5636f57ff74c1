/*
 * Keeps a table from id to path and type, and reads a file again each time its bytes are asked
 * for. Pictures and the other kinds are made by the base from those bytes.
 */
#include "platform/assets/FileAssetLibrary.h"

#include "platform/system/FileSystem.h"

namespace platform::assets {

CORE_DEFINE_CLASS(FileAssetLibrary, "platform.assets.FileAssetLibrary", AssetLibrary)

void FileAssetLibrary::add(const std::string& id, const std::string& path, AssetType type) {
    _entries[id] = {path, type};
}

// Adding an id reports nothing by itself, so call this after changing entries or files that may
// already be cached.
void FileAssetLibrary::reportChange() { notify("change"); }

bool FileAssetLibrary::exists(const std::string& id, std::optional<AssetType> type) const {
    const auto it = _entries.find(id);
    return it != _entries.end() && assetTypeServes(it->second.type, type);
}

std::optional<std::vector<uint8_t>> FileAssetLibrary::getBytes(const std::string& id) {
    const auto it = _entries.find(id);
    if (it == _entries.end()) return std::nullopt;
    return system::FileSystem::readBytes(it->second.path);
}

std::optional<std::string> FileAssetLibrary::getPath(const std::string& id) const {
    const auto it = _entries.find(id);
    if (it == _entries.end()) return std::nullopt;
    return it->second.path;
}

std::vector<std::string> FileAssetLibrary::list(std::optional<AssetType> type) const {
    std::vector<std::string> ids;
    // Ids come out in the map's ascending order; an entry of type MUSIC is also listed for SOUND.
    for (const auto& [id, entry] : _entries)
        if (assetTypeServes(entry.type, type)) ids.push_back(id);
    return ids;
}

}  // namespace platform::assets
