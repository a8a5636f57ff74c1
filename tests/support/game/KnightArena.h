#pragma once
// The smallest arena that real knights can live in: the physics world (a
// created physics state), the match's draw layers of Globals made afresh and
// added to the state in the match's layer order (owners before the
// collision layer, so every hit box follows its owner's move of the same
// update), the pictures of the knights, shots and pick-ups, and the spawn
// points. Knights made with `knight` or `computer` join the player layer,
// pick-ups made with `powerUp` the power-up layer. On the way out the layers
// are dropped and the world is gone.
//
// `addHitRules` plays the match's part in a fight: the listeners of the
// three touches (lance, shot and pick-up on a knight), with the match's
// rules reduced to what the arena itself shows (kills, deaths, health, the
// taken pick-ups; no score, sounds or announcements), counting every BEGIN
// by weapon.
//
// The pictures are plain sheets of the real frame sizes and counts, unless
// a source folder is given, when they are read from its assets (for a look
// at the real thing). Header-only: it needs the engine and the game, which
// only the game's test and benchmark programs link.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>

#include "core/Record.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "objects/Terrain.h"
#include "objects/powerUps/DeathRay.h"
#include "objects/powerUps/Haste.h"
#include "objects/powerUps/Heart.h"
#include "objects/powerUps/HoldPosition.h"
#include "objects/powerUps/PowerUp.h"
#include "objects/powerUps/RapidFire.h"
#include "objects/powerUps/Reverse.h"
#include "objects/powerUps/TripleShot.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/PngCodec.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/phys/Interactor.h"
#include "rigid/space/Space.h"
#include "support/game/ArenaWorld.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/PowerUpType.h"

namespace testsupport {

class KnightArena {
public:
    explicit KnightArena(const std::string& sourceFolder = "") {
        using utilities::Globals;
        using utilities::Graphics;
        for (int32_t id = 0; id < 4; ++id) {
            picture(sourceFolder, Graphics::getSprite(id), 22, 47, 18);
            picture(sourceFolder, Graphics::getRespawnSprite(id), 9, 47, 45);
            picture(sourceFolder, Graphics::getHasteSprite(id), 13, 33, 10);
            picture(sourceFolder, Graphics::getLanceSprite(id), 17, 44, 7);
            picture(sourceFolder, Graphics::getDeathraySprite(id), 9, 678, 18);
        }
        picture(sourceFolder, Graphics::laser, 11, 30, 6);
        for (const std::string* id :
             {&Graphics::powerUpDeathray, &Graphics::powerUpHaste, &Graphics::powerUpHoldposition,
              &Graphics::powerUpRapidfire, &Graphics::powerUpReverse, &Graphics::powerUpTripleshot,
              &Graphics::powerUpHeart, &Graphics::powerUpRandom})
            picture(sourceFolder, *id, 2, 17, 17);
        picture(sourceFolder, Graphics::powerUpShine, 15, 17, 17);
        for (core::Ref<orb::group::OrbGroup>* layer :
             {&Globals::bloodLayer, &Globals::bloodParts, &Globals::powerUpLayer, &Globals::powerUpShineLayer,
              &Globals::respawnLayer, &Globals::playerLayer, &Globals::lanceLayer, &Globals::laserLayer,
              &Globals::uiLayer, &Globals::collisionLayer, &Globals::screenBorderLayer, &Globals::scoreScreenLayer,
              &Globals::scoreScreenFrontLayer}) {
            *layer = core::make<orb::group::OrbGroup>();
            world.state->add(*layer);
        }
        objects::Terrain::CreateSpawnPoints();
    }
    ~KnightArena() {
        using utilities::Globals;
        world.state->destroy();
        for (core::Ref<orb::group::OrbGroup>* layer :
             {&Globals::bloodLayer, &Globals::bloodParts, &Globals::powerUpLayer, &Globals::powerUpShineLayer,
              &Globals::respawnLayer, &Globals::playerLayer, &Globals::lanceLayer, &Globals::laserLayer,
              &Globals::uiLayer, &Globals::collisionLayer, &Globals::screenBorderLayer, &Globals::scoreScreenLayer,
              &Globals::scoreScreenFrontLayer})
            *layer = nullptr;
        objects::Terrain::spawnPoints = nullptr;
    }
    KnightArena(const KnightArena&) = delete;
    KnightArena& operator=(const KnightArena&) = delete;

