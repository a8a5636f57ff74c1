/*
 * Launches pooled particles from a rectangular box, either in one burst or as a timed stream. A
 * call to start() stores the mode, lives and interval and switches the emitter on; update() then
 * decides how many launches are due and calls emitParticle() for each. That method takes a free
 * member of the group and sets it up from the shared ranges, so changing a range affects later
 * launches and not particles already in flight.
 */
#pragma once
// Stand-in for the engine's particle emitter (see src/seams/README.md): a
// group of particles whose box, launch speeds, spin and lives are ranges. A
// stream launches one particle every `frequency` seconds of game time at a
// random point of the box, visible and at rest, with a life drawn from its
// range; an explosion launches them all in one step.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "orb/OrbG.h"
#include "orb/effects/particles/Bounds.h"
#include "orb/effects/particles/OrbParticle.h"
#include "orb/group/OrbTypedGroup.h"
#include "orb/util/OrbRandom.h"

namespace orb::effects::particles {

// Declared without a body: only the OrbParticle specialization below is defined, so another T is
// an incomplete type here.
template <class T = OrbParticle>
class OrbTypedEmitter;

template <>
class OrbTypedEmitter<OrbParticle> : public group::OrbTypedGroup<OrbParticle> {
public:
    explicit OrbTypedEmitter(double x = 0, double y = 0, int32_t size = 0) : group::OrbTypedGroup<OrbParticle>(size) {
        xPosition = core::make<Bounds>(x, 0);
        yPosition = core::make<Bounds>(y, 0);
        exists = false;
    }

    // For the two position bounds, min is the box's corner and max its extent, not its far edge: x
    // 200 with width 50 is stored as (200, 50).
    core::Ref<Bounds> xPosition;
    core::Ref<Bounds> yPosition;
    core::Ref<Bounds> xVelocity = core::make<Bounds>(-100, 100);
    core::Ref<Bounds> yVelocity = core::make<Bounds>(-100, 100);
    core::Ref<Bounds> rotation = core::make<Bounds>(-360, 360);
    core::Ref<Bounds> life = core::make<Bounds>(3, 3);
    bool on = false;
    double frequency = 0.1;
    int32_t _quantity = 0;
    bool _explode = true;
    double _timer = 0;

    void update() override {
        if (on) {
            if (_explode) {
                // Cleared first, so the burst happens once per start().
                on = false;
                for (int32_t i = 0; i < length; ++i) emitParticle();
            } else if (frequency > 0) {
                _timer += OrbG::elapsed;
                // Time left over carries to the next step: at frequency 0.1, an elapsed 0.25
                // launches two and leaves about 0.05. The cap of 1000 bounds one step's work; any
                // backlog stays in the timer.
                for (int32_t emitted = 0; _timer > frequency && emitted < 1000; ++emitted) {
                    _timer -= frequency;
                    emitParticle();
                }
            }
        }
        group::OrbTypedGroup<OrbParticle>::update();
    }

    virtual void start(bool explode = true, double lifespan = 0, double newFrequency = 0.1, int32_t quantity = 0,
                       double lifespanRange = 0) {
        revive();
        set_visible(true);
        on = true;
        _explode = explode;
        // A lifespan of 2 with a range of 0.5 or -0.5 gives lives from 2 to 2.5. With both at 0,
        // particles do not age.
        life->min = lifespan;
        life->max = lifespan + std::fabs(lifespanRange);
        frequency = newFrequency;
        _quantity += quantity;
        _timer = 0;
    }
    virtual void emitParticle() {
        auto particle = core::ref_cast<OrbParticle>(getFirstAvailable(&OrbParticle::staticClass()));
        // With no free member, the launch is skipped.
        if (!particle || !particle->velocity) return;
        particle->revive();
        const double px = get_x() + util::OrbRandom::float_() * get_width();
        const double py = get_y() + util::OrbRandom::float_() * get_height();
        particle->reset(px, py);
        particle->set_visible(true);
        particle->lifespan = particle->maxLifespan = life->min + util::OrbRandom::float_() * (life->max - life->min);
        // Set after reset(), which would otherwise leave the particle at rest.
        particle->velocity->set(xVelocity->min, yVelocity->min);
        particle->onEmit();
    }
    // The upper bound is raised to min when lower, so setXSpeed(50) stores 50 to 50.
    virtual void setXSpeed(double min = 0, double max = 0) { xVelocity->set(min, std::max(min, max)); }
    virtual void setYSpeed(double min = 0, double max = 0) { yVelocity->set(min, std::max(min, max)); }
    virtual double get_width() const { return xPosition->max; }
    virtual double set_width(double value) { return xPosition->max = value; }
    virtual double get_height() const { return yPosition->max; }
    virtual double set_height(double value) { return yPosition->max = value; }
    virtual double get_x() const { return xPosition->min; }
    virtual double get_y() const { return yPosition->min; }
    virtual double get_minRotation() const { return rotation->min; }
    virtual double set_minRotation(double value) { return rotation->min = value; }
    virtual double get_maxRotation() const { return rotation->max; }
    virtual double set_maxRotation(double value) { return rotation->max = value; }
    virtual double get_lifespan() const { return life->min; }
};

}  // namespace orb::effects::particles
