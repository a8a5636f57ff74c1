#include "utilities/plugins/AlphaFade.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "core/Reservations.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"

namespace utilities::plugins {

CORE_DEFINE_CLASS(AlphaFade, "utilities.plugins.AlphaFade", orb::plugin::OrbPlugin)

std::vector<core::Ref<AlphaFadeTween>> AlphaFade::tweens;

AlphaFade* AlphaFade::_current = nullptr;

namespace {

// Finished fades kept for the next ones, so that starting one does not
// allocate once warm.
constexpr std::size_t kMaxFinishedFades = 8;

// What a finished fade held goes as it comes back, as it would with the
// record.
void letGo(AlphaFadeTween& finished) {
    finished.object = EffectTarget();
    finished.onComplete = nullptr;
}

}  // namespace

AlphaFade::AlphaFade() : _finished(kMaxFinishedFades, &letGo) {
    tweens.clear();
    _current = this;
}

AlphaFade::~AlphaFade() {
    if (_current == this) _current = nullptr;
}

void AlphaFade::reserve(size_t fades) {
    tweens.reserve(fades);
    if (!_current) return;
    _current->_visit.reserve(fades);
    _current->_finished.reserve(fades, [] { return core::make<AlphaFadeTween>(); });
    AlphaFade* plugin = _current;
    core::Reservations::asked("sprite fades", fades, *plugin, [plugin] { return plugin->_finished.mostTaken(); });
}

void AlphaFade::resetForTests() { tweens.clear(); }

core::Ref<AlphaFadeTween> AlphaFade::startRecord(orb::OrbSprite* object, double from, double to, double time,
                                                 double delay, double loop, Callback onComplete) {
    core::Ref<AlphaFadeTween> record = _current ? _current->_finished.take() : nullptr;
    if (!record) return core::make<AlphaFadeTween>(object, from, to, time, delay, loop, std::move(onComplete));
    record->restart(object, from, to, time, delay, loop, std::move(onComplete));
    return record;
}

void AlphaFade::remove(AlphaFadeTween& tween) {
    tween._removed = true;
    for (auto it = tweens.begin(); it != tweens.end(); ++it) {
        if (it->get() == &tween) {
            // A visit in progress or a callback may hold it still: it is
            // taken again once they let go.
            core::Ref<AlphaFadeTween> removed = std::move(*it);
            tweens.erase(it);
            if (_current) _current->_finished.giveBackOnceFree(std::move(removed));
            return;
        }
    }
}

// Drops the sprite's running fade as it stands: no alpha, no callback.
void AlphaFade::replace(orb::OrbSprite* object) {
    for (const core::Ref<AlphaFadeTween>& tween : tweens) {
        if (tween->object.is(object)) {
            core::Ref<AlphaFadeTween> found = tween;
            remove(*found);
            return;
        }
    }
}

void AlphaFade::tween(orb::OrbSprite* object, double from, double to, double time, double delay, double loop,
                      Callback onComplete) {
    if (!object) return;
    replace(object);
    tweens.push_back(startRecord(object, from, to, time, delay, loop, std::move(onComplete)));
    object->set_alpha(from);
}

void AlphaFade::blink(orb::OrbSprite* object, double time, double delay, double loop, Callback onComplete) {
    if (!object) return;
    replace(object);
    tweens.push_back(startRecord(object, object->alpha, 0, time, delay, loop, std::move(onComplete)));
}

void AlphaFade::stop(orb::OrbSprite* object) {
    for (const core::Ref<AlphaFadeTween>& tween : tweens) {
        if (!tween->object.is(object)) continue;
        core::Ref<AlphaFadeTween> found = tween;
        if (orb::OrbSprite* sprite = found->object.get()) sprite->set_alpha(found->startingAlpha);
        remove(*found);
        return;
    }
}

void AlphaFade::update() {
    orb::plugin::OrbPlugin::update();
    // A copy, so that callbacks may start and stop fades while it runs;
    // reused, so a step allocates nothing once warm.
    std::vector<core::Ref<AlphaFadeTween>>& visit = _visit;
    visit.assign(tweens.begin(), tweens.end());
    for (const core::Ref<AlphaFadeTween>& tween : visit) {
        if (tween->_removed) continue;
        orb::OrbSprite* sprite = tween->object.get();
        if (!sprite) {
            // Destroyed under the fade (a state switch): nothing to write.
            remove(*tween);
            continue;
        }
        if (tween->time + tween->delay > tween->elapsed) {
            // A pass of no length never gets here, so nothing divides by 0.
            if (tween->elapsed >= tween->delay) {
                const double u = (tween->elapsed - tween->delay) / tween->time;
                const double g = u * u;
                sprite->set_alpha(tween->from + (tween->flip ? 1 - g : g) * tween->difference);
            }
            tween->elapsed += orb::OrbG::elapsed;
            continue;
        }
        const double c = tween->loopCounter - 0.5;
        if (tween->loop < 0 || c > 0) {
            // Another pass, the other way; it waits its delay again.
            tween->loopCounter = c;
            tween->elapsed = 0;
            tween->flip = !tween->flip;
            continue;
        }
        remove(*tween);
        // A fade that ends backwards writes the start of its range.
        sprite->set_alpha(tween->flip ? tween->from : tween->to);
        if (tween->onComplete) {
            const Callback onComplete = tween->onComplete;  // the callback may release the record
            onComplete();
        }
    }
    visit.clear();
}

}  // namespace utilities::plugins
