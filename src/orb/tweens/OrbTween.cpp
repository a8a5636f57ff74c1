/*
 * Runs a tween's clock and decides what follows each run. The update method adds game time and
 * derives scale, setting finished once delay and duration have passed; finish then counts the run,
 * calls the callback and stops, restarts, reverses or unlists the tween by type. The count in
 * executions selects the start delay for the first run and the loop delay for later ones. Removal
 * goes through the shared manager, which must exist by then.
 */
#include "orb/tweens/OrbTween.h"

#include <algorithm>
#include <cmath>

#include "orb/OrbG.h"
#include "orb/plugin/TweenManager.h"
#include "orb/util/ReflectedProperty.h"

namespace orb::tweens {

// Constant-initialised to null, so other static initialisers can read it whatever order they run
// in.
constinit core::Ref<plugin::TweenManager> OrbTween::manager;

OrbTween::OrbTween(const core::Ref<TweenOptions>& options) {
    core::Ref<TweenOptions> resolved = resolveTweenOptions(options);
    // Through the setter, so that backward is derived from the type as well.
    set_type(resolved->type.value_or(0));
    complete = resolved->complete;
    ease = resolved->ease;
    // With no run yet the percent of a zero duration is not a number, so the
    // time stays not a number until start sets it.
    setDelays(resolved->startDelay, resolved->loopDelay);
}

core::Ref<TweenOptions> OrbTween::resolveTweenOptions(core::Ref<TweenOptions> options) {
    if (!options) options = core::make<TweenOptions>();
    if (!options->type) options->type = ONESHOT;
    return options;
}

void OrbTween::destroy() {
    complete = nullptr;
    ease = nullptr;
}

void OrbTween::update() {
    _secondsSinceStart += OrbG::elapsed;
    const double delay = executions > 0 ? loopDelay : startDelay;
    // A time that is not a number stays so (std::max keeps its first argument).
    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) {
        // Held for the call: the ease may belong to a closure the call drops.
        const EaseFunction shaping = ease;
        scale = shaping(scale);
    }
    // Mirrored after easing, so a backward run retraces the same eased curve from its end.
    if (backward) scale = 1 - scale;
    if (_secondsSinceStart >= delay + duration) {
        // Overrides the eased value, so a run ends on exactly 0 or 1 even if the last step
        // overshot or the ease misses its end.
        scale = backward ? 0 : 1;
        finished = true;
    }
}

OrbTween& OrbTween::start() {
    _secondsSinceStart = 0;
    // Kept apart from the delay fields because get_percent and set_percent measure against the
    // delay of this run.
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    if (duration == 0) {
        active = false;
    } else {
        active = true;
        finished = false;
    }
    return *this;
}

void OrbTween::cancel() {
    // Holds a reference of its own, since removal may drop the last other one while this method is
    // still running.
    core::Ref<OrbTween> self(this);
    active = false;
    finished = true;
    requireManager().remove(self);
}

void OrbTween::finish() {
    core::Ref<OrbTween> self(this);
    // Counted before the callback and before start, so the callback sees the new count and a
    // restarted run uses loopDelay.
    ++executions;
    if (complete) {
        // Held for the call: the callback may cancel the tween, which drops it.
        const CompleteCallback callback = complete;
        callback(this);
    }
    // The direction bit is masked out: LOOPING | BACKWARD is 18 and is handled as 2.
    switch (type & ~BACKWARD) {
        case PERSIST:
            _secondsSinceStart = duration + startDelay;
            active = false;
            finished = true;
            break;
        case LOOPING:
            start();
            break;
        case PINGPONG:
            // Only the flag flips; type keeps its BACKWARD bit as set, so the two may differ from
            // the second run on.
            backward = !backward;
            start();
            break;
        case ONESHOT:
            active = false;
            finished = true;
            _secondsSinceStart = duration + startDelay;
            requireManager().remove(self);
            break;
        default:
            // Combinations such as PERSIST | LOOPING end no run: the tween
            // stays finished and is finished again at every step.
            break;
    }
}

OrbTween& OrbTween::setDelays(std::optional<double> start, std::optional<double> loop) {
    set_startDelay(start.value_or(0));
    set_loopDelay(loop.value_or(0));
    return *this;
}

// The share done and the growth are worked out from the old delays, so _delayToUse and startDelay
// may be overwritten only afterwards. Once a run has finished, just the stored value changes.
double OrbTween::set_startDelay(double value) {
    const double delay = std::fabs(value);
    if (executions == 0) {
        _secondsSinceStart = duration * get_percent() + std::max(delay - startDelay, 0.0);
        _delayToUse = delay;
    }
    return startDelay = delay;
}

double OrbTween::set_loopDelay(std::optional<double> value) {
    const double delay = std::fabs(value.value_or(0));
    if (executions > 0) {
        _secondsSinceStart = duration * get_percent() + std::max(delay - loopDelay, 0.0);
        _delayToUse = delay;
    }
    return loopDelay = delay;
}

double OrbTween::get_percent() const { return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration; }

double OrbTween::set_percent(double value) {
    // The inverse of get_percent: 0.5 of a 2 second run with a delay of 1 sets the time to 2.
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

// A direction alone names no ending, so 16 becomes 17, which stops and stays. Writing the type
// also resets the direction a PINGPONG tween had reached.
int32_t OrbTween::set_type(int32_t value) {
    if (value == 0) {
        value = ONESHOT;
    } else if (value == BACKWARD) {
        value = PERSIST | BACKWARD;
    }
    backward = (value & BACKWARD) != 0;
    type = value;
    return value;
}

plugin::TweenManager& OrbTween::requireManager() {
    if (!manager) throw core::Error("The engine's tween manager is made when the engine starts: start the game first");
    return *manager;
}

// Makes the members reachable by name. Type and both delays go through their setters, so writes by
// name are normalised too, whereas duration is a plain field that the next update simply reads.
CORE_DEFINE_CLASS(OrbTween, "orb.tweens.OrbTween", core::Object, [](core::ClassInfo& c) {
    c.field("active", &OrbTween::active);
    c.field("duration", &OrbTween::duration);
    util::fieldWithSetter(c, "type", &OrbTween::type, &OrbTween::set_type);
    c.field("finished", &OrbTween::finished);
    c.field("scale", &OrbTween::scale);
    c.field("backward", &OrbTween::backward);
    c.field("executions", &OrbTween::executions);
    util::fieldWithSetter(c, "startDelay", &OrbTween::startDelay, &OrbTween::set_startDelay);
    c.property(
        "loopDelay", [](core::Object& o) { return core::Value(static_cast<OrbTween&>(o).loopDelay); },
        [](core::Object& o, const core::Value& v) { static_cast<OrbTween&>(o).set_loopDelay(v.asFloat()); });
    c.accessor("percent", &OrbTween::get_percent, &OrbTween::set_percent);
    c.field("_secondsSinceStart", &OrbTween::_secondsSinceStart);
    c.field("_delayToUse", &OrbTween::_delayToUse);
    c.function("destroy", &OrbTween::destroy);
    c.function("update", &OrbTween::update);
    c.function("cancel", &OrbTween::cancel);
    c.function("finish", &OrbTween::finish);
})

}  // namespace orb::tweens
