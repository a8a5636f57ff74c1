#pragma once
// A shared scene description (SceneDescription.h) built in our physics
// engine: one public space with the scene's gravity and one body per
// description, each carrying its one shape, in the description's order.
// Tests and benchmarks drive it the same way: steer (steered scenes), step,
// read poses, count sleeping bodies and the BEGIN and END events of the
// counted pairs of callback types.
//
// Sensor scenes tag each body with the callback type of its tag and give its
// shape the sensor group of its tag and the sense mask of the description;
// fluid bodies get the scene's fluid properties. Every shape gets one
// material with the scene's density, friction and restitution.
//
// Our engine's tolerances (contact slop, broadphase margin, sleep and
// continuous thresholds) are made for the game's pixels, so the scene is
// built at `pixelsPerUnit` (10, as the game's arena) per unit of its base
// scene and every length, velocity and the gravity are scaled to match; poses
// are read back in the description's units. A description already scaled
// (its `scale`) is scaled that much less: the arena scaled by 10 is in the
// game's pixels and is built as it stands, the same world as the arena.
//
// The scene's joints are built after its bodies, in its order, each in the
// space with its settings; BREAK events of the space's joints are counted.
//
// The space uses the broadphase given (the tree when none is).
//
// The object owns its space; it allocates only while it is built.

#include <cstdint>
#include <span>
#include <vector>

#include "core/Object.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/ConstraintListener.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/phys/Body.h"
#include "rigid/space/Space.h"
#include "support/physics/SceneDescription.h"

namespace testsupport::physics {

class RigidScene {
public:
    explicit RigidScene(const SceneDescription& scene, int32_t velocityIterations = 10, int32_t positionIterations = 10,
                        double pixelsPerUnit = 10, const core::Ref<rigid::space::Broadphase>& broadphase = nullptr);
    RigidScene(const RigidScene&) = delete;
    RigidScene& operator=(const RigidScene&) = delete;

    // One step of the scene's time step, steered first when the scene is.
    void step();
    void readPoses(std::span<Pose> poses) const;
    // One body's pose, in units.
    Pose pose(size_t i) const;
    void applySteering(std::span<const Steering> steering);
    // Dynamic bodies asleep now.
    int32_t bodiesAsleep() const;
    int64_t beginCount(const CountedPair& pair) const;
    int64_t endCount(const CountedPair& pair) const;
    // BREAK events of the scene's joints so far.
    int64_t breakCount() const { return _breaks; }
    // A hash of every body's position and rotation, bit for bit.
    uint64_t poseHash() const;

    const SceneDescription& description() const { return _scene; }
    rigid::space::Space& space() const { return *_space; }
    rigid::phys::Body& body(size_t i) const { return *_bodies[i]; }
    // The joint made from the description's joint i.
    rigid::constraint::Constraint& joint(size_t i) const { return *_joints[i]; }
    int32_t steps() const { return _steps; }

private:
    struct Counter {
        CountedPair pair;
        int64_t begins = 0;
        int64_t ends = 0;
    };

    SceneDescription _scene;
    int32_t _velocityIterations;
    int32_t _positionIterations;
    double _scale;
    core::Ref<rigid::space::Space> _space;
    std::vector<core::Ref<rigid::phys::Body>> _bodies;
    // The callback type of each tag bit (horse, lance, laser).
    core::Ref<rigid::callbacks::CbType> _types[3];
    std::vector<Counter> _counters;
    std::vector<core::Ref<rigid::callbacks::InteractionListener>> _listeners;
    std::vector<core::Ref<rigid::constraint::Constraint>> _joints;
    core::Ref<rigid::callbacks::ConstraintListener> _breakListener;
    int64_t _breaks = 0;
    std::vector<Pose> _poses;
    std::vector<Steering> _steering;
    int32_t _steps = 0;
};

}  // namespace testsupport::physics
