#pragma once
// The physics engine's tuning values: tolerances, thresholds, coefficients and
// delays that the geometry tests, the broadphase sweeps, the world step, the
// contact and fluid solvers, the sleep test and the joints read each time they
// run. They hold their values from start-up; the engine never writes them,
// but a program may change any of them at any time and the next reader uses
// the new value. Values an object derives from them and keeps (a shape's
// angular drag coefficient) follow only when that object recomputes them.
//
// A plain holder of statics: an instance carries nothing. Code that works by
// name reaches the statics through `getStatic` and `setStatic`.

#include <cstdint>
#include <string_view>

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Value.h"

namespace rigid {

class Config : public core::Object {
    CORE_CLASS(Config)
public:
    Config() = default;

    // Tolerance of the tests for nearly zero and nearly equal values.
    static inline double epsilon = 1e-8;
    // Weight of the friction term in a shape's angular drag coefficient.
    static inline double fluidAngularDragFriction = 2.5;
    // Weight of the outline term (extent and offset from the body's centre)
    // in a shape's angular drag coefficient.
    static inline double fluidAngularDrag = 100;
    // Drag weight of the trailing part of an outline in a flow (the leading
    // part counts fully); also a term of the angular drag coefficient.
    static inline double fluidVacuumDrag = 0.5;
    // Linear drag coefficient of a shape moving through a fluid.
    static inline double fluidLinearDrag = 0.5;
    // Penetration left uncorrected by the position solver.
    static inline double collisionSlop = 0.2;
    // Target separation of the time-of-impact search against static shapes.
    static inline double collisionSlopCCD = 0.5;
    // Distance below which a time-of-impact sweep declares contact.
    static inline double distanceThresholdCCD = 0.05;
    // A body is swept against static shapes when its motion in one step
    // exceeds this fraction of its sweep radius ...
    static inline double staticCCDLinearThreshold = 0.05;
    // ... or its rotation in one step exceeds this many radians.
    static inline double staticCCDAngularThreshold = 0.005;
    // A bullet-enabled dynamic body is a bullet in a step when its motion
    // exceeds this fraction of its sweep radius ...
    static inline double bulletCCDLinearThreshold = 0.125;
    // ... or its rotation exceeds this many radians.
    static inline double bulletCCDAngularThreshold = 0.0125;
    // Relative linear speed below which a sweep between two moving bodies is
    // skipped (together with the angular test below).
    static inline double dynamicSweepLinearThreshold = 17;
    // Combined angular speed, scaled by the shapes' sweep coefficients, below
    // which that sweep is skipped.
    static inline double dynamicSweepAngularThreshold = 0.6;
    // Factor on a body's angular velocity when its continuous event slipped.
    static inline double angularCCDSlipScale = 0.75;
    // Steps that a collision arbiter and its contacts survive unrenewed.
    static inline int32_t arbiterExpirationDelay = 6;
    // Tangential contact speed up to which static friction applies.
    static inline double staticFrictionThreshold = 2;
    // Normal approach speed (scaled by elasticity) above which restitution
    // applies.
    static inline double elasticThreshold = 20;
    // Steps a body must stay below the sleep thresholds before it may sleep.
    static inline int32_t sleepDelay = 60;
    // Linear speed (and scaled displacement per step) of a resting body.
    static inline double linearSleepThreshold = 0.2;
    // Angular speed, scaled by the body's extent, of a resting body.
    static inline double angularSleepThreshold = 0.4;
    // Position-error bias of contacts: between two dynamic bodies, with a
    // non-dynamic body, and the same two for arbiters marked continuous.
    static inline double contactBiasCoef = 0.3;
    static inline double contactStaticBiasCoef = 0.6;
    static inline double contactContinuousBiasCoef = 0.4;
    static inline double contactContinuousStaticBiasCoef = 0.5;
    // Positional error of a joint below which its position step does nothing.
    static inline double constraintLinearSlop = 0.1;
    // Angular error below which the weld joint leaves the angle alone.
    static inline double constraintAngularSlop = 0.001;
    // A 2 x 2 matrix is singular when the sum of its squared entries exceeds
    // this many times |det|.
    static inline double illConditionedThreshold = 2e8;

    // The static of that name: an Int for the two delays, a Float for the
    // others; null for a name that is none of them.
    static core::Value getStatic(std::string_view name);
    // Stores a value converted to the static's type (null stores 0). Raises
    // core::Error for a name that is none of them.
    static void setStatic(std::string_view name, const core::Value& value);
};

}  // namespace rigid
