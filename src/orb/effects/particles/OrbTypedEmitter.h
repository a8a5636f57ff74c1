#pragma once
// A particle emitter: a group of particles that it hands out one at a time,
// places inside its emission box and launches with values drawn from ranges
// (speed, spin, life, scale, alpha, colour). It explodes (all its particles,
// or a quantity, in one update step) or streams (one particle every
// `frequency` seconds, for a count or for ever); when emitting is over it
// waits for the longest life a particle of the run can have, then kills
// itself together with its particles.
//
// All random values come from the one engine generator (OrbRandom), in a
// fixed order per particle, so a seeded game emits the same particles. The
// emitter owns its ranges and its three pooled points, and its particles as
// a group owns its members; particles are made once and reused through the
// group's recycle, so a steady stream allocates nothing.
//
// OrbTypedEmitter<OrbParticle> is the emitter proper (reflected as
// "orb.effects.particles.OrbTypedEmitter"); OrbTypedEmitter<T> emits T
// particles (a particle class that registers and can be made without
// arguments).

#include <cstdint>
#include <optional>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"
#include "orb/effects/particles/Bounds.h"
#include "orb/effects/particles/OrbParticle.h"
#include "orb/group/OrbTypedGroup.h"
#include "orb/util/OrbPoint.h"

namespace orb {
class OrbObject;
}

namespace orb::effects::particles {

template <class T = OrbParticle>
class OrbTypedEmitter;

template <>
class OrbTypedEmitter<OrbParticle> : public group::OrbTypedGroup<OrbParticle> {
    CORE_CLASS(OrbTypedEmitter)
public:
    using Graphic = OrbSprite::Graphic;
    using BlendMode = OrbSprite::BlendMode;

    // At most this many particles stream out in one update step; a frequency
    // far below the step length would otherwise emit (and make) particles
    // without end in a single step.
    static constexpr int32_t MAX_STREAMED_PER_STEP = 1000;

    // The emitter does nothing (it does not exist) until started.
    explicit OrbTypedEmitter(double x = 0, double y = 0, int32_t size = 0);

    // min is the box's x, max its width (the x and width properties).
    core::Ref<Bounds> xPosition;
    // min is the box's y, max its height.
    core::Ref<Bounds> yPosition;
    // Launch speeds, pixels per second.
    core::Ref<Bounds> xVelocity;
    core::Ref<Bounds> yVelocity;
    core::Ref<util::OrbPoint> particleDrag;
    // Angular velocities, degrees per second.
    core::Ref<Bounds> rotation;
    // Its y is the gravity property.
    core::Ref<util::OrbPoint> acceleration;
    bool on = false;
    // Seconds between streamed particles; 0 or less streams one per step.
    double frequency = 0.1;
    // Particle lives, seconds.
    core::Ref<Bounds> life;
    core::Ref<Bounds> startScale;
    core::Ref<Bounds> endScale;
    core::Ref<Bounds> startAlpha;
    core::Ref<Bounds> endAlpha;
    core::Ref<Bounds> startRed;
    core::Ref<Bounds> startGreen;
    core::Ref<Bounds> startBlue;
    core::Ref<Bounds> endRed;
    core::Ref<Bounds> endGreen;
    core::Ref<Bounds> endBlue;
    BlendMode blend;
    // The particles' elasticity.
    double bounce = 0;
    const core::ClassInfo* _particleClass = nullptr;
    // Particles still to emit in this run (0: every member when exploding,
    // no limit when streaming).
    int32_t _quantity = 0;
    bool _explode = true;
    double _timer = 0;
    int32_t _counter = 0;
    core::Ref<util::OrbPoint> _point;
    bool _waitForKill = false;

    void destroy() override;
    // Stops the emitter and kills it and every existing particle.
    void kill() override;
    // One step of emission, then the particles' update.
    void update() override;

    // Fills the group with `quantity` particles of the graphic (with
    // multiple, each shows a random frame of it); collide shrinks their
    // hitboxes by that factor, 0 or less makes them collide with nothing.
    virtual OrbTypedEmitter& makeParticles(const Graphic& graphic, int32_t quantity = 50,
                                           int32_t bakedRotationAngles = 16, bool multiple = false,
                                           double collide = 0.8);
    // A run: exploding, or streaming at the frequency. The quantity adds to
    // what is left of the last run.
    virtual void start(bool explode = true, double lifespan = 0, double frequency = 0.1, int32_t quantity = 0,
                       double lifespanRange = 0);
    virtual void emitParticle();
    virtual void setSize(int32_t width, int32_t height);
    // The upper ends are raised to the lower ones.
    virtual void setXSpeed(double min = 0, double max = 0);
    virtual void setYSpeed(double min = 0, double max = 0);
    virtual void setRotation(double min = 0, double max = 0);
    virtual void setScale(double startMin = 1, double startMax = 1, double endMin = 1, double endMax = 1);
    // A negative lower end becomes 0.
    virtual void setAlpha(double startMin = 1, double startMax = 1, double endMin = 1, double endMax = 1);
    virtual void setColor(int32_t start = 0xFFFFFF, int32_t end = 0xFFFFFF);
    // Centres the emission box on the object.
    virtual void at(OrbObject& object);
    virtual const core::ClassInfo* get_particleClass() const { return _particleClass; }
    virtual const core::ClassInfo* set_particleClass(const core::ClassInfo* value) { return _particleClass = value; }
    virtual double get_width() const { return xPosition->max; }
    virtual double set_width(double value) { return xPosition->max = value; }
    virtual double get_height() const { return yPosition->max; }
    virtual double set_height(double value) { return yPosition->max = value; }
    virtual double get_x() const { return xPosition->min; }
    virtual double set_x(double value) { return xPosition->min = value; }
    virtual double get_y() const { return yPosition->min; }
    virtual double set_y(double value) { return yPosition->min = value; }
    virtual void setPosition(double x = 0, double y = 0);
    virtual double get_gravity() const { return acceleration->y; }
    virtual double set_gravity(double value) { return acceleration->y = value; }
    virtual double get_minRotation() const { return rotation->min; }
    virtual double set_minRotation(double value) { return rotation->min = value; }
    virtual double get_maxRotation() const { return rotation->max; }
    virtual double set_maxRotation(double value) { return rotation->max = value; }
    virtual double get_lifespan() const { return life->min; }
    // The range keeps its width.
    virtual double set_lifespan(double value);

protected:
    // A counted emission of a stream.
    void emitCounted();
};

// An emitter of T particles.
template <class T>
class OrbTypedEmitter : public OrbTypedEmitter<OrbParticle> {
public:
    explicit OrbTypedEmitter(double x = 0, double y = 0, int32_t size = 0) : OrbTypedEmitter<OrbParticle>(x, y, size) {
        _particleClass = &T::staticClass();
    }

protected:
    void checkMember(OrbBasic* object) const override {
        if (object && !dynamic_cast<T*>(object))
            throw core::Error("An emitter of " + T::staticClass().name() + " cannot hold a " +
                              object->classInfo().name());
    }
};

}  // namespace orb::effects::particles
