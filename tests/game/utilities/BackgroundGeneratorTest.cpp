/*
 * Checks the backgrounds that the generator builds: a star emitter, a painted still canvas and a
 * wandering canvas, along with the black frame and the four glowing lines around the screen. The
 * generator keeps its emitter, canvas, lines and knights in static fields, which the tests read
 * after each call, so the fixture resets them around every test. Random draws are replayed from a
 * seed where exact stars matter and bounded by counts elsewhere. Fades and canvas moves advance
 * only when a test sets the tween clock, while stars move by the engine's elapsed time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "motion/Animator.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "platform/system/Random.h"
#include "support/TraceCapture.h"
#include "support/game/KnightArena.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/orb/SpriteScene.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/Globals.h"
#include "utilities/extensionClasses/Collider.h"
#include "utilities/extensionClasses/OrbParticleExt.h"

namespace background_generator_test {

using orb::OrbSprite;
using utilities::BackgroundGenerator;
using utilities::Globals;
using utilities::extensionClasses::OrbParticleExt;

class BackgroundGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        BackgroundGenerator::resetForTests();
        // MakeGlowingEdge puts its black frame into this layer, which the reset has just dropped;
        // without a new one the frame would be left out.
        Globals::screenBorderLayer = core::make<orb::group::OrbGroup>();
    }
    // This runs before the fixture's members are destroyed, so the sprites held in static fields
    // are let go while the engine and the tween world still exist.
    void TearDown() override {
        BackgroundGenerator::resetForTests();
        Globals::resetForTests();
    }

    static uint32_t colorAt(OrbSprite& sprite, int32_t x, int32_t y) { return sprite.get_pixels()->getPixel32(x, y); }

    testsupport::TweenLibraryWorld tweens;
    orbscene::EngineSetup engine{640, 360};
};

struct Box {
    double x, y, width, height;
};

void expectBox(OrbSprite& sprite, const Box& box) {
    EXPECT_EQ(sprite.x, box.x);
    EXPECT_EQ(sprite.y, box.y);
    EXPECT_EQ(sprite.get_width(), box.width);
    EXPECT_EQ(sprite.get_height(), box.height);
}

TEST_F(BackgroundGeneratorTest, AStarFieldOfTwoHundredStarsFromAFixedSequence) {
    // The draws the field takes, in order: each star's speed factor, then its
    // kind.
    platform::system::Random::seed(17);
    // Two draws per star make 400. Seeding again with the same number replays them for the
    // generator, so an extra or reordered draw there shifts the expectations for the stars that
    // follow.
    std::vector<double> draws(2 * BackgroundGenerator::STAR_COUNT);
    for (double& d : draws) d = platform::system::Random::uniform();
    platform::system::Random::seed(17);

    auto group = BackgroundGenerator::GenerateEmitterBackground();
    auto& emitter = *BackgroundGenerator::emitter;
    ASSERT_EQ(emitter.length, 200);
    int32_t coloured = 0;
    for (int32_t i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        auto* star = dynamic_cast<OrbParticleExt*>(emitter.memberAt(i));
        ASSERT_TRUE(star);
        // The factor runs from 0 up to but not including 0.02; a draw of 0.5 gives 0.01.
        EXPECT_DOUBLE_EQ(star->velocityFactor, draws[2 * i] * 2 * 0.01);
        // A draw of 0.37 gives k = 3, a star of 2 by 2 pixels in the fourth laser colour; 0.4
        // gives k = 4, a single white pixel.
        const auto k = static_cast<int32_t>(draws[2 * i + 1] * 10);
        const int32_t size = k < 4 ? 2 : 1;
        const auto color = static_cast<uint32_t>(k < 4 ? Globals::lazerColors[k] : 0xFFFFFFFF);
        EXPECT_EQ(star->get_width(), size);
        EXPECT_EQ(star->get_height(), size);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) EXPECT_EQ(colorAt(*star, x, y), color);
        // Stars wait hidden in the emitter until it sends them out.
        EXPECT_FALSE(star->visible);
        coloured += k < 4;
    }
    // The static field is overwritten for each star, so it ends up on the last one made.
    EXPECT_EQ(BackgroundGenerator::pixel.get(), emitter.memberAt(199));
    // Four kinds in ten are coloured, so about 80 of 200 are expected, and the bounds lie 40 to
    // either side.
    EXPECT_GT(coloured, 40);
    EXPECT_LT(coloured, 120);

    // A stream over the whole screen, the stars at rest and unturned, one
    // every tenth of a second living 30 to 90 seconds, without end.
    EXPECT_EQ(emitter.get_x(), 0);
    EXPECT_EQ(emitter.get_y(), 0);
    EXPECT_EQ(emitter.get_width(), 640);
    EXPECT_EQ(emitter.get_height(), 360);
    for (const auto* range : {emitter.xVelocity.get(), emitter.yVelocity.get(), emitter.rotation.get()}) {
        EXPECT_EQ(range->min, 0);
        EXPECT_EQ(range->max, 0);
    }
    EXPECT_TRUE(emitter.on);
    EXPECT_FALSE(emitter._explode);
    EXPECT_EQ(emitter.frequency, 0.1);
    EXPECT_EQ(emitter._quantity, 0);
    EXPECT_EQ(emitter.life->min, 30);
    EXPECT_EQ(emitter.life->max, 90);

    // The group: the emitter, then the four lines in order.
    ASSERT_EQ(group->length, 5);
    EXPECT_EQ(group->memberAt(0), &emitter);
    ASSERT_EQ(BackgroundGenerator::glowingEdges.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(group->memberAt(i + 1), BackgroundGenerator::glowingEdges[i].get());
}

TEST_F(BackgroundGeneratorTest, TheStreamShowsAStarEveryTenthOfASecond) {
    BackgroundGenerator::GenerateEmitterBackground();
    auto& emitter = *BackgroundGenerator::emitter;
    // Twenty steps of 0.05 s make one second, which at one star per 0.1 s gives ten. Nine is
    // accepted too, since the sum of the steps may fall just short of the last one.
    orb::OrbG::elapsed = 0.05;
    for (int i = 0; i < 20; ++i) emitter.update();  // one second
    int32_t shown = 0;
    for (int32_t i = 0; i < emitter.length; ++i) {
        auto* star = emitter.memberAt(i);
        if (!star->exists) continue;
        ++shown;
        EXPECT_TRUE(star->visible);
        // A star is placed by its centre: one at the very edge pokes out by
        // half its size.
        const double cx = star->x + std::floor(star->get_width() / 2);
        // Halving and rounding down adds 1 for a star of two pixels and 0 for a star of one, so a
        // two-pixel star at -1 has its centre at 0 and still counts as on the screen.
        const double cy = star->y + std::floor(star->get_height() / 2);
        EXPECT_GE(cx, 0);
        EXPECT_LT(cx, 640);
        EXPECT_GE(cy, 0);
        EXPECT_LT(cy, 360);
        // The shortest life is 30 s and at most one second has passed, so 28 leaves some slack.
        EXPECT_GT(star->lifespan, 28);
        EXPECT_LE(star->lifespan, 90);
    }
    EXPECT_GE(shown, 9);
    EXPECT_LE(shown, 10);
}

TEST_F(BackgroundGeneratorTest, TheFrameAndTheGlowingEdgeOutlineTheScreen) {
    BackgroundGenerator::MakeGlowingEdge();
    auto& border = *Globals::screenBorderLayer;
    // The sides are 5 pixels thick, so the bottom one starts at 360 - 5 = 355 and the right one at
    // 640 - 5 = 635. They overlap in the corners, which does not show because they are opaque
    // black.
    const Box frame[] = {{0, 0, 640, 5}, {0, 0, 5, 360}, {0, 355, 640, 5}, {635, 0, 5, 360}};
    ASSERT_EQ(border.length, 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto& side = static_cast<OrbSprite&>(*border.memberAt(i));
        expectBox(side, frame[i]);
        EXPECT_EQ(colorAt(side, 0, 0), 0xFF000000u);
    }
    // Unlike the frame, the lines must not overlap: they turn translucent during a flash, and a
    // corner drawn twice would look denser than the rest. The left line therefore starts at y 7
    // below the top one, and the right line ends at y 353 above the bottom one.
    const Box lines[] = {{5, 5, 630, 2}, {5, 7, 2, 348}, {7, 353, 628, 2}, {633, 7, 2, 346}};
    ASSERT_EQ(BackgroundGenerator::glowingEdges.size(), 4u);
    // One counter per screen pixel, row by row: pixel (633, 7) is entry 7 * 640 + 633 = 5113.
    // Counting, not just marking, is what reveals an overlap.
    std::vector<int32_t> covered(640 * 360, 0);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto& line = *BackgroundGenerator::glowingEdges[i];
        expectBox(line, lines[i]);
        EXPECT_EQ(colorAt(line, 0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(line.alpha, 1);
        for (int32_t y = 0; y < line.get_height(); ++y)
            for (int32_t x = 0; x < line.get_width(); ++x)
                ++covered[static_cast<size_t>((static_cast<int32_t>(line.y) + y) * 640 + line.x + x)];
    }
    // Every pixel of the 2-pixel outline of (5, 5)-(635, 355) once, nothing
    // else.
    for (int32_t y = 0; y < 360; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            // The far edges are exclusive. The outer box holds 630 * 350 pixels and the inner one
            // 626 * 346, which leaves 3904 for the outline, the same as the four lines' areas
            // added up.
            const bool inside = x >= 5 && x < 635 && y >= 5 && y < 355;
            const bool inner = x >= 7 && x < 633 && y >= 7 && y < 353;
            ASSERT_EQ(covered[static_cast<size_t>(y * 640 + x)], inside && !inner ? 1 : 0) << x << ", " << y;
        }

    // A second call adds another frame and replaces the lines.
    auto first = BackgroundGenerator::glowingEdges;
    // The copy made above keeps the old lines alive, so a new line cannot land at an old one's
    // address and be mistaken for it in the comparison below.
    BackgroundGenerator::MakeGlowingEdge();
    EXPECT_EQ(border.length, 8);
    EXPECT_NE(BackgroundGenerator::glowingEdges[0], first[0]);
}

TEST_F(BackgroundGeneratorTest, WithoutABorderLayerTheFrameIsLeftOutWithATraceLine) {
    // None yet, and the last match's, destroyed by the state switch.
    auto destroyed = core::make<orb::group::OrbGroup>();
    destroyed->destroy();
    // A null layer and a destroyed one must be treated alike: neither may be added to, yet the
    // glowing lines are still made.
    for (const auto& layer : {core::Ref<orb::group::OrbGroup>(), destroyed}) {
        Globals::screenBorderLayer = layer;
        testsupport::TraceCapture trace;
        BackgroundGenerator::MakeGlowingEdge();
        // One line for the whole frame, not one for each of its four sides.
        EXPECT_EQ(trace.lines.size(), 1u);
        EXPECT_EQ(BackgroundGenerator::glowingEdges.size(), 4u);
    }
}

TEST_F(BackgroundGeneratorTest, StarsDriftAgainstTheKnightsMotion) {
    struct Knight {
        double vx, vy;
    };
    struct Case {
        const char* name;
        std::vector<Knight> knights;
        double vx, vy;  // the star's velocity over its factor
    };
    // A star follows the negated sum of the knights' velocities, not their mean: four knights at
    // (150, 20) give (-600, -80), while two opposite ones cancel out.
    const Case cases[] = {
        {"none", {}, 0, 0},
        {"one to the right", {{150, 0}}, -150, 0},
        {"two opposite", {{150, 0}, {-150, 0}}, 0, 0},
        {"four the same way", {{150, 20}, {150, 20}, {150, 20}, {150, 20}}, -600, -80},
        {"two crossing", {{100, 0}, {0, -50}}, -100, 50},
    };
    testsupport::KnightArena arena;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<core::Ref<objects::Player>> knights;
        for (const Knight& k : c.knights) {
            knights.push_back(arena.knight(0));
            knights.back()->velocity->set(k.vx, k.vy);
        }
        // Each call replaces the knights of the case before; if they added up, the later rows
        // would come out too fast.
        BackgroundGenerator::SetPlayersForParticles(knights);
        auto star = core::make<OrbParticleExt>();
        star->velocityFactor = 0.02;
        star->reset(100, 100);
        orb::OrbG::elapsed = 0.5;
        star->update();
        EXPECT_DOUBLE_EQ(star->velocity->x, c.vx * 0.02);
        EXPECT_DOUBLE_EQ(star->velocity->y, c.vy * 0.02);
        // For one knight at 150 the star's speed is -150 * 0.02 = -3, so half a second takes it
        // from 100 to 98.5.
        EXPECT_NEAR(star->x, 100 + c.vx * 0.02 * 0.5, 1e-9) << "moves on game time";
        EXPECT_NEAR(star->y, 100 + c.vy * 0.02 * 0.5, 1e-9);
    }
}

TEST_F(BackgroundGeneratorTest, StarsForgetKnightsThatAreGoneOrDestroyed) {
    testsupport::KnightArena arena;
    // Out of every layer, so that only this test holds them.
    auto gone = core::make<objects::Player>(0);
    auto destroyed = core::make<objects::Player>(1);
    auto staying = core::make<objects::Player>(2);
    for (auto* knight : {gone.get(), destroyed.get(), staying.get()}) knight->velocity->set(100, 0);
    // The list mixes the ways a knight can be missing: one whose last reference goes away, a null
    // entry, and one that is destroyed while this test still holds it.
    BackgroundGenerator::SetPlayersForParticles({gone, nullptr, destroyed, staying});
    // The hit boxes' bodies hold their knight until the boxes are destroyed.
    gone->colliderBody->destroy();
    gone->colliderFace->destroy();
    gone = nullptr;
    destroyed->destroy();
    auto star = core::make<OrbParticleExt>();
    star->velocityFactor = 0.01;
    star->reset(0, 0);
    star->update();
    // One knight at 100 with factor 0.01 gives -1; each missing knight still counted would add
    // another -1.
    EXPECT_DOUBLE_EQ(star->velocity->x, -1) << "the one knight left";
}

TEST_F(BackgroundGeneratorTest, AKillFlashesTheEdgeAndASecondTakesOver) {
    BackgroundGenerator::GenerateEmitterBackground();
    const auto& lines = BackgroundGenerator::glowingEdges;
    tweens.frameAt(1000);
    // The fade is timed from the tween clock, so the clock is set to a known moment before the
    // flash starts.
    BackgroundGenerator::SetGlowingEdge(1);
    for (const auto& line : lines) {
        // The laser colours carry an alpha byte on top, and the sprite's tint holds only red,
        // green and blue, so the mask drops it.
        EXPECT_EQ(line->color, Globals::lazerColors[1] & 0xFFFFFF);
        EXPECT_DOUBLE_EQ(line->alpha, 0.8);
    }
    // At 300 ms the fade must be under way but not finished, so that the second flash below really
    // interrupts one.
    tweens.frameAt(1300);
    const double fading = lines[0]->alpha;
    EXPECT_LT(fading, 0.8);
    EXPECT_GT(fading, 0.1);

    BackgroundGenerator::SetGlowingEdge(3);
    for (const auto& line : lines) {
        EXPECT_EQ(line->color, Globals::lazerColors[3] & 0xFFFFFF);
        EXPECT_DOUBLE_EQ(line->alpha, 0.8) << "at once, the first fade stopped";
    }
    tweens.frameAt(1400);
    EXPECT_LT(lines[0]->alpha, 0.8);
    // This is 700 ms after the second flash, by which time its fade has ended.
    tweens.frameAt(2000);
    for (const auto& line : lines) EXPECT_NEAR(line->alpha, 0.1, 1e-9) << "a faint glow of the second killer";
    EXPECT_EQ(lines[0]->color, Globals::lazerColors[3] & 0xFFFFFF);
}

TEST_F(BackgroundGeneratorTest, AnUnknownPlayerDarkensTheEdge) {
    BackgroundGenerator::MakeGlowingEdge();
    // Players run from 0 to 3, so -1 and 4 lie just outside on either side. The flash keeps its
    // usual strength and only the colour turns black.
    for (int32_t id : {-1, 4, 1000}) {
        BackgroundGenerator::SetGlowingEdge(id);
        for (const auto& line : BackgroundGenerator::glowingEdges) {
            EXPECT_EQ(line->color, 0) << id;
            EXPECT_DOUBLE_EQ(line->alpha, 0.8);
        }
    }
}

TEST_F(BackgroundGeneratorTest, KillsBeforeAnyEdgeOrAfterTheSwitchTouchNothing) {
    BackgroundGenerator::SetGlowingEdge(0);  // no lines yet
    auto group = BackgroundGenerator::GenerateEmitterBackground();
    // The lines are members of the group and are destroyed with it, but the generator's static
    // list still refers to them.
    group->destroy();  // what a state switch does to the state's members
    BackgroundGenerator::SetGlowingEdge(2);
    // A destroyed sprite has no scale, so a null one shows that the call did not bring the line
    // back into use.
    for (const auto& line : BackgroundGenerator::glowingEdges) EXPECT_FALSE(line->scale) << "left destroyed";
    // Had the call started a fade on the destroyed lines, these frames would run it.
    tweens.frameAt(1000);
    tweens.frameAt(2000);
}

TEST_F(BackgroundGeneratorTest, TheStillBackgroundIsPaintedWithStars) {
    auto group = BackgroundGenerator::GenerateBackground();
    auto& canvas = *BackgroundGenerator::canvas;
    ASSERT_EQ(group->length, 5);
    EXPECT_EQ(group->memberAt(0), &canvas);
    EXPECT_EQ(canvas.get_width(), 640);
    EXPECT_EQ(canvas.get_height(), 360);
    int32_t white = 0, coloured = 0, black = 0;
    for (int32_t y = 0; y < 360; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint32_t c = colorAt(canvas, x, y);
            white += c == 0xFFFFFFFF;
            black += c == 0xFF000000;
            for (int32_t p = 0; p < 4; ++p) coloured += c == static_cast<uint32_t>(Globals::lazerColors[p]);
        }
    // The lower bounds leave room for stars painted over one another, which makes the counts fall
    // short of the upper bounds.
    EXPECT_GT(white, 250);
    EXPECT_LE(white, 300);
    EXPECT_GT(coloured, 40);
    EXPECT_LE(coloured, 200);
    // The sum comes out only if no pixel has a blended or foreign colour, and it relies on the
    // laser colours differing from each other and from black and white.
    EXPECT_EQ(white + coloured + black, 640 * 360);
    // Another background with a plain black frame would not be painted.
    auto plain = core::make<OrbSprite>();
    // The size and colour are chosen to match an unpainted canvas: were pixels shared between
    // equal graphics, the stars would turn up here too.
    plain->makeGraphic(640, 360, static_cast<int32_t>(0xFF000000));
    EXPECT_EQ(colorAt(*plain, 320, 180), 0xFF000000u);
    int32_t paintedPlain = 0;
    for (int32_t y = 0; y < 360; ++y)
        for (int32_t x = 0; x < 640; ++x) paintedPlain += colorAt(*plain, x, y) != 0xFF000000;
    EXPECT_EQ(paintedPlain, 0) << "the painting stays on the canvas's own pixels";
}

TEST_F(BackgroundGeneratorTest, TheWanderingBackgroundKeepsMoving) {
    tweens.frameAt(1000);
    auto group = BackgroundGenerator::GenerateBackgroundMovingFancyCrazyWhat();
    auto& canvas = *BackgroundGenerator::canvas;
    ASSERT_EQ(group->length, 1);
    // The canvas is twice the screen in both directions, so with x between -640 and 0 and y
    // between -360 and 0 it covers the whole screen wherever it wanders.
    EXPECT_EQ(canvas.get_width(), 1280);
    EXPECT_EQ(canvas.get_height(), 720);
    double lastX = canvas.x;
    int32_t moves = 0;
    // These are 120 frames over about twelve seconds. More than 100 must show movement, which
    // leaves some for moments when x happens to stand still.
    for (uint64_t ms = 1100; ms <= 13000; ms += 100) {
        tweens.frameAt(ms);
        EXPECT_LE(canvas.x, 0);
        EXPECT_GE(canvas.x, -640);
        EXPECT_LE(canvas.y, 0);
        EXPECT_GE(canvas.y, -360);
        moves += canvas.x != lastX;
        lastX = canvas.x;
    }
    EXPECT_GT(moves, 100) << "leg after leg, at least four of at most three seconds";
    // Stopped silently: a stop that sends its events starts the next leg.
    motion::Animator::stop(BackgroundGenerator::canvas, core::Value(), false, false);
    // A full second after the stop the canvas has not moved, so no further leg was started.
    tweens.frameAt(14000);
    EXPECT_EQ(canvas.x, lastX);
}

}  // namespace background_generator_test
