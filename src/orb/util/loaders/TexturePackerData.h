#pragma once
// The description of a texture atlas (the atlas tool's JSON-array export)
// read together with the atlas picture, which it caches through the graphics
// cache under its asset id. Holds one atlas frame per packed picture.
//
// Owns its atlas frames; the picture belongs to the graphics cache. Once a
// sprite loads the atlas, the picture's cache entry holds the description
// (its `data`) and destroys it with itself.

#include <optional>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/loaders/TextureAtlasFrame.h"
#include "platform/display/BitmapData.h"

namespace orb::util::loaders {

class TexturePackerData : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(TexturePackerData)
public:
    // Reads the atlas at once.
    TexturePackerData(std::optional<std::string> description, std::optional<std::string> assetName);

    std::vector<core::Ref<TextureAtlasFrame>> frames;
    // Asset id of the atlas picture: the key of its cache entry and of its
    // frame set.
    std::optional<std::string> assetName;
    // Asset id of the JSON text.
    std::optional<std::string> description;
    // The atlas picture, owned by the graphics cache.
    core::Ref<platform::display::BitmapData> asset;

    // Reads the picture and the description unless frames were read already.
    // A description that cannot be read or is malformed leaves a trace line
    // and no frames (or the frames of the entries that could be read).
    virtual void parseData();
    // Destroys the atlas frames last to first; the picture stays cached.
    void destroy() override;
};

}  // namespace orb::util::loaders
