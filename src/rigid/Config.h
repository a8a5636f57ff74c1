#pragma once
// Tuning values of the physics engine, read at each use; a program may change
// them at any time.
//
// Only the values that the geometry classes read are here so far; the world's
// settings join them with the world step.

namespace rigid {

class Config {
public:
    // Tolerance on squared errors of the matrix orthogonality tests.
    static inline double epsilon = 1e-8;
    // A matrix is singular when its squared entries exceed |det| times this.
    static inline double illConditionedThreshold = 2e8;
};

}  // namespace rigid
