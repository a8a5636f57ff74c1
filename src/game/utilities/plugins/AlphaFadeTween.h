#pragma once
// One running fade of the AlphaFade plugin: the sprite, the alpha it fades
// from and to, the length and delay of each pass, how many passes there and
// back remain, and the alpha to put back when the fade is stopped. Owned by
// the plugin's list of running fades.

#include "core/ClassInfo.h"
#include "orb/util/FunctionValue.h"
#include "utilities/plugins/EffectTarget.h"

namespace utilities::plugins {

class AlphaFadeTween : public core::Object {
    CORE_CLASS(AlphaFadeTween)
public:
    using Callback = orb::util::FunctionValue<void()>;

    // Takes the sprite's alpha now as its starting alpha.
    explicit AlphaFadeTween(orb::OrbSprite* object = nullptr, double from = 0, double to = 0, double time = 1,
                            double delay = 0, double loop = 0, Callback onComplete = nullptr);

    // Sets every field for a fade of these arguments: the constructor's
    // work, and a record used again starts as a new one.
    void restart(orb::OrbSprite* object, double from, double to, double time, double delay, double loop,
                 Callback onComplete);

    EffectTarget object;
    double from = 0;
    double to = 0;
    // Seconds of game time of one pass, after its delay.
    double time = 1;
    // Seconds of game time since the current pass began.
    double elapsed = 0;
    // There-and-back cycles: 0 is one pass, negative never ends.
    double loop = 0;
    // Passes still owed, in half units.
    double loopCounter = 0;
    double difference = 0;
    // The current pass runs from `to` back towards `from`.
    bool flip = false;
    double delay = 0;
    Callback onComplete;
    double startingAlpha = 1;
    // Taken out of the plugin's list (a visit in progress skips it).
    bool _removed = false;
};

}  // namespace utilities::plugins
