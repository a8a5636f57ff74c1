/*
 * Gives a settings row its caption, its highlight and the plumbing shared by the row kinds built
 * on it. The constructor creates the caption through addChild, which subclasses also use for their
 * own sprites, and puts the row in its resting look. The value methods here do nothing or return
 * 0, so the page can treat its rows alike; subclasses override them and pass their value to
 * executeWith.
 */
#include "states/menuSubStates/SettingsItem.h"

#include <utility>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "states/menuSubStates/MenuText.h"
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

namespace {

constexpr double kScaleSeconds = 0.2;
constexpr double kFadeSeconds = 0.1;
constexpr double kPlainAlpha = 0.5;

// Animates x and y together so the caption keeps its proportions.
void scaleTo(orb::OrbSprite& sprite, double s) {
    motion::Animator::tween(
        sprite.scale, kScaleSeconds,
        core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", s}, {"y", s}}));
}

}  // namespace

SettingsItem::SettingsItem(const std::string& caption, bool isSelectable, int32_t x, int32_t y, int32_t defaultTo,
                           double scaleWhenSelected)
    : OrbSpriteWithChildren(x, y, nullptr, true, true, false) {
    makeGraphic(1, 1, 0x00FFFFFF);
    defaultValue = defaultTo;
    labelText = caption;
    selectable = isSelectable;
    selectedScale = scaleWhenSelected;
    // Uses the members' initial margins and fontSize: the text box is the screen width less 150
    // pixels.
    label = makeMenuText(orb::OrbG::width - 2 * margins, caption, fontSize);
    // The caption grows to the right from its left end.
    label->origin->set_x(0);
    // addChild lays the text out before the width is read here, and sets only the vertical offset,
    // so the horizontal one is added afterwards.
    addChild(label, 0, 0).offset->set_x(label->get_width() * 0.5);
    // Selectable rows start dimmed, and others start highlighted and stay so, since the page does
    // not deselect them.
    if (selectable)
        SettingsItem::deselect();
    else
        SettingsItem::select();
}

SettingsItem::~SettingsItem() = default;

// The child joins the row's list and, if there is a current state, that state as well. The text
// has to be laid out before its height is read, because half the height becomes the offset: 8 for
// a 16-pixel slider chunk.
orb::OrbSprite& SettingsItem::addChild(const core::Ref<orb::OrbSprite>& child, double x, double y) {
    add(child, x, y);
    if (orb::OrbState* state = orb::OrbG::get_state()) state->add(child);
    layOutText(*child);
    child->offset->set_y(child->get_height() * 0.5);
    return *child;
}

// The fade is given both ends, so it runs from 0.5 to 1 whatever the caption's alpha was before.
void SettingsItem::select() {
    scaleTo(*label, selectedScale);
    utilities::plugins::AlphaFade::tween(label.get(), kPlainAlpha, 1, kFadeSeconds);
}

void SettingsItem::deselect() {
    scaleTo(*label, 1);
    utilities::plugins::AlphaFade::tween(label.get(), 1, kPlainAlpha, kFadeSeconds);
}

void SettingsItem::playSelectSound() {
    if (orb::OrbG::sound) orb::OrbG::sound->play(utilities::Sound::menuSelect);
}

// Only the sound is common to the row kinds; overrides call this first and then change their
// value.
void SettingsItem::leftPressed() { playSelectSound(); }
void SettingsItem::rightPressed() { playSelectSound(); }
void SettingsItem::setColor(int32_t color) { label->set_color(color); }
void SettingsItem::setDefault() {}
void SettingsItem::setValue(int32_t) {}
// Gives a row without a value an entry in the saved list, which keeps later rows at their index.
int32_t SettingsItem::getValue() { return 0; }
void SettingsItem::execute() {}

void SettingsItem::executeWith(int32_t v) {
    // Calling an empty std::function throws, and rows such as "SHARED CONTROLLER" are made without
    // one.
    if (!execution) return;
    // The function may replace the row's execution while it runs.
    Execution running = execution;
    // Running the copy keeps the captured data alive even if `execution` is assigned to during the
    // call.
    running(v);
}

}  // namespace states::menuSubStates
