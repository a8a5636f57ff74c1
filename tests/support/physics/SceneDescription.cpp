/*
 * Builds the test scenes as plain data and computes the steering of the arena scene. Each builder
 * fills a fresh SceneDescription, adding bodies first and then joints that name those bodies by
 * their index, so the order of insertion is part of each scene's meaning. Layouts come from
 * arithmetic or from a generator with a fixed seed, so equal arguments give equal scenes. A
 * finished scene can be passed through the scaling functions, which return a converted copy and
 * record the factor that the steering later needs. The steering keeps no state: it works out every
 * command from the step number and the poses passed in.
 */
#include "support/physics/SceneDescription.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace testsupport::physics {

namespace {

// The game's arena in units (10 pixels each) and its speeds.
constexpr double kArenaWidth = 64;
constexpr double kArenaHeight = 36;
constexpr double kHorseSpeed = 15;                 // 150 pixels per second
constexpr double kHorseTurn = std::numbers::pi;    // 3 degrees per 1/60 s step
constexpr double kShotSpeed = kHorseSpeed * 3.25;  // the shots' speed multiplier
constexpr double kHorseSize = 2.4;
constexpr double kLanceLength = 2.6;
constexpr double kLanceWidth = 0.4;
// Distance between the two centres: 1.2 + 0.1 + 1.3 = 2.6 units, which leaves a gap of 0.1 between
// the horse's front edge and the lance's rear end.
constexpr double kLanceOffset = kHorseSize / 2 + 0.1 + kLanceLength / 2;  // just clear of the horse
constexpr double kShotRadius = 0.3;

// A small fixed generator, so that every platform's library builds the same
// scene.
class SceneRandom {
public:
    explicit SceneRandom(uint32_t seed) : _state(seed) {}
    // Uniform in [0, 1).
    double next() {
        // Unsigned overflow is the modulus here: the state wraps at 2^32 in the same way on every
        // platform, which a signed type would not promise.
        _state = _state * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they are the least random in a generator of this
        // kind. The remaining 24 bits divided by 2^24 are exact in a double, so the result never
        // rounds up to 1.
        return static_cast<double>(_state >> 8) / 16777216.0;
    }

private:
    uint32_t _state;
};

// x and y are the centre. A floor of height 1 placed at y = -0.5 therefore has its top at y = 0,
// which the builders below rely on.
BodySpec staticBox(double x, double y, double width, double height) {
    BodySpec b;
    b.kind = BodyKind::Static;
    b.shape = ShapeKind::Box;
    b.x = x;
    b.y = y;
    b.width = width;
    b.height = height;
    return b;
}

// Turns a tag with a single bit set into that bit's position, for indexing senseMask: 1 gives 0, 2
// gives 1 and 4 gives 2. A tag of 0 also gives 0, and with several bits set the highest one
// decides.
int tagIndex(uint32_t tag) {
    int i = 0;
    while (tag > 1u) {
        tag >>= 1;
        ++i;
    }
    return i;
}

// Shifts by one size at most, so v must lie less than one arena outside the range. With size 64,
// 65 becomes 1, -1 becomes 63 and 64 itself becomes 0. A value in range comes back unchanged, bit
// for bit, and steerArena depends on that to detect a wrap.
double wrap(double v, double size) {
    if (v < 0) return v + size;
    if (v >= size) return v - size;
    return v;
}

}  // namespace

// Stacks rows of boxes, each row one box shorter than the one below and shifted by half a spacing.
// For 3 rows the x positions are -1.125, 0 and 1.125, then -0.5625 and 0.5625, then 0.
SceneDescription pyramid(int32_t rows) {
    SceneDescription s;
    s.name = "pyramid " + std::to_string(rows);
    const double spacing = 1.125;
    s.bodies.push_back(staticBox(0, -0.5, rows * spacing + 40, 1));
    const double firstX = -(rows - 1) * spacing / 2;
    for (int32_t row = 0; row < rows; ++row) {
        // Rows start 1.25 apart with the lowest centre at 0.75, so unit-high boxes begin 0.25
        // clear of whatever is below them and drop into place.
        const double y = 0.75 + 1.25 * row;
        const double x0 = firstX + row * spacing / 2;
        for (int32_t k = 0; k < rows - row; ++k) {
            BodySpec b;
            b.x = x0 + k * spacing;
            b.y = y;
            s.bodies.push_back(b);
        }
    }
    // The last row holds a single box, so the last body added is the top one. Adding anything
    // after the loop would break this index and the rest position taken from the same body.
    s.topBody = static_cast<int32_t>(s.bodies.size()) - 1;
    s.topRestX = s.bodies.back().x;
    // Centre of the top box once the gaps have closed, for boxes one unit high: 2.5 for 3 rows,
    // against a starting height of 3.25.
    s.topRestY = rows - 0.5;
    return s;
}

