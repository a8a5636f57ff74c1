#pragma once
// A pick-up: a small box that the match drops into the arena. A knight that
// touches it takes it (Activate gives the knight the kind's effect, most for
// a number of update steps, and removes the box with a burst of its shine);
// one that nobody takes drifts against the knights' summed motion and,
// once the match retires it, fades out over 100 updates and is removed.
//
// The match makes pick-ups and puts them into the power-up layer; the shine
// (a child) goes into the shine layer and the hit box into the collision
// layer. A removed pick-up is killed but stays in its layer, where its place
// counts as taken; its hit box waits out of the world until the match's next
// drop gives its body back. Once its shine has retired too, the match may
// re-arm it for a drop of the same kind instead of making a new one. A timed
// effect outlives its pick-up: the knight holds the kind's switch-off, which
// touches only the knight, until its time is up.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "objects/powerUps/IPowerUp.h"
#include "utilities/PowerUpType.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace utilities::extensionClasses {
class Collider;
}

namespace objects::powerUps {

class PowerUp : public utilities::extensionClasses::OrbSpriteWithChildren, public IPowerUp {
    CORE_CLASS(PowerUp)
public:
    // The box is `picture`, cut into frames of 17 x 17 (frame 1 is the
    // affect-all look).
    PowerUp(double X, double Y, const std::string& picture, utilities::PowerUpType kind);
    ~PowerUp() override;

    // The match's knights, whose summed velocity every pick-up drifts
    // against; empty until a match sets it. Weak: the match owns them.
    static std::vector<core::WeakRef<Player>> players;
    static void updatePlayers(const std::vector<core::Ref<Player>>& knights);
    // Puts every picture a pick-up can show (each kind's box, the disguise
    // and the shine) into the engine's cache with its frames, kept until the
    // state ends, so a pick-up dropped during play finds its graphics instead
    // of reading and cutting them (and allocating) mid-match; and the handler
    // that retires a taken pick-up's shine, made once for every pick-up.
    static void PrepareGraphics();

    utilities::PowerUpType type = utilities::PowerUpType::random;
    bool isDespawning = false;
    // Update steps left of the fade-out.
    int32_t despawnCounter = 100;
    // 17 x 17, centred on the box.
    core::Ref<utilities::extensionClasses::Collider> collider;
    bool affectsAllPlayers = false;
    // Disguised by the match: the random picture hides the kind.
    bool isRandom = false;
    // Share of the knights' summed velocity the box drifts at, backwards.
    double velocityFactor = 0.02;
    core::Ref<orb::OrbSprite> _shineSprite;

    // The base removes the pick-up as taken; the kinds give their effect
    // first. Raises core::Error for a null knight.
    void Activate(Player* player) override;
    // Nothing here; the timed kinds switch their effect off.
    void Deactivate(Player* player) override;
    // Takes the box and its hit box out of the game (both killed); taken,
    // the shine bursts for a second where the box was (the burst's timer
    // holds the pick-up until then), else it goes at once. Safe to repeat
    // within one update (an affect-all pick-up is taken once per knight).
    virtual void Remove(bool pickedUp = false);
    // Gives back the body of a removed pick-up's hit box. Remove only takes
    // the box out of the world, because the hit handlers of the step that
    // took the pick-up may still reach the pick-up through the body; the
    // match's drop timer calls this before its next drop, after the step.
    // Nothing for a pick-up in play.
    void releaseRemoved();
    // Removed, its hit box's body given back and its shine retired: nothing
    // of its last life still runs but the timers of its burst, which reArm
    // disarms.
    bool canReArm() const;
    // A pick-up that canReArm put back at (X, Y) as the constructor makes a
    // new one of its kind: its box alive and plain, its shine re-armed and
    // its hit box on a new body, both last in their layers again. Timers of
    // the last life's burst find a later life and leave the shine alone.
    // The caller takes it out of the power-up layer first and adds it again
    // as it would a new one.
    void reArm(double X, double Y);
    // A pick-up made before play and never dropped, kept by the match out
    // of the power-up layer for a later drop: removed as one nobody took,
    // its hit box's body given back, its shine and hit box out of their
    // layers, so that it can re-arm and nothing of it runs, draws or takes a
    // place meanwhile.
    void setAside();
    // Shows the random picture that hides the kind.
    void disguise();
    // The number of times the pick-up was re-armed.
    int32_t life() const { return _life; }
    // Starts the fade-out; the box can still be taken while it fades.
    void Despawn() override;
    // The golden shine and the affect-all frame.
    virtual void setAffectAll();

    // The children, then the fade or the drift.
    void update() override;

protected:
    // Remove has run.
    bool _removed = false;
    // A burst's timer retires the shine only in the life that started it.
    int32_t _life = 0;
    // The kind's picture, kept for reArm.
    Graphic _picture;
    // The picture of every disguise, named by the catalogue.
    static const Graphic& disguisePicture();

    // What a timed kind does to a knight, switching its effect on or off.
    using Switch = void (*)(Player&);
    // A timed kind taken: its sound; `switchOff` (what the kind's Deactivate
    // does) handed to the knight for the duration (scaled by the power-up
    // duration modifier), which first ends the timed effect the knight
    // still runs; then `switchOn`; then the base Activate. A plain function
    // holds nothing of the pick-up, so the knight's pending switch-off
    // allocates nothing.
    void activateTimed(Player* player, const std::string& sound, double duration, Switch switchOn, Switch switchOff);
    static Player& requireKnight(Player* player);
    // The kind's sound, with the engine's defaults.
    static void playSound(const std::string& sound);
};

}  // namespace objects::powerUps
