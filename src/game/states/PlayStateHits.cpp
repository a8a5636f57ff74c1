// The rules of the arena: lances kill, shots wound and kill, pick-ups give
// their effects; kills are counted, light the score marks, earn
// announcements and make the game faster. The handlers run at the end of the
// physics step, in the order the world reports the begun contacts, and each
// sees what those before it did (a knight killed by the first is respawning
// for the second).

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "objects/InGameMessage.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/OrbSound.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/phys/Interactor.h"
#include "states/PlayState.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"
#include "utilities/plugins/Shake.h"

namespace states {

namespace {

constexpr const char* kGamePoint = "GAME POINT";
constexpr const char* kTripleKill = "TRIPLE KILL";
constexpr const char* kDoubleKill = "DOUBLE KILL";
constexpr const char* kSniperShot = "SNIPER SHOT";
constexpr const char* kKillingSpree = "KILLING SPREE";

using utilities::Globals;

// The sprite that owns the collider behind an interactor, as the kind the
// rule needs; null for anything else.
template <class T>
core::Ref<T> ownerOfHitBox(const core::Ref<rigid::phys::Interactor>& interactor) {
    if (!interactor) return nullptr;
    return interactor->get_userData()->get("parent").as<T>();
}

int32_t colourOfKnight(const objects::Player& knight) { return Globals::lazerColors[knight.playerID]; }

// Can be hit: alive and not dying or respawning.
bool hittable(const objects::Player& knight) { return knight.alive && !knight.isRespawning; }

void countPickUp(objects::Player& knight, utilities::PowerUpType kind, bool disguised) {
    knight.pickedUpPowerup[kind] += 1;
    if (disguised) knight.pickedUpPowerup[utilities::PowerUpType::random] += 1;
}

void recordKill(objects::Player& attacker, objects::Player& victim) {
    attacker.killedOther.emplace_back(&victim);
    victim.killedBy.emplace_back(&attacker);
}

}  // namespace

void PlayState::collisionDetectedLanceHorse(rigid::callbacks::InteractionCallback* cb) {
    auto lance = ownerOfHitBox<objects::Lance>(cb->get_int1());
    auto victim = ownerOfHitBox<objects::Player>(cb->get_int2());
    if (!lance || !victim) return;
    core::Ref<objects::Player> attacker = core::ref_cast<objects::Player>(lance->parent.lock());
    if (!attacker) return;
    if (attacker->isRespawning || !lance->alive || attacker == victim || !hittable(*victim) || _gameOver) return;

    attacker->kills += 1;
    victim->Respawn(true, attacker->velocity->x, attacker->velocity->y, colourOfKnight(*attacker),
                    attacker->kills >= Globals::fragLimit);
    victim->deaths += 1;
    utilities::Sound::PlayDeathSound(victim->playerID);
    attacker->lanceKills += 1;
    recordKill(*attacker, *victim);
    updateScore();
    updateMinSpeedAbuse();
    CheckAnnouncements(attacker.get(), nullptr);
    utilities::plugins::Shake::shakeCameraDirectional(attacker->angle);
    utilities::BackgroundGenerator::SetGlowingEdge(attacker->playerID);
}

void PlayState::collisionDetectedLaserHorse(rigid::callbacks::InteractionCallback* cb) {
    auto shot = ownerOfHitBox<objects::Laser>(cb->get_int1());
    auto victim = ownerOfHitBox<objects::Player>(cb->get_int2());
    if (!shot || !victim) return;
    core::Ref<objects::Player> attacker = shot->player.lock();
    if (!attacker) return;
    if (attacker->isRespawning || !shot->alive || !hittable(*victim) || _gameOver) return;

    victim->health -= shot->powerlevel;
    if (victim->health <= 0) {
        attacker->kills += 1;
        attacker->laserKills += 1;
        victim->Respawn(true, shot->velocity->x * 0.5, shot->velocity->y * 0.5, colourOfKnight(*attacker),
                        attacker->kills >= Globals::fragLimit);
        victim->deaths += 1;
        utilities::Sound::PlayDeathSound(victim->playerID);
        recordKill(*attacker, *victim);
        updateScore();
        updateMinSpeedAbuse();
        CheckAnnouncements(attacker.get(), victim.get());
        utilities::BackgroundGenerator::SetGlowingEdge(attacker->playerID);
        if (shot->powerlevel >= 2) utilities::plugins::Shake::shakeCameraDirectional(shot->angle);
    } else {
        if (victim->lance) victim->lance->set_visible(false);
        victim->animation->play(std::string("zorpHit"));
        utilities::Sound::PlayRandomSound(utilities::Sound::MenuBoingSounds);
    }
    // The shot stays alive while it vanishes: other contacts of this step
    // still count (a shot over both boxes of a knight wounds twice).
    shot->destroyAfterAnimation = true;
}

void PlayState::collisionDetectedPowerupHorse(rigid::callbacks::InteractionCallback* cb) {
    auto pickUp = ownerOfHitBox<objects::powerUps::PowerUp>(cb->get_int1());
    auto toucher = ownerOfHitBox<objects::Player>(cb->get_int2());
    if (!pickUp || !pickUp->alive || _gameOver) return;

    // A pick-up that nobody took stays in the arena, and so in the list
    // whose cap makes the oldest fade; one taken or removed leaves it.
    bool gone = false;
    if (pickUp->affectsAllPlayers) {
        // A copy: an activation may change the match's lists, never this one.
        // It is made in the match's spare list, moved out (a hit inside this
        // one would make its own) and given back emptied, its room kept.
        std::vector<core::Ref<objects::Player>> knights = std::move(_spareKnights);
        knights.assign(players.begin(), players.end());
        _mostLent.held(knights.size());
        if (pickUp->isRandom) {
            // Gone without its burst; every live knight draws its own.
            pickUp->Remove();
            gone = true;
            for (const core::Ref<objects::Player>& knight : knights) {
                if (!knight || !hittable(*knight)) continue;
                core::Ref<objects::powerUps::PowerUp> drawn = CreatePowerUps(utilities::PowerUpType::random, true);
                if (!drawn) continue;
                drawn->Activate(knight.get());
                countPickUp(*knight, drawn->type, drawn->isRandom);
            }
        } else {
            for (const core::Ref<objects::Player>& knight : knights) {
                if (!knight || !hittable(*knight)) continue;
                pickUp->Activate(knight.get());
                countPickUp(*knight, pickUp->type, false);
                gone = true;
            }
        }
        knights.clear();
        _spareKnights = std::move(knights);
    } else if (toucher && hittable(*toucher)) {
        pickUp->Activate(toucher.get());
        countPickUp(*toucher, pickUp->type, pickUp->isRandom);
        gone = true;
    }
    if (!gone) return;
    auto listed = std::find(powerups.begin(), powerups.end(), pickUp);
    if (listed != powerups.end()) powerups.erase(listed);
}

void PlayState::updateScore() {
    for (const core::Ref<objects::Player>& knight : players) {
        if (!knight || knight->playerID < 0 || static_cast<size_t>(knight->playerID) >= scorePlayerDashes.size())
            continue;
        const core::Ref<orb::group::OrbGroup>& marks = scorePlayerDashes[static_cast<size_t>(knight->playerID)];
        if (!marks) continue;
        const int32_t lit = std::min(knight->kills, static_cast<int32_t>(marks->members.size()));
        for (int32_t j = 0; j < lit; ++j)
            if (auto* mark = dynamic_cast<orb::OrbSprite*>(marks->members[static_cast<size_t>(j)].get()))
                mark->set_color(static_cast<int32_t>(0xFFFFFFFF));
    }
}

void PlayState::CheckAnnouncements(objects::Player* attacker, objects::Player* victim) {
    if (!attacker) return;
    attacker->subSequentKillCounter += 1;
    const double spree = attacker->subSequentKillCounter;
    auto play = [](const std::string& sound) { orb::OrbG::sound->play(sound); };

    if (attacker->kills == Globals::fragLimit - 1) {
        displayMessage(attacker, kGamePoint);
        play(utilities::Sound::matchPoint);
    } else if (Globals::tripleKillMaxTime > attacker->lastKillCounter + attacker->lastKillCounter2) {
        displayMessage(attacker, kTripleKill);
        if (doubleKillSound && doubleKillSound->get_playing())
            doubleKillSound->cleanup(doubleKillSound->autoDestroy, true, true);
        play(utilities::Sound::tripleKill);
    } else if (Globals::doubleKillMaxTime > attacker->lastKillCounter) {
        displayMessage(attacker, kDoubleKill);
        if (doubleKillSound) doubleKillSound->play();
    } else {
        bool sniper = false;
        if (attacker->lastShotLocation && victim) {
            const orb::util::OrbPoint centre(victim->x + victim->origin->x, victim->y + victim->origin->y);
            const double distance = Globals::getDistance(*attacker->lastShotLocation, centre);
            sniper = std::fabs(distance) > orb::OrbG::width * 0.51;
        }
        if (sniper) {
            displayMessage(attacker, kSniperShot);
            play(utilities::Sound::sniperShot);
        } else if (spree > 0 && std::fmod(spree, 5) == 0) {
            displayMessage(attacker, kKillingSpree);
            play(utilities::Sound::killingSpree);
        }
    }
    attacker->lastKillCounter2 = attacker->lastKillCounter;
    attacker->lastKillCounter = 0;
}

void PlayState::updateMinSpeedAbuse() {
    Globals::gameSpeedMultiplier += Globals::gameSpeedMultiplierIncrement;
    if (Globals::singlePlayerGameStarted && Globals::gameSpeedMultiplier > Globals::singlePlayerMaxSpeedMultiplier)
        Globals::gameSpeedMultiplier = Globals::singlePlayerMaxSpeedMultiplier;
}

std::span<const char* const> PlayState::announcements() {
    static constexpr const char* texts[] = {kGamePoint, kTripleKill, kDoubleKill, kSniperShot, kKillingSpree};
    return texts;
}

void PlayState::displayMessage(objects::Player* player, const std::string& text) {
    if (!inGameMessage) return;
    inGameMessage->DisplayMessage(text, player ? colourOfKnight(*player) : 0, true);
}

}  // namespace states
