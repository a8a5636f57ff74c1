#pragma once
// Stand-in for the sprite with children (see src/game/seams/README.md): what
// the settings rows use of it. Children are placed at their offsets from the
// sprite's position and copy its visibility and alpha when asked; the swing
// about the rotation centre and the children's angles come with the real
// class.

#include <vector>

#include "orb/OrbSprite.h"
#include "orb/util/OrbPoint.h"

namespace utilities::extensionClasses {

class OrbSpriteWithChildren : public orb::OrbSprite {
public:
    explicit OrbSpriteWithChildren(double x = 0, double y = 0, const Graphic& simpleGraphic = nullptr,
                                   bool autoVisibility_ = false, bool ignoreRotations_ = false, bool autoAlpha_ = false)
        : orb::OrbSprite(x, y, simpleGraphic),
          autoVisibility(autoVisibility_),
          ignoreRotations(ignoreRotations_),
          autoAlpha(autoAlpha_) {}

    std::vector<core::Ref<orb::OrbSprite>> _children;
    std::vector<core::Ref<orb::util::OrbPoint>> _childrenOffset;
    bool autoVisibility = false;
    bool ignoreRotations = false;
    bool disableUpdate = false;
    bool autoAlpha = false;

    virtual void add(const core::Ref<orb::OrbSprite>& child, double x, double y) {
        _children.push_back(child);
        _childrenOffset.push_back(core::make<orb::util::OrbPoint>(x, y));
    }
    void update() override {
        orb::OrbSprite::update();
        if (disableUpdate) return;
        updateChildrenPosition();
        if (autoVisibility) updateVisibility();
        if (autoAlpha) updateAlpha();
    }
    virtual void updateChildrenPosition() {
        for (size_t i = 0, n = _children.size(); i < n; ++i) {
            _children[i]->set_x(x + _childrenOffset[i]->x);
            _children[i]->set_y(y + _childrenOffset[i]->y);
        }
    }
    virtual void updateVisibility() {
        for (size_t i = 0, n = _children.size(); i < n; ++i)
            if (_children[i]->visible != visible) _children[i]->set_visible(visible);
    }
    virtual void updateAlpha() {
        for (size_t i = 0, n = _children.size(); i < n; ++i) _children[i]->set_alpha(alpha);
    }
};

}  // namespace utilities::extensionClasses
