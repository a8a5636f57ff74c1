/*
 * Turns button presses into a line-up of people and computers, and passes that line-up to the
 * match through utilities::Globals. The flags of the line-up live in the slot sprites, which the
 * page reaches through slot(); the page itself keeps only the controller mode and whether play may
 * start. While the page is active, a step first answers the buttons that may leave it, then fills
 * slots, then works out the play button from the slots' flags. Start hides the page and leaves
 * startGame to a timer, which needs the slots unchanged until it fires. The constructor ends with
 * load, which reads the same globals back.
 */
#include "states/menuSubStates/Multiplayer.h"

#include <string>

#include "core/Record.h"
#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "states/LoadingState.h"
#include "states/MenuState.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuLooks.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/MultiplayerAvatarItem.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/SettingsItem.h"
#include "utilities/ButtonTypes.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/Sound.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(Multiplayer, "states.menuSubStates.Multiplayer", MenuSubState, [](core::ClassInfo& c) {
    c.field("addBot", &Multiplayer::addBot);
    c.field("join", &Multiplayer::join);
    c.field("play", &Multiplayer::play);
    c.field("settings", &Multiplayer::settings);
    c.field("back", &Multiplayer::back);
    c.field("controllerShared", &Multiplayer::controllerShared);
    c.field("enablePlaying", &Multiplayer::enablePlaying);
    c.function("updateSharedSingle", &Multiplayer::updateSharedSingle);
    c.function("updateBots", &Multiplayer::updateBots);
    c.function("updateHumans", &Multiplayer::updateHumans);
    c.function("updateEnablePlay", &Multiplayer::updateEnablePlay);
    c.function("disableAll", &Multiplayer::disableAll);
    c.function("startGame", &Multiplayer::startGame);
    c.function("save", &Multiplayer::save);
    c.function("load", &Multiplayer::load);
})

namespace {

using utilities::ButtonTypes;
using utilities::InputHelper;
using utilities::plugins::AlphaFade;
using utilities::plugins::Shake;

constexpr int32_t kButtonWidth = 220;
constexpr int32_t kButtonHeight = 40;
// Offsets from the screen's centre, 140 pixels apart and symmetric about it. If SLOT_COUNT grew
// without new entries here, the missing ones would be 0 and the extra slots would sit on the
// centre.
constexpr double kSlotX[Multiplayer::SLOT_COUNT] = {-210, -70, 70, 210};
constexpr double kSlotY = -76;
constexpr double kPlayScale = 1.2;
constexpr double kPlayShakeIntensity = 1.5;
constexpr double kPlayDimAlpha = 0.3;
constexpr double kPlayReturnSeconds = 0.5;

core::Ref<orb::OrbSprite> picture(const std::string& graphic) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->loadGraphic(graphic);
    return sprite;
}

// A 220 x 40 strip of pictures, one frame per named animation.
core::Ref<orb::OrbSprite> strip(const std::string& graphic,
                                std::initializer_list<std::pair<std::string, int32_t>> animations,
                                const std::string& playing) {
    auto sprite = core::make<orb::OrbSprite>();
    sprite->loadGraphic(graphic, true, kButtonWidth, kButtonHeight);
    for (const auto& [name, frame] : animations) sprite->animation->add(name, std::vector<int32_t>{frame}, 30, true);
    sprite->animation->play(playing);
    return sprite;
}

void playBoing() { utilities::Sound::PlayRandomSound(utilities::Sound::MenuBoingSounds); }

void shakeButton(const MenuSubStateItem& item) {
    Shake::shake(item.sprite.get(), MenuSubState::SHAKE_INTENSITY, MenuSubState::SHAKE_SECONDS);
}

}  // namespace

