/*
 * Builds the rows of the settings page and drives them from controller input. createItems gives
 * the choice and slider rows a function that writes a tunable in Globals, except "SHARED
 * CONTROLLER", which has none; left and right change only the value held in a row, and the tunable
 * changes when that row's execute runs. An active update step takes input in a fixed order: A, U,
 * Down and Up, the scroll, then Left and Right on whatever row is selected by then. A row's index
 * in `items` is also its index in Globals::settingsValues, so save and load rely on the same row
 * order.
 */
#include "states/menuSubStates/Settings.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/SettingsItem.h"
#include "states/menuSubStates/SettingsSliderItem.h"
#include "states/menuSubStates/SettingsStateItem.h"
#include "states/menuSubStates/SettingsTitleItem.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/LenientArray.h"
#include "utilities/Sound.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(Settings, "states.menuSubStates.Settings", MenuSubState, [](core::ClassInfo& c) {
    c.field("back", &Settings::back);
    c.field("reset", &Settings::reset);
    c.field("selection", &Settings::selection);
    c.field("shortDelayBeforeKeyRepeat", &Settings::shortDelayBeforeKeyRepeat);
    c.field("itemSpacing", &Settings::itemSpacing);
    c.field("resetConfirm", &Settings::resetConfirm);
    c.field("sharedSingleItem", &Settings::sharedSingleItem);
    c.function("toggleResetConfirm", &Settings::toggleResetConfirm);
    c.function("createItems", &Settings::createItems);
    c.function("makeSureSelectionIsVisible", &Settings::makeSureSelectionIsVisible);
    c.function("save", &Settings::save);
    c.function("load", &Settings::load);
    c.function("resetToDefaults", &Settings::resetToDefaults);
})

namespace {

using utilities::ButtonTypes;
using utilities::Globals;
using utilities::InputHelper;

constexpr int32_t kSettingsButtonWidth = 220;
constexpr int32_t kSettingsButtonHeight = 40;
constexpr double kScrollFactor = -0.1;

void playSettingsSound(const std::string& id) {
    if (orb::OrbG::sound) orb::OrbG::sound->play(id);
}

// Frame i of the picture becomes a one-frame animation named animations[i], so {"reset",
// "areyousure"} shows frame 0 for "reset" and frame 1 for "areyousure". At least one name is
// required, since the first is played at once.
core::Ref<MenuSubStateItem> settingsButton(const std::string& picture, const std::vector<std::string>& animations,
                                           double x, double y) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->loadGraphic(picture, true, kSettingsButtonWidth, kSettingsButtonHeight);
    for (size_t frame = 0; frame < animations.size(); ++frame)
        sprite->animation->add(animations[frame], {static_cast<int32_t>(frame)}, 0, true);
    sprite->animation->play(animations[0]);
    return core::make<MenuSubStateItem>(sprite, x, y);
}

// A row value by its index in a table of targets; values without an entry
// leave the target alone.
template <class T, size_t N>
void writeFrom(T& target, const std::array<T, N>& byValue, int32_t value, int32_t first = 0) {
    // `first` is the row value that maps to entry 0. Sliders pass 1, so value 3 picks entry 2, and
    // value 0 gives -1 and writes nothing. The sign test has to come before the cast, which would
    // turn -1 into a huge index.
    const int32_t i = value - first;
    if (i >= 0 && static_cast<size_t>(i) < N) target = byValue[static_cast<size_t>(i)];
}

// A drop weight: on (value 0) gives the kind its usual weight, off none.
SettingsItem::Execution dropWeight(int32_t& weight, const int32_t& usual) {
    // Both weights are captured by reference: the usual weight is read when the row executes, not
    // when it is built, and both variables must outlive the row.
    return [&weight, &usual](int32_t value) {
        if (value == 0) weight = usual;
        if (value == 1) weight = 0;
    };
}

// Five entries, one for each chunk of a default slider. The default value 3 picks 1.0, the neutral
// factor.
constexpr std::array<double, 5> kSpeeds{0.2, 0.5, 1.0, 1.5, 2.0};
// The chance sliders default to 2, which picks 0.1.
constexpr std::array<double, 5> kChances{0, 0.1, 0.5, 0.8, 1.0};

}  // namespace

