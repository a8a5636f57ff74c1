/*
 * Sets up the record of one fade. The constructor goes through restart, so a reused record begins
 * in the same state as a new one.
 */
#include "utilities/plugins/AlphaFadeTween.h"

namespace utilities::plugins {

CORE_DEFINE_CLASS(AlphaFadeTween, "utilities.plugins.AlphaFadeTween", core::Object)

AlphaFadeTween::AlphaFadeTween(orb::OrbSprite* object, double from, double to, double time, double delay, double loop,
                               Callback onComplete) {
    restart(object, from, to, time, delay, loop, std::move(onComplete));
}

void AlphaFadeTween::restart(orb::OrbSprite* object, double from, double to, double time, double delay, double loop,
                             Callback onComplete) {
    this->object = EffectTarget(object);
    this->from = from;
    this->to = to;
    this->time = time;
    elapsed = 0;
    this->loop = loop;
    // AlphaFade takes 0.5 off per finished pass, so a loop of 1 runs two passes, there and back.
    loopCounter = loop;
    difference = to - from;
    flip = false;
    this->delay = delay;
    this->onComplete = std::move(onComplete);
    // Read before AlphaFade::tween writes the first alpha, so stop can restore it.
    startingAlpha = object ? object->alpha : 1;
    _removed = false;
}

}  // namespace utilities::plugins
