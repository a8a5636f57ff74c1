/*
 * Finds the library that has an asset id and loads the asset from it, keeping pictures, sounds and
 * fonts in a shared cache. Loads go through libraryFor, which asks the default library first and
 * the embedded resources second; throughCache wraps that lookup for the cached kinds. What the
 * functions share lives in one State object made on first use. A change event from a registered
 * library comes back through onLibraryEvent, which empties the cache and then tells the listeners.
 */
#include "platform/assets/Assets.h"

#include <map>

#include "core/Trace.h"
#include "platform/assets/EmbeddedAssetLibrary.h"
#include "platform/text/FontRegistry.h"

namespace platform::assets {

namespace {

constexpr const char* kDefaultLibrary = "default";

struct State {
    AssetCache cache;
    std::map<std::string, core::Ref<AssetLibrary>> libraries;
    std::function<core::Ref<AssetLibrary>()> factory;
    core::Ref<EmbeddedAssetLibrary> embedded = core::make<EmbeddedAssetLibrary>();
    core::Ref<events::EventDispatcher> events = core::make<events::EventDispatcher>();
};

// Made on the first call, so static initialisers elsewhere can use the asset system before this
// file's own have run.
State& state() {
    static State s;
    return s;
}

// The returned pointer is borrowed: the map holds the reference, so replacing or removing the
// default library may end it.
AssetLibrary* defaultLibrary() {
    State& s = state();
    auto it = s.libraries.find(kDefaultLibrary);
    if (it == s.libraries.end() && s.factory) {
        // Made once: a factory that gives nothing is not asked again.
        auto factory = std::move(s.factory);
        // A moved-from function is left unspecified, so it is emptied explicitly. It is thus
        // already empty while the factory runs, and a factory that uses the asset system does not
        // start itself again.
        s.factory = nullptr;
        Assets::registerLibrary(kDefaultLibrary, factory());
        it = s.libraries.find(kDefaultLibrary);
    }
    return it == s.libraries.end() ? nullptr : it->second.get();
}

// The library that has `id` as `type`, or null (with the one trace line).
AssetLibrary* libraryFor(const std::string& id, AssetType type) {
    // An id the default library has only under a type that does not serve the request still falls
    // through to the embedded resources.
    if (AssetLibrary* library = defaultLibrary(); library && library->exists(id, type)) return library;
    if (state().embedded->exists(id, type)) return state().embedded.get();
    core::trace(std::string("There is no ") + assetTypeName(type) + " asset with an ID of \"" + id + "\"");
    return nullptr;
}

void onLibraryEvent(AssetLibrary&, const std::string& type) {
    if (type != events::Event::CHANGE) return;
    // Cleared before the dispatch, so a listener that asks for its assets again gets them from the
    // library and not from old entries.
    state().cache.clear();
    events::Event event(events::Event::CHANGE);
    state().events->dispatchEvent(event);
}

std::optional<std::vector<uint8_t>> readSoundAsset(const std::string& id) {
    AssetLibrary* library = libraryFor(id, AssetType::SOUND);
    return library ? library->getBytes(id) : std::nullopt;
}

// Loads an asset, through the cache when it is on and the caller allows it.
template <class T>
core::Ref<T> throughCache(const std::string& id, bool useCache, AssetType type,
                          core::Ref<T> (AssetCache::*cachedOne)(const std::string&) const,
                          void (AssetCache::*keep)(const std::string&, core::Ref<T>),
                          core::Ref<T> (AssetLibrary::*load)(const std::string&)) {
    AssetCache& cache = state().cache;
    // With useCache false the cache is neither read nor filled, so an entry already there stays as
    // it is.
    const bool cached = useCache && cache.get_enabled();
    if (cached)
        if (auto hit = (cache.*cachedOne)(id)) return hit;
    AssetLibrary* library = libraryFor(id, type);
    if (!library) return nullptr;
    auto loaded = (library->*load)(id);
    // A failed load is not kept, so the next request tries the library again.
    if (loaded && cached) (cache.*keep)(id, loaded);
    return loaded;
}

// Sounds asked for by asset id read through here.
const bool kSoundReaderInstalled = (media::Sound::setAssetReader(&readSoundAsset), true);

}  // namespace

AssetCache& Assets::cache() { return state().cache; }

void Assets::registerLibrary(const std::string& name, core::Ref<AssetLibrary> library) {
    State& s = state();
    if (!library) {
        s.libraries.erase(name);
        return;
    }
    // Set before the move below, which leaves library empty.
    library->eventCallback = &onLibraryEvent;
    s.libraries[name] = std::move(library);
}

core::Ref<AssetLibrary> Assets::getLibrary(const std::string& name) {
    // Goes through defaultLibrary so that asking for it by name can also run the factory.
    if (name == kDefaultLibrary) return core::Ref<AssetLibrary>(defaultLibrary());
    const auto& libraries = state().libraries;
    const auto it = libraries.find(name);
    return it == libraries.end() ? nullptr : it->second;
}

void Assets::setDefaultLibraryFactory(std::function<core::Ref<AssetLibrary>()> factory) {
    state().factory = std::move(factory);
}

bool Assets::exists(const std::string& id, std::optional<AssetType> type) {
    AssetLibrary* library = defaultLibrary();
    // Unlike libraryFor, a miss here writes no trace line.
    return (library && library->exists(id, type)) || state().embedded->exists(id, type);
}

core::Ref<display::BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    // A picture that cannot be decoded is reported by the decoder.
    return throughCache(id, useCache, AssetType::IMAGE, &AssetCache::getBitmapData, &AssetCache::setBitmapData,
                        &AssetLibrary::getBitmapData);
}

