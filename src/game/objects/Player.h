#pragma once
// The knight: the rider one player steers through the arena. It rides
// forward at a fixed speed and turns at a fixed rate, can power-slide (keep
// its course for a while as it turns), comes in on the far side when it
// rides out, carries its lance ahead of it, fires shots from the lance's
// tip, dies in a burst of blood, respawns far from the others, and holds the
// state of the timed power-ups.
//
// Every update runs exactly one phase of a life: invulnerable (after a
// respawn), respawning (the ring), dying, or alive. Counters, cooldowns and
// durations count update steps. The computer knight (PlayerAI) keeps update
// itself, its stop test and its order, and overrides the parts it runs (the
// protected hooks below): the pace of a step without game time, the
// controls (none), each of the four phases and the final move. Killing,
// respawning, blood, velocity and power-ups it inherits as they are.
//
// The match makes one knight per occupied slot and puts it into the player
// layer; the knight puts its lance into the lance layer, its haste flame
// into the player layer, its respawn ring into the respawn layer, its two
// hit boxes into the collision layer and its blood into the blood layers,
// and the groups destroy them. The match's layers (Globals) and its physics
// world (OrbRigidState::space) must exist when a knight is made.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "utilities/ButtonTypes.h"
#include "utilities/PickUpCounts.h"
#include "utilities/PowerUpType.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace orb::animation {
class OrbAnimation;
}
namespace orb::effects::particles {
template <class T>
class OrbTypedEmitter;
class OrbParticle;
}  // namespace orb::effects::particles
namespace orb::util {
class OrbPoint;
}
namespace utilities::extensionClasses {
class Collider;
}

namespace objects {

class Lance;

class Player : public utilities::extensionClasses::OrbSpriteWithChildren {
    CORE_CLASS(Player)
public:
    // The deactivation of a timed power-up, run on the knight it was given
    // to. It may outlive the pick-up that registered it.
    using DelayedAction = std::function<void(Player&)>;
    using BloodEmitter = orb::effects::particles::OrbTypedEmitter<orb::effects::particles::OrbParticle>;

    // Slot 0 to 3. A slot outside the tables of names, colours and starting
    // places gets their empty values (no name, colour 0, the top-left
    // corner, angle 0) and the pictures of its number, which a missing
    // picture replaces by the engine's fallback.
    explicit Player(int32_t playerID);
    ~Player() override;

