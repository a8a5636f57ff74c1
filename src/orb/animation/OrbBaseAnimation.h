#pragma once
// What every animation of a sprite's controller has: the controller it shows
// its frames through, its name, and the sprite frame index it shows now.
//
// The controller owns its animations; `parent` is a back pointer, cleared by
// destroy.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"

namespace orb::animation {

class OrbAnimationController;

class OrbBaseAnimation : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbBaseAnimation)
public:
    OrbBaseAnimation(OrbAnimationController* parent, std::string name);

    OrbAnimationController* parent = nullptr;
    std::string name;
    // Written through set_curIndex.
    int32_t curIndex = 0;

    // Shows the index through the parent only while this is the parent's
    // current animation: an animation that is not current never changes the
    // sprite.
    virtual int32_t set_curIndex(int32_t value);
    void destroy() override;
    virtual void update() {}
    // A copy for another controller, in its start state; null for a kind
    // that cannot be copied.
    virtual core::Ref<OrbBaseAnimation> clone(OrbAnimationController* newParent);
};

}  // namespace orb::animation