SceneDescription ballPool(int32_t count) {
    SceneDescription s;
    s.name = "ball pool " + std::to_string(count);
    // Floor and walls: the inside is 32 wide, from y = 0 up to 60.
    s.bodies.push_back(staticBox(0, -0.5, 34, 1));
    s.bodies.push_back(staticBox(-16.5, 30, 1, 60));
    s.bodies.push_back(staticBox(16.5, 30, 1, 60));
    const int32_t perRow = 25;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / perRow, col = i % perRow;
        BodySpec b;
        b.shape = ShapeKind::Circle;
        b.radius = 0.5;
        // Odd rows shifted by a quarter of the spacing, so the balls do not
        // land exactly on top of each other.
        b.x = -14.4 + col * 1.2 + (row % 2) * 0.3;
        // Row 49 starts at 59.8 and row 50 at 61, so up to 1250 balls start with their centres
        // below the tops of the walls at 60.
        b.y = 1 + row * 1.2;
        s.bodies.push_back(b);
    }
    return s;
}

// Keeps the pool's depth at about 40 rows and widens it with the count, where ballPool keeps the
// width and grows deeper. At 1000 balls both have 25 per row and an inside width of 32.
SceneDescription levelBallPool(int32_t count) {
    SceneDescription s;
    s.name = "level ball pool " + std::to_string(count);
    constexpr int32_t kRows = 40;
    constexpr double kSpacing = 1.2;
    // Rounds up, so 1001 balls get 26 per row and no 41st row is started. The minimum of 1 keeps
    // the pool from having zero width when count is 0.
    const int32_t perRow = std::max<int32_t>(1, (count + kRows - 1) / kRows);
    // Scales the 32 units that 25 balls have in ballPool, giving 1.28 of width per column: 2000
    // balls make 50 columns and a width of 64.
    const double width = 32.0 * perRow / 25;
    s.bodies.push_back(staticBox(0, -0.5, width + 2, 1));
    s.bodies.push_back(staticBox(-width / 2 - 0.5, 30, 1, 60));
    s.bodies.push_back(staticBox(width / 2 + 0.5, 30, 1, 60));
    const double firstX = -(perRow - 1) * kSpacing / 2;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / perRow, col = i % perRow;
        BodySpec b;
        b.shape = ShapeKind::Circle;
        b.radius = 0.5;
        // Odd rows shifted by a quarter of the spacing, as in the pool above.
        b.x = firstX + col * kSpacing + (row % 2) * 0.3;
        b.y = 1 + row * kSpacing;
        s.bodies.push_back(b);
    }
    return s;
}

// Fills a slowly turning hollow box with a checkerboard of boxes and circles. The grid starts
// inside the walls for up to 625 bodies: row 24 is centred at y = 15, below the inner face at 16.
SceneDescription tumbler(int32_t count) {
    SceneDescription s;
    s.name = "tumbler " + std::to_string(count);
    constexpr double kInside = 32;
    constexpr double kWall = 1;
    constexpr double kHalf = kInside / 2 + kWall / 2;
    BodySpec box;
    box.kind = BodyKind::Kinematic;
    // Radians per second, so the box makes a full turn in 8 seconds.
    box.angularVelocity = std::numbers::pi / 4;
    // The four walls are parts of one body and so turn together about its origin. Floor and roof
    // are 34 wide and overlap the ends of the 32 high sides, which closes the corners.
    box.parts = {{0, -kHalf, kInside + 2 * kWall, kWall},
                 {0, kHalf, kInside + 2 * kWall, kWall},
                 {-kHalf, 0, kWall, kInside},
                 {kHalf, 0, kWall, kInside}};
    s.bodies.push_back(box);
    constexpr int32_t kPerRow = 25;
    constexpr double kSpacing = 1.25;
    const double firstX = -(kPerRow - 1) * kSpacing / 2;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = i / kPerRow, col = i % kPerRow;
        BodySpec b;
        if ((row + col) % 2) {
            b.shape = ShapeKind::Circle;
            b.radius = 0.5;
        }
        b.x = firstX + col * kSpacing + (row % 2) * 0.2;
        b.y = -kInside / 2 + 1 + row * kSpacing;
        s.bodies.push_back(b);
    }
    return s;
}

