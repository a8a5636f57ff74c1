#pragma once
// The program's asset library: maps every asset id to a file and an asset
// type through the manifest, a file named "manifest" beside the assets
// folder, and serves pictures, sounds, fonts, texts and bytes from those
// files. The platform's asset system makes it on first use and keeps it for
// the whole run.
//
// The manifest is a list of records with the text fields "id", "path" and
// "type" (one of the asset type names) in the value serialiser's text form.
// Records are read in order; a later record with the same id replaces an
// earlier one. The manifest is outside data: a missing or damaged file (one
// larger than kMaxManifestBytes, or holding more values than the value
// serialiser reads, included), an unknown type, a record without an id or a
// path, and a path that leaves the assets folder each give one trace line;
// the game goes on with what was read. Paths are read relative to the
// manifest's folder. Nothing read from the manifest names a class to create.
//
// Started with "-livereload", the library looks at the manifest's
// modification time every 2000 ms and, when it has moved on, reads the
// manifest again (ids are added or replaced, never removed) and reports
// "change" to the asset system. It does not reload the assets themselves.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/system/Timer.h"

class DefaultAssetLibrary : public platform::assets::AssetLibrary {
    CORE_CLASS(DefaultAssetLibrary)
public:
    using AssetType = platform::assets::AssetType;

    // A larger manifest is refused unread: it lists a few records per asset.
    static constexpr size_t kMaxManifestBytes = size_t{4} << 20;

    // Reads the manifest; `arguments` are the program's command-line
    // arguments, searched for the live-reload switch.
    explicit DefaultAssetLibrary(std::string manifestPath = "manifest",
                                 const std::vector<std::string>& arguments = defaultArguments());
    ~DefaultAssetLibrary() override;

    // Assets built into the program, served by making an instance of the
    // class; nothing registers here in this game.
    std::map<std::string, const core::ClassInfo*> className;
    std::map<std::string, std::string> path;
    std::map<std::string, AssetType> type;
    // Milliseconds; 0 while live reload is off.
    double lastModified = 0;
    core::Ref<platform::system::Timer> timer;

    void loadManifest();

    // SOUND and MUSIC stand in for each other; BINARY and no type accept
    // every known id.
    bool exists(const std::string& id, std::optional<AssetType> requested) const override;
    // Pictures, sounds and fonts are made from the bytes of their files
    // (built-in ids from their classes).
    core::Ref<platform::display::BitmapData> getBitmapData(const std::string& id) override;
    std::optional<std::vector<uint8_t>> getBytes(const std::string& id) override;
    core::Ref<platform::text::Font> getFont(const std::string& id) override;
    core::Ref<platform::media::Sound> getSound(const std::string& id) override;
    std::optional<std::string> getPath(const std::string& id) const override;
    // Every asset is at hand.
    bool isLocal(const std::string& id, std::optional<AssetType> requested) const override;
    std::vector<std::string> list(std::optional<AssetType> requested) const override;

    // Whether a manifest path stays inside the assets folder: relative, with
    // "assets" as its first part and no part that climbs out of it.
    static bool insideAssetsFolder(const std::string& assetPath);

private:
    static const std::vector<std::string>& defaultArguments();
    void checkManifestChange();
    // The file of an id, or none (with one trace line) for an id without a
    // path.
    std::optional<std::string> fileOf(const std::string& id) const;
    // The instance of a built-in id's class as a T: none when the id is not
    // built in, null (with one trace line) when its class makes no T.
    template <class T>
    std::optional<core::Ref<T>> builtIn(const std::string& id, const char* kind) const;

    std::string _manifestPath;
    std::string _baseFolder;
};
