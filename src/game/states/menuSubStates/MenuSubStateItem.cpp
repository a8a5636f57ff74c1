#include "states/menuSubStates/MenuSubStateItem.h"

#include <utility>

#include "orb/OrbSprite.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(MenuSubStateItem, "states.menuSubStates.MenuSubStateItem", core::Object, [](core::ClassInfo& c) {
    c.field("sprite", &MenuSubStateItem::sprite);
    c.field("baseX", &MenuSubStateItem::baseX);
    c.field("baseY", &MenuSubStateItem::baseY);
    c.field("enabled", &MenuSubStateItem::enabled);
})

MenuSubStateItem::MenuSubStateItem(core::Ref<orb::OrbSprite> picture, double x, double y)
    : sprite(std::move(picture)), baseX(x), baseY(y) {}

MenuSubStateItem::~MenuSubStateItem() = default;

}  // namespace states::menuSubStates
