#pragma once
// Tuning values of the physics engine, read at each use; a program may change
// them at any time.
//
// The world's own settings join them with the world step.

#include <cstdint>

namespace rigid {

class Config {
public:
    // Tolerance on squared errors of the matrix orthogonality tests, and of
    // a polygon's validity test and clean-up.
    static inline double epsilon = 1e-8;
    // A matrix is singular when its squared entries exceed |det| times this.
    static inline double illConditionedThreshold = 2e8;

    // Weights of the angular drag of shapes in a fluid: skin friction, the
    // pressure on the leading part of a side, and the factor of the pressure
    // on its trailing part.
    static inline double fluidAngularDragFriction = 2.5;
    static inline double fluidAngularDrag = 100;
    static inline double fluidVacuumDrag = 0.5;

    // The rest test of a dynamic body: it may sleep once it moved less than
    // these (linear and angular) for more than `sleepDelay` steps.
    static inline double linearSleepThreshold = 0.2;
    static inline double angularSleepThreshold = 0.4;
    static inline int32_t sleepDelay = 60;
};

}  // namespace rigid
