#include "states/menuSubStates/SettingsItem.h"

#include <utility>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/menuSubStates/MenuLooks.h"
#include "utilities/Sound.h"
#include "utilities/plugins/AlphaFade.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(SettingsItem, "states.menuSubStates.SettingsItem", utilities::extensionClasses::OrbSpriteWithChildren,
                  [](core::ClassInfo& c) {
                      c.field("labelText", &SettingsItem::labelText);
                      c.field("selectable", &SettingsItem::selectable);
                      c.field("label", &SettingsItem::label);
                      c.field("margins", &SettingsItem::margins);
                      c.field("fontSize", &SettingsItem::fontSize);
                      c.field("selectedScale", &SettingsItem::selectedScale);
                      c.field("defaultValue", &SettingsItem::defaultValue);
                  })

namespace {}  // namespace

SettingsItem::SettingsItem(const std::string& caption, bool isSelectable, int32_t x, int32_t y, int32_t defaultTo,
                           double scaleWhenSelected)
    : OrbSpriteWithChildren(x, y, nullptr, true, true, false) {
    makeGraphic(1, 1, 0x00FFFFFF);
    defaultValue = defaultTo;
    labelText = caption;
    selectable = isSelectable;
    selectedScale = scaleWhenSelected;
    label = makeMenuText(orb::OrbG::width - 2 * margins, caption, fontSize);
    // The caption grows to the right from its left end.
    label->origin->set_x(0);
    addChild(label, 0, 0).offset->set_x(label->get_width() * 0.5);
    if (selectable)
        SettingsItem::deselect();
    else
        SettingsItem::select();
}

SettingsItem::~SettingsItem() = default;

orb::OrbSprite& SettingsItem::addChild(const core::Ref<orb::OrbSprite>& child, double x, double y) {
    add(child, x, y);
    if (orb::OrbState* state = orb::OrbG::get_state()) state->add(child);
    layOutText(*child);
    child->offset->set_y(child->get_height() * 0.5);
    return *child;
}

void SettingsItem::select() {
    tweenScale(*label, selectedScale, LOOK_SCALE_SECONDS);
    utilities::plugins::AlphaFade::tween(label.get(), PLAIN_ALPHA, 1, LOOK_FADE_SECONDS);
}

void SettingsItem::deselect() {
    tweenScale(*label, 1, LOOK_SCALE_SECONDS);
    utilities::plugins::AlphaFade::tween(label.get(), 1, PLAIN_ALPHA, LOOK_FADE_SECONDS);
}

void SettingsItem::playSelectSound() {
    if (orb::OrbG::sound) orb::OrbG::sound->play(utilities::Sound::menuSelect);
}

void SettingsItem::leftPressed() { playSelectSound(); }
void SettingsItem::rightPressed() { playSelectSound(); }
void SettingsItem::setColor(int32_t color) { label->set_color(color); }
void SettingsItem::setDefault() {}
void SettingsItem::setValue(int32_t) {}
int32_t SettingsItem::getValue() { return 0; }
void SettingsItem::execute() {}

void SettingsItem::executeWith(int32_t v) {
    if (!execution) return;
    // The function may replace the row's execution while it runs.
    Execution running = execution;
    running(v);
}

}  // namespace states::menuSubStates