Multiplayer::Multiplayer(orb::OrbState* parent) : MenuSubState(parent) {
    join = core::make<MenuSubStateItem>(strip(utilities::Graphics::multiJoin, {{"single", 0}, {"shared", 1}}, "single"),
                                        middle->x + 180, middle->y + 90);
    addBot = core::make<MenuSubStateItem>(picture(utilities::Graphics::multiAddBot), middle->x + 180, middle->y + 50);
    play = core::make<MenuSubStateItem>(picture(utilities::Graphics::multiPlay), middle->x + 180, middle->y + 130);
    // Puts the origin near the right end, with 0.9 of the width to its left and 0.1 to its right,
    // so growing to kPlayScale extends the button mostly to the left.
    play->sprite->origin->x = 0.9 * play->sprite->get_width();
    settings =
        core::make<MenuSubStateItem>(picture(utilities::Graphics::multiSettings), middle->x + 180, middle->y + 10);
    back = core::make<MenuSubStateItem>(strip(utilities::Graphics::menuBack, {{"back", 0}}, "back"), middle->x - 180,
                                        middle->y + 130);
    spriteList = {join, addBot, play, settings, back};
    // A slot's constructor reads parentMenuState from this half-built page. That works because the
    // base constructor has already run.
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        players[static_cast<size_t>(i)] = core::make<MenuSubStateItem>(core::make<MultiplayerAvatarItem>(i, this),
                                                                       middle->x + kSlotX[i], middle->y + kSlotY);
        spriteList.push_back(players[static_cast<size_t>(i)]);
    }
    // Needs the complete spriteList, slots included, because it sets up and hands over just the
    // items listed there.
    initSprites();
    // Has to follow initSprites, which centres the items on their resting places and would undo
    // this parking place left of the screen.
    for (const core::Ref<MenuSubStateItem>& player : players) player->sprite->set_x(-orb::OrbG::width);
    load();
}

// The slot sprites are also members of the menu state and can outlive the page, so their plain
// back pointers are cleared here. A slot then takes its page for inactive instead of reading a
// destroyed object.
Multiplayer::~Multiplayer() {
    for (const core::Ref<MenuSubStateItem>& player : players)
        if (player) slot(static_cast<int32_t>(&player - players.data())).parentState = nullptr;
}

// The cast is unchecked: it relies on the constructor having put a MultiplayerAvatarItem into
// every entry of players. An id outside 0 to 3 throws from at().
MultiplayerAvatarItem& Multiplayer::slot(int32_t playerID) const {
    return static_cast<MultiplayerAvatarItem&>(*players.at(static_cast<size_t>(playerID))->sprite);
}

// The lowest player id with a fresh press decides alone. If his slot is human, the press only
// frees that slot; otherwise it leaves the page. With just slot 0 human, the keyboard's back key
// first frees slot 0, and a second press goes to the main menu.
void Multiplayer::answerBack() {
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        if (!InputHelper::justPressed(i, ButtonTypes::A)) continue;
        if (!slot(i).isHuman) {
            shakeButton(*back);
            Shake::stop(play->sprite.get());
            hideRight();
            if (parentMenuState)
                switchTo(parentMenuState->main.get(), [](MenuSubState& page) { page.appearFromLeft(); });
            // Leaving by the back button empties the line-up, whereas going to the settings keeps
            // it.
            disableAll();
        } else {
            slot(i).disable();
            if (orb::OrbG::sound) orb::OrbG::sound->play(utilities::Sound::menuFM1);
        }
        return;
    }
}

// Start always jolts the play button, but goes on only if enablePlaying was set by
// updateEnablePlay.
void Multiplayer::answerStart() {
    if (!InputHelper::justPressedOnAny(ButtonTypes::StartButton)) return;
    shakeButton(*play);
    if (!enablePlaying) return;
    Shake::stop(play->sprite.get());
    // The game starts only after the page has had SWITCH_SECONDS to slide away. The page is
    // inactive meanwhile, so its update no longer changes the slots that startGame will read.
    switchTo(this, [](MenuSubState& page) { static_cast<Multiplayer&>(page).startGame(); });
    hideLeft();
}

void Multiplayer::answerSettings() {
    if (!InputHelper::justPressedOnAny(ButtonTypes::Y)) return;
    Shake::stop(play->sprite.get());
    hideUp();
    shakeButton(*settings);
    if (parentMenuState)
        switchTo(parentMenuState->settings.get(), [](MenuSubState& page) { page.appearFromDownWithoutDelay(); });
}

void Multiplayer::update() {
    // Each answer that leaves the page hides it, which ends its activity:
    // one step never leaves twice.
    if (active) answerBack();
    if (active) answerStart();
    if (active) answerSettings();
    // Computers are placed before people: if U and a player's Shoot arrive in one step and the
    // computer lands in that player's slot, updateHumans turns the slot human straight after.
    if (active && InputHelper::justPressedOnAny(ButtonTypes::U)) updateBots();
    if (active) {
        updateHumans();
        updateEnablePlay();
    }
    // Runs for an inactive page too, since the owner updates the page whether or not it is shown.
    MenuSubState::update();
}

// A real change of mode starts the input helper afresh and empties the slots, so everybody has to
// join again. Passing the current mode returns early and leaves the line-up alone.
void Multiplayer::updateSharedSingle(bool shared) {
    if (shared == controllerShared) return;
    controllerShared = shared;
    join->sprite->animation->play(shared ? "shared" : "single");
    InputHelper::Init(shared);
    disableAll();
}

