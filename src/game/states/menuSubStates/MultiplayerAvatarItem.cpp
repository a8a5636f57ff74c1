/*
 * Shows one player slot as a sprite with a portal, two labels and two heads as children, plus a
 * particle emitter kept on the portal. Three flags say whether the slot is free, human or a
 * computer, and the multiplayer page reads them to decide whether play may start. makeBot,
 * makeHuman and disable change flags and children together, so the picture always matches the
 * flags. Filling a slot also sets off explodeEmitter, whose timer later calls
 * afterExplosionTwinkle if the slot still exists.
 */
#include "states/menuSubStates/MultiplayerAvatarItem.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/effects/particles/OrbEmitter.h"
#include "orb/util/OrbPoint.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Multiplayer.h"
#include "utilities/Graphics.h"
#include "utilities/plugins/Shake.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(MultiplayerAvatarItem, "states.menuSubStates.MultiplayerAvatarItem",
                  utilities::extensionClasses::OrbSpriteWithChildren, [](core::ClassInfo& c) {
                      c.field("background", &MultiplayerAvatarItem::background);
                      c.field("face", &MultiplayerAvatarItem::face);
                      c.field("bot", &MultiplayerAvatarItem::bot);
                      c.field("playerID", &MultiplayerAvatarItem::playerID);
                      c.field("emitter", &MultiplayerAvatarItem::emitter);
                      c.field("playerIndicator", &MultiplayerAvatarItem::playerIndicator);
                      c.field("playerTypeIndicator", &MultiplayerAvatarItem::playerTypeIndicator);
                      c.field("isBot", &MultiplayerAvatarItem::isBot);
                      c.field("isHuman", &MultiplayerAvatarItem::isHuman);
                      c.field("isReady", &MultiplayerAvatarItem::isReady);
                      c.function("makeBot", &MultiplayerAvatarItem::makeBot);
                      c.function("makeHuman", &MultiplayerAvatarItem::makeHuman);
                      c.function("disable", &MultiplayerAvatarItem::disable);
                      c.function("explodeEmitter", &MultiplayerAvatarItem::explodeEmitter);
                      c.function("afterExplosionTwinkle", &MultiplayerAvatarItem::afterExplosionTwinkle);
                  })

namespace {

constexpr int32_t kSlotSize = 100;
// As wide as the 140 pixel spacing of the slots on the page, so neighbouring portals meet edge to
// edge.
constexpr int32_t kPortalWidth = 140;
constexpr int32_t kPortalHeight = 124;
constexpr int32_t kLabelWidth = 17;
constexpr int32_t kLabelHeight = 7;
constexpr int32_t kHeadWidth = 47;
constexpr int32_t kHeadHeight = 53;
// The emitter's corner sits this far up and left of the portal's position.
constexpr double kEmitterInset = 50;
constexpr double kShakeIntensity = 3;
constexpr double kShakeSeconds = 0.15;
constexpr double kTwinkleAfterSeconds = 0.5;

// A child of single-frame looped animations, one per (name, frame), drawn
// centred on its position.
core::Ref<orb::OrbSprite> makeChild(const std::string& picture, int32_t width, int32_t height,
                                    std::initializer_list<std::pair<std::string, int32_t>> animations,
                                    const std::string& playing) {
    auto child = core::make<orb::OrbSprite>();
    child->loadGraphic(picture, true, width, height);
    for (const auto& [name, frame] : animations) child->animation->add(name, std::vector<int32_t>{frame}, 30, true);
    child->animation->play(playing);
    // Half the size as offset puts the picture's centre on its position: a portal of 140 by 124
    // gets (70, 62).
    child->offset->set(child->get_width() * 0.5, child->get_height() * 0.5);
    return child;
}

}  // namespace

