#pragma once
// A library over files named one by one: each id maps to a path and a type.
// Tools and tests use it; the program installs its own library, which reads
// its manifest.

#include <map>
#include <string>

#include "platform/assets/AssetLibrary.h"

namespace platform::assets {

class FileAssetLibrary : public AssetLibrary {
    CORE_CLASS(FileAssetLibrary)
public:
    // Adds or replaces an id.
    void add(const std::string& id, const std::string& path, AssetType type);
    // Tells the asset system that the files changed ("change").
    void reportChange();

    bool exists(const std::string& id, std::optional<AssetType> type) const override;
    std::optional<std::vector<uint8_t>> getBytes(const std::string& id) override;
    std::optional<std::string> getPath(const std::string& id) const override;
    std::vector<std::string> list(std::optional<AssetType> type) const override;

private:
    struct Entry {
        std::string path;
        AssetType type;
    };
    std::map<std::string, Entry> _entries;
};

}  // namespace platform::assets
