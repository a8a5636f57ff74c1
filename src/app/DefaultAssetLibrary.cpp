/*
 * Keeps two maps filled from the manifest, id to path and id to type, and answers asset requests
 * from them. The constructor reads the manifest once and, with live reload on, starts a timer that
 * reads it again when its modification time grows. Pictures, fonts and sounds are looked for among
 * the built-in classes first, then left to the base class; raw bytes come straight from the file
 * that the path map names.
 */
#include "app/DefaultAssetLibrary.h"

#include <filesystem>

#include "core/Error.h"
#include "core/Record.h"
#include "core/Trace.h"
#include "platform/format/Unserializer.h"
#include "platform/media/Sound.h"
#include "platform/system/Application.h"
#include "platform/system/FileSystem.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"

using platform::system::FileSystem;

namespace {

constexpr int32_t kLiveReloadIntervalMs = 2000;
// Must match the spelling CommandLine::parse accepts, because the constructor searches the
// argument list itself and does not see LaunchOptions.
constexpr const char* kLiveReloadSwitch = "-livereload";

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

const std::vector<std::string>& DefaultAssetLibrary::defaultArguments() {
    return platform::system::Application::arguments();
}

DefaultAssetLibrary::DefaultAssetLibrary(std::string manifestPath, const std::vector<std::string>& arguments)
    : _manifestPath(std::move(manifestPath)) {
    // Uses the member, as the parameter has been moved from. "game/manifest" gives the base folder
    // "game/", and a bare "manifest" gives an empty one, so a path can be appended directly in
    // both cases.
    const std::filesystem::path folder = std::filesystem::path(_manifestPath).parent_path();
    _baseFolder = folder.empty() ? std::string() : folder.string() + "/";
    loadManifest();

    bool liveReload = false;
    for (const std::string& argument : arguments)
        if (argument == kLiveReloadSwitch) liveReload = true;
    if (!liveReload) return;
    // _baseFolder was derived earlier and keeps the folder as it was given; only the manifest's
    // own path changes here.
    _manifestPath = FileSystem::fullPath(_manifestPath);
    // With no readable time the start value is 0, so the first positive time seen later counts as
    // a change.
    lastModified = FileSystem::modificationTimeMs(_manifestPath).value_or(0);
    // The library owns the timer and the timer owns this callback, so a strong reference would
    // form a cycle and the destructor would never run.
    core::WeakRef<DefaultAssetLibrary> self(this);
    timer = core::make<platform::system::Timer>(kLiveReloadIntervalMs, [self] {
        if (DefaultAssetLibrary* library = self.get()) library->checkManifestChange();
    });
}

DefaultAssetLibrary::~DefaultAssetLibrary() {
    if (timer) timer->stop();
}

// Acts only on a strictly later time: after 5000, a reading of 5000 or 4000 does nothing and 7000
// reloads. A manifest that is missing for a moment is passed over and looked at again on the next
// tick.
void DefaultAssetLibrary::checkManifestChange() {
    const std::optional<double> modified = FileSystem::modificationTimeMs(_manifestPath);
    if (!modified || !(*modified > lastModified)) return;
    // Stored before loading, so a damaged manifest is reported once and not again on every tick.
    lastModified = *modified;
    loadManifest();
    // Sent after the maps are updated, so a listener that asks for an asset at once gets the new
    // entries.
    notify("change");
}

bool DefaultAssetLibrary::insideAssetsFolder(const std::string& assetPath) {
    // Normalising first folds inner steps: "assets/a/../b.png" becomes "assets/b.png" and passes,
    // while "assets/../b.png" becomes "b.png" and fails the first-part test.
    const std::filesystem::path normal = std::filesystem::path(assetPath).lexically_normal();
    if (assetPath.empty() || normal.is_absolute() || normal.has_root_name()) return false;
    auto part = normal.begin();
    if (part == normal.end() || *part != "assets") return false;
    // "assets" alone names the folder, not an asset in it.
    if (++part == normal.end() || part->empty()) return false;
    for (auto p = normal.begin(); p != normal.end(); ++p)
        if (*p == "..") return false;
    return true;
}

// The maps are never cleared, so on a reload an id that has left the manifest keeps its old entry.
// No core::Error from parsing gets out: it becomes a trace line.
void DefaultAssetLibrary::loadManifest() {
    // A missing manifest is told in one line of our own, without the file
    // access's own report.
    std::string problem;
    const std::optional<std::vector<uint8_t>> bytes =
        FileSystem::exists(_manifestPath) ? FileSystem::readBytes(_manifestPath, kMaxManifestBytes, problem)
                                          : std::nullopt;
    if (!bytes) {
        // The problem text stays empty when the file does not exist, because readBytes is not
        // called then.
        core::trace("Warning: Could not load asset manifest (" + (problem.empty() ? "bytes was null" : problem) + ")");
        return;
    }
    // An empty manifest is accepted silently and leaves the maps as they were.
    if (bytes->empty()) return;
    try {
        const core::Value manifest = platform::format::Unserializer::run(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        const core::Ref<core::Array> records = manifest.as<core::Array>();
        if (!records) throw core::Error("the manifest is not a list of asset records");
        for (int32_t i = 0; i < records->length(); ++i) {
            const core::Ref<core::Record> record = records->get(i).as<core::Record>();
            const core::Value idValue = record ? record->get("id") : core::Value();
            // The pointer reaches into idValue, which must therefore stay alive for the whole
            // iteration.
            const std::string* id = idValue.stringPtr();
            if (!id) {
                core::trace("Warning: asset manifest entry " + std::to_string(i) + " has no id; skipped");
                continue;
            }
            // A built-in id wins over a manifest record of the same name, which is dropped without
            // a trace.
            if (className.count(*id)) continue;
            const core::Value assetPath = record->get("path");
            if (!assetPath.isString() || assetPath.stringPtr()->empty()) {
                core::trace("Warning: asset " + quoted(*id) + " has no path in the manifest; skipped");
                continue;
            }
            // Tested before storing, so fileOf and getPath can use the paths stored here without
            // checking them again.
            if (!insideAssetsFolder(*assetPath.stringPtr())) {
                core::trace("Warning: asset " + quoted(*id) + " has the path " + quoted(*assetPath.stringPtr()) +
                            ", which leaves the assets folder; skipped");
                continue;
            }
            path[*id] = *assetPath.stringPtr();
            const core::Value typeName = record->get("type");
            const std::optional<AssetType> assetType =
                typeName.isString() ? platform::assets::assetTypeFromName(*typeName.stringPtr()) : std::nullopt;
            // Unlike the skips above, this ends the reading: the records before it stay, and those
            // after it are not looked at.
            if (!assetType) throw core::Error("no asset type is named " + typeName.toString());
            type[*id] = *assetType;
        }
    } catch (const core::Error& e) {
        core::trace(std::string("Warning: Could not load asset manifest (") + e.what() + ")");
    }
}

bool DefaultAssetLibrary::exists(const std::string& id, std::optional<AssetType> requested) const {
    auto found = type.find(id);
    return found != type.end() && platform::assets::assetTypeServes(found->second, requested);
}

std::optional<std::string> DefaultAssetLibrary::fileOf(const std::string& id) const {
    auto found = path.find(id);
    if (found == path.end()) {
        core::trace("DefaultAssetLibrary: no file is known for the asset " + quoted(id));
        return std::nullopt;
    }
    return _baseFolder + found->second;
}

// The result has three states: no optional means the id is not built in, a null reference means
// its class makes no T, and otherwise it holds the new instance. Callers test only the optional,
// so a built-in id of the wrong kind does not fall back to a file.
template <class T>
std::optional<core::Ref<T>> DefaultAssetLibrary::builtIn(const std::string& id, const char* kind) const {
    auto found = className.find(id);
    if (found == className.end()) return std::nullopt;
    core::Ref<T> made = found->second->canCreate() ? core::ref_cast<T>(found->second->create()) : nullptr;
    if (!made) core::trace("DefaultAssetLibrary: the asset " + quoted(id) + " is not a " + kind);
    return made;
}

core::Ref<platform::display::BitmapData> DefaultAssetLibrary::getBitmapData(const std::string& id) {
    if (auto made = builtIn<platform::display::BitmapData>(id, "picture")) return *made;
    return AssetLibrary::getBitmapData(id);
}

// None means either that the id has no path or that the read gave nothing.
std::optional<std::vector<uint8_t>> DefaultAssetLibrary::getBytes(const std::string& id) {
    const std::optional<std::string> file = fileOf(id);
    if (!file) return std::nullopt;
    return FileSystem::readBytes(*file);
}

core::Ref<platform::text::Font> DefaultAssetLibrary::getFont(const std::string& id) {
    if (auto made = builtIn<platform::text::Font>(id, "font")) {
        platform::text::FontRegistry::registerFont(*made);
        return *made;
    }
    return AssetLibrary::getFont(id);
}

// Sounds are decoded whole either way, so music opens like any sound.
core::Ref<platform::media::Sound> DefaultAssetLibrary::getSound(const std::string& id) {
    if (auto made = builtIn<platform::media::Sound>(id, "sound")) return *made;
    return AssetLibrary::getSound(id);
}

// Answers the path as the manifest has it, without the base folder that fileOf adds, and stays
// silent on an unknown id.
std::optional<std::string> DefaultAssetLibrary::getPath(const std::string& id) const {
    auto found = path.find(id);
    if (found == path.end()) return std::nullopt;
    return found->second;
}

bool DefaultAssetLibrary::isLocal(const std::string&, std::optional<AssetType>) const { return true; }

// The ids come out in ascending order, as the map keeps its keys sorted.
std::vector<std::string> DefaultAssetLibrary::list(std::optional<AssetType> requested) const {
    std::vector<std::string> ids;
    for (const auto& [id, registered] : type)
        if (platform::assets::assetTypeServes(registered, requested)) ids.push_back(id);
    return ids;
}

CORE_DEFINE_CLASS(DefaultAssetLibrary, "DefaultAssetLibrary", platform::assets::AssetLibrary)
