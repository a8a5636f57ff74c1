#include "objects/PlayerAI.h"

#include <cmath>
#include <numbers>

#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Terrain.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "utilities/Globals.h"
#include "utilities/extensionClasses/Collider.h"

namespace objects {

using orb::OrbSprite;
using utilities::Globals;

namespace {

constexpr int32_t kComputerRidingFrameRate = 15;
constexpr int32_t kComputerRingFrameRate = 20;
// Aim headings drawn at random lie this many degrees either side of 0.
constexpr double kRandomHeading = 150;
// Named, not linked: hearts heal, so a knight never rides for one.
constexpr const char* kHeartClass = "objects.powerUps.Heart";

double centreX(const OrbSprite& sprite) { return sprite.x + sprite.origin->x; }
double centreY(const OrbSprite& sprite) { return sprite.y + sprite.origin->y; }

double distanceBetweenCentres(const OrbSprite& a, const OrbSprite& b) {
    const double dx = centreX(b) - centreX(a);
    const double dy = centreY(b) - centreY(a);
    return std::sqrt(dx * dx + dy * dy);
}

bool isHeart(const core::Object& object) {
    for (const core::ClassInfo* info = &object.classInfo(); info; info = info->parent())
        if (info->name() == kHeartClass) return true;
    return false;
}

}  // namespace

PlayerAI::PlayerAI(int32_t playerID, bool /*isAI*/, bool /*joinMode*/, int32_t difficulty) : Player(playerID) {
    startAs(difficulty);
}

void PlayerAI::comeBackAs(int32_t newDifficulty) {
    comeBack();
    startAs(newDifficulty);
}

void PlayerAI::startAs(int32_t newDifficulty) {
    hardcoreAI = Globals::hardcoreAI;
    difficulty = newDifficulty;
    if (difficulty != kNoDifficulty) hardcoreAI = difficulty > 34;
    smoothTurningCounter = 0;
    lastTurn = 0;
}

bool PlayerAI::playerTouchedController() { return false; }

// A computer knight keeps its pace when the step has no game time; an
// infinite factor (real time but none in the game) would send it to
// infinity, so it counts the same.
double PlayerAI::slowDownWithoutGameTime() const { return 0; }

void PlayerAI::readControls() {}

void PlayerAI::moveWithChildren() { updateOrbSpriteWithChildren(); }

void PlayerAI::updateInvulnerable() {
    animation->play("invincible");
    _invulnerable -= 1;
    lance->set_visible(_invulnerable % 2 == 0);
    // The human knight tests != 0: the same here, since the phase starts at
    // 1 or more and counts down by one, so the value is never below 0.
    if (_invulnerable > 0) {
        speedProportion += 0.03;
    } else {
        speedProportion = -1;
        allowMovement = true;
        // Armed here, not only by the match's countdown: single-player
        // enemies join after it, and the brain neither aims nor fires
        // unarmed.
        allowShooting = true;
    }
    SetVelocity();
    if (Terrain::MoveIfOutOfBounds(*this)) {
        SetVelocity();
        // At once, as in the alive phase; the human knight leaves them to
        // the end of the update, which places them again for both.
        updateChildrenPosition();
    }
    FixAnimation(animation->get_curAnim(), kComputerRidingFrameRate);
}

void PlayerAI::updateRespawning() {
    if (runRespawnRing()) {
        // The charge stays where it was; the tip starts reloading.
        lance->SetTheTipPowerLevel(1);
        speedProportion = 0.05;
        SetVelocity();
        _invulnerable = Globals::invulnerabilityTimeout;
    }
    FixAnimation(animation->get_curAnim(), kComputerRingFrameRate);
    FixAnimation(_respawnSprite->animation->get_curAnim(), kComputerRingFrameRate);
}

void PlayerAI::updateDying() {
    const bool deathShown = animation->get("death") != nullptr;
    if ((!deathShown || (isPlaying(*this, "death") && hasFinished(*this))) && !Globals::gameOver) {
        if (stayDead) {
            leaveForGood();
        } else {
            _deathAnimation = 0;
            Respawn(false);
        }
    } else {
        animation->play("death");
        // Not restarted: a finished "out" would flash the flame again.
        if (!isPlaying(*hasteFlame, "out")) hasteFlame->animation->play("out");
        lance->set_visible(false);
        speedProportion = -1;
        allowMovement = false;
        SetVelocity();
    }
    FixAnimation(animation->get_curAnim(), kComputerRingFrameRate);
    FixAnimation(hasteFlame->animation->get_curAnim(), kComputerRingFrameRate);
}

void PlayerAI::leaveForGood() {
    lance->DisableDeathray();
    if (lance->collider) lance->collider->kill();
    lance->kill();
    DisableHaste();
    colliderBody->kill();
    colliderFace->kill();
    kill();
    alive = false;
    // The slot stays, empty, so the other members keep their places.
    if (Globals::playerLayer) Globals::playerLayer->remove(core::Ref<orb::OrbBasic>(this), false);
}

bool PlayerAI::updateAlive() {
    if (!Globals::gameOver) isRespawning = false;
    if (Terrain::MoveIfOutOfBounds(*this)) {
        SetVelocity();
        updateChildrenPosition();
        // Only where the wrap cannot bring the knight in (it lands a pixel
        // inside the far edge, so in an arena narrower or lower than its two
        // margins): the computer knight's update stops as soon as it is out,
        // the human knight's when it is out by more than 5 pixels.
        if (Terrain::IsOutOfBounds(*this)) return false;
    }
    if (_actionsAllowed) {
        think();
        showTipLevel();
    }
    if (Globals::gameOver) return true;

    if (!(isPlaying(*this, "zorpHit") && !hasFinished(*this))) {
        lance->set_visible(true);
        animation->play("run");
    }
    if (haste) FixAnimation(hasteFlame->animation->get_curAnim(), kComputerRingFrameRate);
    FixAnimation(animation->get_curAnim(), kComputerRidingFrameRate);
    runDelayedAction();
    if (_powerSlideTimer <= 0) {
        SetVelocity();
    } else {
        // The slide keeps the velocity it began with.
        _powerSlideTimer -= 1;
    }
    return true;
}

void PlayerAI::think() {
    OrbSprite* target = chooseTarget();
    if (Globals::gameOver || !allowShooting) return;

    // The angle is never wrapped, so one correction may leave the knight
    // turning the long way about; that is how it rides.
    double offCourse = aimHeading(target) - angle;
    if (offCourse > 180) {
        offCourse -= 360;
    } else if (offCourse < -180) {
        offCourse += 360;
    }

    if (!Globals::lanceOnly) shoot(offCourse);
    if (!deathRay && (playerID % 2 == 0 || difficulty % 7 == 0) && offCourse * offCourse > 8100 &&
        _powerSlideTimer <= 0)
        _powerSlideTimer = Globals::powerslideDuration;
    turn(offCourse);
    _laserCooldown -= 1;
    _laserOverload += 1;
}

OrbSprite* PlayerAI::chooseTarget() const {
    // Each search keeps the strictly nearest, so on a tie the earlier member
    // wins.
    auto nearestPowerUp = [this](double& bound) {
        OrbSprite* best = nullptr;
        if (!Globals::powerUpLayer) return best;
        for (const core::Ref<orb::OrbBasic>& member : Globals::powerUpLayer->members) {
            auto* sprite = dynamic_cast<OrbSprite*>(member.get());
            if (!sprite || !sprite->alive || isHeart(*sprite)) continue;
            const double d = distanceBetweenCentres(*this, *sprite);
            if (d < bound) {
                bound = d;
                best = sprite;
            }
        }
        return best;
    };
    auto nearestKnight = [this](double bound) {
        OrbSprite* best = nullptr;
        if (!Globals::playerLayer || (Globals::singlePlayerGameStarted && difficulty <= 7)) return best;
        for (const core::Ref<orb::OrbBasic>& member : Globals::playerLayer->members) {
            auto* other = dynamic_cast<Player*>(member.get());
            if (!other || other == this) continue;
            const double d = distanceBetweenCentres(*this, *other);
            if (d < bound) {
                bound = d;
                best = other;
            }
        }
        return best;
    };

    double bound = 2.0 * orb::OrbG::width;
    const bool powerUpExists = Globals::powerUpLayer && Globals::powerUpLayer->getFirstAlive();
    if (powerUpExists && difficulty >= 6) {
        OrbSprite* powerUp = nearestPowerUp(bound);
        if (!hardcoreAI) return powerUp;
        OrbSprite* knight = nearestKnight(bound);
        return knight ? knight : powerUp;
    }
    return nearestKnight(bound);
}

double PlayerAI::aimHeading(const OrbSprite* target) const {
    if (difficulty <= 1) return angle;
    if (difficulty >= 10 && target) {
        double heading =
            std::atan2(centreY(*target) - centreY(*this), centreX(*target) - centreX(*this)) * 180 / std::numbers::pi;
        if (difficulty <= 24)
            heading += (1 - difficulty / 25.0) * Globals::randomFloat(-kRandomHeading, kRandomHeading);
        return heading;
    }
    return Globals::randomFloat(-kRandomHeading, kRandomHeading);
}

void PlayerAI::shoot(double offCourse) {
    const double s = Globals::splitShotAngle;
    if (deathRay) {
        lastShotLocation = nullptr;
    } else if (rapidFire) {
        lastShotLocation = nullptr;
        if (_laserCooldown <= 0) {
            Laser::ShootNormalLaser(this, 1, Globals::randomFloat(-s, s));
            _laserCooldown = Globals::rapidFireCooldown;
        }
    } else if (_laserCooldown <= 0 && difficulty >= 8 && alignedToFire(offCourse)) {
        lastShotLocation = nullptr;
        auto sideShots = [this, s] {
            for (const double offset : {s, -s, 2 * s, -2 * s}) Laser::ShootNormalLaser(this, 1, offset);
        };
        if (holdPosition && hardcoreAI) {
            Laser::ShootNormalLaser(this, 3, 0);
            markShotLocation(centreX(*this), centreY(*this));
        } else if (hardcoreAI && _laserOverload < Globals::laserOverloadLevel3) {
            // A quick shot before the charge is full: weak, and the lance
            // shows no shot.
            if (splitShot) sideShots();
            Laser::ShootNormalLaser(this, 1, 0);
        } else {
            if (splitShot && hardcoreAI) sideShots();
            Laser::ShootNormalLaser(this, hardcoreAI ? 3 : 1, 0);
            markShotLocation(centreX(*this), centreY(*this));
        }
        _laserCooldown = Globals::laserCooldown;
        _laserOverload = 0;
        lance->SetTheTipPowerLevel(-1);
    }
}

bool PlayerAI::alignedToFire(double offCourse) const {
    const double squared = offCourse * offCourse;
    if (!hardcoreAI) return squared < 400;
    // Each hardcore slot has its own character: a sniper, a sprayer.
    switch (playerID) {
        case 0:
        case 1:
            return squared < 100;
        case 2:
            return squared < 2500;
        case 3:
            return squared < 4;
        default:
            return false;
    }
}

void PlayerAI::turn(double offCourse) {
    // A full turn a frame, whatever the frame time. After a turn one way the
    // other way stays refused until the counter has run below 0 and a
    // refused frame has freed lastTurn, so the knight does not wobble.
    const double t = turnSpeed;
    if (offCourse > 0.5 * t) {
        if (lastTurn < 0) {
            if (smoothTurningCounter < 0) lastTurn = 0;
        } else {
            set_angle(angle + t);
            lastTurn = 1;
            smoothTurningCounter = 2;
        }
    } else if (offCourse < -0.5 * t) {
        if (lastTurn < 1) {
            set_angle(angle - t);
            lastTurn = -1;
            smoothTurningCounter = 2;
        } else if (smoothTurningCounter < 0) {
            lastTurn = 0;
        }
    }
    smoothTurningCounter -= 1;
}

CORE_DEFINE_CLASS(PlayerAI, "objects.PlayerAI", Player, [](core::ClassInfo& c) {
    c.field("difficulty", &PlayerAI::difficulty);
    c.field("hardcoreAI", &PlayerAI::hardcoreAI);
    c.function("playerTouchedController", &PlayerAI::playerTouchedController);
})

}  // namespace objects
