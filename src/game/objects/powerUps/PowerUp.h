#pragma once
// A pick-up: a small box that the match drops into the arena. A knight that
// touches it takes it (Activate gives the knight the kind's effect, most for
// a number of update steps, and removes the box with a burst of its shine);
// one that nobody takes drifts against the knights' summed motion and,
// once the match retires it, fades out over 100 updates and is removed.
//
// The match makes pick-ups and puts them into the power-up layer; the shine
// (a child) goes into the shine layer and the hit box into the collision
// layer. A removed pick-up is destroyed and never reused, but stays in its
// layer, where its place counts as taken; its hit box waits out of the world
// until the match's next drop releases it, and its shine, once retired, may
// be handed on to a new pick-up. A timed effect outlives its
// pick-up: the knight holds the kind's switch-off, which touches only the
// knight, until its time is up.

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
    // affect-all look). `shine`, a retired one from takeRetiredShine, is
    // re-armed instead of making a new sprite and its animations.
    PowerUp(double X, double Y, const std::string& picture, utilities::PowerUpType kind,
            core::Ref<orb::OrbSprite> shine = nullptr);
    ~PowerUp() override;

    // The match's knights, whose summed velocity every pick-up drifts
    // against; empty until a match sets it. Weak: the match owns them.
    static std::vector<core::WeakRef<Player>> players;
    static void updatePlayers(const std::vector<core::Ref<Player>>& knights);
    // Puts every picture a pick-up can show (each kind's box, the disguise
    // and the shine) into the engine's cache with its frames, kept until the
    // state ends, so a pick-up dropped during play finds its graphics instead
    // of reading and cutting them (and allocating) mid-match.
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
    // Takes the box and its hit box out of the game and destroys the box;
    // taken, the shine bursts for a second where the box was, else it goes
    // at once. Safe to repeat within one update (an affect-all pick-up is
    // taken once per knight).
    virtual void Remove(bool pickedUp = false);
    // Lets go of what a removed pick-up no longer needs: destroys its hit
    // box, whose points go back to the engine's pool for the next pick-up's
    // sprites, and the retired shine of an affect-all pick-up, which is
    // never handed on. Remove only takes the box out of the world, because
    // the hit handlers of the step that took the pick-up may still reach
    // the pick-up through the body; the match's drop timer calls this
    // before its next drop, after the step. Nothing for a pick-up in play.
    void releaseRemoved();
    // The shine of a removed pick-up whose shine has been retired, taken
    // from the pick-up and out of the shine layer for a new pick-up; null
    // when there is none to hand on. An affect-all pick-up keeps its shine:
    // each knight that took it started a timer that retires the shine, and
    // a late one must not find it shining for another pick-up.
    core::Ref<orb::OrbSprite> takeRetiredShine();
    // Starts the fade-out; the box can still be taken while it fades.
    void Despawn() override;
    // The golden shine and the affect-all frame.
    virtual void setAffectAll();

    // The children, then the fade or the drift.
    void update() override;

protected:
    // Remove has run.
    bool _removed = false;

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