SceneDescription boxOnGround() {
    SceneDescription s;
    s.name = "box on ground";
    s.bodies.push_back(staticBox(0, -0.5, 40, 1));
    BodySpec box;
    box.y = 0.5;
    s.bodies.push_back(box);
    return s;
}

// Fires a small, fast box at a thin wall. The wall's near face is at x = 20 and it is 0.2 thick,
// while at 600 units per second a step of 1/60 s covers 10 units, so positions sampled per step
// alone could miss it.
SceneDescription bulletThroughWall() {
    SceneDescription s;
    s.name = "bullet through wall";
    s.gravityY = 0;
    s.bodies.push_back(staticBox(20.1, 0, 0.2, 10));
    BodySpec bullet;
    bullet.width = bullet.height = 0.25;
    bullet.vx = 600;
    bullet.bullet = true;
    s.bodies.push_back(bullet);
    return s;
}

// Sends two sensors at each other from x = -5 and x = 5 at equal speed. Their centres meet at x =
// 0 after 5 / speed seconds, and a larger speed leaves fewer steps in which they overlap.
SceneDescription crossingSensors(double speed) {
    SceneDescription s;
    s.name = "crossing sensors";
    s.gravityY = 0;
    s.senseMask[tagIndex(kTagHorse)] = kTagLance;
    s.senseMask[tagIndex(kTagLance)] = kTagHorse;
    s.counted = {{kTagLance, kTagHorse, "lance-horse"}};
    BodySpec lance;
    lance.kind = BodyKind::Kinematic;
    lance.sensor = true;
    lance.tag = kTagLance;
    lance.x = -5;
    lance.vx = speed;
    // Copied after the lance is filled in, so the two differ just in tag, position and direction.
    BodySpec horse = lance;
    horse.tag = kTagHorse;
    horse.x = 5;
    horse.vx = -speed;
    s.bodies.push_back(lance);
    s.bodies.push_back(horse);
    return s;
}

SceneDescription restingBody() {
    SceneDescription s;
    s.name = "resting body";
    s.gravityY = 0;
    s.bodies.push_back(BodySpec{});
    return s;
}

// Drops a box into a pool of fluid. The pool fills y = -6 to 0 and stands on a floor whose top is
// at -6; the box is 2 high and centred at 2, so it falls 1 unit before it touches the surface.
SceneDescription fluidBox() {
    SceneDescription s;
    s.name = "fluid box";
    s.fluidDensity = 2;
    s.fluidViscosity = 1;
    s.bodies.push_back(staticBox(0, -6.5, 24, 1));
    BodySpec pool = staticBox(0, -3, 20, 6);
    pool.fluid = true;
    s.bodies.push_back(pool);
    BodySpec box;
    box.width = box.height = 2;
    box.y = 2;
    s.bodies.push_back(box);
    return s;
}

