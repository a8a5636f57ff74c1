// The knight's fighting: its shots, its death with the blood burst, and the
// respawn onto the spawn point farthest from the other knights.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/PeakCount.h"
#include "core/Reservations.h"
#include "core/Trace.h"
#include "objects/Lance.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/Terrain.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/effects/particles/OrbTypedEmitter.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/OrbParticleExt.h"

namespace objects {

using orb::util::OrbPoint;
using utilities::ButtonTypes;
using utilities::Globals;
using utilities::extensionClasses::OrbParticleExt;

namespace {

constexpr auto kBloodParticles = static_cast<int32_t>(Player::kBloodDropsPerBurst);
// The last five particles of a burst are in the dying knight's colour.
constexpr int32_t kFirstColouredParticle = 20;
// Ten bursts: at its busiest (four hardcore knights on rapid fire) a match
// has about 190 blood particles alive at once after a minute, 211 after half
// an hour; only a busier moment than that makes new ones. A budget with room
// to spare over what matches use (the whole-match tests reach about 110),
// in whole bursts: the ledger of room made ahead holds the blood alive at
// once to it, and ten deaths in one blood's life fill it.
constexpr int32_t kBloodParticlesMadeAhead = 10 * kBloodParticles;
// The sizes of a burst's particles: red ones 1 to 3 pixels, coloured ones 2
// to 5 (a draw never reaches the upper bound).
constexpr int32_t kRedSizeFrom = 1, kRedSizeTo = 4;
constexpr int32_t kColouredSizeFrom = 2, kColouredSizeTo = 6;
// The most particles an emitter has held, any emitter, for the ledger of
// room made ahead.
core::PeakCount mostInAnEmitter;
// The most blood particles alive at once since they were made ahead.
core::PeakCount mostBloodAlive;

}  // namespace

void Player::ShootCheck() {
    if (rapidFire) {
        // Automatic fire, scattered; the charge goes on and the lance shows
        // no shot.
        lastShotLocation = nullptr;
        if (_laserCooldown <= 0) {
            Laser::ShootNormalLaser(this, 1, Globals::randomFloat(-Globals::rapidfireangle, Globals::rapidfireangle));
            _laserCooldown = Globals::rapidFireCooldown;
        }
    } else if (_laserCooldown <= 0 && justPressed(ButtonTypes::Shoot)) {
        lastShotLocation = nullptr;
        if (holdPosition) {
            Laser::ShootNormalLaser(this, 3, 0);
        } else {
            if (splitShot) {
                const double a = Globals::splitShotAngle;
                for (const double offset : {a, -a, 2 * a, -2 * a}) Laser::ShootNormalLaser(this, 1, offset);
            }
            Laser::ShootNormalLaser(this, _laserOverload >= Globals::laserOverloadLevel3 ? 3 : 1, 0);
        }
        lance->SetTheTipPowerLevel(-1);
        markShotLocation(x + origin->x, y + origin->y);
        _laserCooldown = Globals::laserCooldown;
        _laserOverload = 0;
    }
    _laserCooldown -= 1;
    _laserOverload += 1;
}

void Player::markShotLocation(double atX, double atY) {
    // Only this knight's own hold (and lastShotLocation's, when it still
    // names it): nobody sees the point move.
    const int32_t ownHolds = lastShotLocation == _shotMarker ? 2 : 1;
    if (!_shotMarker || _shotMarker->refCount() > ownHolds) _shotMarker = core::make<OrbPoint>(0, 0);
    _shotMarker->x = atX;
    _shotMarker->y = atY;
    lastShotLocation = _shotMarker;
}

void Player::Respawn(bool dying, double sprayX, double sprayY, int32_t colour, bool burst, bool stayDead) {
    // The kill streak ends either way.
    lastKillCounter = lastKillCounter2 = 10000;
    subSequentKillCounter = 0;

    if (dying) {
        if (stayDead) this->stayDead = true;
        isRespawning = true;
        // Markers: the phase lasts as long as "death".
        _deathAnimation = 30;
        steerblock = true;
        BloodExplosion(sprayX, sprayY, colour, burst);
        return;
    }

    isRespawning = true;
    utilities::Sound::PlayRespawnSound(playerID);
    // A marker: the phase lasts as long as the ring's animations. Unseen
    // until the ring shows "respawn".
    _spawnAnimation = Globals::respawnTimeout;
    set_alpha(0);
    _isTurningLeft = _isTurningRight = false;
    ResetPowerUps();
    placeOnSpawnPoint();
    health = Globals::playerLife;
}

void Player::placeOnSpawnPoint() {
    // The runner-up is the point that was best before the last best took
    // over (or the first point, when it stays best), not the second
    // largest distance.
    const OrbPoint* best = nullptr;
    const OrbPoint* runnerUp = nullptr;
    double bestDistance = 0;
    const std::shared_ptr<const Terrain::SpawnPointList> points = Terrain::spawnPoints;
    if (points) {
        for (const core::Ref<OrbPoint>& point : *points) {
            if (!point) continue;
            double distance = static_cast<double>(orb::OrbG::width) * orb::OrbG::height;
            bool nearerKnight = false;
            if (Globals::playerLayer) {
                for (const core::Ref<orb::OrbBasic>& member : Globals::playerLayer->members) {
                    const auto* other = dynamic_cast<const Player*>(member.get());
                    if (!other || other == this) continue;
                    const double d = std::hypot(other->x - point->x, other->y - point->y);
                    if (!nearerKnight || d < distance) distance = d;
                    nearerKnight = true;
                }
            }
            if (!best || distance > bestDistance) {
                runnerUp = runnerUp ? best : point.get();
                best = point.get();
                bestDistance = distance;
            }
        }
    }
    const int32_t pick = Globals::randomInt(0, 2);
    const OrbPoint* chosen = pick == 0 ? best : runnerUp;
    if (chosen) {
        reset(chosen->x, chosen->y);
    } else {
        // No spawn point: the knight comes back where it fell.
        core::trace("Player " + std::to_string(playerID) + ": no spawn point, respawning in place");
        reset(x, y);
    }
}

void Player::BloodExplosion(double sprayX, double sprayY, double colour, bool burst) {
    (void)colour;
    makeBloodEmitter();
    _bloodEmitter->set_x(x + origin->x);
    _bloodEmitter->set_y(y + origin->y);
    if (burst) {
        _bloodEmitter->setXSpeed(-200, 200);
        _bloodEmitter->setYSpeed(-200, 200);
    } else {
        // The blood flies on in the attacker's direction.
        _bloodEmitter->setXSpeed(sprayX - 80, sprayX + 80);
        _bloodEmitter->setYSpeed(sprayY - 80, sprayY + 80);
    }
    _bloodEmitter->clear();

    // Particles are shared by every knight's bursts: a new burst takes over
    // the oldest blood.
    if (Globals::bloodParts) {
        for (int32_t i = 0; i < kBloodParticles; ++i) {
            const core::Ref<OrbParticleExt> particle =
                core::ref_cast<OrbParticleExt>(Globals::bloodParts->recycle(&OrbParticleExt::staticClass(), {}, true));
            if (!particle) continue;
            particle->claim();
            particle->reset(0, 0);
            particle->revive();
            int32_t size = 0;
            int32_t tint = 0;
            if (i >= kFirstColouredParticle) {
                size = Globals::randomInt(kColouredSizeFrom, kColouredSizeTo);
                tint = Globals::lazerColors[playerID];
            } else {
                size = Globals::randomInt(kRedSizeFrom, kRedSizeTo);
                tint = randomRed();
            }
            particle->makeGraphic(size, size, tint);
            // Kept in the engine's cache when no particle shows it, until the
            // state ends: blood comes in a few hundred small graphics at most
            // (81 reds in 3 sizes, 4 colours in 4), and a burst then finds
            // its graphics instead of building them again.
            if (particle->cachedGraphics) particle->cachedGraphics->set_destroyOnNoUse(false);
            particle->set_visible(false);
            particle->velocityFactor = 0.02;
            particle->ignoreVelocityCountdown = 1;
            _bloodEmitter->add(core::Ref<orb::effects::particles::OrbParticle>(particle.get()));
        }
        mostInAnEmitter.held(_bloodEmitter->members.size());
        if constexpr (core::PeakCount::kCounted)
            mostBloodAlive.held(static_cast<size_t>(std::max(Globals::bloodParts->countLiving(), 0)));
    }
    _bloodEmitter->particleDrag->x = 200;
    _bloodEmitter->particleDrag->y = 200;
    if (Globals::bloodLayer) Globals::bloodLayer->add(_bloodEmitter);
    _bloodEmitter->start(true, 5, 0.1, kBloodParticles, 15);
}

void Player::makeBloodEmitter() {
    if (!_bloodEmitter) _bloodEmitter = newBloodEmitter();
}

core::Ref<Player::BloodEmitter> Player::newBloodEmitter() {
    // Placed by each burst.
    auto emitter = core::make<BloodEmitter>(0, 0, kBloodParticles);
    emitter->set_minRotation(0);
    emitter->set_maxRotation(0);
    emitter->set_width(5);
    emitter->set_height(5);
    emitter->set_particleClass(&OrbParticleExt::staticClass());
    emitter->members.reserve(kBloodParticles);
    core::Reservations::asked("blood emitter's particles", emitter->members.capacity(),
                              [] { return mostInAnEmitter.most(); });
    return emitter;
}

bool Player::isIdle(const BloodEmitter& emitter) { return !emitter.on && !emitter._waitForKill; }

void Player::takeBloodEmitter(core::Ref<BloodEmitter> emitter) {
    if (Globals::bloodLayer) Globals::bloodLayer->remove(emitter, true);
    // Its last burst's particles are dead, and the blood group's.
    emitter->clear();
    emitter->_marker = 0;
    _bloodEmitter = std::move(emitter);
}

void Player::readyForPlay() {
    makeBloodEmitter();
    // Unnamed by lastShotLocation until the knight marks a shot.
    if (!_shotMarker) _shotMarker = core::make<OrbPoint>(0, 0);
}

void Player::PrepareBloodParticles() {
    if (!Globals::bloodParts) return;
    // Waiting dead, so a burst takes them as it would take spent blood, in
    // the same order it would make new particles. Each shows a blood
    // graphic already, as spent blood does: its frame region is then set
    // back in place for the next one instead of made. The layer's peak is
    // the most blood alive at once, the bursts taking dead particles first.
    const auto held = std::max(Globals::bloodParts->length, 0);
    Globals::bloodParts->reserveMembers(static_cast<size_t>(std::max(kBloodParticlesMadeAhead - held, 0)),
                                        "blood particles");
    while (Globals::bloodParts->length < kBloodParticlesMadeAhead) {
        auto particle = core::make<OrbParticleExt>(OrbParticleExt::Undrawn{});
        particle->makeGraphic(kRedSizeFrom, kRedSizeFrom, bloodRed(0));
        particle->kill();
        Globals::bloodParts->add(particle);
    }
    // What the particles made ahead are for is the most blood alive at once,
    // not the particles made.
    mostBloodAlive.restart(static_cast<size_t>(std::max(Globals::bloodParts->countLiving(), 0)));
    core::Reservations::asked("blood particles alive", static_cast<size_t>(kBloodParticlesMadeAhead),
                              *Globals::bloodParts, [] { return mostBloodAlive.most(); });
}

void Player::PrepareBloodGraphics() {
    if (!orb::OrbG::bitmap) return;
    // One sprite paints them all; each entry stays when it moves on.
    auto painter = core::make<orb::OrbSprite>();
    const auto keep = [&painter](int32_t size, int32_t tint) {
        painter->makeGraphic(size, size, tint);
        if (painter->cachedGraphics) painter->cachedGraphics->set_destroyOnNoUse(false);
    };
    for (int32_t size = kRedSizeFrom; size < kRedSizeTo; ++size)
        for (int32_t shade = 0; shade < kBloodRedShades; ++shade) keep(size, bloodRed(shade));
    for (int32_t size = kColouredSizeFrom; size < kColouredSizeTo; ++size)
        for (int32_t id = 0; id < Globals::lazerColors.length(); ++id) keep(size, Globals::lazerColors[id]);
    painter->destroy();
}

}  // namespace objects
