#pragma once
// The most that a match and its results page use at once of each subsystem
// that keeps records for reuse: counts only, and the one call that asks each
// subsystem for room for them. A match counts its peaks and makes the room
// in its warm-up (PlayState::warmUp), so that neither play, nor the frame
// that ends the match, nor the results page makes records when it first
// reaches a peak. The counts come from the settings and from what the match
// and its pages say they show; the subsystems only keep what they are asked
// for.

#include <cstddef>
#include <vector>

namespace orb {
class OrbSprite;
}

namespace states {

class PlayState;

// What a results page shows at most at once.
struct ShownAtMost {
    // Sprites that slide in at the entrance, each with a tween of two
    // properties and a shake when it lands.
    size_t slides = 0;
    // Timers the page and its parts have out at once in the tween library:
    // running, or ended and not let go yet.
    size_t timers = 0;
    // Sprites the page hands to the results layer once it is made (those
    // it put there while it was made are in the layer's count already), and
    // the children its statistics pages hand to the front results layer.
    size_t rowElements = 0;
    size_t pageChildren = 0;
    // The longest run of sprites that share a picture: a row's bars.
    size_t longestRun = 0;
    // Statistics pages fading at once: each fades as it leafs in or out.
    size_t fades = 0;
    // Tweens of the page running at once beside its slides, each timer's
    // counting as one.
    size_t otherTweens = 0;
};

// What may join the match's draw layers in play that the layers do not
// hold when the match counts its peaks.
struct JoiningInPlay {
    // Sprites that may be out of the layers then: the knights' parts (a
    // death ray until it fires), and those of the pick-ups and knights set
    // aside. Those the layers hold are not counted twice.
    std::vector<const orb::OrbSprite*> sprites;
    // The blood emitters of the match: each draws the drops of its last
    // burst again, besides the blood's pool that holds them.
    size_t bloodEmitters = 0;
};

struct MatchPeaks {
    // Shots in flight: each knight firing as fast as it can.
    size_t shots = 0;
    // Blood emitters in the blood layer, and death rays in the lance layer:
    // one of each per knight, added at its first death and first death ray.
    size_t bloodEmitters = 0;
    size_t deathRays = 0;
    // Pick-ups that join the power-up, shine and collision layers at their
    // first drop: the spares made before play (a drop past them makes a
    // pick-up, which allocates anyway).
    size_t pickUps = 0;
    // Sounds playing at once: as many as the mixer has channels.
    size_t sounds = 0;
    // Tiles the cameras' canvases take in one frame, the values of a tinted
    // tile each: one for each sprite each camera draws, every sprite that
    // may show counted as shown at once (the blood drops made ahead, the
    // spare shots and pick-ups, every tally mark, a death ray for every
    // knight, two pause pop-ups). A four-knight match to 20 with its page
    // counts some 1,280, about three times what its busiest frames draw.
    // Each tile takes a draw record at most, but a camera's first, which
    // takes the camera's own.
    size_t drawnTiles = 0;
    // Values one of those records takes at most: a tinted tile each of the
    // longest run of sprites that share a picture (a row's kill bars, a
    // knight's tally marks).
    size_t drawValues = 0;
    // Default tweens of up to two properties, and timers, running at once.
    size_t tweens = 0;
    size_t timers = 0;
    // Timer handlers' argument lists in use at once: each taken pick-up's
    // shine retires a second later, one list for each knight that took it
    // (an affect-all pick-up reaches every knight, and a disguised one has
    // each knight draw and take one of its own). A pick-up with its burst
    // running cannot come back before it ends, so every pick-up the match
    // has may hold as many at once as there are knights: the spare
    // pick-ups, which are all of them (a drop past a kind's spares is an
    // overrun of their own room).
    size_t argumentLists = 0;
    // Sprite shakes at once.
    size_t shakes = 0;
    // Sprites fading at once (utilities::plugins::AlphaFade).
    size_t fades = 0;
    // Sprites the results page hands to the results layer, and to the front
    // results layer, at game over.
    size_t resultElements = 0;
    size_t resultChildren = 0;
    // Bodies in the physics world at once, each of one shape: every hit box
    // in it or waiting to come back.
    size_t worldBodies = 0;

    // What a results page shows at most, on top of what the rest of the
    // game keeps running.
    static MatchPeaks ofResultsPage(const ShownAtMost& shown);
    // Room for the tweens, and for the timers, that run while a results
    // page shows beside the page's own: the match's, which the match knows
    // and the page does not (the end's fly-offs and timers among its
    // pending work, the shine of a pick-up taken in the last moments, the
    // border's glow). As many as the tween library keeps of its own accord.
    static const size_t kWorkBesideResults;
    // The match's own: the shots of the most knights it has at once, the
    // argument lists of its pick-ups' bursts, the mixer's sounds and the
    // sprites of the state (those of its results page included). Counted
    // once the spare pick-ups are made.
    static MatchPeaks ofMatch(const PlayState& match);
    MatchPeaks& operator+=(const MatchPeaks& other);

    // Asks each subsystem once for room for these peaks: the arena's
    // layers, the sound front end, the cameras' draw records with their
    // canvases and backdrops, the tween library, the shake and fade plugins, the
    // results layers, the stage's frame event and the physics world. Makes
    // no game object.
    void reserve() const;
};

}  // namespace states