// spriteList has to be assigned before createItems, which appends one entry per row; assigned
// afterwards it would drop the rows. initSprites comes last, when the list holds the buttons and
// the rows. A virtual call made in a constructor does not reach a subclass, so an override of
// createItems is not used here.
Settings::Settings(orb::OrbState* parent) : MenuSubState(parent) {
    back = settingsButton(utilities::Graphics::settingsSave, {"back"}, middle->x - 180, middle->y + 130);
    reset =
        settingsButton(utilities::Graphics::settingsReset, {"reset", "areyousure"}, middle->x + 180, middle->y + 130);
    spriteList = {back, reset};
    createItems();
    initSprites();
}

Settings::~Settings() = default;

void Settings::createItems() {
    items.clear();
    const std::vector<std::string> onOff{"ON  ", "OFF"};
    // Without `coloured` the colour argument is ignored, as for the blank spacer row.
    auto heading = [this](const std::string& caption, int32_t colour, bool coloured) {
        auto row = core::make<SettingsTitleItem>(caption, false);
        if (coloured) row->setColor(colour);
        items.push_back(row);
    };
    // Rows are made at 0, 0 because the MenuSubStateItem wrapped around them further down is given
    // the real position. The row is returned so that the page can keep hold of one it has to read
    // later.
    auto choice = [this](const std::string& caption, std::vector<std::string> options, SettingsItem::Execution run,
                         int32_t defaultValue, int32_t spacing) {
        auto row = core::make<SettingsStateItem>(caption, true, 0, 0, std::move(options), std::move(run), defaultValue,
                                                 spacing);
        items.push_back(row);
        return row;
    };
    auto slider = [this](const std::string& caption, int32_t defaultValue, SettingsItem::Execution run) {
        items.push_back(core::make<SettingsSliderItem>(caption, true, 0, 0, defaultValue, std::move(run)));
    };

    heading("GAME SETTINGS", Globals::lazerColors[0], true);
    // AUTO is option 0 and looks up the limit by the number of active players at the time the row
    // executes, so a player joining after the page was built still counts. The fixed limits start
    // at option 1: value 3 gives entry 2, a limit of 10.
    choice(
        "FRAG LIMIT", {"AUTO", "1 ", "5 ", "10 ", "15 ", "20 ", "50"},
        [](int32_t value) {
            if (value == 0) {
                Globals::fragLimit = Globals::fragLimitDefaults[Globals::getActivePlayerCount() - 1];
                return;
            }
            writeFrom(Globals::fragLimit, std::array<int32_t, 6>{1, 5, 10, 15, 20, 50}, value, 1);
        },
        0, 40);
    // The default, option 1, is MEDIUM and writes 15.
    choice(
        "AI DIFFICULTY", {"EASY   \u2603", "MEDIUM", "HARD"},
        [](int32_t value) {
            writeFrom(Globals::multiplayerAISetting, std::array<int32_t, 3>{5, 15, 35}, value);
        },
        1, 75);
    slider("GAME SPEED", 3, [](int32_t value) { writeFrom(Globals::gameSpeedBase, kSpeeds, value, 1); });
    slider("POWERUP DURATION", 3,
           [](int32_t value) { writeFrom(Globals::powerupDurationModifier, kSpeeds, value, 1); });
    // The table falls as the slider rises, because the tunable is a delay: value 1 writes 1000,
    // the default 3 writes 500 and value 5 writes 50.
    slider("POWERUP AMOUNT", 3, [](int32_t value) {
        writeFrom(Globals::powerupSpawnDelay, std::array<double, 5>{1000, 800, 500, 200, 50}, value, 1);
    });
    slider("CHANCE TO BE RANDOM", 2,
           [](int32_t value) { writeFrom(Globals::powerupChanceToBeRandom, kChances, value, 1); });
    slider("CHANCE TO AFFECT ALL", 2,
           [](int32_t value) { writeFrom(Globals::powerupChanceToAffectAll, kChances, value, 1); });
    // ON stands first, so option 0 means true. The default 1 is therefore OFF, unlike the power-up
    // rows below, whose default 0 is ON.
    choice(
        "LANCE ONLY", {"ON ", "OFF"},
        [](int32_t value) {
            writeFrom(Globals::lanceOnly, std::array<bool, 2>{true, false}, value);
        },
        1, 65);
    heading("", 0, false);
    heading("POWER UPS", Globals::lazerColors[1], true);
    choice("DEATH RAY", onOff, dropWeight(Globals::deathrayDropRate, Globals::deathrayDropRateDefault), 0, 65);
    choice("HASTE", onOff, dropWeight(Globals::hasteDropRate, Globals::hasteDropRateDefault), 0, 65);
    choice("ULTRA CANNON", onOff, dropWeight(Globals::sniperDropRate, Globals::sniperDropRateDefault), 0, 65);
    choice("RAPIDFIRE", onOff, dropWeight(Globals::rapidfireDropRate, Globals::rapidfireDropRateDefault), 0, 65);
    choice("REVERSE", onOff, dropWeight(Globals::reverseDropRate, Globals::reverseDropRateDefault), 0, 65);
    choice("SHOTGUN", onOff, dropWeight(Globals::tripleShotDropRate, Globals::tripleShotDropRateDefault), 0, 65);
    heading("CONTROLLER SETTINGS", Globals::lazerColors[2], true);
    // Read when the page is left, not at a match start.
    sharedSingleItem = choice("SHARED CONTROLLER", onOff, nullptr, 1, 65);

    // Either branch sets only the values in the rows. No row function runs here, so building the
    // page leaves the tunables as they were.
    if (Globals::settingsValues)
        load();
    else
        resetToDefaults();
    // Row i starts i * itemSpacing below the middle, so row 2 starts 70 pixels down. Later
    // scrolling moves the rows together and keeps these gaps.
    for (size_t i = 0; i < items.size(); ++i)
        spriteList.push_back(
            core::make<MenuSubStateItem>(items[i], middle->x, middle->y + static_cast<double>(i) * itemSpacing));
    // Row 0 is a heading, so selectNext steps on to the first selectable row, "FRAG LIMIT". It
    // runs without sound because nobody pressed anything.
    items[0]->select();
    selection = items[0];
    selectNext(false);
}

