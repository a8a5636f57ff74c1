#pragma once
// The asset system: pictures, sounds, music, fonts, texts and bytes by asset
// id, from the program's default library and, for ids that library does not
// have, from the resources compiled into the program.
//
// The program installs its default library (registerLibrary("default", ...)),
// or a factory that makes it on first use. An id that no library has gives
// null (or nothing) and one trace line. Pictures, sounds and fonts go
// through the cache (see AssetCache). A library's "change" report empties
// the cache (its ids may now name other files) and is passed on to the
// asset system's own "change" listeners. Fonts read here are registered with
// the font registry under their names, so a text format can name them.
// Main thread only, like everything of the platform.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetCache.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/events/EventDispatcher.h"

namespace platform::assets {

class Assets {
public:
    static AssetCache& cache();

    // Installs a library under a name ("default" for the one the asset
    // system asks); null removes it. The library's event callback is taken
    // over.
    static void registerLibrary(const std::string& name, core::Ref<AssetLibrary> library);
    static core::Ref<AssetLibrary> getLibrary(const std::string& name);
    // Makes the default library when the asset system is first used without one.
    static void setDefaultLibraryFactory(std::function<core::Ref<AssetLibrary>()> factory);

    static bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt);
    static core::Ref<display::BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    static core::Ref<media::Sound> getSound(const std::string& id, bool useCache = true);
    static core::Ref<media::Sound> getMusic(const std::string& id);
    static core::Ref<text::Font> getFont(const std::string& id, bool useCache = true);
    static std::optional<std::string> getText(const std::string& id);
    static std::optional<std::vector<uint8_t>> getBytes(const std::string& id);
    static std::optional<std::string> getPath(const std::string& id);
    // The default library's ids of a type (all when none is given).
    static std::vector<std::string> list(std::optional<AssetType> type = std::nullopt);

    // Listeners of the asset system's events ("change").
    static events::ListenerId addEventListener(const std::string& type, events::Listener listener);
    static void removeEventListener(const std::string& type, events::ListenerId id);

    // Forgets libraries, factory, cache and listeners, and reads sounds by
    // asset id through here again (tests start fresh).
    static void reset();
};

}  // namespace platform::assets
