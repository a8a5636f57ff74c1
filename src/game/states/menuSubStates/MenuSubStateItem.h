#pragma once
// One element of a menu or results page: a picture and the place where it
// rests while the page is shown. The page that makes an item owns it; the
// item owns its sprite, which is also a member of the page's owner (or of the
// results layer), where it is updated, drawn and finally destroyed.

#include "core/ClassInfo.h"

namespace orb {
class OrbSprite;
}

namespace states::menuSubStates {

class MenuSubStateItem : public core::Object {
    CORE_CLASS(MenuSubStateItem)
public:
    MenuSubStateItem(core::Ref<orb::OrbSprite> sprite, double baseX, double baseY);
    ~MenuSubStateItem() override;

    core::Ref<orb::OrbSprite> sprite;
    // The resting place; once the page has set its items up, the picture's
    // centre.
    double baseX = 0;
    double baseY = 0;
    // For the owning page's own use (whether a button may be used); the
    // page framework never reads it.
    bool enabled = false;
};

}  // namespace states::menuSubStates
