#pragma once
// One packed picture of a texture atlas as its description lists it. Owned by
// its atlas description; the frames made from it copy what they need.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/OrbPoint.h"
#include "platform/geom/Rectangle.h"

namespace orb::util::loaders {

class TextureAtlasFrame : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(TextureAtlasFrame)
public:
    TextureAtlasFrame() = default;

    // "filename" in the description.
    std::optional<std::string> name;
    // The packed pixels in the atlas picture, as stored (turned for a
    // rotated entry).
    std::optional<platform::geom::Rectangle> frame;
    bool rotated = false;
    bool trimmed = false;
    // Size of the untrimmed upright picture.
    core::Ref<OrbPoint> sourceSize;
    // Where the packed pixels sit inside the untrimmed picture.
    core::Ref<OrbPoint> offset;
    // -90 for a rotated entry, else 0.
    int32_t additionalAngle = 0;

    // The two points are dropped, not given back to their pool.
    void destroy() override;
};

}  // namespace orb::util::loaders
