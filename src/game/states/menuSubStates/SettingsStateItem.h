#pragma once
// A choice row of the settings list: option words at the right end of the row,
// exactly one of them chosen (alpha 1, the others 0.5). The value is the chosen
// word's index from the left, while the words are stored from the right: entry
// 0 of `states` is the rightmost word.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "states/menuSubStates/SettingsItem.h"

namespace states::menuSubStates {

class SettingsStateItem : public SettingsItem {
    CORE_CLASS(SettingsStateItem)
public:
    // The options left to right as shown; the row starts on the rightmost
    // until its owner sets its value.
    SettingsStateItem(const std::string& caption, bool selectable, int32_t x, int32_t y,
                      std::vector<std::string> options, Execution execution, int32_t defaultValue,
                      int32_t spacing = 65);
    ~SettingsStateItem() override;

    // Width of an option word's box, pixels.
    static constexpr int32_t OPTION_WIDTH = 85;

    std::vector<core::Ref<orb::text::OrbText>> states;
    int32_t spacing = 65;
    core::Ref<orb::text::OrbText> selection;

    void leftPressed() override;
    void rightPressed() override;
    void setDefault() override;
    // Values outside 0 to the option count - 1 are brought to the nearer end.
    void setValue(int32_t v) override;
    int32_t getValue() override;
    void execute() override;
    virtual void selectCurrent();

private:
    int32_t indexOfSelection() const;
    void chooseValue(int32_t value);
};

}  // namespace states::menuSubStates
