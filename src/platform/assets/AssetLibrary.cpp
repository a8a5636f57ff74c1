/*
 * Builds typed assets out of raw bytes: pictures, fonts, sounds and text all start from getBytes,
 * which yields nothing here, so they come back empty unless another getBytes supplies the data.
 * Decoded pictures are kept up to a byte limit, and callers receive copies of the kept ones. The
 * load methods wrap the matching get methods, and notify passes events to the one callback.
 */
#include "platform/assets/AssetLibrary.h"

#include "platform/display/PngCodec.h"

namespace platform::assets {

CORE_DEFINE_CLASS(AssetLibrary, "platform.assets.AssetLibrary", core::Object)

bool AssetLibrary::exists(const std::string&, std::optional<AssetType>) const { return false; }

namespace {

// A pixel takes four bytes, so 100 by 50 comes to 20,000. Converting before multiplying keeps the
// product from overflowing int.
size_t pixelBytes(const display::BitmapData& bitmap) {
    return size_t(bitmap.get_width()) * size_t(bitmap.get_height()) * sizeof(uint32_t);
}

}  // namespace

core::Ref<display::BitmapData> AssetLibrary::getBitmapData(const std::string& id) {
    auto bytes = getBytes(id);
    if (!bytes) return nullptr;
    // Copying the pixels is far cheaper than inflating and unfiltering them.
    auto kept = _decoded.find(id);
    if (kept != _decoded.end()) {
        // The file is read and compared on each call, so changed bytes under the same id are
        // noticed. The clone lets a caller alter or dispose its picture without touching the kept
        // pixels.
        if (kept->second.file == *bytes) return kept->second.pixels->clone();
        // The size is read from the kept pixels, so it has to be subtracted before the entry is
        // erased.
        _decodedBytes -= pixelBytes(*kept->second.pixels);
        _decoded.erase(kept);
    }
    auto decoded = display::PngCodec::decode(*bytes);
    if (!decoded) return nullptr;
    const size_t size = pixelBytes(*decoded);
    // The subtraction cannot wrap, because each addition to _decodedBytes has passed this check. A
    // picture that does not fit is handed out itself and not kept; no other entry is evicted for
    // it.
    if (size > kMaxDecodedBytes - _decodedBytes) return decoded;
    _decodedBytes += size;
    // Has to be made before decoded is moved into the map on the next line.
    auto copy = decoded->clone();
    _decoded.emplace(id, Decoded{std::move(*bytes), std::move(decoded)});
    return copy;
}

void AssetLibrary::forgetDecoded() {
    _decoded.clear();
    _decodedBytes = 0;
}

std::optional<std::vector<uint8_t>> AssetLibrary::getBytes(const std::string&) { return std::nullopt; }

core::Ref<text::Font> AssetLibrary::getFont(const std::string& id) {
    const auto bytes = getBytes(id);
    return bytes ? text::Font::fromBytes(*bytes, "\"" + id + "\"") : nullptr;
}

core::Ref<media::Sound> AssetLibrary::getMusic(const std::string& id) { return getSound(id); }

std::optional<std::string> AssetLibrary::getPath(const std::string&) const { return std::nullopt; }

core::Ref<media::Sound> AssetLibrary::getSound(const std::string& id) {
    const auto bytes = getBytes(id);
    return bytes ? media::Sound::fromBytes(*bytes) : nullptr;
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) {
    const auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    // The bytes are copied as they are, with no conversion of encoding or line ends.
    return std::string(bytes->begin(), bytes->end());
}

void AssetLibrary::notify(const std::string& type) {
    // Done before the callback runs, and also when there is none, so a listener that asks for a
    // picture again gets a newly decoded one.
    if (type == "change") forgetDecoded();
    if (!eventCallback) return;
    // The callback may drop the last outside reference to this library, which must survive until
    // the call returns.
    core::Ref<AssetLibrary> keep(this);
    // Calling a copy lets the callback replace or clear eventCallback without destroying the
    // function that is running.
    EventCallback callback = eventCallback;
    callback(*this, type);
}

bool AssetLibrary::isLocal(const std::string&, std::optional<AssetType>) const { return true; }

std::vector<std::string> AssetLibrary::list(std::optional<AssetType>) const { return {}; }

// The handler runs before this returns, and gets null on failure; the other load methods likewise
// call theirs at once.
void AssetLibrary::loadBitmapData(const std::string& id,
                                  const std::function<void(core::Ref<display::BitmapData>)>& handler) {
    handler(getBitmapData(id));
}

void AssetLibrary::loadBytes(const std::string& id,
                             const std::function<void(std::optional<std::vector<uint8_t>>)>& handler) {
    handler(getBytes(id));
}

void AssetLibrary::loadFont(const std::string& id, const std::function<void(core::Ref<text::Font>)>& handler) {
    handler(getFont(id));
}

void AssetLibrary::loadMusic(const std::string& id, const std::function<void(core::Ref<media::Sound>)>& handler) {
    handler(getMusic(id));
}

void AssetLibrary::loadSound(const std::string& id, const std::function<void(core::Ref<media::Sound>)>& handler) {
    handler(getSound(id));
}

void AssetLibrary::loadText(const std::string& id, const std::function<void(std::optional<std::string>)>& handler) {
    handler(getText(id));
}

}  // namespace platform::assets
