/*
 * Passes the caption, selectability and position on to SettingsItem, with the fixed last arguments
 * 0 and 2.0.
 */
#include "states/menuSubStates/SettingsTitleItem.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(SettingsTitleItem, "states.menuSubStates.SettingsTitleItem", SettingsItem)

SettingsTitleItem::SettingsTitleItem(const std::string& caption, bool isSelectable, int32_t x, int32_t y)
    : SettingsItem(caption, isSelectable, x, y, 0, 2.0) {}

}  // namespace states::menuSubStates