    bool haste = false;
    bool rapidFire = false;
    bool deathRay = false;
    bool holdPosition = false;
    bool splitShot = false;
    bool reversePower = false;
    // Pixels per second before the multipliers.
    double speed = 0;
    // Degrees per update before the frame-time correction.
    double turnSpeed = 0;
    // The velocity before the frame-time correction (SetVelocity).
    core::Ref<orb::util::OrbPoint> internalVelocity;
    core::Ref<Lance> lance;
    // Steps until the next shot; counts down only while shooting is allowed.
    double _laserCooldown = 10;
    // The charge: up by one a step, back to 0 at every normal shot.
    double _laserOverload = 0;
    // Set by a press, cleared by a release of the turn buttons.
    bool _isTurningLeft = false;
    bool _isTurningRight = false;
    double _powerSlideTimer = 0;
    std::string _name;
    bool allowMovement = true;
    // The share of speed used while movement is not allowed; at or below 0
    // the knight stands.
    double speedProportion = -1;
    bool allowShooting = false;
    bool steerblock = false;
    // The one pending deactivation, and the steps until it runs (-1: none).
    DelayedAction _delayedAction;
    double _delayedActionTimer = -1;
    // Counts every replacement of the pending action, so that one which ran
    // can tell whether it replaced itself.
    uint32_t _delayedActionsRegistered = 0;
    bool _actionsAllowed = true;
    int32_t kills = 0;
    int32_t deaths = 0;
    int32_t lives = 0;
    // One entry per kill. Weak: knights name each other both ways.
    std::vector<core::WeakRef<Player>> killedBy;
    std::vector<core::WeakRef<Player>> killedOther;
    utilities::PickUpCounts pickedUpPowerup;
    int32_t lanceKills = 0;
    int32_t laserKills = 0;
    // Above 0 in the dying and the respawning phase; markers only.
    double _deathAnimation = 0;
    double _spawnAnimation = 0;
    // From a kill until the first alive step: the hit rules ignore the knight.
    bool isRespawning = false;
    int32_t _invulnerable = 0;
    // Made at the first death.
    core::Ref<BloodEmitter> _bloodEmitter;
    core::Ref<utilities::extensionClasses::OrbSpriteWithChildren> hasteFlame;
    double _hasteFlameOffsetX = -30;
    double _hasteFlameOffsetY = 3;
    // How late the last frame was, as a share of the step: 1 when it took
    // twice the step; a frame time that gives no number or an infinite one
    // counts as 1.
    double slowDownFactor = 0;
    core::Ref<orb::OrbSprite> _respawnSprite;
    double lastKillCounter = 10000;
    double lastKillCounter2 = 10000;
    double subSequentKillCounter = 0;
    // Where the last normal shot left (the rotation centre); null after a
    // rapid-fire shot.
    core::Ref<orb::util::OrbPoint> lastShotLocation;
    int32_t playerID = 0;
    bool stayDead = false;
    core::Ref<utilities::extensionClasses::Collider> colliderBody;
    core::Ref<utilities::extensionClasses::Collider> colliderFace;
    // The hit boxes of the knight and its lance, each on a body of its own
    // while the knight plays.
    static constexpr size_t kHitBoxes = 4;
    std::array<utilities::extensionClasses::Collider*, kHitBoxes> hitBoxes() const;
    // The sprites of the knight and its lance that the draw layers take:
    // the knight, its flame and ring, the lance, its shots' origin and its
    // death ray (which joins only while it fires).
    static constexpr size_t kShownSprites = 6;
    // The drops of blood of one burst, which its emitter holds until the
    // next.
    static constexpr size_t kBloodDropsPerBurst = 25;
    std::array<const orb::OrbSprite*, kShownSprites> shownSprites() const;

    // One phase of the life, then the motion and the children.
    void update() override;
    // The lance's kill, then the knight's; flame, ring and hit boxes stay.
    void kill() override;

    // Turns from the press and release events of the turn buttons.
    virtual void Steer();
    // internalVelocity from the angle, the speed and the state.
    virtual void SetVelocity();
    // The animation's rate becomes frameRate corrected for the frame time;
    // nothing for a null animation.
    virtual void FixAnimation(orb::animation::OrbAnimation* anim, int32_t frameRate);
    // velocity = internalVelocity x (1 + slowDownFactor).
    virtual void FixVelocity();
    // dying: the kill (dying phase, blood). Otherwise back onto the best
    // spawn point or the runner-up, chosen at random; with no spawn point
    // the knight stays where it is.
    virtual void Respawn(bool dying, double sprayX = 0, double sprayY = 0, int32_t colour = 0, bool burst = false,
                         bool stayDead = false);
    // Fires when the rules allow; the cooldown down and the charge up by one.
    virtual void ShootCheck();
    // 25 blood particles from the rotation centre: with burst in every
    // direction, otherwise along the spray.
    virtual void BloodExplosion(double sprayX, double sprayY, double colour, bool burst = false);
    virtual void EnableHaste();
    virtual void DisableHaste();
    // Opaque, red 90 to 170, green and blue 6.
    virtual int32_t randomRed();
    // The red of shade 0 to kBloodRedShades - 1 (90 + shade).
    static constexpr int32_t kBloodRedShades = 81;
    static int32_t bloodRed(int32_t shade);
    // Puts every graphic a blood burst can show into the engine's cache, kept
    // until the state ends, so bursts during play find theirs instead of
    // making them (and allocating) mid-match.
    static void PrepareBloodGraphics();
    // Fills the match's blood group with dead particles, enough for the
    // busiest match, so bursts during play take them instead of making new
    // ones.
    static void PrepareBloodParticles();
    // Makes now what the knight's first death and first marked shot would
    // make: its blood emitter, with room for a burst's particles, and its
    // shot marker. Neither goes into a layer nor draws a random number, so
    // the match plays on exactly as without.
    void readyForPlay();
    // Ends the pending timed power-up at once, then holds the new one (null:
    // none) to run after steps alive updates.
    virtual void DelayPowerUpDeactivate(DelayedAction action, double steps);
    virtual void ResetPowerUps();