// Lays out the arena with knights first and shots after them. Each knight is a horse followed at
// once by its lance, so horse k is body 2k and its lance is 2k + 1. steerArena depends on this
// order and on nothing coming before the first horse.
SceneDescription sensorArena(int32_t knights, int32_t shots) {
    SceneDescription s;
    s.name = "sensor arena " + std::to_string(2 * knights) + "+" + std::to_string(shots);
    s.gravityY = 0;
    s.steered = true;
    s.arenaWidth = kArenaWidth;
    s.arenaHeight = kArenaHeight;
    s.senseMask[tagIndex(kTagHorse)] = kTagLance | kTagLaser;
    s.senseMask[tagIndex(kTagLance)] = kTagHorse;
    s.senseMask[tagIndex(kTagLaser)] = kTagHorse;
    s.counted = {{kTagLance, kTagHorse, "lance-horse"}, {kTagLaser, kTagHorse, "laser-horse"}};

    // The game's four starting places and headings, repeated for more knights
    // a little further in.
    const double startX[4] = {0.2, 0.8, 0.2, 0.8};
    const double startY[4] = {0.8, 0.8, 0.2, 0.2};
    const double startAngle[4] = {0, std::numbers::pi, 0, std::numbers::pi};
    for (int32_t k = 0; k < knights; ++k) {
        const int32_t slot = k % 4;
        // Each further group of four moves 5% of the arena's width towards the middle: knight 5
        // takes slot 1 and starts at (0.8 - 0.05) * 64 = 48 instead of 51.2.
        const double inset = 0.05 * (k / 4);
        BodySpec horse;
        horse.kind = BodyKind::Kinematic;
        horse.sensor = true;
        horse.tag = kTagHorse;
        horse.width = horse.height = kHorseSize;
        horse.x = (startX[slot] + (slot % 2 ? -inset : inset)) * kArenaWidth;
        horse.y = startY[slot] * kArenaHeight;
        horse.angle = startAngle[slot];
        BodySpec lance = horse;
        lance.tag = kTagLance;
        lance.width = kLanceLength;
        lance.height = kLanceWidth;
        // Uses the same offset and heading as steerArena, so the lance already sits in its carried
        // place before the first step.
        lance.x = horse.x + std::cos(horse.angle) * kLanceOffset;
        lance.y = horse.y + std::sin(horse.angle) * kLanceOffset;
        s.bodies.push_back(horse);
        s.bodies.push_back(lance);
    }
    SceneRandom random(12345);
    for (int32_t i = 0; i < shots; ++i) {
        BodySpec shot;
        shot.kind = BodyKind::Kinematic;
        shot.shape = ShapeKind::Circle;
        shot.sensor = true;
        shot.tag = kTagLaser;
        shot.radius = kShotRadius;
        // The draws are separate statements, which fixes their order as x, y, heading. Reordering
        // them, or drawing one more value per shot, would change every later shot.
        shot.x = random.next() * kArenaWidth;
        shot.y = random.next() * kArenaHeight;
        const double heading = random.next() * 2 * std::numbers::pi;
        shot.angle = heading;
        shot.vx = std::cos(heading) * kShotSpeed;
        shot.vy = std::sin(heading) * kShotSpeed;
        s.bodies.push_back(shot);
    }
    return s;
}

namespace {

// A joint of `kind` between bodies a and b of the scene that meets at the
// world point (x, y): each anchor is that point in its body's frame (every
// body of these scenes starts unturned).
JointDescription jointAt(const SceneDescription& s, JointKind kind, int32_t a, int32_t b, double x, double y) {
    JointDescription j;
    j.kind = kind;
    j.bodies[0] = a;
    j.bodies[1] = b;
    const BodySpec& first = s.bodies[static_cast<size_t>(a)];
    const BodySpec& second = s.bodies[static_cast<size_t>(b)];
    j.anchors[0] = {x - first.x, y - first.y};
    j.anchors[1] = {x - second.x, y - second.y};
    return j;
}

// Returns the index that joints use to name the body. It stays valid because bodies are only ever
// appended.
int32_t addBody(SceneDescription& s, const BodySpec& b) {
    s.bodies.push_back(b);
    return static_cast<int32_t>(s.bodies.size()) - 1;
}

BodySpec plank(double x, double y) {
    BodySpec b;
    b.x = x;
    b.y = y;
    b.height = 0.25;
    return b;
}

}  // namespace

// Hangs a row of planks from a static anchor, starting level so that the chain swings down when
// released. Neighbours meet at whole x positions: the joint at x = 2 is at +0.5 on the link
// centred at 1.5 and at -0.5 on the link centred at 2.5.
SceneDescription pivotChain(int32_t links) {
    SceneDescription s;
    s.name = "pivot chain " + std::to_string(links);
    const int32_t anchor = addBody(s, staticBox(0, 0, 0.25, 0.25));
    int32_t previous = anchor;
    for (int32_t i = 0; i < links; ++i) {
        const int32_t link = addBody(s, plank(0.5 + i, 0));
        s.joints.push_back(jointAt(s, JointKind::Pivot, previous, link, i, 0));
        previous = link;
    }
    return s;
}

// Strings planks between two fixed points 10 above the ground and drops boxes on them. The ground
// body is both the first and the last partner in the chain, so no separate posts are needed.
SceneDescription plankBridge(int32_t planks, int32_t boxes) {
    SceneDescription s;
    s.name = "plank bridge " + std::to_string(planks);
    constexpr double kHeight = 10;
    const double left = -planks / 2.0;
    const int32_t ground = addBody(s, staticBox(0, -0.5, planks + 20, 1));
    int32_t previous = ground;
    for (int32_t i = 0; i < planks; ++i) {
        const int32_t link = addBody(s, plank(left + 0.5 + i, kHeight));
        s.joints.push_back(jointAt(s, JointKind::Pivot, previous, link, left + i, kHeight));
        previous = link;
    }
    s.joints.push_back(jointAt(s, JointKind::Pivot, previous, ground, left + planks, kHeight));
    constexpr int32_t kPerRow = 20;
    // Spreads 20 boxes over the bridge whatever its length. The cast avoids integer division: 50
    // planks give 2.5, not 2.
    const double spacing = planks / static_cast<double>(kPerRow);
    for (int32_t i = 0; i < boxes; ++i) {
        const int32_t row = i / kPerRow, col = i % kPerRow;
        BodySpec box;
        // Odd rows shifted by half a box, so that they do not land squarely.
        box.x = left + (col + 0.5) * spacing + (row % 2) * 0.5;
        box.y = kHeight + 3 + 2 * row;
        s.bodies.push_back(box);
    }
    return s;
}

