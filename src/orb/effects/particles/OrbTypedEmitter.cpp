/*
 * Launches particles from a group, either all at once or as a timed stream. makeParticles fills
 * the group with sleeping particles, start arms the emitter, and update then calls emitParticle,
 * which recycles a particle and draws its launch values from the ranges. Once the requested number
 * is out, the emitter stops launching and waits for the longest possible life to pass before it
 * kills itself. The setters only change ranges, so they affect later launches and not particles
 * already in flight.
 */
#include "orb/effects/particles/OrbTypedEmitter.h"

#include <cmath>

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/OrbRandom.h"

namespace orb::effects::particles {

using Emitter = OrbTypedEmitter<OrbParticle>;
using util::OrbPoint;
using util::OrbRandom;

namespace {

// A value from a range: its one value when the ends are equal (no draw),
// else a uniform draw from the engine's generator.
double valueFrom(const Bounds& range) {
    // Ends of -100 and 100 with a draw of 0.75 give 50. Skipping the draw for equal ends also
    // leaves the generator's sequence untouched.
    if (range.min == range.max) return range.min;
    return range.min + OrbRandom::float_() * (range.max - range.min);
}

// Half a size, rounded down to a whole number (5 gives 2, -5 gives -3).
int32_t halfDown(double size) { return core::floatToInt(size) >> 1; }

}  // namespace

Emitter::OrbTypedEmitter(double x, double y, int32_t size) : group::OrbTypedGroup<OrbParticle>(size) {
    on = false;
    frequency = 0.1;
    bounce = 0;
    _quantity = 0;
    _explode = true;
    _timer = 0;
    _counter = 0;
    _waitForKill = false;
    xPosition = core::make<Bounds>(x, 0);
    yPosition = core::make<Bounds>(y, 0);
    xVelocity = core::make<Bounds>(-100, 100);
    yVelocity = core::make<Bounds>(-100, 100);
    rotation = core::make<Bounds>(-360, 360);
    // From here on each range is a single value, and start equals end, so by default particles
    // live 3 seconds without fading, scaling or changing colour.
    life = core::make<Bounds>(3, 3);
    startScale = core::make<Bounds>(1, 1);
    endScale = core::make<Bounds>(1, 1);
    startAlpha = core::make<Bounds>(1, 1);
    endAlpha = core::make<Bounds>(1, 1);
    startRed = core::make<Bounds>(1, 1);
    startGreen = core::make<Bounds>(1, 1);
    startBlue = core::make<Bounds>(1, 1);
    endRed = core::make<Bounds>(1, 1);
    endGreen = core::make<Bounds>(1, 1);
    endBlue = core::make<Bounds>(1, 1);
    acceleration = OrbPoint::get(0, 0);
    particleDrag = OrbPoint::get(0, 0);
    _point = OrbPoint::get(0, 0);
    _particleClass = &OrbParticle::staticClass();
    // The emitter sleeps until start revives it.
    exists = false;
}

void Emitter::destroy() {
    // The three points came from a pool and go back to it; the ranges below are plain references
    // and are just dropped.
    _point = util::OrbDestroyUtil::put(_point);
    acceleration = util::OrbDestroyUtil::put(acceleration);
    particleDrag = util::OrbDestroyUtil::put(particleDrag);
    for (core::Ref<Bounds>* range :
         {&xPosition, &yPosition, &xVelocity, &yVelocity, &rotation, &startScale, &endScale, &startAlpha, &endAlpha,
          &startRed, &startGreen, &startBlue, &endRed, &endGreen, &endBlue})
        *range = nullptr;
    blend = std::nullopt;
    group::OrbTypedGroup<OrbParticle>::destroy();
}

// Clears both phases, launching and waiting, so a later revive alone does not resume either; only
// start sets `on` again.
void Emitter::kill() {
    on = false;
    _waitForKill = false;
    group::OrbTypedGroup<OrbParticle>::kill();
}

Emitter& Emitter::makeParticles(const Graphic& graphic, int32_t quantity, int32_t, bool multiple, double collide) {
    set_maxSize(quantity);
    int32_t lastFrame = 0;
    if (multiple) {
        // A throwaway sprite loads the sheet just to learn its frame count, so that each particle
        // can be given a random frame.
        auto sheet = core::make<OrbSprite>();
        sheet->loadGraphic(graphic, true);
        lastFrame = sheet->frames - 1;
        sheet->destroy();
    }
    for (int32_t i = 0; i < quantity; ++i) {
        core::Ref<OrbParticle> particle = core::ref_cast<OrbParticle>(_particleClass->create());
        // The particle class is chosen at run time, so the cast is what proves that it can be
        // launched.
        if (!particle)
            throw core::Error("OrbTypedEmitter.makeParticles: " + _particleClass->name() + " is not a particle class");
        if (multiple) {
            const int32_t frame = OrbRandom::intRanged(0, lastFrame);
            particle->loadGraphic(graphic, true);
            particle->animation->set_frameIndex(frame);
        } else {
            particle->loadGraphic(graphic);
        }
        if (collide > 0) {
            // The factor shrinks or grows the hit box, not the picture: 0.5 turns a 10 pixel width
            // into 5. A factor of 0 or less turns collisions off instead.
            particle->set_width(particle->get_width() * collide);
            particle->set_height(particle->get_height() * collide);
            particle->centerOffsets(false);
        } else {
            particle->allowCollisions = OrbObject::NONE;
        }
        particle->exists = false;
        add(particle);
    }
    return *this;
}

void Emitter::start(bool explode, double lifespan, double newFrequency, int32_t quantity, double lifespanRange) {
    // Needed because a new or killed emitter does not exist.
    revive();
    set_visible(true);
    on = true;
    _explode = explode;
    life->min = lifespan;
    // The sign of the spread does not matter: a life of 3 with a spread of -2 gives 3 to 5.
    life->max = lifespan + std::fabs(lifespanRange);
    frequency = newFrequency;
    // The amount is added, not replaced: two exploding starts of 5 before the next update make one
    // burst of 10, if the group has that many.
    _quantity = core::wrapAdd(_quantity, quantity);
    _counter = 0;
    _timer = 0;
    _waitForKill = false;
}

void Emitter::emitParticle() {
    core::Ref<OrbParticle> particle;
    // A particle destroyed while it was ours cannot be launched again: it is
    // dropped from the group and the next one taken.
    for (int32_t tries = 0; tries <= length; ++tries) {
        particle = core::ref_cast<OrbParticle>(recycle(_particleClass, {}, false, true));
        // A missing velocity marks a destroyed particle.
        if (!particle || particle->velocity) break;
        remove(particle, true);
        particle = nullptr;
    }
    // Reached with null when no usable particle was found; this launch is then skipped.
    if (!particle) return;

    particle->elasticity = bounce;
    // Separate statements fix the order of the draws, x before y, so a given generator sequence
    // gives the same positions.
    const double r1 = OrbRandom::float_();
    const double r2 = OrbRandom::float_();
    // With x 100, width 20, a particle 5 wide and a draw of 0.5 this is 100 - 2 + 10 = 108.
    const double px = get_x() - halfDown(particle->get_width()) + r1 * get_width();
    const double py = get_y() - halfDown(particle->get_height()) + r2 * get_height();
    // Must come before the values below, because reset puts alpha, scale and colour back to
    // neutral.
    particle->reset(px, py);
    particle->set_visible(true);

    // Both fields get the same draw, so the particle's life ratio starts at 0.
    particle->lifespan = particle->maxLifespan = valueFrom(*life);

    particle->startAlpha = valueFrom(*startAlpha);
    particle->set_alpha(particle->startAlpha);
    const double alphaEnd = valueFrom(*endAlpha);
    // Equal ends turn fading off, which spares the particle the work on every step; colour and
    // scale below follow the same rule.
    particle->useFading = alphaEnd != particle->startAlpha;
    particle->rangeAlpha = particle->useFading ? alphaEnd - particle->startAlpha : 0;

    particle->startRed = valueFrom(*startRed);
    particle->startGreen = valueFrom(*startGreen);
    particle->startBlue = valueFrom(*startBlue);
    const double redEnd = valueFrom(*endRed);
    const double greenEnd = valueFrom(*endGreen);
    const double blueEnd = valueFrom(*endBlue);
    particle->rangeRed = redEnd - particle->startRed;
    particle->rangeGreen = greenEnd - particle->startGreen;
    particle->rangeBlue = blueEnd - particle->startBlue;
    particle->useColoring = particle->rangeRed != 0 || particle->rangeGreen != 0 || particle->rangeBlue != 0;

    particle->startScale = valueFrom(*startScale);
    particle->scale->set_y(particle->startScale);
    // Copied from y so that the picture keeps its proportions.
    particle->scale->set_x(particle->scale->y);
    // The end scale moves in whole steps from its lower end.
    const double scaleEnd =
        endScale->min == endScale->max
            ? endScale->min
            : endScale->min + OrbRandom::intRanged(0, core::floatToInt(endScale->max - endScale->min));
    particle->useScaling = scaleEnd != particle->startScale;
    particle->rangeScale = particle->useScaling ? scaleEnd - particle->startScale : 0;

    particle->set_blend(blend);
    particle->velocity->set_x(valueFrom(*xVelocity));
    particle->velocity->set_y(valueFrom(*yVelocity));
    particle->acceleration->set(acceleration->x, acceleration->y);
    particle->angularVelocity = valueFrom(*rotation);
    // Only a spinning particle gets a random starting angle, between -180 and 180.
    if (particle->angularVelocity != 0) particle->set_angle(OrbRandom::float_() * 360 - 180);
    particle->drag->set(particleDrag->x, particleDrag->y);
    // Called last, so a particle class sees all launch values and can override them.
    particle->onEmit();
}

void Emitter::emitCounted() {
    emitParticle();
    // A quantity of 0 or less is never counted and streams until stopped. With 3, the third call
    // ends the launching phase; a call that found no particle counts too.
    if (_quantity > 0 && ++_counter >= _quantity) {
        on = false;
        _waitForKill = true;
        _quantity = 0;
    }
}

void Emitter::update() {
    if (on) {
        if (_explode) {
            on = false;
            _waitForKill = true;
            int32_t count = _quantity;
            // No quantity, or more than the group holds, means the whole group: 80 asked of 50
            // launches 50.
            if (count <= 0 || count > length) count = length;
            for (int32_t i = 0; i < count; ++i) emitParticle();
            _quantity = 0;
        } else if (frequency <= 0) {
            emitCounted();
        } else {
            _timer += OrbG::elapsed;
            int32_t emitted = 0;
            // With a frequency of 0.1, a timer at 0.25 launches two and keeps 0.05 for the next
            // step, so the rate does not depend on the step length.
            while (_timer > frequency) {
                if (emitted == MAX_STREAMED_PER_STEP) {
                    // The whole periods beyond are dropped, not caught up later.
                    _timer = std::fmod(_timer, frequency);
                    break;
                }
                _timer -= frequency;
                emitCounted();
                ++emitted;
            }
        }
    } else if (_waitForKill) {
        _timer += OrbG::elapsed;
        // After a burst the timer starts from 0, so lives of 3 to 5 seconds end the emitter once
        // more than 5 have passed. With a maximum of 0 or less it is not killed here, since such
        // particles do not age.
        if (life->max > 0 && _timer > life->max) {
            kill();
            return;
        }
    }
    // Runs after the launches, so the group's step already includes the new particles.
    group::OrbTypedGroup<OrbParticle>::update();
}

void Emitter::setSize(int32_t width, int32_t height) {
    set_width(width);
    set_height(height);
}

// A max below min is raised to min: 50 and 10 give the single value 50. The setters below do the
// same.
void Emitter::setXSpeed(double min, double max) { xVelocity->set(min, std::max(min, max)); }
void Emitter::setYSpeed(double min, double max) { yVelocity->set(min, std::max(min, max)); }
void Emitter::setRotation(double min, double max) { rotation->set(min, std::max(min, max)); }

void Emitter::setScale(double startMin, double startMax, double endMin, double endMax) {
    startScale->set(startMin, std::max(startMin, startMax));
    endScale->set(endMin, std::max(endMin, endMax));
}

void Emitter::setAlpha(double startMin, double startMax, double endMin, double endMax) {
    // Clamped before the comparison, so -0.5 and -0.2 give 0 for both ends.
    if (startMin < 0) startMin = 0;
    startAlpha->set(startMin, std::max(startMin, startMax));
    endAlpha->set(endMin, std::max(endMin, endMax));
}

void Emitter::setColor(int32_t start, int32_t end) {
    // Drops anything above the 24 colour bits, such as an alpha byte, which also keeps the value
    // from being negative when shifted.
    start &= 0xFFFFFF;
    end &= 0xFFFFFF;
    const auto channel = [](int32_t color, int32_t shift) { return ((color >> shift) & 0xFF) / 255.0; };
    // Passing one value makes both ends equal, so the colour is exact and takes no draw: 0xFF8000
    // gives 1, about 0.502 and 0.
    startRed->set(channel(start, 16));
    startGreen->set(channel(start, 8));
    startBlue->set(channel(start, 0));
    endRed->set(channel(end, 16));
    endGreen->set(channel(end, 8));
    endBlue->set(channel(end, 0));
}

// Centres the emitter's area on the object: a midpoint of 100 and a width of 5 put x at 98. _point
// is only scratch space here.
void Emitter::at(OrbObject& object) {
    object.getMidpoint(_point.get());
    set_x(_point->x - halfDown(get_width()));
    set_y(_point->y - halfDown(get_height()));
}

void Emitter::setPosition(double newX, double newY) {
    set_x(newX);
    set_y(newY);
}

// Moves the range and keeps its spread: 3 to 5 set to 10 becomes 10 to 12. start replaces the
// spread instead.
double Emitter::set_lifespan(double value) {
    const double width = life->max - life->min;
    life->min = value;
    life->max = value + width;
    return value;
}

namespace {

// Ties a name to a getter and setter pair, so writes by name run the setter's logic; the values
// pass as floating point numbers.
template <class Get, class Set>
void emitterProperty(core::ClassInfo& c, const char* name, Get get, Set set) {
    c.property(
        name, [get](core::Object& o) { return core::Value((static_cast<Emitter&>(o).*get)()); },
        [set](core::Object& o, const core::Value& v) { (static_cast<Emitter&>(o).*set)(v.asFloat()); });
}

void describeEmitter(core::ClassInfo& c) {
    emitterProperty(c, "x", &Emitter::get_x, &Emitter::set_x);
    emitterProperty(c, "y", &Emitter::get_y, &Emitter::set_y);
    emitterProperty(c, "width", &Emitter::get_width, &Emitter::set_width);
    emitterProperty(c, "height", &Emitter::get_height, &Emitter::set_height);
    emitterProperty(c, "gravity", &Emitter::get_gravity, &Emitter::set_gravity);
    emitterProperty(c, "minRotation", &Emitter::get_minRotation, &Emitter::set_minRotation);
    emitterProperty(c, "maxRotation", &Emitter::get_maxRotation, &Emitter::set_maxRotation);
    emitterProperty(c, "lifespan", &Emitter::get_lifespan, &Emitter::set_lifespan);
    c.field("on", &Emitter::on);
    c.field("frequency", &Emitter::frequency);
    c.field("bounce", &Emitter::bounce);
    c.field("xVelocity", &Emitter::xVelocity);
    c.field("yVelocity", &Emitter::yVelocity);
    c.field("rotation", &Emitter::rotation);
    c.field("life", &Emitter::life);
    c.function("emitParticle", &Emitter::emitParticle);
    c.function("setSize", &Emitter::setSize);
    c.function("setXSpeed", &Emitter::setXSpeed);
    c.function("setYSpeed", &Emitter::setYSpeed);
    c.function("setRotation", &Emitter::setRotation);
    c.function("setScale", &Emitter::setScale);
    c.function("setAlpha", &Emitter::setAlpha);
    c.function("setColor", &Emitter::setColor);
    c.function("setPosition", &Emitter::setPosition);
}

}  // namespace

CORE_DEFINE_CLASS(Emitter, "orb.effects.particles.OrbTypedEmitter", group::OrbTypedGroup<OrbBasic>, describeEmitter)

}  // namespace orb::effects::particles
