#pragma once
// The physics scenes that tests and benchmarks share, written once as plain
// data that any engine can build: every body with its kind, its one shape, its
// pose and velocity, and the settings of the whole scene (gravity, time step,
// density, the friction of every touching pair). The benchmark that runs our
// engine beside two peer engines builds each scene from the same description
// for every engine, so that all of them simulate the same thing; our own
// scene builder reads the same data.
//
// Units and axes: lengths in world units (a 1 x 1 box is a bench2d box), y up,
// gravity (0, -10) where the scene has gravity. The sensor arena is the game's
// 640 x 360 pixel arena at 10 pixels per unit, with the game's speeds.
//
// Each scene is a function of its size. Descriptions allocate when they are
// made; nothing here runs while an engine steps except `steerArena`, which
// allocates nothing.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace testsupport::physics {

enum class BodyKind { Static, Dynamic, Kinematic };
enum class ShapeKind { Box, Circle };

// A box of a body made of several boxes, placed in the body's frame.
struct BoxPart {
    double x = 0, y = 0;
    double width = 1, height = 1;
};

// One body with one shape centred on the body's origin, or with several
// boxes (`parts`) when it is a container.
struct BodySpec {
    BodyKind kind = BodyKind::Dynamic;
    ShapeKind shape = ShapeKind::Box;
    double width = 1;  // a box's full size
    double height = 1;
    double radius = 0;  // a circle's
    double x = 0, y = 0, angle = 0;
    double vx = 0, vy = 0, angularVelocity = 0;
    bool sensor = false;
    // A static body whose shape is a fluid (of the scene's fluid density and
    // viscosity) rather than solid ground.
    bool fluid = false;
    // Swept against other moving bodies too (engines with bullet bodies).
    bool bullet = false;
    // The body's callback type in a sensor scene (a bit of `kTag...`), 0
    // elsewhere; engines use it as their collision category and type.
    uint32_t tag = 0;
    // When not empty, the body's shapes are these boxes instead of the one
    // shape above (`shape`, `width`, `height` and `radius` are then unused).
    std::vector<BoxPart> parts;
};

// The joints a scene may list, one for each joint kind of our engine.
enum class JointKind { Pivot, Weld, Distance, Line, Angle, Motor, Pulley };

// A point in a body's own frame (a joint's anchor) or a direction.
struct Point {
    double x = 0, y = 0;
};

// One joint between bodies of the description (indices into `bodies`), its
// anchors in each body's own frame. What each kind reads beside its bodies:
// - pivot: anchors 1 and 2 kept at one place;
// - weld: anchors 1 and 2 at one place and the angle of body 2 less that of
//   body 1 kept at `phase`;
// - distance: the distance between anchors 1 and 2 within [jointMin,
//   jointMax];
// - line: anchor 2 on the line through anchor 1 along `direction` (in body
//   1's frame), within [jointMin, jointMax] of anchor 1 along it;
// - angle: `ratio` x angle 2 - angle 1 within [jointMin, jointMax];
// - motor: `ratio` x angular velocity 2 - angular velocity 1 driven to `rate`;
// - pulley: bodies 1 to 4 and anchors 1 to 4, the distance 1-2 plus `ratio`
//   x the distance 3-4 within [jointMin, jointMax].
struct JointDescription {
    JointKind kind = JointKind::Pivot;
    int32_t bodies[4] = {0, 0, -1, -1};
    Point anchors[4];
    Point direction = {1, 0};
    double jointMin = 0, jointMax = 0;
    double ratio = 1, rate = 0, phase = 0;
    // Soft: a damped spring of `frequency` hertz and damping ratio `damping`
    // instead of a stiff joint.
    bool stiff = true;
    double frequency = 10, damping = 1;
    // Limits (infinite: none) and whether passing them breaks the joint:
    // the force in the description's masses (density x area) and lengths
    // per second squared, the error in lengths (radians for the angle joint).
    double maxForce = std::numeric_limits<double>::infinity();
    double maxError = std::numeric_limits<double>::infinity();
    bool breakUnderForce = false, breakUnderError = false;
    // A broken joint leaves the space (or stays in it, inactive).
    bool removeOnBreak = true;
    // The joined bodies pass through each other (the peers' default for
    // their joints).
    bool ignore = true;
};

