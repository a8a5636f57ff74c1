#include "objects/Player.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Number.h"
#include "objects/Lance.h"
#include "objects/Terrain.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/effects/particles/OrbTypedEmitter.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/InputHelper.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/Collider.h"

namespace objects {

using orb::OrbSprite;
using orb::util::OrbPoint;
using utilities::ButtonTypes;
using utilities::Globals;
using utilities::InputHelper;
using utilities::extensionClasses::Collider;
using utilities::extensionClasses::OrbSpriteWithChildren;

namespace {

// Base animation rates of the phases, before the frame-time correction.
constexpr int32_t kRidingFrameRate = 15;
constexpr int32_t kRingFrameRate = 20;

// Into the layer, when a match has made it.
void addToLayer(const core::Ref<orb::group::OrbGroup>& layer, const core::Ref<orb::OrbBasic>& member) {
    if (layer) layer->add(member);
}

void leaveLayer(const core::Ref<orb::group::OrbGroup>& layer, const core::Ref<orb::OrbBasic>& member) {
    if (layer) layer->remove(member, true);
}

// The hit boxes' sizes and offsets.
constexpr double kBodyWidth = 16, kBodyHeight = 8, kBodyOffsetX = 0, kBodyOffsetY = 0;
constexpr double kFaceWidth = 27, kFaceHeight = 3, kFaceOffsetX = 4, kFaceOffsetY = -1;

}  // namespace

Player::Player(int32_t playerID) : OrbSpriteWithChildren(0, 0, nullptr, false, false, false) {
    this->playerID = playerID;
    loadGraphic(utilities::Graphics::getSprite(playerID), true, 47, 18);
    // Where the lance and the flame are made.
    placeAtStart();

    internalVelocity = core::make<OrbPoint>(0, 0);
    // Room for a long match's kills, so that recording one does not allocate.
    killedBy.reserve(kKillsReserved);
    killedOther.reserve(kKillsReserved);

    lance = core::make<Lance>(this);
    add(lance, Globals::playerLanceOffsetX, Globals::playerLanceOffsetY);

    hasteFlame = core::make<OrbSpriteWithChildren>(x, y, nullptr, false, false, false);
    hasteFlame->loadGraphic(utilities::Graphics::getHasteSprite(playerID), true, 33, 10);
    hasteFlame->animation->add("in", {0, 1, 2, 3, 4}, 20, false);
    hasteFlame->animation->add("loop", {5, 6, 5, 6, 5, 7}, 20, false);
    hasteFlame->animation->add("out", {8, 9, 10, 11, 12}, 20, false);
    add(hasteFlame, _hasteFlameOffsetX, _hasteFlameOffsetY);

    origin->x = 14;
    origin->y = 9;

    animation->add("run", {0, 1, 2, 3, 4, 5}, 15, true);
    animation->add("death", {13, 14, 15, 16, 17, 18, 19, 20, 21}, 20, false);
    animation->add("spawn", {6, 7, 8, 11, 21, 6, 7, 8, 9, 10, 11, 13, 12}, 20, false);
    animation->add("zorpHit", {9, 10, 7, 6, 7}, 15, false);
    animation->add("invincible", {0, 21, 1, 21, 2, 21, 3, 21, 4, 21, 5, 21}, 10, true);

    // Not a child: the knight centres it on itself when a respawn starts.
    _respawnSprite = core::make<OrbSprite>(0, 0);
    _respawnSprite->loadGraphic(utilities::Graphics::getRespawnSprite(playerID), true, 47, 45);
    _respawnSprite->animation->add("empty", {8}, 0, false);
    _respawnSprite->animation->add("circleIn", {0, 1, 2}, 20, false);
    _respawnSprite->animation->add("circleLoop", {3, 4, 5, 6, 3, 4, 5, 6, 3, 4, 5, 6}, 20, false);
    _respawnSprite->animation->add("respawn", {7, 7, 7, 7, 7, 7, 7, 7, 2, 1, 0, 8}, 20, false);

    colliderBody =
        core::make<Collider>(this, Globals::collisionTypeHorse, core::make<OrbPoint>(kBodyWidth, kBodyHeight),
                             core::make<OrbPoint>(kBodyOffsetX, kBodyOffsetY));
    colliderFace =
        core::make<Collider>(this, Globals::collisionTypeHorse, core::make<OrbPoint>(kFaceWidth, kFaceHeight),
                             core::make<OrbPoint>(kFaceOffsetX, kFaceOffsetY));
    startLife();
}

Player::~Player() = default;

void Player::makeSpriteLikeNew(OrbSprite& sprite, double atX, double atY) {
    sprite.reset(atX, atY);
    sprite.set_angle(0);
    sprite.set_alpha(1);
    sprite.colorTransform.reset();
    sprite.dirty = true;
    sprite.set_visible(true);
    sprite.animation->rewind();
}

std::array<Collider*, Player::kHitBoxes> Player::hitBoxes() const {
    return {colliderBody.get(), colliderFace.get(), lance ? lance->collider.get() : nullptr,
            lance ? lance->colliderDeathray.get() : nullptr};
}

std::array<const OrbSprite*, Player::kShownSprites> Player::shownSprites() const {
    return {this,
            hasteFlame.get(),
            _respawnSprite.get(),
            lance.get(),
            lance ? lance->laserOrigin.get() : nullptr,
            lance ? lance->_deathRay.get() : nullptr};
}

void Player::setAside() {
    lance->setAside();
    leaveLayer(Globals::playerLayer, hasteFlame);
    leaveLayer(Globals::respawnLayer, _respawnSprite);
    for (const core::Ref<Collider>& box : {colliderBody, colliderFace}) {
        box->releaseBody();
        leaveLayer(Globals::collisionLayer, box);
    }
}

void Player::comeBack() {
    // The parts as the constructor makes them: the hit boxes on new bodies,
    // the lance's first, as the lance is made first.
    makeSpriteLikeNew(*this, 0, 0);
    placeAtStart();
    lance->comeBack();
    colliderBody->reArm(Globals::collisionTypeHorse, kBodyWidth, kBodyHeight, kBodyOffsetX, kBodyOffsetY);
    colliderFace->reArm(Globals::collisionTypeHorse, kFaceWidth, kFaceHeight, kFaceOffsetX, kFaceOffsetY);
    startLife();
}

void Player::placeAtStart() {
    // A slot without a starting place starts in the top-left corner.
    const core::Ref<OrbPoint> share = Globals::playerStartingPositionsProportional[playerID];
    set_x(orb::OrbG::width * (share ? share->x : 0) - width / 2);
    set_y(orb::OrbG::height * (share ? share->y : 0) - height / 2);
    set_angle(Globals::playerStartingAngles[playerID]);
}

void Player::startLife() {
    internalVelocity->set(0, 0);
    health = Globals::playerLife;
    _actionsAllowed = true;
    killedBy.clear();
    killedOther.clear();
    allowMovement = true;

    addToLayer(Globals::lanceLayer, lance);

    makeSpriteLikeNew(*hasteFlame, x, y);
    hasteFlame->set_visible(false);
    addToLayer(Globals::playerLayer, hasteFlame);

    speed = Globals::playerBaseSpeed;
    turnSpeed = Globals::playerBaseTurnSpeed;
    allowCollisions = 0x1111;
    elasticity = 1;
    // Copied into the room the name has: the slot's name, or none.
    const std::vector<std::string>& names = Globals::playerNames.items();
    if (playerID >= 0 && static_cast<size_t>(playerID) < names.size())
        _name.assign(names[static_cast<size_t>(playerID)]);
    else
        _name.clear();

    makeSpriteLikeNew(*_respawnSprite, 0, 0);
    _respawnSprite->animation->play("empty");
    _respawnSprite->set_visible(false);
    addToLayer(Globals::respawnLayer, _respawnSprite);

    _powerSlideTimer = 0;
    addToLayer(Globals::collisionLayer, colliderBody);
    addToLayer(Globals::collisionLayer, colliderFace);

    haste = rapidFire = deathRay = holdPosition = splitShot = reversePower = false;
    _laserCooldown = 10;
    _laserOverload = 0;
    _isTurningLeft = _isTurningRight = false;
    speedProportion = -1;
    allowShooting = false;
    steerblock = false;
    ++_delayedActionsRegistered;
    _delayedAction = nullptr;
    _delayedActionTimer = -1;
    kills = deaths = lives = 0;
    pickedUpPowerup = utilities::PickUpCounts();
    lanceKills = laserKills = 0;
    _deathAnimation = _spawnAnimation = 0;
    isRespawning = false;
    _invulnerable = 0;
    slowDownFactor = 0;
    lastKillCounter = lastKillCounter2 = 10000;
    subSequentKillCounter = 0;
    lastShotLocation = nullptr;
    stayDead = false;
}

bool Player::isPlaying(const OrbSprite& sprite, const char* name) {
    const std::optional<std::string> current = sprite.animation->get_name();
    return current && *current == name;
}

bool Player::hasFinished(const OrbSprite& sprite) { return sprite.animation->get_finished(); }

void Player::update() {
    if (Globals::gameOverStopEverything) return;

    const double stepMilliseconds = orb::OrbG::elapsed * 1000;
    slowDownFactor = (Globals::elapsedTime - stepMilliseconds) / stepMilliseconds;
    if (!std::isfinite(slowDownFactor)) slowDownFactor = slowDownWithoutGameTime();

    readControls();
    lastKillCounter += 1;

    if (_invulnerable > 0) {
        updateInvulnerable();
    } else if (_spawnAnimation > 0) {
        updateRespawning();
    } else if (_deathAnimation > 0) {
        updateDying();
    } else if (!updateAlive()) {
        return;
    }

    FixVelocity();
    moveWithChildren();
}

// A step of no game time gives no number, or an infinite one when the frame
// took real time; the human knight counts either as one late frame, so that
// its turn (which is never wrapped) stays a number.
double Player::slowDownWithoutGameTime() const { return 1; }

void Player::readControls() { Steer(); }

void Player::moveWithChildren() { OrbSpriteWithChildren::update(); }

void Player::updateInvulnerable() {
    animation->play("invincible");
    _invulnerable -= 1;
    lance->set_visible(_invulnerable % 2 == 0);
    // The computer knight tests > 0: the same here, since the phase starts
    // at 1 or more and counts down by one, so the value is never below 0.
    if (_invulnerable != 0) {
        speedProportion += 0.03;
    } else {
        // Shooting is left to the match: its countdown arms a human knight
        // for the whole match (the computer knight arms itself here).
        speedProportion = -1;
        allowMovement = true;
    }
    SetVelocity();
    // The children are not moved after a wrap, unlike in the alive phase:
    // nothing reads them in this phase, and moveWithChildren places them at
    // the end of the update.
    if (Terrain::MoveIfOutOfBounds(*this)) SetVelocity();
    FixAnimation(animation->get_curAnim(), kRidingFrameRate);
}

void Player::updateRespawning() {
    const bool back = runRespawnRing();
    if (back || isPlaying(*_respawnSprite, "respawn")) steerblock = false;
    if (back) {
        _laserOverload = Globals::laserOverloadLevel3;
        speedProportion = 0.05;
        SetVelocity();
        _invulnerable = Globals::invulnerabilityTimeout;
    }
    FixAnimation(animation->get_curAnim(), kRingFrameRate);
    FixAnimation(_respawnSprite->animation->get_curAnim(), kRingFrameRate);
}

bool Player::runRespawnRing() {
    OrbSprite& ring = *_respawnSprite;
    if (isPlaying(ring, "empty")) {
        ring.set_visible(true);
        ring.set_x(x + origin->x - ring.width / 2);
        ring.set_y(y + origin->y - ring.height / 2);
        ring.animation->play("circleIn");
    } else if (isPlaying(ring, "circleIn") && hasFinished(ring)) {
        ring.animation->play("circleLoop");
    } else if (isPlaying(ring, "circleLoop") && hasFinished(ring)) {
        ring.animation->play("respawn");
    }
    // A ring without its picture (so without frames) cannot show the
    // sequence: the knight comes back at once rather than wait for ever.
    const bool ringShown = ring.animation->get("empty") && ring.animation->get("circleIn") &&
                           ring.animation->get("circleLoop") && ring.animation->get("respawn");
    if (ringShown && !isPlaying(ring, "respawn")) return false;
    animation->play("spawn");
    set_alpha(1);
    if (ringShown && !hasFinished(ring)) return false;
    _spawnAnimation = 0;
    ring.animation->play("empty");
    ring.set_visible(false);
    return true;
}

void Player::updateDying() {
    // A knight without its picture has no "death" to wait for.
    const bool deathShown = animation->get("death") != nullptr;
    if ((!deathShown || (isPlaying(*this, "death") && hasFinished(*this))) && !Globals::gameOver) {
        _deathAnimation = 0;
        Respawn(false);
    } else {
        // While the game is over "death" starts again whenever it finishes.
        animation->play("death");
        if (haste && !isPlaying(*hasteFlame, "out")) hasteFlame->animation->play("out");
        speedProportion = -1;
        lance->set_visible(false);
        allowMovement = false;
        SetVelocity();
    }
    FixAnimation(hasteFlame->animation->get_curAnim(), kRingFrameRate);
    FixAnimation(animation->get_curAnim(), kRingFrameRate);
}

bool Player::updateAlive() {
    if (!Globals::gameOver) isRespawning = false;
    if (_actionsAllowed && allowShooting && !Globals::gameOver && !deathRay && !Globals::lanceOnly) ShootCheck();

    if (Terrain::MoveIfOutOfBounds(*this)) {
        SetVelocity();
        // The lance and the flame jump along in this update.
        updateChildrenPosition();
        // Only where the wrap cannot bring the knight in (it lands a pixel
        // inside the far edge, so in an arena narrower or lower than its two
        // margins): the human knight's update stops when it is out by more
        // than 5 pixels, the computer knight's as soon as it is out.
        if (Terrain::IsWayOutOfBounds(*this)) return false;
    }

    if (!isRespawning && _powerSlideTimer <= 0) {
        SetVelocity();
        if (justPressed(ButtonTypes::Slide)) _powerSlideTimer = Globals::powerslideDuration;
    } else {
        // The slide keeps the velocity it began with while the knight turns.
        _powerSlideTimer -= 1;
    }

    if (Globals::gameOver) return true;

    if (!(isPlaying(*this, "zorpHit") && !hasFinished(*this))) {
        lance->set_visible(true);
        animation->play("run");
    }
    if (haste) FixAnimation(hasteFlame->animation->get_curAnim(), kRingFrameRate);
    FixAnimation(animation->get_curAnim(), kRidingFrameRate);
    showTipLevel();
    runDelayedAction();
    return true;
}

void Player::showTipLevel() {
    double level = 2;
    if (_laserCooldown > 0) {
        level = 1;
    } else if (holdPosition || _laserOverload > Globals::laserOverloadLevel3) {
        level = 4;
    } else if (_laserOverload > Globals::laserOverloadLevel2) {
        level = 3;
    }
    lance->SetTheTipPowerLevel(level);
}

void Player::runDelayedAction() {
    if (_delayedActionTimer > 0) _delayedActionTimer -= 1;
    if (_delayedActionTimer != 0) return;
    _delayedActionTimer = -1;
    runDelayedActionHeld();
}

void Player::runDelayedActionHeld() {
    if (!_delayedAction) return;
    // Taken out while it runs, so it lives on if it registers another in its
    // place; put back only if it did not, as if it had never left. A move,
    // not a copy: copying the action could allocate.
    DelayedAction running = std::move(_delayedAction);
    _delayedAction = nullptr;
    const uint32_t registered = _delayedActionsRegistered;
    running(*this);
    if (_delayedActionsRegistered == registered) _delayedAction = std::move(running);
}

void Player::kill() {
    lance->kill();
    OrbSpriteWithChildren::kill();
}

bool Player::justPressed(ButtonTypes button) const {
    return Globals::singlePlayerGameStarted ? InputHelper::justPressedOnAny(button)
                                            : InputHelper::justPressed(playerID, button);
}

bool Player::justReleased(ButtonTypes button) const {
    return Globals::singlePlayerGameStarted ? InputHelper::justReleasedOnAny(button)
                                            : InputHelper::justReleased(playerID, button);
}

void Player::Steer() {
    const double turn = turnSpeed * (1 + slowDownFactor);
    const bool blocked = Globals::gameOverStopEverything || steerblock;
    if (Globals::analogSteering) {
        if (!blocked) set_angle(angle + turn * InputHelper::axis(playerID, ButtonTypes::AnalogStick));
        return;
    }
    if (Globals::gameOver) {
        _isTurningLeft = _isTurningRight = false;
    } else {
        if (!_isTurningLeft && justPressed(ButtonTypes::Left)) _isTurningLeft = true;
        if (!_isTurningRight && justPressed(ButtonTypes::Right)) _isTurningRight = true;
    }
    if (_isTurningLeft && justReleased(ButtonTypes::Left)) _isTurningLeft = false;
    if (_isTurningRight && justReleased(ButtonTypes::Right)) _isTurningRight = false;
    // Both held: straight on.
    if (_isTurningLeft != _isTurningRight && !blocked) set_angle(angle + (_isTurningLeft ? -turn : turn));
}

void Player::SetVelocity() {
    const double a = angle * std::numbers::pi / 180;
    const double k = speed * Globals::gameSpeedMultiplier * Globals::gameSpeedBase;
    const double c = std::cos(a);
    const double s = std::sin(a);
    double factor = 1;
    if (Globals::debugMoveOnShoot && !InputHelper::pressed(playerID, ButtonTypes::Shoot)) {
        factor = 0;
    } else if ((!allowMovement || Globals::gameOverStopEverything) &&
               (Globals::gameOverStopEverything || speedProportion <= 0)) {
        factor = 0;
    } else if (!allowMovement) {
        factor = speedProportion;
    } else if (haste) {
        // "loop" again and again for as long as haste lasts.
        if (hasFinished(*hasteFlame)) hasteFlame->animation->play("loop");
        factor = Globals::hasteMultiplier;
    } else if (deathRay) {
        factor = Globals::deathraySpeedMultiplier;
    } else if (reversePower) {
        factor = -1;
    } else if (hasteFlame->visible && hasFinished(*hasteFlame)) {
        // "out" has ended.
        hasteFlame->set_visible(false);
    }
    if (factor == 0) {
        internalVelocity->x = 0;
        internalVelocity->y = 0;
    } else {
        internalVelocity->x = c * k * factor;
        internalVelocity->y = s * k * factor;
    }
}

void Player::FixAnimation(orb::animation::OrbAnimation* anim, int32_t frameRate) {
    if (!anim) return;
    // roundToInt gives 0 for a factor that is infinite (a step of no game
    // time), so the base rate stands.
    anim->set_frameRate(core::wrapAdd(frameRate, core::roundToInt(frameRate * slowDownFactor)));
}

void Player::FixVelocity() {
    velocity->x = internalVelocity->x * (1 + slowDownFactor);
    velocity->y = internalVelocity->y * (1 + slowDownFactor);
}

void Player::EnableHaste() {
    hasteFlame->set_visible(true);
    hasteFlame->animation->play("in");
    haste = true;
}

void Player::DisableHaste() {
    haste = false;
    hasteFlame->animation->play("out");
}

int32_t Player::randomRed() {
    return bloodRed(static_cast<int32_t>(std::floor(Globals::randomFloat() * (kBloodRedShades - 1) + 0.5)));
}

int32_t Player::bloodRed(int32_t shade) {
    return static_cast<int32_t>(0xFF000000u + (90 + static_cast<uint32_t>(shade)) * 0x10000u + 0x0606u);
}

void Player::DelayPowerUpDeactivate(DelayedAction action, double steps) {
    if (_delayedAction && _delayedActionTimer > -1) {
        // Marked as run first, so an action that resets the power-ups does
        // not run itself again.
        _delayedActionTimer = -1;
        runDelayedActionHeld();
    }
    ++_delayedActionsRegistered;
    _delayedAction = std::move(action);
    _delayedActionTimer = steps;
}

void Player::ResetPowerUps() { DelayPowerUpDeactivate(nullptr, -1); }

void Player::destroy() {
    ++_delayedActionsRegistered;
    _delayedAction = nullptr;
    _shotMarker = nullptr;
    killedBy.clear();
    killedOther.clear();
    OrbSpriteWithChildren::destroy();
}

CORE_DEFINE_CLASS(Player, "objects.Player", utilities::extensionClasses::OrbSpriteWithChildren, [](core::ClassInfo& c) {
    c.field("playerID", &Player::playerID);
    c.field("kills", &Player::kills);
    c.field("deaths", &Player::deaths);
    c.field("lives", &Player::lives);
    c.field("speed", &Player::speed);
    c.field("turnSpeed", &Player::turnSpeed);
    c.field("allowMovement", &Player::allowMovement);
    c.field("allowShooting", &Player::allowShooting);
    c.field("isRespawning", &Player::isRespawning);
    c.field("slowDownFactor", &Player::slowDownFactor);
    c.function("EnableHaste", &Player::EnableHaste);
    c.function("DisableHaste", &Player::DisableHaste);
    c.function("ResetPowerUps", &Player::ResetPowerUps);
})

}  // namespace objects