SceneDescription ragdolls(int32_t count) {
    SceneDescription s;
    s.name = "ragdolls " + std::to_string(count);
    constexpr int32_t kPerRow = 10;
    constexpr double kSpacing = 1.5;
    s.bodies.push_back(staticBox(0, -0.5, kPerRow * kSpacing + 20, 1));
    auto part = [&s](double x, double y, double width, double height) {
        BodySpec b;
        b.x = x;
        b.y = y;
        b.width = width;
        b.height = height;
        return addBody(s, b);
    };
    for (int32_t i = 0; i < count; ++i) {
        // The hips of the ragdoll.
        const double x = (i % kPerRow - (kPerRow - 1) / 2.0) * kSpacing;
        const double y = 1.5 + 3.0 * (i / kPerRow);
        const int32_t torso = part(x, y + 0.5, 0.5, 1);
        BodySpec head;
        head.shape = ShapeKind::Circle;
        head.radius = 0.2;
        head.x = x;
        head.y = y + 1.25;
        // The head is appended while the arguments are evaluated, before jointAt looks it up, so
        // its index is already valid there.
        s.joints.push_back(jointAt(s, JointKind::Pivot, torso, addBody(s, head), x, y + 1));
        for (const double side : {-1.0, 1.0}) {
            // The arm is centred 0.35 out with a half width of 0.1, so its inner edge just meets
            // the torso's side at 0.25.
            const double ax = x + side * 0.35;
            const int32_t upperArm = part(ax, y + 0.75, 0.2, 0.5);
            s.joints.push_back(jointAt(s, JointKind::Pivot, torso, upperArm, ax, y + 0.95));
            const int32_t lowerArm = part(ax, y + 0.25, 0.2, 0.5);
            s.joints.push_back(jointAt(s, JointKind::Pivot, upperArm, lowerArm, ax, y + 0.5));
            const double lx = x + side * 0.13;
            const int32_t upperLeg = part(lx, y - 0.25, 0.22, 0.5);
            s.joints.push_back(jointAt(s, JointKind::Pivot, torso, upperLeg, lx, y));
            const int32_t lowerLeg = part(lx, y - 0.75, 0.22, 0.5);
            s.joints.push_back(jointAt(s, JointKind::Pivot, upperLeg, lowerLeg, lx, y - 0.5));
        }
    }
    return s;
}

// Makes a grid of small circles one unit apart, tied to their right and lower neighbours by soft
// springs and held up by static circles in the top row.
SceneDescription softCloth(int32_t columns, int32_t rows) {
    SceneDescription s;
    s.name = "soft cloth " + std::to_string(columns) + "x" + std::to_string(rows);
    const double left = -(columns - 1) / 2.0;
    // Converts a grid cell to a body index. It holds only because the circles are the scene's
    // first bodies and are added row by row.
    auto at = [columns](int32_t column, int32_t row) { return row * columns + column; };
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            BodySpec b;
            b.shape = ShapeKind::Circle;
            b.radius = 0.2;
            b.x = left + column;
            b.y = -row;
            // Pins every fifth column and also the last, so the right corner is held for any
            // width: 7 columns pin 0, 5 and 6.
            const bool pinned = row == 0 && (column % 5 == 0 || column == columns - 1);
            if (pinned) b.kind = BodyKind::Static;
            s.bodies.push_back(b);
        }
    }
    auto spring = [&](int32_t a, int32_t b) {
        JointDescription j;
        j.kind = JointKind::Distance;
        j.bodies[0] = a;
        j.bodies[1] = b;
        j.jointMin = j.jointMax = 1;
        j.stiff = false;
        j.frequency = 5;
        j.damping = 0.5;
        s.joints.push_back(j);
    };
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const int32_t here = at(column, row);
            const bool pinned = s.bodies[static_cast<size_t>(here)].kind == BodyKind::Static;
            // Two static neighbours get no spring, since neither could move. With 7 columns this
            // skips the pair 5 and 6. The column test must come first, because it keeps the index
            // + 1 inside the row.
            if (column + 1 < columns && !(pinned && s.bodies[static_cast<size_t>(here) + 1].kind == BodyKind::Static))
                spring(here, at(column + 1, row));
            // Needs no such test, because pins exist only in row 0 and the lower end is therefore
            // free to move.
            if (row + 1 < rows) spring(here, at(column, row + 1));
        }
    }
    return s;
}