// Callback types of the sensor arena, as the game tags its colliders.
inline constexpr uint32_t kTagHorse = 1;
inline constexpr uint32_t kTagLance = 2;
inline constexpr uint32_t kTagLaser = 4;

// A pair of callback types whose BEGIN events a sensor scene counts.
struct CountedPair {
    uint32_t a, b;
    const char* name;
};

struct SceneDescription {
    std::string name;
    double gravityX = 0, gravityY = -10;
    double timeStep = 1.0 / 60;
    // Of every shape.
    double density = 1;
    // Of every touching pair after the engine's own mixing of the two shapes'
    // values (engines that multiply set each shape to its square root).
    double friction = 0.6;
    double restitution = 0;
    // Of the fluid bodies.
    double fluidDensity = 0, fluidViscosity = 0;
    std::vector<BodySpec> bodies;
    // Built after the bodies, in this order.
    std::vector<JointDescription> joints;

    // Stability: the body whose drift from its resting place is measured
    // (the top box of a pyramid), -1 when none, and where it rests in a
    // perfect stack.
    int32_t topBody = -1;
    double topRestX = 0, topRestY = 0;

    // Sensor scenes: which tags each tag senses (a mask per tag bit, by
    // bit index), and the pairs whose BEGIN events are counted. Steered
    // scenes move their moving bodies through `steerArena` before each step.
    uint32_t senseMask[3] = {0, 0, 0};
    std::vector<CountedPair> counted;
    bool steered = false;
    double arenaWidth = 0, arenaHeight = 0;  // from (0, 0), steered bodies wrap around

    // Every length of this description is the base scene's times `scale`
    // (see `scaled`); the arena's steering reads it.
    double scale = 1;
};

// The bench2d pyramid: `rows` rows of 1 x 1 boxes (rows * (rows + 1) / 2 of
// them), each row 1.125 apart and dropped 0.25 above the row below, on a
// static ground box whose top is y = 0. 40 rows make the bench2d scene (820
// boxes), 100 rows the large one (5,050).
SceneDescription pyramid(int32_t rows);

// `count` circles of radius 0.5 in rows of 25, dropped into a static box 32
// wide and 60 tall.
SceneDescription ballPool(int32_t count);

// `count` circles of radius 0.5 in a pool as wide as they need to pile 40
// rows deep (25 to a row per 32 units of width, as the pool above holds
// 1,000): a pile of the same depth at every count, so that the cost per body
// of different counts compares like with like. The walls stand 60 high.
SceneDescription levelBallPool(int32_t count);

// A hollow kinematic box 32 units inside, walls 1 thick, turning about its
// centre at an eighth of a turn per second, holding `count` bodies: 1 x 1
// boxes and circles of radius 0.5 alternating, dropped in rows of 25 from
// the lower part of the box. Nothing in it ever rests for long.
SceneDescription tumbler(int32_t count);

// One 1 x 1 box resting on a static ground whose top is y = 0.
SceneDescription boxOnGround();

// A 0.25 x 0.25 box flying at 600 units per second (10 per step) at a static
// wall 0.2 thick and 10 tall whose near face is at x = 20, with no gravity.
// A continuous engine stops it at the wall; a discrete one lets it through.
SceneDescription bulletThroughWall();

// Two kinematic sensor boxes (a lance and a horse, 1 x 1) riding at each
// other along y = 0 from x = -5 and x = 5, each at `speed` units per second,
// crossing and parting: one BEGIN and one END of the lance-horse pair. At 300
// units per second they cross within one step (the continuous pass sees them).
SceneDescription crossingSensors(double speed);

