#pragma once
// One element of a menu or results page: a picture and the place where it
// rests while the page is shown. The page that makes an item owns it; the
// item owns its sprite, which is also a member of the page's owner (or of the
// results layer), where it is updated, drawn and finally destroyed.

#include "core/ClassInfo.h"
#include "core/Record.h"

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
    // Made with the item for the page's tweens, which only read them: the
    // end values of its slide to rest (the page sets them from baseX and
    // baseY as the slide starts) and the arguments of the jolt it lands
    // with. An entrance then makes no records of its own.
    core::Ref<core::Record> restingPlace;
    core::Ref<core::Array> joltArguments;
};

}  // namespace states::menuSubStates
