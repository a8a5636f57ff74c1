/*
 * Implements a row that offers a few words and highlights the chosen one. The words are stored
 * from right to left but the value counts from the left, so getValue and chooseValue convert
 * between the two by mirroring the index. The chosen word itself is the only state: its index is
 * looked up when needed, and selectCurrent redraws the alphas after each change.
 */
#include "states/menuSubStates/SettingsStateItem.h"

#include <algorithm>
#include <utility>

#include "orb/OrbG.h"
#include "orb/text/OrbText.h"
#include "states/menuSubStates/MenuText.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(SettingsStateItem, "states.menuSubStates.SettingsStateItem", SettingsItem, [](core::ClassInfo& c) {
    c.field("spacing", &SettingsStateItem::spacing);
    c.field("selection", &SettingsStateItem::selection);
})

namespace {

// Equal to the dimmed caption alpha in SettingsItem.cpp but defined separately, so a change to one
// does not reach the other.
constexpr double kPlainAlpha = 0.5;

}  // namespace

SettingsStateItem::SettingsStateItem(const std::string& caption, bool isSelectable, int32_t x, int32_t y,
                                     std::vector<std::string> options, Execution executeWith_, int32_t defaultTo,
                                     int32_t wordSpacing)
    : SettingsItem(caption, isSelectable, x, y, defaultTo, 1.5) {
    spacing = wordSpacing;
    execution = std::move(executeWith_);
    // Reversed so that k = 0 is the rightmost word and the row grows leftwards from its margin,
    // however many options there are.
    std::reverse(options.begin(), options.end());
    for (size_t k = 0; k < options.size(); ++k) {
        auto word = makeMenuText(OPTION_WIDTH, options[k], fontSize);
        states.push_back(word);
        word->set_alignment("right");
        // Places word k 75 + 85 + k * spacing left of half the screen width. With a spacing of 75
        // that is 160, 235 and 310 for three words. The boxes can overlap, as their 85 pixels
        // exceed the spacing; right alignment keeps the words themselves at even steps.
        addChild(word, orb::OrbG::width * 0.5 - margins - OPTION_WIDTH - static_cast<double>(k) * spacing, 0);
    }
    // A row without options keeps a null selection, which the methods below allow for.
    if (!states.empty()) selection = states[0];
    SettingsStateItem::selectCurrent();
}

SettingsStateItem::~SettingsStateItem() = default;

int32_t SettingsStateItem::indexOfSelection() const {
    const auto found = std::find(states.begin(), states.end(), selection);
    return found == states.end() ? -1 : static_cast<int32_t>(found - states.begin());
}

// Dims every word first, the chosen one included, so brightening has to come second.
void SettingsStateItem::selectCurrent() {
    for (const auto& word : states) word->set_alpha(kPlainAlpha);
    if (selection) selection->set_alpha(1);
}

void SettingsStateItem::leftPressed() {
    SettingsItem::leftPressed();
    if (states.empty()) return;
    int32_t i = indexOfSelection();
    // One word to the left is one index higher. Past the leftmost word it wraps to 0, the
    // rightmost; a selection that is not found, -1, also lands on 0.
    i = i + 1 < static_cast<int32_t>(states.size()) ? i + 1 : 0;
    selection = states[static_cast<size_t>(i)];
    selection->set_alpha(1);
    selectCurrent();
}

void SettingsStateItem::rightPressed() {
    SettingsItem::rightPressed();
    if (states.empty()) return;
    int32_t i = indexOfSelection();
    // Index 0, the rightmost word, is raised to the count, so that the subtraction below wraps to
    // the leftmost word.
    if (i < 1) i = static_cast<int32_t>(states.size());
    selection = states[static_cast<size_t>(i - 1)];
    selectCurrent();
}

void SettingsStateItem::chooseValue(int32_t v) {
    // Has to come before the clamp, whose upper bound would be -1 here, and std::clamp is
    // undefined when that lies below the lower one.
    if (states.empty()) return;
    const auto count = static_cast<int32_t>(states.size());
    v = std::clamp(v, 0, count - 1);
    // With 3 options, value 0 picks entry 2, the leftmost word, and value 2 picks entry 0.
    selection = states[static_cast<size_t>(count - 1 - v)];
    selectCurrent();
}

void SettingsStateItem::setDefault() { chooseValue(defaultValue); }
void SettingsStateItem::setValue(int32_t v) { chooseValue(v); }

// With 3 options, the leftmost word at entry 2 gives 3 - 1 - 2 = 0. An empty row gives 0 - 1 + 1 =
// 0, as its lookup returns -1.
int32_t SettingsStateItem::getValue() { return static_cast<int32_t>(states.size()) - 1 - indexOfSelection(); }

void SettingsStateItem::execute() { executeWith(getValue()); }

}  // namespace states::menuSubStates
