// A texture atlas description (the JSON-array export) of any text, read
// over a 64 x 64 picture and loaded by a sprite: frames or none, never a
// crash, whatever the rectangles say.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "../FuzzSupport.h"
#include "core/Error.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/util/loaders/TexturePackerData.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"

namespace {

// Serves the atlas picture and the description of the input at hand.
struct AtlasLibrary : platform::assets::AssetLibrary {
    std::string description;
    core::Ref<platform::display::BitmapData> picture = core::make<platform::display::BitmapData>(64, 64, true, 0);
    bool exists(const std::string& id, std::optional<platform::assets::AssetType>) const override {
        return id == "atlas.png" || id == "atlas.json";
    }
    core::Ref<platform::display::BitmapData> getBitmapData(const std::string& id) override {
        return id == "atlas.png" ? picture->clone() : nullptr;
    }
    std::optional<std::string> getText(const std::string& id) override {
        return id == "atlas.json" ? std::optional<std::string>(description) : std::nullopt;
    }
};

AtlasLibrary& library() {
    static AtlasLibrary* library = [] {
        auto made = core::make<AtlasLibrary>();
        platform::assets::Assets::reset();
        platform::assets::Assets::registerLibrary("default", made);
        orb::OrbG::width = 64;
        orb::OrbG::height = 64;
        return made.get();
    }();
    return *library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    library().description.assign(reinterpret_cast<const char*>(data), size);
    try {
        auto atlas = core::make<orb::util::loaders::TexturePackerData>("atlas.json", "atlas.png");
        auto sprite = core::make<orb::OrbSprite>(0, 0);
        sprite->loadGraphicFromTexture(atlas.get());
        sprite->drawFrame(true);
        sprite->destroy();
        atlas->destroy();
    } catch (const core::Error&) {
        // Misuse an atlas can cause is reported as an error, not a crash.
    }
    orb::OrbG::bitmap->clearCache();
    return 0;
}
