#pragma once
// Stand-in for a texture region (see src/seams/README.md): the graphics
// cache reads only the entry of the region's atlas.

#include "orb/util/loaders/CachedGraphics.h"

namespace orb::util::loaders {

class TextureRegion : public core::Object {
public:
    explicit TextureRegion(core::Ref<CachedGraphics> data) : data(std::move(data)) {}

    core::Ref<CachedGraphics> data;
};

}  // namespace orb::util::loaders
