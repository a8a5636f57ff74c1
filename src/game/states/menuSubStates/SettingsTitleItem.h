#pragma once
// A heading of the settings list, or an empty spacer line: highlighted for
// good, never chosen, no value.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "states/menuSubStates/SettingsItem.h"

namespace states::menuSubStates {

class SettingsTitleItem : public SettingsItem {
    CORE_CLASS(SettingsTitleItem)
public:
    SettingsTitleItem(const std::string& caption, bool selectable, int32_t x = 0, int32_t y = 0);
};

}  // namespace states::menuSubStates
