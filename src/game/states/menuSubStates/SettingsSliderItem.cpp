/*
 * Implements a row whose value is shown as a bar of lit chunks. The keys, setValue and setDefault
 * all end in updateChunks, which redraws the bar from `value`. Chunks are stored from right to
 * left while the bar fills from the left, so the lighting loop runs from the end of the vector.
 * Building the row leaves the value at 0 until its owner sets one.
 */
#include "states/menuSubStates/SettingsSliderItem.h"

#include <algorithm>
#include <utility>

#include "orb/OrbG.h"
#include "orb/animation/OrbAnimationController.h"
#include "utilities/Graphics.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(SettingsSliderItem, "states.menuSubStates.SettingsSliderItem", SettingsItem, [](core::ClassInfo& c) {
    c.field("value", &SettingsSliderItem::value);
    c.field("spacing", &SettingsSliderItem::spacing);
})

SettingsSliderItem::SettingsSliderItem(const std::string& caption, bool isSelectable, int32_t x, int32_t y,
                                       int32_t defaultTo, Execution executeWith_, int32_t chunkCount)
    : SettingsItem(caption, isSelectable, x, y, defaultTo, 1.5) {
    execution = std::move(executeWith_);
    for (int32_t k = 0; k < chunkCount; ++k) {
        auto chunk = core::make<orb::OrbSprite>(0, 0);
        chunk->loadGraphic(utilities::Graphics::settingsSlider, true, CHUNK_WIDTH, CHUNK_HEIGHT);
        chunk->animation->add("enabled", {1}, 0, true);
        chunk->animation->add("disabled", {0}, 0, true);
        chunk->animation->play("disabled");
        chunks.push_back(chunk);
        // Measured from the row's centre: chunk 0 sits 75 + 12 = 87 pixels left of half the screen
        // width and chunk 4 sits 135 left. The step of 12 leaves 2 pixels between chunks 10 wide.
        addChild(chunk, orb::OrbG::width * 0.5 - margins - spacing * (k + 1), 0);
    }
}

SettingsSliderItem::~SettingsSliderItem() = default;

void SettingsSliderItem::updateChunks() {
    for (const auto& chunk : chunks) chunk->animation->play("disabled");
    const auto count = static_cast<int32_t>(chunks.size());
    // With 5 chunks and value 2 this lights entries 4 and 3, the two leftmost. Value 0 lights
    // none, and the test against 0 stops a value above the count from running off the front.
    for (int32_t i = count - 1; i >= count - value && i >= 0; --i)
        chunks[static_cast<size_t>(i)]->animation->play("enabled");
}

void SettingsSliderItem::leftPressed() {
    SettingsItem::leftPressed();
    const int32_t old = value;
    // Wraps from 1 to the full bar, skipping 0; an unset value of 0 also goes to full.
    value = old <= 1 ? static_cast<int32_t>(chunks.size()) : old - 1;
    updateChunks();
}

void SettingsSliderItem::rightPressed() {
    SettingsItem::rightPressed();
    // Wraps from the full bar to 1, so 0 cannot be reached with the keys.
    value = value < static_cast<int32_t>(chunks.size()) ? value + 1 : 1;
    updateChunks();
}

void SettingsSliderItem::setDefault() { setValue(defaultValue); }

// Unlike the keys this accepts 0, which a short saved list produces. The bar is then dark, and the
// functions the settings page gives its sliders ignore a 0.
void SettingsSliderItem::setValue(int32_t v) {
    value = std::clamp(v, 0, static_cast<int32_t>(chunks.size()));
    updateChunks();
}

int32_t SettingsSliderItem::getValue() { return value; }

void SettingsSliderItem::execute() { executeWith(value); }

}  // namespace states::menuSubStates
