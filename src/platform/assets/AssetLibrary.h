#pragma once
// A source of assets by id: the base of the program's own library (which
// maps ids to files through its manifest) and of the libraries here.
//
// A library answers whether it has an id of a type, and gives each asset
// kind. The base makes every kind from getBytes (pictures through the PNG
// decoder, sounds through the Ogg Vorbis decoder, fonts through the font
// engine, texts as UTF-8), so a library need only say what exists and give
// its bytes; it may replace any getter. Getters of an id the library does not
// have answer null or nothing; the asset system asks exists first and reports
// a missing asset itself.
//
// The base keeps each picture it has decoded (its file's bytes and pixels,
// never handed out) and answers the next request for the same bytes with a
// copy of those pixels, which is what decoding them again would give: a
// caller still owns the bitmap it gets. The bytes are read again each time,
// so a changed file gives its new picture; a picture that cannot be decoded
// is not kept. A "change" event drops every kept picture, and at most
// kMaxDecodedBytes of pixels are kept (pictures past that are decoded each
// time).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "platform/assets/AssetType.h"
#include "platform/display/BitmapData.h"
#include "platform/media/Sound.h"
#include "platform/text/Font.h"

namespace platform::assets {

class AssetLibrary : public core::Object {
    CORE_CLASS(AssetLibrary)
public:
    // How a library reports an event (its assets have changed: "change");
    // the asset system sets it when the library is registered.
    using EventCallback = std::function<void(AssetLibrary& library, const std::string& type)>;
    EventCallback eventCallback;

    // Whether the library has `id` readable as `type` (any type when none is
    // given). The base has nothing.
    virtual bool exists(const std::string& id, std::optional<AssetType> type) const;
    virtual core::Ref<display::BitmapData> getBitmapData(const std::string& id);
    virtual std::optional<std::vector<uint8_t>> getBytes(const std::string& id);
    virtual core::Ref<text::Font> getFont(const std::string& id);
    // A sound to be played as music; the base makes it as getSound does.
    virtual core::Ref<media::Sound> getMusic(const std::string& id);
    virtual std::optional<std::string> getPath(const std::string& id) const;
    virtual core::Ref<media::Sound> getSound(const std::string& id);
    virtual std::optional<std::string> getText(const std::string& id);
    // Every asset is at hand at once (nothing loads in the background).
    virtual bool isLocal(const std::string& id, std::optional<AssetType> type) const;
    // The ids that exist as `type` (all ids when none is given).
    virtual std::vector<std::string> list(std::optional<AssetType> type) const;

    // Loads that hand the asset to `handler` at once.
    virtual void loadBitmapData(const std::string& id,
                                const std::function<void(core::Ref<display::BitmapData>)>& handler);
    virtual void loadBytes(const std::string& id,
                           const std::function<void(std::optional<std::vector<uint8_t>>)>& handler);
    virtual void loadFont(const std::string& id, const std::function<void(core::Ref<text::Font>)>& handler);
    virtual void loadMusic(const std::string& id, const std::function<void(core::Ref<media::Sound>)>& handler);
    virtual void loadSound(const std::string& id, const std::function<void(core::Ref<media::Sound>)>& handler);
    virtual void loadText(const std::string& id, const std::function<void(std::optional<std::string>)>& handler);

    static constexpr size_t kMaxDecodedBytes = size_t{64} << 20;
    // Drops the decoded pictures kept for getBitmapData.
    void forgetDecoded();
    // The bytes of pixels kept for getBitmapData.
    size_t decodedBytes() const noexcept { return _decodedBytes; }

protected:
    // Reports an event through eventCallback, when one is set. The callback
    // may replace itself or drop the last reference to this library.
    void notify(const std::string& type);

private:
    struct Decoded {
        std::vector<uint8_t> file;
        core::Ref<display::BitmapData> pixels;
    };
    std::map<std::string, Decoded> _decoded;
    size_t _decodedBytes = 0;
};

}  // namespace platform::assets