// Puts every joint kind in one scene, each once stiff and once soft at a station of its own,
// followed by three joints set up to break.
SceneDescription jointSampler() {
    SceneDescription s;
    s.name = "joint sampler";
    constexpr double kCeiling = 20;
    constexpr double kSpacing = 3;
    // 7 kinds twice plus the 3 breaking joints. It sets the width of ground and ceiling and
    // centres the row, so it must grow with any station added.
    constexpr int32_t kStations = 17;
    const double left = -kSpacing * (kStations - 1) / 2;
    addBody(s, staticBox(0, -0.5, kSpacing * kStations + 20, 1));
    const int32_t ceiling = addBody(s, staticBox(0, kCeiling + 0.25, kSpacing * kStations + 4, 0.5));
    // A station: an upper box hanging from the ceiling by a stiff pivot,
    // started aside so that it swings, and a lower box (a circle at every
    // other station) below it, joined to it by the station's joint.
    auto station = [&](int32_t index, JointKind kind, bool stiff) {
        const double x = left + index * kSpacing;
        BodySpec upper;
        upper.x = x + 1;
        upper.y = kCeiling - 2;
        const int32_t u = addBody(s, upper);
        s.joints.push_back(jointAt(s, JointKind::Pivot, ceiling, u, x, kCeiling - 0.5));
        BodySpec lower;
        lower.x = x + 1;
        lower.y = kCeiling - 4;
        // Stiff and soft stations alternate from index 0, so the circles always hang on the soft
        // version of a joint and the boxes on the stiff one.
        if (index % 2) {
            lower.shape = ShapeKind::Circle;
            lower.radius = 0.5;
        }
        const int32_t l = addBody(s, lower);
        JointDescription j = jointAt(s, kind, u, l, x + 1, kCeiling - 3);
        switch (kind) {
            case JointKind::Pivot:
                break;
            case JointKind::Weld:
                j.phase = 0.25;
                break;
            case JointKind::Distance:
                // Measured from the bottom of the upper body to the top of the lower one. The gap
                // starts at 17.5 - 16.5 = 1, in the middle of the allowed range.
                j.anchors[0] = {0, -0.5};
                j.anchors[1] = {0, 0.5};
                j.jointMin = 0.5;
                j.jointMax = 1.5;
                break;
            case JointKind::Line:
                j.anchors[0] = {0, 0};
                j.anchors[1] = {0, 0};
                j.direction = {0, -1};
                // The centres start 2 apart along the downward direction, so the joint begins
                // within its limits and can slide both ways.
                j.jointMin = 1;
                j.jointMax = 2.5;
                break;
            case JointKind::Angle:
                j.jointMin = -0.3;
                j.jointMax = 0.3;
                j.ratio = 2;
                break;
            case JointKind::Motor:
                j.rate = 3;
                j.ratio = 0.5;
                break;
            case JointKind::Pulley:
                // Ceiling to lower box, and ceiling to upper box at twice the
                // weight: the two move against each other.
                j.bodies[0] = ceiling;
                j.bodies[1] = l;
                j.bodies[2] = ceiling;
                j.bodies[3] = u;
                // The ceiling is centred at x = 0, so world x can be used directly as its local x,
                // and -0.25 is its underside.
                j.anchors[0] = {x + 1.5, -0.25};
                j.anchors[1] = {0, 0.5};
                j.anchors[2] = {x + 0.5, -0.25};
                j.anchors[3] = {0, 0.5};
                j.ratio = 2;
                // At the start the lengths are about 3.54 to the lower body and 1.58 to the upper
                // one, so the weighted sum 3.54 + 2 * 1.58 is about 6.7, just inside the limits.
                j.jointMin = 4;
                j.jointMax = 7;
                break;
        }
        j.stiff = stiff;
        j.frequency = 3;
        j.damping = 0.3;
        s.joints.push_back(j);
        return l;
    };
    const JointKind kinds[] = {JointKind::Pivot, JointKind::Weld,  JointKind::Distance, JointKind::Line,
                               JointKind::Angle, JointKind::Motor, JointKind::Pulley};
    int32_t index = 0;
    for (JointKind kind : kinds) {
        station(index++, kind, true);
        station(index++, kind, false);
    }
    // A rope that snaps: a box falling 6 from the ceiling on a stiff rope
    // that breaks under the jolt when it goes taut (a second in).
    {
        const double x = left + index++ * kSpacing;
        BodySpec box;
        box.x = x;
        box.y = kCeiling - 1;
        const int32_t b = addBody(s, box);
        JointDescription rope = jointAt(s, JointKind::Distance, ceiling, b, x, kCeiling);
        rope.anchors[1] = {0, 0};
        // With no lower limit the rope is slack at first: the box starts 1 below the anchor and
        // falls 5 more before the upper limit of 6 stops it.
        rope.jointMin = 0;
        rope.jointMax = 6;
        rope.maxForce = 100;
        rope.breakUnderForce = true;
        s.joints.push_back(rope);
    }
    // A soft pivot that stretches past its error limit as its box sags
    // (kept in the space when it breaks), and a soft spring between two
    // boxes thrown apart that breaks under force.
    {
        const double x = left + index++ * kSpacing;
        BodySpec box;
        box.x = x;
        box.y = kCeiling - 1;
        const int32_t b = addBody(s, box);
        JointDescription sag = jointAt(s, JointKind::Pivot, ceiling, b, x, kCeiling - 0.5);
        sag.stiff = false;
        sag.frequency = 0.7;
        sag.damping = 0.1;
        sag.maxError = 0.6;
        sag.breakUnderError = true;
        sag.removeOnBreak = false;
        s.joints.push_back(sag);
    }
    {
        const double x = left + index++ * kSpacing;
        BodySpec one;
        one.x = x - 0.75;
        one.y = 2;
        one.vx = -2;
        BodySpec two = one;
        two.x = x + 0.75;
        two.vx = 2;
        const int32_t a = addBody(s, one);
        const int32_t b = addBody(s, two);
        JointDescription spring = jointAt(s, JointKind::Distance, a, b, x, 2);
        spring.anchors[0] = {0.5, 0};
        spring.anchors[1] = {-0.5, 0};
        // The anchors are on the facing sides of the boxes, 1.5 - 1 = 0.5 apart, so the spring
        // starts at rest and is loaded only as the boxes separate at 4 units per second.
        spring.jointMin = spring.jointMax = 0.5;
        spring.stiff = false;
        spring.frequency = 1;
        spring.damping = 0.2;
        spring.maxForce = 5;
        spring.breakUnderForce = true;
        s.joints.push_back(spring);
    }
    return s;
}

