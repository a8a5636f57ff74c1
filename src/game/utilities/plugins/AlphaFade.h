#pragma once
// Changes the opacity of sprites over game time: one-way fades, fades that
// go there and back a number of times, and endless blinking. A sprite has at
// most one running fade; a new one replaces it without its callback. Each
// pass follows u squared: it leaves its start slowly and arrives fast.
//
// Everything running is class-wide; the one instance exists so that the
// engine's plugin list updates it once per update step (GameClass adds it,
// before the Shake plugin), and owns the finished fade records, which the
// next fades take (the plugin made last does: its constructor starts the
// class-wide list afresh). Fades survive state switches, but a fade whose sprite has
// been destroyed (a switch destroys the state's members) ends without
// touching it or calling its callback.

#include <cstddef>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Recycler.h"
#include "orb/plugin/OrbPlugin.h"
#include "utilities/plugins/AlphaFadeTween.h"

namespace orb {
class OrbSprite;
}

namespace utilities::plugins {

class AlphaFade : public orb::plugin::OrbPlugin {
    CORE_CLASS(AlphaFade)
public:
    using Callback = AlphaFadeTween::Callback;

    // Starts with no running fades.
    AlphaFade();
    ~AlphaFade() override;

    // The running fades, in the order they started.
    static std::vector<core::Ref<AlphaFadeTween>> tweens;

    // Replaces the sprite's fade, then sets its alpha to `from` at once.
    static void tween(orb::OrbSprite* object, double from, double to, double time = 1, double delay = 0,
                      double loop = 0, Callback onComplete = nullptr);
    // Replaces the sprite's fade with one from its alpha now to 0 and back,
    // for ever by default; the alpha is not written now.
    static void blink(orb::OrbSprite* object, double time = 1, double delay = 0, double loop = -1,
                      Callback onComplete = nullptr);
    // Puts back the alpha the sprite had when its fade started and forgets
    // the fade; no callback.
    static void stop(orb::OrbSprite* object);

    void update() override;

    // Room for `fades` running at once: the list of running fades and a
    // visit's copy of it, and as many records made ahead in the current
    // plugin's keeping, so that starting that many allocates nothing.
    static void reserve(size_t fades);

    // Forgets every fade. For tests.
    static void resetForTests();

private:
    static void replace(orb::OrbSprite* object);
    static void remove(AlphaFadeTween& tween);
    // A record set up as a new one would be: a finished one that nothing
    // else holds any more, else a new one.
    static core::Ref<AlphaFadeTween> startRecord(orb::OrbSprite* object, double from, double to, double time,
                                                 double delay, double loop, Callback onComplete);

    // Set by the constructor, cleared by the destructor.
    static AlphaFade* _current;
    // Finished fades, for the next ones; one a visit or a callback still
    // holds waits until they let go.
    core::Recycler<AlphaFadeTween> _finished;
    // The records of one visit of the running fades.
    std::vector<core::Ref<AlphaFadeTween>> _visit;
};

}  // namespace utilities::plugins