// The page may be null; the slot then still builds its children and emitter, but hands none of
// them to a menu state.
MultiplayerAvatarItem::MultiplayerAvatarItem(int32_t id, Multiplayer* page)
    : OrbSpriteWithChildren(0, 0), playerID(id), parentState(page) {
    makeGraphic(kSlotSize, kSlotSize, 0x00FFFFFF);
    // Heads and labels are named from "1", portals from "0": player 0 gets portal "0" and head
    // "1".
    const std::string number = std::to_string(playerID + 1);
    background = makeChild(utilities::Graphics::multiAvatarPortals, kPortalWidth, kPortalHeight,
                           {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}}, std::to_string(playerID));
    playerIndicator = makeChild(utilities::Graphics::multiPlayerIndicators, kLabelWidth, kLabelHeight,
                                {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"CPU", 4}}, number);
    playerIndicator->set_visible(false);
    playerTypeIndicator = makeChild(utilities::Graphics::multiPlayerIndicators, kLabelWidth, kLabelHeight,
                                    {{"pad", 5}, {"computer", 6}}, "pad");
    playerTypeIndicator->set_visible(false);
    face = makeChild(utilities::Graphics::multiKnightHeads, kHeadWidth, kHeadHeight,
                     {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}}, number);
    // Both heads share one place, so their alpha decides which is seen. A new slot is free and
    // shows neither.
    face->set_alpha(0);
    bot = makeChild(utilities::Graphics::multiBotHeads, kHeadWidth, kHeadHeight,
                    {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}}, number);
    bot->set_alpha(0);

    emitter = core::make<orb::effects::particles::OrbEmitter>(0, 0, PARTICLE_COUNT);
    emitter->makeParticles(utilities::Graphics::getParticle(playerID), PARTICLE_COUNT);
    // For the 140 by 124 portal this gives an area of about 98 by 99 pixels. With its corner
    // kEmitterInset up and left, it is roughly centred on the portal's position.
    emitter->set_width(background->get_width() * 0.7);
    emitter->set_height(background->get_height() * 0.8);
    emitter->setRotation(0, 0);
    emitter->setXSpeed(0, 0);
    emitter->setYSpeed(0, 0);
    emitter->setScale(1, 1, 0.1, 0.1);
    placeEmitter();

    // The particles go in before the children, so they are drawn beneath the
    // portal.
    MenuState* menu = parentState ? parentState->parentMenuState : nullptr;
    if (menu) menu->add(emitter);
    const std::pair<core::Ref<orb::OrbSprite>*, std::pair<double, double>> children[] = {
        {&background, {0, -25}},
        {&playerIndicator, {22, 110}},
        {&playerTypeIndicator, {22, 100}},
        {&face, {-5, 45}},
        {&bot, {-5, 45}}};
    // The order of the table is also the order in which the menu state receives the children, so
    // the portal is drawn beneath the labels and heads.
    for (const auto& [child, place] : children) {
        add(*child, place.first, place.second);
        if (menu) menu->add(*child);
    }
}

MultiplayerAvatarItem::~MultiplayerAvatarItem() = default;

// False without a page as well, which covers the time after the page's destructor has cleared
// parentState.
bool MultiplayerAvatarItem::pageActive() const { return parentState && parentState->active; }

void MultiplayerAvatarItem::placeEmitter() {
    emitter->setPosition(background->x - kEmitterInset, background->y - kEmitterInset);
}

void MultiplayerAvatarItem::update() {
    OrbSpriteWithChildren::update();
    // Follows the base update so that the emitter takes the portal's position as that update left
    // it.
    placeEmitter();
    // The portal copies the slot's visibility only while the page is active; otherwise its own
    // visibility stays as it was.
    if (pageActive()) background->set_visible(visible);
}

// Sets every flag and both heads, not just its own, because a slot may change straight from one
// kind to the other without disable in between.
void MultiplayerAvatarItem::makeBot() {
    isBot = true;
    isHuman = false;
    bot->set_alpha(1);
    face->set_alpha(0);
    playerIndicator->animation->play("CPU");
    playerIndicator->set_visible(true);
    playerTypeIndicator->animation->play("computer");
    playerTypeIndicator->set_visible(true);
    isReady = true;
    explodeEmitter();
}

void MultiplayerAvatarItem::makeHuman() {
    isBot = false;
    isHuman = true;
    bot->set_alpha(0);
    face->set_alpha(1);
    // The number has to be chosen again, since makeBot may have left the label on "CPU". Player 2
    // gets "3".
    playerIndicator->animation->play(std::to_string(playerID + 1));
    playerIndicator->set_visible(true);
    playerTypeIndicator->animation->play("pad");
    playerTypeIndicator->set_visible(true);
    isReady = true;
    explodeEmitter();
}

// Leaves a pending twinkle timer running; clearing isReady is what makes that timer do nothing
// when it fires. If the slot is filled again before then, the old timer and the new one both start
// the twinkle.
void MultiplayerAvatarItem::disable() {
    isBot = isHuman = isReady = false;
    bot->set_alpha(0);
    face->set_alpha(0);
    playerIndicator->set_visible(false);
    playerTypeIndicator->set_visible(false);
    emitter->on = false;
}

void MultiplayerAvatarItem::explodeEmitter() {
    // The timer may outlast the slot, so it holds the slot weakly and locks it only for the call.
    core::WeakRef<MultiplayerAvatarItem> slot(this);
    motion::Animator::timer(kTwinkleAfterSeconds)
        ->onComplete(core::make<core::Function>([slot](std::span<const core::Value>) {
            if (core::Ref<MultiplayerAvatarItem> self = slot.lock()) self->afterExplosionTwinkle();
            return core::Value();
        }));
    // The timer is started before this check on purpose of order: a slot filled while the page is
    // inactive skips the jolt and the burst but still gets its twinkle.
    if (!pageActive()) return;
    utilities::plugins::Shake::shake(this, kShakeIntensity, kShakeSeconds);
    emitter->on = true;
    emitter->start(true, 0.2, 0.1, 0, 0.4);
}

// isReady is read when the timer fires, so a slot emptied within the half second stays dark. The
// page's activity is not asked, which lets a line-up restored by the page's load twinkle too.
void MultiplayerAvatarItem::afterExplosionTwinkle() {
    if (emitter && isReady) emitter->start(false, 0.2, 0.05, 0, 0.4);
}

}  // namespace states::menuSubStates