// Headings and the spacer get an entry too, which keeps entry i matched to row i. Inserting or
// moving a row shifts the meaning of a list saved under the earlier order.
void Settings::save() {
    utilities::LenientArray<int32_t> values;
    for (const auto& row : items) values.push(row->getValue());
    Globals::settingsValues = std::move(values);
}

// A missing entry reads as 0, which means the first option on a choice row and no lit chunk on a
// slider.
void Settings::load() {
    const utilities::LenientArray<int32_t> values =
        Globals::settingsValues ? *Globals::settingsValues : utilities::LenientArray<int32_t>();
    // Rows clamp what does not fit their range.
    for (size_t i = 0; i < items.size(); ++i) items[i]->setValue(values[static_cast<int32_t>(i)]);
}

// Resets the rows alone: settingsValues keeps its old entries until save, and the tunables theirs
// until the rows execute.
void Settings::resetToDefaults() {
    for (const auto& row : items) row->setDefault();
}

// Flag and button picture change together here; setting resetConfirm directly would leave the
// button showing the wrong one.
void Settings::toggleResetConfirm() {
    resetConfirm = !resetConfirm;
    reset->sprite->animation->play(resetConfirm ? "areyousure" : "reset");
}

// Wraps from the last row to the first: from row 18 it passes heading 0 and stops on row 1.
// Headings are never deselected, so they keep their highlighted look. At least one row must be
// selectable or the loop does not end. A selection that is not in the list restarts at row 0.
void Settings::selectNext(bool withSound) {
    // Headings and the spacer are stepped over, each step with its sound.
    do {
        if (withSound) playSettingsSound(utilities::Sound::menuMoveSelection);
        if (selection->selectable) selection->deselect();
        auto found = std::find(items.begin(), items.end(), selection);
        size_t i = found == items.end() ? 0 : static_cast<size_t>(found - items.begin()) + 1;
        if (i >= items.size()) i = 0;
        selection = items[i];
        selection->select();
    } while (!selection->selectable);
}

