#pragma once
// Stand-in for the platform's asset system (see src/seams/README.md): asset
// ids are answered by the default library, which the program provides as a
// factory and which is made on first use; pictures are kept in a cache by id
// while the cache is on.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/assets/AssetLibrary.h"

namespace platform::assets {

// The asset system's pictures by asset id.
struct AssetCache {
    bool enabled = true;
    std::map<std::string, core::Ref<display::BitmapData>> bitmapData;

    void removeBitmapData(const std::string& id) { bitmapData.erase(id); }
    void clear() { bitmapData.clear(); }
};

class Assets {
public:
    using LibraryFactory = std::function<core::Ref<AssetLibrary>()>;

    static inline AssetCache cache;

    // The library that answers ids; the factory runs on the first request.
    static void setDefaultLibraryFactory(LibraryFactory factory) {
        factory_() = std::move(factory);
        library_() = nullptr;
    }
    static AssetLibrary* library() {
        core::Ref<AssetLibrary>& library = library_();
        if (!library && factory_()) {
            library = factory_()();
            if (library) library->eventCallback = [](AssetLibrary&, const std::string& type) {
                // A changed library may answer ids differently: drop what was read.
                if (type == "change") cache.clear();
            };
        }
        return library.get();
    }

    static bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt) {
        AssetLibrary* l = library();
        return l && l->exists(id, type);
    }
    static core::Ref<display::BitmapData> getBitmapData(const std::string& id, bool useCache = true) {
        if (useCache && cache.enabled) {
            auto found = cache.bitmapData.find(id);
            if (found != cache.bitmapData.end()) return found->second;
        }
        AssetLibrary* l = library();
        core::Ref<display::BitmapData> bitmap = l ? l->getBitmapData(id) : nullptr;
        if (bitmap && useCache && cache.enabled) cache.bitmapData[id] = bitmap;
        return bitmap;
    }
    static core::Ref<media::Sound> getSound(const std::string& id) {
        AssetLibrary* l = library();
        return l ? l->getSound(id) : nullptr;
    }
    static core::Ref<media::Sound> getMusic(const std::string& id) {
        AssetLibrary* l = library();
        return l ? l->getMusic(id) : nullptr;
    }
    static std::optional<Bytes> getBytes(const std::string& id) {
        AssetLibrary* l = library();
        return l ? l->getBytes(id) : std::nullopt;
    }
    static std::optional<std::string> getText(const std::string& id) {
        AssetLibrary* l = library();
        return l ? l->getText(id) : std::nullopt;
    }
    static core::Ref<text::Font> getFont(const std::string& id) {
        AssetLibrary* l = library();
        return l ? l->getFont(id) : nullptr;
    }

private:
    static LibraryFactory& factory_() {
        static LibraryFactory factory;
        return factory;
    }
    static core::Ref<AssetLibrary>& library_() {
        static core::Ref<AssetLibrary> library;
        return library;
    }
};

}  // namespace platform::assets