void Multiplayer::updateBots() {
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        MultiplayerAvatarItem& free = slot(i);
        // The first slot with neither flag is taken and the method returns, so one press adds one
        // computer. With slot 0 human and slot 1 a computer, the next press fills slot 2.
        if (free.isBot || free.isHuman) continue;
        playBoing();
        free.makeBot();
        return;
    }
    // Reached only when no slot is free. Human slots keep their place; only computers are removed.
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        if (slot(i).isBot) slot(i).disable();
        playBoing();
    }
}

void Multiplayer::updateHumans() {
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        if (!InputHelper::justPressed(i, ButtonTypes::Shoot)) continue;
        // Only isHuman is tested, so a player's Shoot also takes over his slot from a computer.
        // Once he has joined, further presses just repeat the particle burst.
        if (!slot(i).isHuman)
            slot(i).makeHuman();
        else
            slot(i).explodeEmitter();
        playBoing();
    }
}

void Multiplayer::updateEnablePlay() {
    if (!active) return;
    int32_t count = 0;
    int32_t ready = 0;
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        if (!slot(i).isHuman && !slot(i).isBot) continue;
        ++count;
        // isReady is a bool and adds 0 or 1, so ready counts the filled slots that are ready.
        ready += slot(i).isReady;
    }
    // Every filled slot must be ready and there must be at least two. One human gives 1 == 1 but
    // fails ready > 1; a human and a computer give 2 == 2 and pass.
    enablePlaying = ready == count && ready > 1;
    orb::OrbSprite* sprite = play->sprite.get();
    // play->enabled remembers which look the button has, so the tweens and the shake start only
    // when the answer changes and not anew on every step.
    if (!play->enabled && enablePlaying) {
        play->enabled = true;
        tweenScale(*sprite, kPlayScale, LOOK_SCALE_SECONDS);
        Shake::shake(sprite, kPlayShakeIntensity, -1);
        AlphaFade::tween(sprite, kPlayDimAlpha, 1, LOOK_FADE_SECONDS);
    } else if (play->enabled && !enablePlaying) {
        tweenScale(*sprite, 1, LOOK_SCALE_SECONDS);
        // The shake moves the sprite about, so its x is brought back to the resting place as the
        // button dims.
        motion::Animator::tween(
            play->sprite, kPlayReturnSeconds,
            core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", play->baseX}}));
        Shake::stop(sprite);
        AlphaFade::tween(sprite, 1, kPlayDimAlpha, LOOK_FADE_SECONDS);
        play->enabled = false;
    }
}

void Multiplayer::disableAll() {
    for (int32_t i = 0; i < SLOT_COUNT; ++i) slot(i).disable();
}

void Multiplayer::startGame() {
    using utilities::Globals;
    // Both flags are written for every slot, free ones included, so nothing of an earlier line-up
    // remains in the globals.
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        Globals::setupPlayerIsAI.set(i, slot(i).isBot);
        Globals::setupPlayerIsHuman.set(i, slot(i).isHuman);
    }
    if (parentMenuState && parentMenuState->settings) parentMenuState->settings->save();
    save();
    Globals::singlePlayerGameStarted = false;
    // Comes last: the loading state starts the match, which needs the line-up and settings to be
    // in the globals by then.
    requestLoadingState();
}

void Multiplayer::requestLoadingState() { orb::OrbG::switchState(core::make<LoadingState>()); }

void Multiplayer::save() {
    // Stored before the check below, so the controller mode is kept even when the page has no menu
    // state.
    utilities::Globals::settingsSharedSingle = controllerShared;
    if (!parentMenuState || !parentMenuState->settings) return;
    // A copy: a row's execution may not change the list, but nothing here
    // should rely on that.
    const std::vector<core::Ref<SettingsItem>> rows = parentMenuState->settings->items;
    for (const core::Ref<SettingsItem>& row : rows) row->execute();
}

void Multiplayer::load() {
    using utilities::Globals;
    // Sets the mode directly instead of calling updateSharedSingle, which would also empty the
    // slots. The join picture needs no change when unshared, as it was built playing "single".
    controllerShared = Globals::settingsSharedSingle;
    if (controllerShared) {
        join->sprite->animation->play("shared");
        InputHelper::Init(true);
    }
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        // If both flags are set for a slot, human wins. The page is still inactive here, so a
        // restored slot gets its look and its later twinkle, but no jolt or burst.
        if (Globals::setupPlayerIsHuman.get(i))
            slot(i).makeHuman();
        else if (Globals::setupPlayerIsAI.get(i))
            slot(i).makeBot();
    }
}

}  // namespace states::menuSubStates
