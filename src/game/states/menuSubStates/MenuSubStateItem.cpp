#include "states/menuSubStates/MenuSubStateItem.h"

#include <string>
#include <utility>

#include "orb/OrbSprite.h"
#include "states/menuSubStates/MenuSubState.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(MenuSubStateItem, "states.menuSubStates.MenuSubStateItem", core::Object, [](core::ClassInfo& c) {
    c.field("sprite", &MenuSubStateItem::sprite);
    c.field("baseX", &MenuSubStateItem::baseX);
    c.field("baseY", &MenuSubStateItem::baseY);
    c.field("enabled", &MenuSubStateItem::enabled);
})

MenuSubStateItem::MenuSubStateItem(core::Ref<orb::OrbSprite> picture, double x, double y)
    : sprite(std::move(picture)),
      baseX(x),
      baseY(y),
      restingPlace(core::make<core::Record>(
          std::initializer_list<std::pair<std::string, core::Value>>{{"x", baseX}, {"y", baseY}})),
      joltArguments(core::make<core::Array>(std::initializer_list<core::Value>{
          core::Value(sprite), MenuSubState::SHAKE_INTENSITY, MenuSubState::SHAKE_SECONDS})) {
    // The page's tweens hold the sprite weakly: the block of its weak
    // handles is made with the item, not when the page's entrance starts.
    if (sprite) sprite->readyForWeakHandles();
}

MenuSubStateItem::~MenuSubStateItem() = default;

}  // namespace states::menuSubStates
