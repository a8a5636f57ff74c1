/*
 * Steps particle emitters by hand and checks what they launch, when they stop and how a particle
 * ages. A test arms an emitter with start and then calls update once for each 0.016 s step, since
 * the launches happen in update and not in start. The fixture seeds the shared random generator
 * before each test and supplies emitters whose particles are already made. Results are read from
 * the emitter's members, where a launched particle is one that exists.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/effects/particles/OrbEmitter.h"
#include "orb/effects/particles/OrbParticle.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRandom.h"
#include "support/orb/SpriteScene.h"

namespace orb_emitter_test {

using orb::OrbG;
using orb::effects::particles::OrbEmitter;
using orb::effects::particles::OrbParticle;
using orb::util::OrbRandom;

class OrbEmitterTest : public ::testing::Test {
protected:
    // The generator is global, so without a fresh seed the draws of one test would depend on which
    // tests ran before it.
    void SetUp() override { OrbRandom::set_globalSeed(7); }

    // An emitter of `count` particles 5 pixels square that keep their size.
    core::Ref<OrbEmitter> emitter(int32_t count, double x = 100, double y = 50) {
        auto e = core::make<OrbEmitter>(x, y);
        e->makeParticles(orbscene::makeSheet(1, 5, 5), count, 16, false, 0);
        return e;
    }
    // length counts slots, not particles in flight, so the exists flag has to be looked at slot by
    // slot; null slots are passed over.
    static int32_t living(const OrbEmitter& e) {
        int32_t n = 0;
        for (int32_t i = 0; i < e.length; ++i)
            if (e.memberAt(i) && e.memberAt(i)->exists) ++n;
        return n;
    }

    orbscene::EngineSetup engine;  // steps of 0.016 s
};

TEST_F(OrbEmitterTest, APointEmitterPlacesEachParticleByItsHalfSizeAndDrawsInAFixedOrder) {
    auto e = emitter(1);
    EXPECT_FALSE(e->exists);
    e->start(true, 3);
    // Seeding between start and update means the replay below has to repeat just the draws made by
    // update, whatever start or makeParticles drew.
    OrbRandom::set_globalSeed(7);
    e->update();
    OrbParticle& p = *e->memberAt(0);
    // Placed there, then moved by its own update in the same step.
    EXPECT_EQ(p.last->x, 98);
    // Half of 5 is 2.5, yet the place is a whole pixel: 100 gives 98 and 50 gives 48, not 97.5 and
    // 47.5.
    EXPECT_EQ(p.last->y, 48);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.lifespan, 3 - 0.016) << "launched, then aged in the same step";

    // The draws: two for the place, the two speeds, the spin, the start angle.
    OrbRandom::set_globalSeed(7);
    // These two values are thrown away, but they must be drawn or every later draw would be off by
    // two places. The comma operator fixes their order.
    OrbRandom::float_(), OrbRandom::float_();
    // Declarators in one statement are evaluated left to right, so vx takes the third draw and vy
    // the fourth. A draw of 0.25 gives -100 + 50 = -50.
    const double vx = -100 + OrbRandom::float_() * 200, vy = -100 + OrbRandom::float_() * 200;
    const double spin = -360 + OrbRandom::float_() * 720;
    const double angle = OrbRandom::float_() * 360 - 180;
    EXPECT_EQ(p.angularVelocity, spin);
    EXPECT_NEAR(p.velocity->x, vx, 1e-9);
    EXPECT_NEAR(p.velocity->y, vy, 1e-9);
    // The start angle has already turned for one step: a spin of 100 would add 1.6.
    EXPECT_NEAR(p.angle, angle + spin * 0.016, 1e-9);
}

TEST_F(OrbEmitterTest, ExplodingEmitsAllOrTheQuantityThenWaits) {
    // A quantity of 0 means every member, one above the member count is cut to it (25 of 10 gives
    // 10), and an emitter with no members emits nothing without failing.
    const struct { int32_t members, quantity, emitted; } cases[] = {{10, 0, 10}, {10, 3, 3}, {10, 25, 10}, {0, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.members) + " / " + std::to_string(c.quantity));
        auto e = emitter(c.members);
        e->start(true, 0, 0.1, c.quantity);
        e->update();
        EXPECT_EQ(living(*e), c.emitted);
        EXPECT_FALSE(e->on);
        EXPECT_TRUE(e->_waitForKill);
        // start adds to the quantity already there, so a burst has to leave 0 behind or the next
        // start would emit too many.
        EXPECT_EQ(e->_quantity, 0);
    }

    // A life of (0, 0): the particles never age and the emitter never ends.
    auto e = emitter(10);
    e->start();
    for (int i = 0; i < 500; ++i) e->update();
    EXPECT_EQ(living(*e), 10);
    EXPECT_TRUE(e->exists);
}

TEST_F(OrbEmitterTest, AStreamKeepsItsCadenceInGameTime) {
    // Frequency 0.05 with steps of 0.016: the 4th step (0.064), then the 7th.
    auto e = emitter(20);
    e->start(false, 10, 0.05);
    std::vector<int32_t> counts;
    for (int i = 0; i < 8; ++i) {
        e->update();
        counts.push_back(living(*e));
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2}));
    // Eight steps make 0.128, less two emissions of 0.05. The timer keeps the remainder: set back
    // to 0 at the 4th step, it would not pass 0.05 again until the 8th.
    EXPECT_NEAR(e->_timer, 0.028, 1e-12);

    // 0 or less: one per step; below the step length: several per step, all
    // of them even when the count is reached among them.
    const struct {
        double frequency;
        int32_t quantity, afterOne;
        bool stillOn;
    } cases[] = {{0, 0, 1, true}, {-1, 0, 1, true}, {0.005, 0, 3, true}, {0.005, 2, 3, false}};
    // At 0.005 three periods (0.015) fit into one step of 0.016. A quantity of 2 therefore still
    // yields 3, and the stream is off afterwards.
    for (const auto& c : cases) {
        auto s = emitter(20);
        s->start(false, 10, c.frequency, c.quantity);
        s->update();
        EXPECT_EQ(living(*s), c.afterOne) << c.frequency;
        EXPECT_EQ(s->on, c.stillOn) << c.frequency;
    }
}

TEST_F(OrbEmitterTest, ACountedStreamStopsAtItsQuantityAndQuantitiesAddUp) {
    auto e = emitter(20);
    e->start(false, 10, 0.016, 5);
    // Far more steps than the 5 particles need, so a stream that ran past its quantity would show.
    // They cover 0.32 s, well inside the life of 10.
    for (int i = 0; i < 20; ++i) e->update();
    EXPECT_EQ(living(*e), 5);
    EXPECT_FALSE(e->on);
    EXPECT_TRUE(e->_waitForKill);

    auto twice = emitter(20);
    twice->start(true, 10, 0.1, 5);
    // A second start before any update adds to the pending quantity instead of replacing it: 5 + 3
    // = 8.
    twice->start(true, 10, 0.1, 3);
    twice->update();
    EXPECT_EQ(living(*twice), 8);
}

TEST_F(OrbEmitterTest, TheEmitterKillsItselfOnceTheLongestLifeHasPassed) {
    auto e = emitter(5);
    e->start(true, 0.05);
    int steps = 0;
    // The cap keeps the test from hanging if the emitter never ends.
    while (e->exists && steps < 100) {
        e->update();
        ++steps;
    }
    // 0.05 s of waiting after the burst: the 5th step's timer (0.064) passes it.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(living(*e), 0);

    // kill stops a stream at once; start brings it back.
    auto stream = emitter(5);
    stream->start(false, 10, 0);
    stream->update();
    stream->update();
    // Two particles are in flight here, one for each step at frequency 0, and kill takes them
    // along with the emitter.
    stream->kill();
    EXPECT_FALSE(stream->exists);
    EXPECT_FALSE(stream->on);
    EXPECT_EQ(living(*stream), 0);
    stream->start(false, 10, 0);
    stream->update();
    EXPECT_EQ(living(*stream), 1);
}

TEST_F(OrbEmitterTest, LifeDrivesAlphaAndTheParticleDiesWithIt) {
    auto e = emitter(1);
    // Each range has equal ends, so nothing is left to chance: alpha runs from 1 to 0, a change of
    // -1.
    e->setAlpha(1, 1, 0, 0);
    e->start(true, 0.32);
    e->update();
    // Raised after the launch, when the particle already has its life of 0.32, so the emitter
    // alone is affected.
    e->life->max = 10;  // the emitter outwaits its particle
    OrbParticle& p = *e->memberAt(0);
    EXPECT_TRUE(p.useFading);
    EXPECT_EQ(p.rangeAlpha, -1);
    // With the launching step this makes 10 steps, 0.16 of 0.32. The 11 further steps reach 0.336,
    // one step beyond the end, so rounding cannot leave the particle alive.
    for (int i = 0; i < 9; ++i) e->update();
    EXPECT_NEAR(p.alpha, 0.5, 1e-9) << "half the life has passed";
    for (int i = 0; i < 11; ++i) e->update();
    EXPECT_EQ(p.alpha, 0);
    EXPECT_FALSE(p.exists);
}

TEST_F(OrbEmitterTest, TheSettersKeepTheirRangesInOrder) {
    auto e = core::make<OrbEmitter>();
    // A start alpha below 0 is raised to 0, and a maximum below its minimum is lifted to it. The
    // end alpha of 2 is not cut to 1.
    e->setAlpha(-0.5, -1, 2, 1);
    EXPECT_EQ(e->startAlpha->min, 0);
    EXPECT_EQ(e->startAlpha->max, 0);
    EXPECT_EQ(e->endAlpha->min, 2);
    EXPECT_EQ(e->endAlpha->max, 2);
    e->setXSpeed(50, 10);
    EXPECT_EQ(e->xVelocity->max, 50);
    e->setColor(0xFF8000, 0x000000);
    EXPECT_EQ(e->startRed->min, 1);
    EXPECT_EQ(e->startGreen->max, 128 / 255.0);
    EXPECT_EQ(e->startBlue->min, 0);
    EXPECT_EQ(e->endRed->max, 0);
    e->life->set(3, 5);
    // The minimum moves to the new value and the width of the range stays: 3 to 5 becomes 2 to 4.
    e->set_lifespan(2);
    EXPECT_EQ(e->life->min, 2);
    EXPECT_EQ(e->life->max, 4);
    e->set_gravity(98);
    EXPECT_EQ(e->acceleration->y, 98);
}

TEST_F(OrbEmitterTest, TheEndScaleMovesInWholeSteps) {
    const struct {
        double max;
        std::set<double> ends;
    } cases[] = {{1.9, {1}}, {3, {1, 2, 3}}};
    for (const auto& c : cases) {
        auto e = emitter(60);
        e->setScale(1, 1, 1, c.max);
        e->start(true, 10);
        e->update();
        std::set<double> ends;
        // A particle stores its start scale and the change over its life, so the end scale is
        // their sum. Sixty particles give each whole step room to turn up.
        for (int32_t i = 0; i < e->length; ++i) ends.insert(e->memberAt(i)->startScale + e->memberAt(i)->rangeScale);
        EXPECT_EQ(ends, c.ends) << c.max;
    }
}

TEST_F(OrbEmitterTest, AParticleOnTheFloorTakesFrictionAndBouncesItsSpin) {
    const struct {
        double vy, elasticity, spin;
        int32_t touching, wasTouching;
        double gravity;
        double vyAfter, spinAfter, dragAfter;
    } cases[] = {
        {-20, 0.5, 100, 0x1000, 0, 10, -20, 50, 500},         // fast landing: the spin bounces (reversed twice)
        {-3, 0.5, 100, 0x1000, 0, 10, 0, 0, 500},             // slow landing: stops
        {-20, 0.5, 100, 0x1000, 0x1000, 10, -20, -100, 500},  // still on the floor
        {-20, 0.5, 100, 0, 0, 10, -20, 100, 0},               // in the air
        {-3, 0.5, 100, 0x1000, 0, 0, -3, -100, 0},            // no gravity: no floor rules
    };
    for (const auto& c : cases) {
        OrbParticle p;
        p.exists = true;
        p.lifespan = p.maxLifespan = 10;
        p.velocity->set_y(c.vy);
        p.elasticity = c.elasticity;
        p.angularVelocity = c.spin;
        p.touching = c.touching;
        p.wasTouching = c.wasTouching;
        p.acceleration->set_y(c.gravity);
        // With motion switched off, the results come from the contact rules alone; otherwise
        // gravity of 10 would change the speed of -20 during the step.
        p.moves = false;
        p.update();
        EXPECT_EQ(p.velocity->y, c.vyAfter) << c.vy << " " << c.touching << " " << c.gravity;
        EXPECT_EQ(p.angularVelocity, c.spinAfter) << c.vy << " " << c.touching << " " << c.gravity;
        EXPECT_EQ(p.drag->x, c.dragAfter) << c.vy << " " << c.touching << " " << c.gravity;
    }
}

TEST_F(OrbEmitterTest, AFullEmitterTakesNoMoreParticles) {
    auto e = emitter(4);
    e->makeParticles(orbscene::makeSheet(1, 5, 5), 4);
    EXPECT_EQ(e->length, 4);
}

TEST_F(OrbEmitterTest, AtCentresTheBoxOnTheObject) {
    auto e = core::make<OrbEmitter>();
    e->setSize(5, 10);
    orb::OrbObject object(100, 100, 20, 20);
    // The object's centre is 110, 110. Half the height of 10 gives 105; half the width of 5 would
    // give 107.5, and the result is the whole pixel 108.
    e->at(object);
    EXPECT_EQ(e->get_x(), 108);
    EXPECT_EQ(e->get_y(), 105);
}

TEST_F(OrbEmitterTest, ATinyFrequencyEmitsABoundedNumberPerStep) {
    auto e = core::make<OrbEmitter>();
    // Unbounded, this would ask for 16 million particles in one step. The timer ends below the
    // frequency, so the backlog is dropped and not carried into the next step.
    e->start(false, 1, 1e-9);
    e->update();
    EXPECT_EQ(e->length, OrbEmitter::MAX_STREAMED_PER_STEP) << "made one by one, each recycled or new";
    EXPECT_LT(e->_timer, 1e-9);
}

TEST_F(OrbEmitterTest, ADestroyedParticleIsDroppedInsteadOfLaunchedAgain) {
    auto e = emitter(3);
    // This reference keeps the destroyed object allocated, so a new particle cannot get the same
    // address and spoil the pointer comparison below.
    core::Ref<OrbParticle> destroyed(e->memberAt(0));
    destroyed->destroy();
    e->start(true, 10);
    e->update();
    // Its slot went to a new particle; the group is full again.
    EXPECT_EQ(e->length, 3);
    EXPECT_GE(living(*e), 2);
    for (int32_t i = 0; i < e->length; ++i) {
        EXPECT_NE(e->memberAt(i), destroyed.get());
        if (e->memberAt(i)->exists) {
            // A fresh launch starts at 10 and loses at most one step here, which leaves 9.984.
            EXPECT_GT(e->memberAt(i)->lifespan, 9);
        }
    }
}

}  // namespace orb_emitter_test
