/*
 * Keeps frames in order for access by index and, beside that, by name.
 */
#include "orb/system/layer/frames/OrbSpriteFrames.h"

#include <utility>

namespace orb::system::layer::frames {

OrbSpriteFrames::OrbSpriteFrames(std::optional<std::string> name) : name(std::move(name)) {}

void OrbSpriteFrames::addFrame(const core::Ref<OrbFrame>& frame) {
    frames.push_back(frame);
    // A null or unnamed frame still takes its place in the list, so indexes stay in step with the
    // calls, but it cannot be found by name.
    if (frame && frame->name) framesHash[*frame->name] = frame;
}

void OrbSpriteFrames::destroy() {
    framesHash.clear();
    frames.clear();
    name.reset();
}

CORE_DEFINE_CLASS(OrbSpriteFrames, "orb.system.layer.frames.OrbSpriteFrames", core::Object,
                  [](core::ClassInfo& c) { c.function("destroy", &OrbSpriteFrames::destroy); })

}  // namespace orb::system::layer::frames
