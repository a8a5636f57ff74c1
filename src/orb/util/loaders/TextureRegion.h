#pragma once
// A rectangular area of a cached picture, optionally cut into a grid: the
// cache and the sprites accept it as a graphic. It refers to its entry
// without counting itself as a holder, and owns its Region.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/system/layer/Region.h"
#include "orb/util/loaders/CachedGraphics.h"

namespace orb::util::loaders {

class TextureRegion : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(TextureRegion)
public:
    // A width or height of 0 or less means the whole picture's.
    explicit TextureRegion(core::Ref<CachedGraphics> data, int32_t startX = 0, int32_t startY = 0,
                           int32_t tileWidth = 0, int32_t tileHeight = 0, int32_t spacingX = 0, int32_t spacingY = 0,
                           int32_t width = 0, int32_t height = 0);

    core::Ref<CachedGraphics> data;
    core::Ref<system::layer::Region> region;

    // The same entry with a region of its own.
    virtual core::Ref<TextureRegion> clone() const;
    // Lets go of both, destroying neither.
    void destroy() override;
};

}  // namespace orb::util::loaders