    // Releases the knight's own sprites and points; its children and hit
    // boxes belong to their groups.
    void destroy() override;

    // Out of play as though never made: its lance, flame, ring and hit
    // boxes out of their layers, their bodies given back. Its own place in
    // the player layer is the match's. A knight made ahead, or one that left
    // a match for good, waits so until it comes back.
    void setAside();
    // Back as the constructor makes a knight of its slot: every value as
    // made, its lance, flame, ring and hit boxes into their layers and onto
    // new bodies in the constructor's order, so that a seeded match plays
    // on as it would with a new knight. Its blood emitter stays: one made
    // ahead (readyForPlay) or handed over (takeBloodEmitter), ready for a
    // first burst.
    void comeBack();
    // A blood emitter as a knight makes one, unstarted and unplaced.
    static core::Ref<BloodEmitter> newBloodEmitter();
    // The emitter's last burst is over: a new knight may take it.
    static bool isIdle(const BloodEmitter& emitter);
    // Takes an idle emitter for its bursts, out of the blood layer and
    // empty, as a new one that its first burst puts into the layer.
    void takeBloodEmitter(core::Ref<BloodEmitter> emitter);
    // A sprite of the knight's as it was made: alive and still at (x, y),
    // unturned, opaque, its animations as added.
    static void makeSpriteLikeNew(orb::OrbSprite& sprite, double x, double y);

protected:
    // The lance tip shows the charge: 1 while the cooldown runs, then 2, 3
    // or 4 as the charge passes its levels.
    void showTipLevel();
    // lastShotLocation = a point at (x, y). The knight keeps one point for
    // this and moves it, unless something else still holds the last one:
    // then that one is left as it was and a new point is made.
    void markShotLocation(double x, double y);
    void runDelayedAction();
    // Runs the pending action, if any, kept alive until it returns.
    void runDelayedActionHeld();
    // The ring's sequence (in, loop, respawn) while the knight fades in;
    // true in the step the ring has finished and the knight is back.
    bool runRespawnRing();
    static bool isPlaying(const orb::OrbSprite& sprite, const char* name);
    static bool hasFinished(const orb::OrbSprite& sprite);

    // The parts of update that the computer knight does its own way, in the
    // order update runs them.
    // The slowDownFactor of a step whose game time gives no number.
    virtual double slowDownWithoutGameTime() const;
    // Before the phase: the human knight steers from its controls.
    virtual void readControls();
    // The four phases; exactly one runs.
    virtual void updateInvulnerable();
    virtual void updateRespawning();
    virtual void updateDying();
    // False when the update ends here (out of the arena after a wrap).
    virtual bool updateAlive();
    // After the phase: the motion, the animation and the children.
    virtual void moveWithChildren();

private:
    static constexpr std::size_t kKillsReserved = 64;
    // On the knight's own controls, or on any in the single-player match.
    bool justPressed(utilities::ButtonTypes button) const;
    bool justReleased(utilities::ButtonTypes button) const;
    void placeOnSpawnPoint();
    // The blood emitter, made once, unstarted and unplaced.
    void makeBloodEmitter();
    // At the slot's starting place and angle.
    void placeAtStart();
    // Every value a life starts with, and the lance, flame, ring and hit
    // boxes into their layers: the one start of a knight, made (the
    // constructor's last step) or brought back (comeBack's). The parts are
    // made, and the hit boxes on their bodies, before.
    void startLife();
    // The point markShotLocation moves.
    core::Ref<orb::util::OrbPoint> _shotMarker;
};

}  // namespace objects
