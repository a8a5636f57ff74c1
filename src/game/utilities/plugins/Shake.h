#pragma once
// Makes things tremble. Sprites shake around their resting place, each for
// its own time, strength and delay, and are put back exactly there when the
// shake ends; one directional camera shake jolts the default camera along an
// angle after a kill and settles it back within 0.3 seconds.
//
// Everything running is class-wide; the one instance exists so that the
// engine's plugin list updates it once per update step (GameClass adds
// it), and owns the finished shake records, which the next shakes take
// (the plugin made last does: its constructor starts the class-wide list
// afresh). Sprite
// shakes count seconds of game time; the camera shake counts platform-clock
// milliseconds between frames (frameMilliseconds). Sprite shakes survive
// state switches, but a shake whose sprite has been destroyed (a switch
// destroys the state's members) ends without touching it or calling its
// callback. The camera shake ends at a switch, which gives the state a new
// camera: a match then draws the same numbers whatever shook before it.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Recycler.h"
#include "orb/plugin/OrbPlugin.h"
#include "utilities/plugins/ShakeTween.h"

namespace orb {
class OrbSprite;
}
namespace orb::util {
class OrbPoint;
}

namespace utilities::plugins {

class Shake : public orb::plugin::OrbPlugin {
    CORE_CLASS(Shake)
public:
    using Callback = ShakeTween::Callback;

    // Starts with no running sprite shakes.
    Shake();
    ~Shake() override;

    // The running sprite shakes, in the order they started.
    static std::vector<core::Ref<ShakeTween>> tweens;
    static bool shakeCameraDirectionalActive;
    // Seconds left of the camera shake.
    static double shakeCameraDirectionalTtl;
    // Update steps still to skip before the next offset.
    static int32_t shakeCameraDirectionalFrameskip;
    // Camera offset in pixels per second of remaining time.
    static double shakeCameraDirectionalIntensity;
    static double shakeCameraDirectionalAngle;
    // The camera position to put back.
    static core::Ref<orb::util::OrbPoint> shakeCameraDirectionalStartingOffset;
    static int32_t shakeCameraDirectionalFrameskipMax;
    static double shakeCameraDirectionalTtlMax;

    // The platform-clock milliseconds between the two latest frames; the game
    // object installs its own measure. Without one, the step's game time.
    static int32_t (*frameMilliseconds)();

    // Puts the sprite back to rest first (without its callback), then shakes
    // it from there.
    static void shake(orb::OrbSprite* object, double intensity = 1, double time = 1, double delay = 0,
                      Callback onComplete = nullptr);
    // Puts the sprite back where its shake started and forgets the shake;
    // no callback.
    static void stop(orb::OrbSprite* object);
    // Makes `count` shake records ready, and room for as many running, and
    // keeps that many finished ones from then on: as many shakes at once
    // then start and end without allocating.
    void reserve(size_t count);
    // The plugin made last, whose finished records the shakes take; null
    // when there is none.
    static Shake* current() noexcept { return _current; }
    // (Re)starts the camera shake along the angle (degrees, 0 = +x, 90 = +y);
    // a shake under way keeps its saved resting position.
    static void shakeCameraDirectional(double angle);
    // shake as a function value of untyped arguments (sprite, intensity,
    // time, delay, onComplete as a function): a missing or null number takes
    // its default; without a sprite first it does nothing. One shared
    // value, so a page's many slides that land with a shake share it.
    static const core::Ref<core::Function>& shakeFunction();

    void update() override;
    // The camera shake ends (endCameraShake).
    void onStateSwitch() override;

    // Ends the camera shake where it is, with its frame count back at the
    // start, without moving the camera.
    static void endCameraShake();

    // Forgets every shake and puts the camera shake's values back to their
    // start. For tests.
    static void resetForTests();

private:
    void updateSpriteShakes();
    static void updateCameraShake();
    static void remove(ShakeTween& tween);

    // Set by the constructor, cleared by the destructor.
    static Shake* _current;
    // Finished shakes that nothing else holds, emptied, for the next ones: a
    // page whose items all land with a shake makes records only for the
    // most that run at once.
    core::Recycler<ShakeTween> _finished;
    // The records of one visit of the running shakes.
    std::vector<core::Ref<ShakeTween>> _visit;
};

}  // namespace utilities::plugins
