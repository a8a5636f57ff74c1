#pragma once
// The resources compiled into the program, served as assets by their
// resource names. Resources carry no type, so each can be read as any kind;
// they are not listed by type, so a listing of sounds never offers the
// default font.

#include "platform/assets/AssetLibrary.h"

namespace platform::assets {

class EmbeddedAssetLibrary : public AssetLibrary {
    CORE_CLASS(EmbeddedAssetLibrary)
public:
    bool exists(const std::string& id, std::optional<AssetType> type) const override;
    std::optional<std::vector<uint8_t>> getBytes(const std::string& id) override;
    // Reads the font from the program's own memory, without a copy.
    core::Ref<text::Font> getFont(const std::string& id) override;
    std::vector<std::string> list(std::optional<AssetType> type) const override;
};

}  // namespace platform::assets