    // A knight of the slot in the player layer.
    core::Ref<objects::Player> knight(int32_t playerID) {
        auto made = core::make<objects::Player>(playerID);
        utilities::Globals::playerLayer->add(made);
        return made;
    }
    // A computer knight of the slot and grade in the player layer, free to
    // fire (the match allows it when its countdown ends).
    core::Ref<objects::PlayerAI> computer(int32_t playerID, int32_t difficulty) {
        auto made = core::make<objects::PlayerAI>(playerID, true, false, difficulty);
        utilities::Globals::playerLayer->add(made);
        made->allowShooting = true;
        return made;
    }
    // A pick-up of the kind in the power-up layer; none for `random`.
    core::Ref<objects::powerUps::PowerUp> powerUp(utilities::PowerUpType kind, double x, double y) {
        using namespace objects::powerUps;
        using utilities::PowerUpType;
        core::Ref<PowerUp> made;
        switch (kind) {
            case PowerUpType::deathRay:
                made = core::make<DeathRay>(x, y);
                break;
            case PowerUpType::holdPosition:
                made = core::make<HoldPosition>(x, y);
                break;
            case PowerUpType::haste:
                made = core::make<Haste>(x, y);
                break;
            case PowerUpType::reverse:
                made = core::make<Reverse>(x, y);
                break;
            case PowerUpType::tripleShot:
                made = core::make<TripleShot>(x, y);
                break;
            case PowerUpType::rapidFire:
                made = core::make<RapidFire>(x, y);
                break;
            case PowerUpType::heart:
                made = core::make<Heart>(x, y);
                break;
            case PowerUpType::random:
                return nullptr;
        }
        utilities::Globals::powerUpLayer->add(made);
        return made;
    }
    void update() { world.update(); }

    // The BEGIN touches seen by the hit rules, by weapon: "lance", "laser",
    // "powerUp".
    std::map<std::string, int64_t> begins;

    // Without pick-ups, knights ride through them and they stay.
    void addHitRules(bool pickUps = true) {
        using utilities::Globals;
        listen(Globals::collisionTypeLance, "lance", &KnightArena::lanceHit);
        listen(Globals::collisionTypeLaser, "laser", &KnightArena::laserHit);
        if (pickUps) listen(Globals::collisionTypePowerUp, "powerUp", &KnightArena::powerUpTaken);
    }

    orbscene::TestAssets assets;
    ArenaWorld world;

private:
    using Rule = void (*)(orb::OrbSprite* first, objects::Player* victim);

    // The colliders keep their owner in the body's user data.
    static orb::OrbSprite* ownerOf(const core::Ref<rigid::phys::Interactor>& box) {
        return box ? box->get_userData()->get("parent").as<orb::OrbSprite>().get() : nullptr;
    }
    void listen(const core::Ref<rigid::callbacks::CbType>& first, const std::string& name, Rule rule) {
        auto handler = core::make<core::Function>([this, name, rule](std::span<const core::Value> args) {
            begins[name] += 1;
            const auto cb = args[0].as<rigid::callbacks::InteractionCallback>();
            auto* victim = dynamic_cast<objects::Player*>(ownerOf(cb->get_int2()));
            if (victim) rule(ownerOf(cb->get_int1()), victim);
            return core::Value();
        });
        orb::addons::rigid::OrbRigidState::space->get_listeners()->add(
            core::make<rigid::callbacks::InteractionListener>(
                rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(),
                core::Value(first), core::Value(utilities::Globals::collisionTypeHorse), handler));
    }
    static bool fighting(const objects::Player& knight) { return knight.alive && !knight.isRespawning; }
    static int32_t colourOf(const objects::Player& knight) { return utilities::Globals::lazerColors[knight.playerID]; }
    static void lanceHit(orb::OrbSprite* first, objects::Player* victim) {
        auto* lance = dynamic_cast<objects::Lance*>(first);
        objects::Player* attacker = lance ? lance->_player.get() : nullptr;
        if (!attacker || attacker->isRespawning || !lance->alive || attacker == victim || !fighting(*victim)) return;
        attacker->kills += 1;
        victim->Respawn(true, attacker->velocity->x, attacker->velocity->y, colourOf(*attacker));
        victim->deaths += 1;
        attacker->lanceKills += 1;
    }
    static void laserHit(orb::OrbSprite* first, objects::Player* victim) {
        auto* shot = dynamic_cast<objects::Laser*>(first);
        objects::Player* attacker = shot ? shot->player.get() : nullptr;
        if (!attacker || attacker->isRespawning || !shot->alive || !fighting(*victim)) return;
        victim->health -= shot->powerlevel;
        if (victim->health <= 0) {
            attacker->kills += 1;
            attacker->laserKills += 1;
            victim->Respawn(true, shot->velocity->x * 0.5, shot->velocity->y * 0.5, colourOf(*attacker));
            victim->deaths += 1;
        } else {
            victim->lance->set_visible(false);
            victim->animation->play("zorpHit");
        }
        shot->destroyAfterAnimation = true;
    }
    static void powerUpTaken(orb::OrbSprite* first, objects::Player* knight) {
        auto* pickUp = dynamic_cast<objects::powerUps::PowerUp*>(first);
        if (!pickUp || !pickUp->alive || !fighting(*knight)) return;
        const utilities::PowerUpType kind = pickUp->type;
        pickUp->Activate(knight);
        knight->pickedUpPowerup[kind] += 1;
    }

    void picture(const std::string& sourceFolder, const std::string& id, int32_t frames, int32_t frameWidth,
                 int32_t frameHeight) {
        core::Ref<platform::display::BitmapData> loaded;
        if (!sourceFolder.empty())
            loaded = platform::display::PngCodec::load((std::filesystem::path(sourceFolder) / id).string());
        assets.addPicture(id, loaded ? loaded : orbscene::makeSheet(frames, frameWidth, frameHeight));
    }
};

}  // namespace testsupport
