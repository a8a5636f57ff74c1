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
constexpr double kLanceOffset = kHorseSize / 2 + 0.1 + kLanceLength / 2;  // just clear of the horse
constexpr double kShotRadius = 0.3;

// A small fixed generator, so that every platform's library builds the same
// scene.
class SceneRandom {
public:
    explicit SceneRandom(uint32_t seed) : _state(seed) {}
    // Uniform in [0, 1).
    double next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<double>(_state >> 8) / 16777216.0;
    }

private:
    uint32_t _state;
};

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

int tagIndex(uint32_t tag) {
    int i = 0;
    while (tag > 1u) {
        tag >>= 1;
        ++i;
    }
    return i;
}

double wrap(double v, double size) {
    if (v < 0) return v + size;
    if (v >= size) return v - size;
    return v;
}

}  // namespace

SceneDescription pyramid(int32_t rows) {
    SceneDescription s;
    s.name = "pyramid " + std::to_string(rows);
    const double spacing = 1.125;
    s.bodies.push_back(staticBox(0, -0.5, rows * spacing + 40, 1));
    const double firstX = -(rows - 1) * spacing / 2;
    for (int32_t row = 0; row < rows; ++row) {
        const double y = 0.75 + 1.25 * row;
        const double x0 = firstX + row * spacing / 2;
        for (int32_t k = 0; k < rows - row; ++k) {
            BodySpec b;
            b.x = x0 + k * spacing;
            b.y = y;
            s.bodies.push_back(b);
        }
    }
    s.topBody = static_cast<int32_t>(s.bodies.size()) - 1;
    s.topRestX = s.bodies.back().x;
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
        b.y = 1 + row * 1.2;
        s.bodies.push_back(b);
    }
    return s;
}

SceneDescription levelBallPool(int32_t count) {
    SceneDescription s;
    s.name = "level ball pool " + std::to_string(count);
    constexpr int32_t kRows = 40;
    constexpr double kSpacing = 1.2;
    const int32_t perRow = std::max<int32_t>(1, (count + kRows - 1) / kRows);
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

SceneDescription tumbler(int32_t count) {
    SceneDescription s;
    s.name = "tumbler " + std::to_string(count);
    constexpr double kInside = 32;
    constexpr double kWall = 1;
    constexpr double kHalf = kInside / 2 + kWall / 2;
    BodySpec box;
    box.kind = BodyKind::Kinematic;
    box.angularVelocity = std::numbers::pi / 4;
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

SceneDescription scaled(SceneDescription scene, double factor) {
    scene.gravityX *= factor;
    scene.gravityY *= factor;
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
    scene.scale *= factor;
    return scene;
}

void steerArena(const SceneDescription& scene, int32_t step, std::span<const Pose> poses, std::span<Steering> out) {
    const double dt = scene.timeStep;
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
            const bool turning = step % 60 < 20;
            const double side = (second + knight) % 3 == 0 ? -1.0 : 1.0;
            const double turn = turning ? side * kHorseTurn : 0.0;
            const double heading = p.angle + turn * dt / 2;
            o.vx = std::cos(heading) * horseSpeed;
            o.vy = std::sin(heading) * horseSpeed;
            o.angularVelocity = turn;
            const double x = wrap(p.x, w), y = wrap(p.y, h);
            o.teleport = x != p.x || y != p.y;
            o.x = x;
            o.y = y;
        } else if (b.tag == kTagLance) {
            // Carried at the front of the horse just before it: where the
            // horse will be after the step, turned as it will be.
            const Steering& horse = out[i - 1];
            const Pose& horsePose = poses[i - 1];
            const double hx = horse.teleport ? horse.x : horsePose.x;
            const double hy = horse.teleport ? horse.y : horsePose.y;
            const double nextAngle = horsePose.angle + horse.angularVelocity * dt;
            const double nextX = hx + horse.vx * dt + std::cos(nextAngle) * lanceOffset;
            const double nextY = hy + horse.vy * dt + std::sin(nextAngle) * lanceOffset;
            o.teleport = horse.teleport;
            o.x = hx + std::cos(horsePose.angle) * lanceOffset;
            o.y = hy + std::sin(horsePose.angle) * lanceOffset;
            const double fromX = o.teleport ? o.x : p.x;
            const double fromY = o.teleport ? o.y : p.y;
            o.vx = (nextX - fromX) / dt;
            o.vy = (nextY - fromY) / dt;
            o.angularVelocity = horse.angularVelocity;
        } else if (b.tag == kTagLaser) {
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
