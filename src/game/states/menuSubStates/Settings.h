#pragma once
// The settings page: a scrolling list of 19 rows (headings, choice rows,
// sliders) that shape the next match, with a back button and a reset button
// below. Values live in the rows for the run; a match start copies them into
// utilities::Globals::settingsValues (save) and hands every row's value to
// the tunables (each row's execute). Every later build of the page takes its
// values back from settingsValues.
//
// The menu state builds the page once and owns it; the page owns its rows and
// buttons, whose sprites are members of the menu state.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "states/menuSubStates/MenuSubState.h"
#include "utilities/ButtonTypes.h"

namespace states::menuSubStates {

class MenuSubStateItem;
class SettingsItem;
class SettingsStateItem;

class Settings : public MenuSubState {
    CORE_CLASS(Settings)
public:
    // The number of rows.
    static constexpr int32_t ROW_COUNT = 19;
    // Steps from a direction's press to its first repeat, and between repeats.
    static constexpr int32_t REPEAT_DELAY = 30;
    static constexpr int32_t REPEAT_INTERVAL = 2;

    explicit Settings(orb::OrbState* parent = nullptr);
    ~Settings() override;

    core::Ref<MenuSubStateItem> back;
    core::Ref<MenuSubStateItem> reset;
    std::vector<core::Ref<SettingsItem>> items;
    // Always a selectable row once the page is built.
    core::Ref<SettingsItem> selection;
    // Update steps until a held direction acts again; one counter for all
    // four directions.
    int32_t shortDelayBeforeKeyRepeat = 0;
    int32_t itemSpacing = 35;
    // The reset button waits for its confirming second press.
    bool resetConfirm = false;
    // The "SHARED CONTROLLER" row.
    core::Ref<SettingsStateItem> sharedSingleItem;

    void update() override;
    virtual void toggleResetConfirm();
    virtual void createItems();
    virtual void selectNext(bool playSound = true);
    virtual void selectPrevious(bool playSound = true);
    virtual void makeSureSelectionIsVisible();
    // utilities::Globals::settingsValues = every row's value, in list order.
    virtual void save();
    // Row i takes entry i of settingsValues (0 where the list is short),
    // brought into the row's range.
    virtual void load();
    virtual void resetToDefaults();

private:
    // One direction's press and repeat: `act` at the press (unless the press
    // only cancels a pending reset) and every REPEAT_INTERVAL steps once held
    // for REPEAT_DELAY.
    template <class Act>
    void direction(utilities::ButtonTypes button, Act act);
};

}  // namespace states::menuSubStates
