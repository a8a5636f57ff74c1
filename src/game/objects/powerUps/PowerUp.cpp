#include "objects/powerUps/PowerUp.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/Error.h"
#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/GenericActuator.h"
#include "motion/actuators/IGenericActuator.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/extensionClasses/Collider.h"

namespace objects::powerUps {

using utilities::Globals;
using utilities::extensionClasses::Collider;

namespace {

constexpr int32_t kFrameSize = 17;
// Update steps of the fade-out.
constexpr int32_t kDespawnSteps = 100;
// How long a taken pick-up's shine bursts where it was, in seconds of the
// platform clock.
constexpr double kPickedUpShineSeconds = 1;

// The eight glint frames, then the first frame held until the loop comes
// round again: 70 frames in all for the plain shine, 46 for the golden one.
std::vector<int32_t> glint(int32_t frames) {
    // Made at its full length at once: a pick-up is dropped mid-match.
    std::vector<int32_t> list(static_cast<size_t>(frames), 0);
    for (int32_t i = 0; i < 8; ++i) list[static_cast<size_t>(i)] = i;
    return list;
}

constexpr const char* kShineAnimations[] = {"shine", "goldenShine", "pickedUp"};

// Killed once, keeping its animations for a later pick-up to re-arm; one
// the state's end destroyed has given back its animation controller.
void retireShine(orb::OrbSprite& shine) {
    if (!shine.animation || !shine.exists) return;
    shine.kill();
}

core::Ref<orb::OrbSprite> makeShine() {
    auto shine = core::make<orb::OrbSprite>(0, 0);
    shine->loadGraphic(utilities::Graphics::powerUpShine, true, kFrameSize, kFrameSize);
    shine->animation->add(kShineAnimations[0], glint(70), 17, true);
    shine->animation->add(kShineAnimations[1], glint(46), 23, true);
    shine->animation->add(kShineAnimations[2], {8, 9, 10, 11, 12, 13, 14, 0}, 33, false);
    return shine;
}

// A retired shine put back as makeShine leaves a new one: alive at (0, 0),
// unturned and still, each animation at its first frame with its clock at 0
// and stopped, none playing.
void rearmShine(orb::OrbSprite& shine) {
    shine.reset(0, 0);
    shine.set_angle(0);
    shine.animation->play(std::nullopt);
    for (const char* name : kShineAnimations) {
        orb::animation::OrbAnimation* played = shine.animation->get(name);
        if (!played) continue;
        played->curFrame = 0;
        played->_frameTimer = 0;
        played->finished = true;
        played->paused = true;
    }
}

// The handler of every taken pick-up's timer: retires the shine of the
// pick-up it is given, if the pick-up still lives the life that started
// the timer. One for all, made on first use.
const core::Ref<core::Function>& retireShineHandler() {
    static const core::Ref<core::Function> handler =
        core::make<core::Function>([](std::span<const core::Value> arguments) {
            if (arguments.size() < 2) return core::Value();
            const core::Ref<PowerUp> pickUp = arguments[0].as<PowerUp>();
            if (pickUp && arguments[1].asInt() == pickUp->life() && pickUp->_shineSprite)
                retireShine(*pickUp->_shineSprite);
            return core::Value();
        });
    return handler;
}

}  // namespace

std::vector<core::WeakRef<Player>> PowerUp::players;

PowerUp::PowerUp(double X, double Y, const std::string& picture, utilities::PowerUpType kind)
    : OrbSpriteWithChildren(X, Y, nullptr, false, false, false), type(kind), _picture(picture) {
    loadGraphic(_picture, false, kFrameSize, kFrameSize);

    _shineSprite = makeShine();
    add(_shineSprite, 0, 0);
    _shineSprite->animation->play("shine");
    if (Globals::powerUpShineLayer) Globals::powerUpShineLayer->add(_shineSprite);

    collider = core::make<Collider>(this, Globals::collisionTypePowerUp);
    if (Globals::collisionLayer) Globals::collisionLayer->add(collider);
    antialiasing = false;
}

PowerUp::~PowerUp() = default;

void PowerUp::updatePlayers(const std::vector<core::Ref<Player>>& knights) {
    players.assign(knights.begin(), knights.end());
}

void PowerUp::PrepareGraphics() {
    if (!orb::OrbG::bitmap) return;
    // One sprite loads them all, as a pick-up does; each entry stays when it
    // moves on.
    auto loader = core::make<orb::OrbSprite>();
    const auto keep = [&loader](const std::string& picture, bool animated) {
        loader->loadGraphic(picture, animated, kFrameSize, kFrameSize);
        if (loader->cachedGraphics) loader->cachedGraphics->set_destroyOnNoUse(false);
    };
    for (const std::string* box : {&utilities::Graphics::powerUpDeathray, &utilities::Graphics::powerUpHaste,
                                   &utilities::Graphics::powerUpHoldposition, &utilities::Graphics::powerUpRapidfire,
                                   &utilities::Graphics::powerUpReverse, &utilities::Graphics::powerUpTripleshot,
                                   &utilities::Graphics::powerUpHeart, &utilities::Graphics::powerUpRandom})
        keep(*box, false);
    keep(utilities::Graphics::powerUpShine, true);
    loader->destroy();
    disguisePicture();
    // The taken pick-ups' one timer handler too.
    retireShineHandler();
}

Player& PowerUp::requireKnight(Player* player) {
    if (!player) throw core::Error("A pick-up acts on a knight, not null");
    return *player;
}

void PowerUp::playSound(const std::string& sound) {
    if (orb::OrbG::sound) orb::OrbG::sound->play(sound);
}

void PowerUp::Activate(Player* player) {
    requireKnight(player);
    Remove(true);
}

void PowerUp::Deactivate(Player* player) { requireKnight(player); }

void PowerUp::activateTimed(Player* player, const std::string& sound, double duration, Switch switchOn,
                            Switch switchOff) {
    Player& knight = requireKnight(player);
    playSound(sound);
    knight.DelayPowerUpDeactivate(switchOff, duration * Globals::powerupDurationModifier);
    switchOn(knight);
    PowerUp::Activate(player);
}

void PowerUp::Remove(bool pickedUp) {
    core::Ref<PowerUp> keep(this);
    const core::Ref<orb::OrbSprite> shine = _shineSprite;
    if (shine && shine->animation) {
        if (pickedUp) {
            // Every further Remove of the same update starts one more timer;
            // the first to end retires the shine, the rest find it gone.
            // The pick-up and its life are the handler's arguments, in a
            // list the tween library empties and reuses once the timer ends
            // or is dropped.
            core::Ref<core::Array> arguments = motion::actuators::GenericActuator::argumentList();
            arguments->push(core::Value(keep));
            arguments->push(core::Value(_life));
            motion::Animator::timer(kPickedUpShineSeconds)->onComplete(retireShineHandler(), arguments);
            shine->animation->play("pickedUp");
        } else {
            retireShine(*shine);
        }
    }
    _removed = true;
    kill();
    if (collider) collider->kill();
}

void PowerUp::releaseRemoved() {
    if (_removed && collider) collider->releaseBody();
}

bool PowerUp::canReArm() const {
    // A destroyed pick-up (the state ended) has given back its animation
    // controller, and its shine its own.
    return _removed && animation && collider && !collider->body && _shineSprite && _shineSprite->animation &&
           !_shineSprite->exists;
}

void PowerUp::reArm(double X, double Y) {
    ++_life;
    // The box as the constructor leaves it: alive at (X, Y), still, opaque,
    // showing the kind's first frame.
    reset(X, Y);
    set_alpha(1);
    colorTransform.reset();
    dirty = true;
    loadGraphic(_picture, false, kFrameSize, kFrameSize);
    isDespawning = false;
    despawnCounter = kDespawnSteps;
    affectsAllPlayers = false;
    isRandom = false;
    velocityFactor = 0.02;
    _removed = false;

    rearmShine(*_shineSprite);
    _shineSprite->animation->play("shine");
    if (Globals::powerUpShineLayer) {
        Globals::powerUpShineLayer->remove(_shineSprite, true);
        Globals::powerUpShineLayer->add(_shineSprite);
    }

    collider->reArm(Globals::collisionTypePowerUp);
    if (Globals::collisionLayer) {
        Globals::collisionLayer->remove(collider, true);
        Globals::collisionLayer->add(collider);
    }
    antialiasing = false;
}

void PowerUp::setAside() {
    Remove();
    releaseRemoved();
    if (Globals::powerUpShineLayer && _shineSprite) Globals::powerUpShineLayer->remove(_shineSprite, true);
    if (Globals::collisionLayer && collider) Globals::collisionLayer->remove(collider, true);
}

const PowerUp::Graphic& PowerUp::disguisePicture() {
    // One graphic for every disguise, made again only when the catalogue
    // names another picture: a drop mid-match copies no name.
    static Graphic picture(nullptr);
    if (picture.kind() != Graphic::Kind::AssetId || picture.assetId() != utilities::Graphics::powerUpRandom)
        picture = Graphic(utilities::Graphics::powerUpRandom);
    return picture;
}

void PowerUp::disguise() {
    loadGraphic(disguisePicture(), false, kFrameSize, kFrameSize);
    isRandom = true;
}

void PowerUp::Despawn() { isDespawning = true; }

void PowerUp::setAffectAll() {
    affectsAllPlayers = true;
    if (_shineSprite && _shineSprite->animation) _shineSprite->animation->play("goldenShine");
    if (animation) animation->set_frameIndex(1);
}

void PowerUp::update() {
    OrbSpriteWithChildren::update();
    if (isDespawning) {
        // The velocity stays: a fading pick-up drifts on.
        --despawnCounter;
        set_alpha(static_cast<double>(despawnCounter) / kDespawnSteps);
        if (despawnCounter <= 0) Remove();
        return;
    }
    double sumX = 0;
    double sumY = 0;
    for (const core::WeakRef<Player>& weak : players) {
        const Player* knight = weak.get();
        if (!knight) continue;
        sumX += knight->velocity->x;
        sumY += knight->velocity->y;
    }
    velocity->set(-velocityFactor * sumX, -velocityFactor * sumY);
}

CORE_DEFINE_CLASS(PowerUp, "objects.powerUps.PowerUp", utilities::extensionClasses::OrbSpriteWithChildren,
                  [](core::ClassInfo& c) {
                      c.field("isDespawning", &PowerUp::isDespawning);
                      c.field("despawnCounter", &PowerUp::despawnCounter);
                      c.field("affectsAllPlayers", &PowerUp::affectsAllPlayers);
                      c.field("isRandom", &PowerUp::isRandom);
                      c.field("velocityFactor", &PowerUp::velocityFactor);
                      c.function("Despawn", &PowerUp::Despawn);
                      c.function("setAffectAll", &PowerUp::setAffectAll);
                  })

}  // namespace objects::powerUps
