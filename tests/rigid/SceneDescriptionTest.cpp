// The shared physics scenes: their sizes, and the arena's steering, run on an
// ideal integrator (position += velocity x step), which every engine
// approximates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/physics/SceneDescription.h"

namespace scene_description_test {

using namespace testsupport::physics;

int32_t count(const SceneDescription& s, BodyKind kind) {
    int32_t n = 0;
    for (const BodySpec& b : s.bodies)
        if (b.kind == kind) ++n;
    return n;
}

TEST(SceneDescription, PyramidsHaveTheirBoxCountsAndRestingTop) {
    for (int32_t rows : {1, 20, 40, 100}) {
        SCOPED_TRACE(rows);
        const SceneDescription s = pyramid(rows);
        EXPECT_EQ(count(s, BodyKind::Dynamic), rows * (rows + 1) / 2);
        EXPECT_EQ(count(s, BodyKind::Static), 1);
        const BodySpec& top = s.bodies[static_cast<size_t>(s.topBody)];
        for (const BodySpec& b : s.bodies) EXPECT_LE(b.y, top.y);
        EXPECT_EQ(s.topRestY, rows - 0.5);
        EXPECT_NEAR(top.x, 0, 1e-9);  // centred over the ground
        // The ground reaches past both ends of the bottom row.
        const BodySpec& ground = s.bodies[0];
        EXPECT_GT(ground.width / 2, std::abs(s.bodies[1].x) + 1);
    }
    EXPECT_EQ(pyramid(40).bodies.size(), 821u);
    EXPECT_EQ(pyramid(100).bodies.size(), 5051u);
}

TEST(SceneDescription, TheBallPoolsBallsStartApartInsideTheWalls) {
    const SceneDescription s = ballPool(1000);
    std::vector<const BodySpec*> balls;
    for (const BodySpec& b : s.bodies)
        if (b.kind == BodyKind::Dynamic) balls.push_back(&b);
    ASSERT_EQ(balls.size(), 1000u);
    for (size_t i = 0; i < balls.size(); ++i) {
        EXPECT_EQ(balls[i]->radius, 0.5);
        EXPECT_LT(std::abs(balls[i]->x) + 0.5, 16);
        EXPECT_GT(balls[i]->y - 0.5, 0);
        for (size_t j = i + 1; j < balls.size() && j < i + 60; ++j)
            EXPECT_GT(std::hypot(balls[i]->x - balls[j]->x, balls[i]->y - balls[j]->y), 1.0);
    }
}

// Bodies of the level pools and the tumbler start inside their walls, apart
// from their neighbours; the level pools pile at most 40 rows deep.
TEST(SceneDescription, LevelPoolsAndTheTumblerStartTheirBodiesApartInside) {
    struct Case {
        SceneDescription scene;
        int32_t bodies;
        double halfInside;  // of the walls, across
    };
    const Case cases[] = {{levelBallPool(250), 250, 4.48},
                          {levelBallPool(1000), 1000, 16},
                          {levelBallPool(4000), 4000, 64},
                          {tumbler(500), 500, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.name);
        std::vector<const BodySpec*> moving;
        double highest = 0;
        for (const BodySpec& b : c.scene.bodies)
            if (b.kind == BodyKind::Dynamic) moving.push_back(&b);
        ASSERT_EQ(moving.size(), static_cast<size_t>(c.bodies));
        for (size_t i = 0; i < moving.size(); ++i) {
            const BodySpec& b = *moving[i];
            const double half = b.shape == ShapeKind::Circle ? b.radius : b.width / 2;
            EXPECT_LT(std::abs(b.x) + half, c.halfInside);
            EXPECT_LT(std::abs(b.y) + half, c.scene.name.starts_with("tumbler") ? c.halfInside : 60);
            highest = std::max(highest, b.y);
            for (size_t j = i + 1; j < moving.size() && j < i + 120; ++j)
                EXPECT_GT(std::hypot(b.x - moving[j]->x, b.y - moving[j]->y), 1.19);
        }
        if (!c.scene.name.starts_with("tumbler")) {
            EXPECT_LE(highest, 1 + 39 * 1.2 + 1e-9);
        }
    }
    const SceneDescription turning = tumbler(500);
    const BodySpec& box = turning.bodies[0];
    EXPECT_EQ(box.kind, BodyKind::Kinematic);
    EXPECT_EQ(box.parts.size(), 4u);
}

// 600 steps of the arena on an ideal integrator, in its base units and in
// the game's pixels: lances stay at the front of their horses, every moving
// body stays in the arena, and nothing allocates (the steering works in
// place).
TEST(SceneDescription, ArenaSteeringCarriesEachLanceWithItsHorseAndWraps) {
    for (double factor : {1.0, 10.0}) {
        SCOPED_TRACE(factor);
        const SceneDescription s = scaled(sensorArena(4, 50), factor);
        ASSERT_EQ(s.bodies.size(), 58u);
        EXPECT_EQ(count(s, BodyKind::Kinematic), 58);
        EXPECT_EQ(s.gravityY, 0);
        std::vector<Pose> poses;
        for (const BodySpec& b : s.bodies) poses.push_back({b.x, b.y, b.angle});
        std::vector<Steering> steering(s.bodies.size());
        const double dt = s.timeStep;
        bool anyWrapped = false;
        for (int32_t step = 0; step < 600; ++step) {
            steerArena(s, step, poses, steering);
            for (size_t i = 0; i < poses.size(); ++i) {
                Pose& p = poses[i];
                const Steering& o = steering[i];
                if (o.teleport) {
                    anyWrapped = true;
                    p.x = o.x;
                    p.y = o.y;
                }
                p.x += o.vx * dt;
                p.y += o.vy * dt;
                p.angle += o.angularVelocity * dt;
            }
            for (size_t k = 0; k < 8; k += 2) {
                const Pose& horse = poses[k];
                const Pose& lance = poses[k + 1];
                const double ahead =
                    (lance.x - horse.x) * std::cos(horse.angle) + (lance.y - horse.y) * std::sin(horse.angle);
                const double aside =
                    -(lance.x - horse.x) * std::sin(horse.angle) + (lance.y - horse.y) * std::cos(horse.angle);
                ASSERT_NEAR(ahead, 2.6 * factor, 1e-9 * factor) << "step " << step;
                ASSERT_NEAR(aside, 0, 1e-9 * factor) << "step " << step;
                EXPECT_EQ(lance.angle, horse.angle);
            }
            // Horses and shots go one step past an edge at most: the next
            // steering wraps them (a lance wraps with its horse).
            for (size_t i = 0; i < poses.size(); ++i) {
                if (s.bodies[i].tag == kTagLance) continue;
                EXPECT_GT(poses[i].x, -factor);
                EXPECT_LT(poses[i].x, s.arenaWidth + factor);
                EXPECT_GT(poses[i].y, -factor);
                EXPECT_LT(poses[i].y, s.arenaHeight + factor);
            }
        }
        EXPECT_TRUE(anyWrapped);
    }
}

// A scaled scene is the same scene in other units: places, sizes, speeds and
// gravity scale, masses (density times area) and angles do not.
TEST(SceneDescription, AScaledSceneKeepsItsMassesAndAngles) {
    const SceneDescription base = sensorArena(4, 20);
    const SceneDescription px = scaled(base, 10);
    EXPECT_EQ(px.scale, 10);
    EXPECT_EQ(px.arenaWidth, base.arenaWidth * 10);
    for (size_t i = 0; i < base.bodies.size(); ++i) {
        const BodySpec& a = base.bodies[i];
        const BodySpec& b = px.bodies[i];
        EXPECT_DOUBLE_EQ(b.x, a.x * 10);
        EXPECT_DOUBLE_EQ(b.vy, a.vy * 10);
        EXPECT_DOUBLE_EQ(b.radius, a.radius * 10);
        EXPECT_EQ(b.angle, a.angle);
        EXPECT_DOUBLE_EQ(b.width * b.height * px.density, a.width * a.height * base.density);
    }
    const SceneDescription tower = scaled(pyramid(5), 10);
    EXPECT_DOUBLE_EQ(tower.gravityY, -100);
    EXPECT_DOUBLE_EQ(tower.topRestY, pyramid(5).topRestY * 10);
}

// The jointed scenes list what they say, every joint naming bodies of the
// scene; scaling moves the anchors and lengths but not the angles.
TEST(SceneDescription, JointedScenesJoinTheirBodies) {
    struct Case {
        SceneDescription scene;
        size_t bodies, joints;
    };
    const Case cases[] = {{pivotChain(100), 101, 100},
                          {plankBridge(40, 40), 81, 41},
                          {softCloth(30, 30), 900, 2 * 30 * 29},
                          {ragdolls(20), 1 + 20 * 10, 20 * 9},
                          {jointSampler(), 34, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.name);
        EXPECT_EQ(c.scene.bodies.size(), c.bodies);
        EXPECT_EQ(c.scene.joints.size(), c.joints);
        for (const JointDescription& j : c.scene.joints) {
            const int roles = j.kind == JointKind::Pulley ? 4 : 2;
            for (int k = 0; k < roles; ++k) {
                ASSERT_GE(j.bodies[k], 0);
                ASSERT_LT(static_cast<size_t>(j.bodies[k]), c.scene.bodies.size());
            }
            // Never two static bodies.
            EXPECT_TRUE(c.scene.bodies[static_cast<size_t>(j.bodies[0])].kind == BodyKind::Dynamic ||
                        c.scene.bodies[static_cast<size_t>(j.bodies[1])].kind == BodyKind::Dynamic);
        }
    }
    // Every kind of joint is in the sampler.
    const SceneDescription sampler = jointSampler();
    for (JointKind kind : {JointKind::Pivot, JointKind::Weld, JointKind::Distance, JointKind::Line, JointKind::Angle,
                           JointKind::Motor, JointKind::Pulley}) {
        EXPECT_TRUE(std::any_of(sampler.joints.begin(), sampler.joints.end(),
                                [kind](const JointDescription& j) { return j.kind == kind && !j.stiff; }));
    }
    const SceneDescription px = scaled(sampler, 10);
    for (size_t i = 0; i < sampler.joints.size(); ++i) {
        const JointDescription& a = sampler.joints[i];
        const JointDescription& b = px.joints[i];
        EXPECT_DOUBLE_EQ(b.anchors[1].y, a.anchors[1].y * 10);
        const bool angular = a.kind == JointKind::Angle || a.kind == JointKind::Motor;
        EXPECT_DOUBLE_EQ(b.jointMax, angular ? a.jointMax : a.jointMax * 10);
        EXPECT_EQ(b.frequency, a.frequency);
    }
}

}  // namespace scene_description_test