// One dynamic 1 x 1 box at rest in empty space with no gravity: nothing ever
// moves it, so it falls asleep as soon as the sleep delay allows.
SceneDescription restingBody();

// A 2 x 2 box of density 1 dropped into a static pool of fluid of density 2
// (and viscosity 1), 20 wide and 6 deep with its surface at y = 0, above a
// static floor: it floats half out of the fluid.
SceneDescription fluidBox();

// The game's pattern: `knights` knights, each a horse and a lance sensor body
// riding and turning at the game's speed, and `shots` small sensor circles
// flying straight at the shots' speed, all wrapping around a 64 x 36 arena
// with no gravity. BEGIN events of lance-horse and laser-horse pairs are
// counted. Every moving body is kinematic; an engine whose kinematic bodies
// do not sense each other makes them dynamic (gravity is zero) and says so.
SceneDescription sensorArena(int32_t knights, int32_t shots);

// A chain of `links` boxes 1 long and 0.25 thick, lying along y = 0 from a
// small static anchor at the origin, each joined to the next (and the first
// to the anchor) by a stiff pivot at their shared end: it falls and swings.
SceneDescription pivotChain(int32_t links);

// A bridge of `planks` planks 1 long and 0.25 thick spanning from x = -planks
// / 2 to planks / 2 at y = 10, joined end to end and to the static ground
// (top at y = 0) at both ends by stiff pivots, with `boxes` 1 x 1 boxes
// dropped onto it in rows of 20 from y = 13.
SceneDescription plankBridge(int32_t planks, int32_t boxes);

// `count` ragdolls in rows of 10 dropped onto a static ground: each a torso,
// a round head and two-part arms and legs, 10 bodies joined by 9 pivots at
// the shoulders, elbows, hips, knees and neck (the joined parts ignore each
// other; the others touch).
SceneDescription ragdolls(int32_t count);

// A `columns` x `rows` net of circles of radius 0.2 one unit apart, every
// fifth circle of the top row and its last one static, every neighbour across and
// down joined by a soft distance joint of rest length 1 (5 hertz, damping
// ratio 0.5): it sags and sways under gravity.
SceneDescription softCloth(int32_t columns, int32_t rows);

// A small scene with a joint of every kind, stiff and soft, some breaking
// under force or error within the first two seconds (a soft one among
// them), the bodies also touching each other and the ground.
SceneDescription jointSampler();

// A joint in other length units (see `scaled` below): anchors and lengths
// times `factor`; the force limit times `factor` (times its square for the
// angle and motor joints, whose forces are torques), the error limit times
// `factor` where the error is a length (not for the angle and motor joints).
JointDescription scaled(JointDescription joint, double factor);

// The same scene in other length units: every size, place, speed, the
// gravity, the arena and the top box's resting place times `factor`, the
// densities divided by its square (so masses stay); angles, times, friction
// and bounce as they are. Our engine's constants (the broadphase's fat
// margin, the slops, the sleep and sweep thresholds) are in the game's
// pixels: `scaled(sensorArena(k, n), 10)` is the arena as the game runs it.
SceneDescription scaled(SceneDescription scene, double factor);

// Where a body stands and how it moves.
struct Pose {
    double x = 0, y = 0, angle = 0;
};
// What the steering asks of a body before a step: its velocities, and a new
// position when it left the arena (wrapped to the opposite edge).
struct Steering {
    double vx = 0, vy = 0, angularVelocity = 0;
    bool teleport = false;
    double x = 0, y = 0;
};

// The steering of a steered scene before step `step` (0 for the first):
// `poses` are the bodies' present poses, index for index with
// `scene.bodies`; `out` receives what each body must do (entries of static
// bodies are left alone). The horses ride at 15 units per second and, once a
// second, turn a sixth of a turn at half a turn per second (two turns left,
// one right); each lance stays at the front of its horse, shots fly straight,
// and everything wraps.
void steerArena(const SceneDescription& scene, int32_t step, std::span<const Pose> poses, std::span<Steering> out);

}  // namespace testsupport::physics
