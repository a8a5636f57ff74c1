#pragma once
// Stand-in for the platform's asset-library base (see src/seams/README.md):
// a library answers asset ids with pictures, sounds, fonts, texts and bytes.
// Every lookup answers null (or nothing) here; a program's library replaces
// what it serves.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/text/Font.h"

namespace platform::assets {

enum class AssetType { BINARY, FONT, IMAGE, MOVIE_CLIP, MUSIC, SOUND, TEMPLATE, TEXT };

// The type named exactly as the enumeration's constructor ("IMAGE"), or none.
inline std::optional<AssetType> assetTypeFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, AssetType> kNames[] = {
        {"BINARY", AssetType::BINARY}, {"FONT", AssetType::FONT},         {"IMAGE", AssetType::IMAGE},
        {"MOVIE_CLIP", AssetType::MOVIE_CLIP}, {"MUSIC", AssetType::MUSIC}, {"SOUND", AssetType::SOUND},
        {"TEMPLATE", AssetType::TEMPLATE},   {"TEXT", AssetType::TEXT}};
    for (const auto& [text, type] : kNames)
        if (text == name) return type;
    return std::nullopt;
}

using Bytes = std::vector<uint8_t>;

class AssetLibrary : public core::Object {
public:
    // Set by the asset system when it registers the library: how the library
    // reports a change ("change") of what it serves.
    using EventCallback = std::function<void(AssetLibrary& library, const std::string& type)>;
    EventCallback eventCallback;

    // Whether the id is known as that type (any type when none is given).
    virtual bool exists(const std::string& id, std::optional<AssetType> type) {
        (void)id, (void)type;
        return false;
    }
    virtual core::Ref<display::BitmapData> getBitmapData(const std::string& id) {
        (void)id;
        return nullptr;
    }
    virtual std::optional<Bytes> getBytes(const std::string& id) {
        (void)id;
        return std::nullopt;
    }
    virtual core::Ref<text::Font> getFont(const std::string& id) {
        (void)id;
        return nullptr;
    }
    virtual core::Ref<media::Sound> getMusic(const std::string& id) {
        (void)id;
        return nullptr;
    }
    virtual std::optional<std::string> getPath(const std::string& id) {
        (void)id;
        return std::nullopt;
    }
    virtual core::Ref<media::Sound> getSound(const std::string& id) {
        (void)id;
        return nullptr;
    }
    virtual std::optional<std::string> getText(const std::string& id) {
        (void)id;
        return std::nullopt;
    }
    virtual bool isLocal(const std::string& id, std::optional<AssetType> type) {
        (void)id, (void)type;
        return true;
    }
    virtual std::vector<std::string> list(std::optional<AssetType> type) {
        (void)type;
        return {};
    }

    // Immediate loads: the handler runs at once with the getter's answer.
    virtual void loadBitmapData(const std::string& id, const std::function<void(core::Ref<display::BitmapData>)>& handler) {
        if (handler) handler(getBitmapData(id));
    }
    virtual void loadBytes(const std::string& id, const std::function<void(std::optional<Bytes>)>& handler) {
        if (handler) handler(getBytes(id));
    }
    virtual void loadFont(const std::string& id, const std::function<void(core::Ref<text::Font>)>& handler) {
        if (handler) handler(getFont(id));
    }
    virtual void loadMusic(const std::string& id, const std::function<void(core::Ref<media::Sound>)>& handler) {
        if (handler) handler(getMusic(id));
    }
    virtual void loadSound(const std::string& id, const std::function<void(core::Ref<media::Sound>)>& handler) {
        if (handler) handler(getSound(id));
    }
    virtual void loadText(const std::string& id, const std::function<void(std::optional<std::string>)>& handler) {
        if (handler) handler(getText(id));
    }
};

}  // namespace platform::assets