// Mirror of selectNext: from row 11, "DEATH RAY", it steps over 10 and 9 and stops on row 8,
// "LANCE ONLY". Index 0, or a selection that is not in the list, goes to the last row.
void Settings::selectPrevious(bool withSound) {
    do {
        if (withSound) playSettingsSound(utilities::Sound::menuMoveSelection);
        if (selection->selectable) selection->deselect();
        auto found = std::find(items.begin(), items.end(), selection);
        size_t i = found == items.end() ? 0 : static_cast<size_t>(found - items.begin());
        i = i == 0 ? items.size() - 1 : i - 1;
        selection = items[i];
        selection->select();
    } while (!selection->selectable);
}

void Settings::makeSureSelectionIsVisible() {
    // Each call closes a tenth of the distance between the selected row and the middle: 100 pixels
    // below gives d = -10, the next call -9, so the list glides and slows down. The factor is
    // negative because the rows move against the selection's offset.
    const double d = (selection->y - middle->y) * kScrollFactor;
    for (const auto& row : items) row->set_y(row->y + d);
}

// For a single direction that also reads as held in its press step, the press sets the counter to
// 30 and the second block lowers it to 29, so the first repeat comes 30 steps later. A repeat sets
// 2, lowered to 1 and then 0, so the next one follows after 2 steps. With two directions held,
// both lower the one counter and it runs down faster.
template <class Act>
void Settings::direction(ButtonTypes button, Act act) {
    if (InputHelper::justPressedOnAny(button)) {
        if (resetConfirm) {
            toggleResetConfirm();
        } else {
            act();
            shortDelayBeforeKeyRepeat = REPEAT_DELAY;
        }
    }
    if (InputHelper::pressedOnAny(button)) {
        if (shortDelayBeforeKeyRepeat < 1) {
            act();
            shortDelayBeforeKeyRepeat = REPEAT_INTERVAL;
        }
        --shortDelayBeforeKeyRepeat;
    }
}

void Settings::update() {
    if (active) {
        // A either cancels a pending reset or leaves the page; either way
        // nothing else of this step's input is for the page.
        if (InputHelper::justPressedOnAny(ButtonTypes::A)) {
            if (resetConfirm) {
                toggleResetConfirm();
            } else {
                hideDown();
                // Without a menu state or a multiplayer page there is nowhere to switch to, but
                // this page still hides and the button still shakes.
                if (parentMenuState && parentMenuState->multiplayer) {
                    switchTo(parentMenuState->multiplayer.get(), [](MenuSubState& page) { page.appearFromUp(); });
                    // ON is option 0 of the row, hence the comparison with 0.
                    parentMenuState->multiplayer->updateSharedSingle(sharedSingleItem->getValue() == 0);
                }
                shakeItem(back.get());
            }
            // The early return skips the base update at the end, so it is called here.
            MenuSubState::update();
            return;
        }
        // The first press only arms the reset and the second carries it out. toggleResetConfirm
        // runs after the test in both cases, arming on the first press and disarming on the
        // second.
        if (InputHelper::justPressedOnAny(ButtonTypes::U)) {
            shakeItem(reset.get());
            if (resetConfirm) {
                resetToDefaults();
                playSettingsSound(utilities::Sound::menuMoveSelection);
            } else {
                playSettingsSound(utilities::Sound::menuFM1);
            }
            toggleResetConfirm();
        }
        // Down and Up run before the scroll and before Left and Right, so the scroll follows the
        // new selection and a sideways press in the same step changes the newly selected row.
        direction(ButtonTypes::Down, [this] { selectNext(); });
        direction(ButtonTypes::Up, [this] { selectPrevious(); });
        makeSureSelectionIsVisible();
        direction(ButtonTypes::Left, [this] { selection->leftPressed(); });
        direction(ButtonTypes::Right, [this] { selection->rightPressed(); });
    }
    // Runs for an inactive page as well; only the input handling depends on `active`.
    MenuSubState::update();
}

}  // namespace states::menuSubStates
