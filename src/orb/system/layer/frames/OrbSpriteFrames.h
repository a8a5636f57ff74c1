#pragma once
// An ordered, named list of frames: one sprite sheet cut one way (or one
// atlas), shared by every sprite that loads it so. The frames belong to the
// tile-sheet data; the list only names them.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/system/layer/frames/OrbFrame.h"

namespace orb::system::layer::frames {

class OrbSpriteFrames : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbSpriteFrames)
public:
    explicit OrbSpriteFrames(std::optional<std::string> name);

    std::vector<core::Ref<OrbFrame>> frames;
    std::unordered_map<std::string, core::Ref<OrbFrame>> framesHash;
    // The set's key in its sheet's frame-set map.
    std::optional<std::string> name;

    // Appends; a later frame of the same name takes over the name, while both
    // stay in the list.
    virtual void addFrame(const core::Ref<OrbFrame>& frame);
    // Forgets the frames without destroying them.
    void destroy() override;
};

}  // namespace orb::system::layer::frames