// Converts one joint's lengths and its force limit. Direction, ratio, rate, phase, frequency and
// damping stay as they are, since they hold no length.
JointDescription scaled(JointDescription joint, double factor) {
    for (Point& anchor : joint.anchors) {
        anchor.x *= factor;
        anchor.y *= factor;
    }
    // For these two kinds the limits and the error are angles, which do not change with the size
    // of the scene.
    const bool angular = joint.kind == JointKind::Angle || joint.kind == JointKind::Motor;
    if (!angular) {
        joint.jointMin *= factor;
        joint.jointMax *= factor;
        joint.maxError *= factor;
    }
    // Masses stay the same under scaling, so a force grows with the factor and a torque, being
    // force times length, with its square. At a factor of 10 a limit of 100 becomes 1000 for a
    // rope and 10000 for a motor.
    joint.maxForce *= angular ? factor * factor : factor;
    return joint;
}

// Returns the same scene in larger or smaller units, leaving times, angles and angular velocities
// alone. The factor must not be zero, since the densities are divided by its square.
SceneDescription scaled(SceneDescription scene, double factor) {
    for (JointDescription& joint : scene.joints) joint = scaled(joint, factor);
    scene.gravityX *= factor;
    scene.gravityY *= factor;
    // Keeps each mass unchanged: at a factor of 10 a 1 by 1 box becomes 10 by 10, a hundred times
    // the area at a hundredth of the density.
    scene.density /= factor * factor;
    scene.fluidDensity /= factor * factor;
    for (BodySpec& b : scene.bodies) {
        b.width *= factor;
        b.height *= factor;
        b.radius *= factor;
        b.x *= factor;
        b.y *= factor;
        b.vx *= factor;
        b.vy *= factor;
        for (BoxPart& part : b.parts) {
            part.x *= factor;
            part.y *= factor;
            part.width *= factor;
            part.height *= factor;
        }
    }
    scene.topRestX *= factor;
    scene.topRestY *= factor;
    scene.arenaWidth *= factor;
    scene.arenaHeight *= factor;
    // Multiplied rather than set, so repeated scaling adds up correctly: by 2 and then by 5
    // records 10.
    scene.scale *= factor;
    return scene;
}