core::Ref<media::Sound> Assets::getSound(const std::string& id, bool useCache) {
    return throughCache(id, useCache, AssetType::SOUND, &AssetCache::getSound, &AssetCache::setSound,
                        &AssetLibrary::getSound);
}

core::Ref<media::Sound> Assets::getMusic(const std::string& id) {
    AssetLibrary* library = libraryFor(id, AssetType::MUSIC);
    return library ? library->getMusic(id) : nullptr;
}

core::Ref<text::Font> Assets::getFont(const std::string& id, bool useCache) {
    auto font =
        throughCache(id, useCache, AssetType::FONT, &AssetCache::getFont, &AssetCache::setFont, &AssetLibrary::getFont);
    // The font asked for is the one its name stands for from now on.
    text::FontRegistry::registerFont(font);
    return font;
}

std::optional<std::string> Assets::getText(const std::string& id) {
    AssetLibrary* library = libraryFor(id, AssetType::TEXT);
    return library ? library->getText(id) : std::nullopt;
}

std::optional<std::vector<uint8_t>> Assets::getBytes(const std::string& id) {
    AssetLibrary* library = libraryFor(id, AssetType::BINARY);
    return library ? library->getBytes(id) : std::nullopt;
}

// Only the default library is asked, so an id found just among the embedded resources gives
// nothing, though getBytes would read it.
std::optional<std::string> Assets::getPath(const std::string& id) {
    AssetLibrary* library = defaultLibrary();
    return library ? library->getPath(id) : std::nullopt;
}

std::vector<std::string> Assets::list(std::optional<AssetType> type) {
    AssetLibrary* library = defaultLibrary();
    return library ? library->list(type) : std::vector<std::string>();
}

events::ListenerId Assets::addEventListener(const std::string& type, events::Listener listener) {
    return state().events->addEventListener(type, std::move(listener));
}

void Assets::removeEventListener(const std::string& type, events::ListenerId id) {
    state().events->removeEventListener(type, id);
}

void Assets::reset() {
    (void)kSoundReaderInstalled;
    // Assigns into the same static object, so references from state() stay valid while their
    // contents start afresh.
    state() = State();
    // The reader is held by Sound and not by State, so the assignment above does not restore it.
    media::Sound::setAssetReader(&readSoundAsset);
}

}  // namespace platform::assets