// Fills one command per body from the current poses. Both spans need an entry for every body, in
// the scene's order. Bodies without one of the three tags are skipped, and their entries in out
// keep whatever they held.
void steerArena(const SceneDescription& scene, int32_t step, std::span<const Pose> poses, std::span<Steering> out) {
    const double dt = scene.timeStep;
    // The speed and offset constants are in base units and need the scale here, while the arena
    // size and the shots' velocities were already converted with the scene.
    const double horseSpeed = kHorseSpeed * scene.scale;
    const double lanceOffset = kLanceOffset * scene.scale;
    const double w = scene.arenaWidth, h = scene.arenaHeight;
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
        const BodySpec& b = scene.bodies[i];
        const Pose& p = poses[i];
        Steering& o = out[i];
        if (b.tag == kTagHorse) {
            // Every second a knight turns by a third of a half turn at the
            // game's turning speed, then rides straight; two turns of three
            // go left, each knight a second out of step with the one before.
            const int32_t knight = static_cast<int32_t>(i / 2);
            const int32_t second = step / 60;
            // Counts 60 steps to the second. Twenty turning steps of 3 degrees make 60 degrees;
            // knight 0 turns by -60 in second 0 and by +60 in seconds 1 and 2.
            const bool turning = step % 60 < 20;
            const double side = (second + knight) % 3 == 0 ? -1.0 : 1.0;
            const double turn = turning ? side * kHorseTurn : 0.0;
            // Takes the heading halfway through the step, 1.5 degrees ahead while turning, so the
            // straight move follows the chord of the arc instead of its starting tangent.
            const double heading = p.angle + turn * dt / 2;
            o.vx = std::cos(heading) * horseSpeed;
            o.vy = std::sin(heading) * horseSpeed;
            o.angularVelocity = turn;
            const double x = wrap(p.x, w), y = wrap(p.y, h);
            // Exact comparison is right here, because wrap returns the very same value unless it
            // moved it.
            o.teleport = x != p.x || y != p.y;
            o.x = x;
            o.y = y;
        } else if (b.tag == kTagLance) {
            // Carried at the front of the horse just before it: where the
            // horse will be after the step, turned as it will be.
            const Steering& horse = out[i - 1];
            const Pose& horsePose = poses[i - 1];
            // The horse's command was written earlier in this same pass, so a wrap decided for
            // this step is already known. Using the old pose instead would send the lance back
            // across the arena.
            const double hx = horse.teleport ? horse.x : horsePose.x;
            const double hy = horse.teleport ? horse.y : horsePose.y;
            const double nextAngle = horsePose.angle + horse.angularVelocity * dt;
            const double nextX = hx + horse.vx * dt + std::cos(nextAngle) * lanceOffset;
            const double nextY = hy + horse.vy * dt + std::sin(nextAngle) * lanceOffset;
            // The lance jumps only when its horse does and is never wrapped by itself, so its own
            // position may lie beyond the edge for a while.
            o.teleport = horse.teleport;
            o.x = hx + std::cos(horsePose.angle) * lanceOffset;
            o.y = hy + std::sin(horsePose.angle) * lanceOffset;
            const double fromX = o.teleport ? o.x : p.x;
            const double fromY = o.teleport ? o.y : p.y;
            // Velocity that brings the lance from where it really is to its target in one step, so
            // any drift is corrected each time. For a horse at x = 10 heading along +x in the base
            // scene, the lance goes from 12.6 to 12.85 in 1/60 s, which is 15, the horse's own
            // speed.
            o.vx = (nextX - fromX) / dt;
            o.vy = (nextY - fromY) / dt;
            o.angularVelocity = horse.angularVelocity;
        } else if (b.tag == kTagLaser) {
            // Shots keep the velocity they were built with and only wrap at the edges.
            o.vx = b.vx;
            o.vy = b.vy;
            o.angularVelocity = 0;
            const double x = wrap(p.x, w), y = wrap(p.y, h);
            o.teleport = x != p.x || y != p.y;
            o.x = x;
            o.y = y;
        }
    }
}

}  // namespace testsupport::physics
