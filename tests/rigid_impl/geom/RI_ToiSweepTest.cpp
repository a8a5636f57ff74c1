// Time-of-impact sweeps: where in a step a moving shape meets another, when a
// sweep gives up or declines, and the pooled event that carries the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "rigid/Config.h"
#include "rigid_impl/geom/RI_SweepDistance.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace ri_toi_sweep_test {

using rigid_impl::geom::RI_SweepDistance;
using rigid_impl::geom::RI_ToiEvent;
using rigid_impl::geom::RI_Vec2;
using rigid_impl::shape::RI_Shape;

constexpr double kSlop = 0.5;  // the continuous pass's slop

class RI_ToiSweepTest : public testsupport::FreshPhysics {
protected:
    static core::Ref<RI_ToiEvent> event(RI_Shape* s1, RI_Shape* s2) {
        core::Ref<RI_ToiEvent> e = RI_ToiEvent::take();
        e->s1 = s1;
        e->s2 = s2;
        return e;
    }
    static void moving(RI_Shape* s, double vx, double vy, double w = 0) {
        auto* b = s->body;
        b->velx = vx;
        b->vely = vy;
        b->angvel = w;
        b->sweep_angvel = w;
    }
    static double gap(RI_Shape* a, RI_Shape* b) {
        auto w1 = core::make<RI_Vec2>();
        auto w2 = core::make<RI_Vec2>();
        auto axis = core::make<RI_Vec2>();
        return RI_SweepDistance::distance(a, b, w1.get(), w2.get(), axis.get());
    }

    testsupport::NarrowScene scene;
};

TEST_F(RI_ToiSweepTest, AFastCircleStopsInsideAThinBoxInsteadOfPassingIt) {
    // 10 units in one step through a box 0.2 thick: the first advance covers
    // the whole gap, to where the circle is a slop deep.
    const double dt = 1.0 / 60;
    RI_Shape* ball = scene.circle(0.5, 0, 0);
    RI_Shape* wall = scene.box(0.2, 10, 5, 0);
    moving(ball, 600, 0);
    auto e = event(ball, wall);
    RI_SweepDistance::staticSweep(e.get(), dt, 0, kSlop);
    EXPECT_NEAR(e->toi, 0.49, 1e-12);
    EXPECT_FALSE(e->failed);
    EXPECT_FALSE(e->slipped);
    EXPECT_EQ(ball->body->sweepTime, e->toi * dt);
    EXPECT_NEAR(ball->body->posx, 4.9, 1e-12);
    EXPECT_NEAR(e->c1->x, 5.4, 1e-12) << "on the circle";
    EXPECT_NEAR(e->c2->x, 4.9, 1e-12) << "on the wall's face";
    EXPECT_EQ(e->axis->x, 1);
    EXPECT_EQ(e->axis->y, 0);
}

TEST_F(RI_ToiSweepTest, ShapesAlreadyCloseMeetAtTheStartUnlessTheyPart) {
    struct Case {
        const char* name;
        double face, vx;  // the wall's face and the circle's speed towards it
        double toi;
        bool slipped;
    };
    const Case cases[] = {
        {"approaching", 1.03, 1, 0, false},
        {"parting, half the threshold away", 1.03, -1, -1, true},
        {"parting, within half the threshold", 1.01, -1, 0, true},
        {"parting from afar", 2, -1, -1, false},
        {"too slow to arrive", 9, 10, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RI_Shape* ball = scene.circle(1, 0, 0);
        RI_Shape* wall = scene.box(2, 10, c.face + 1, 0);
        moving(ball, c.vx, 0);
        auto e = event(ball, wall);
        RI_SweepDistance::staticSweep(e.get(), 0.1, 0, 0);
        EXPECT_EQ(e->toi, c.toi);
        EXPECT_EQ(e->slipped, c.slipped);
        EXPECT_FALSE(e->failed);
    }
}

TEST_F(RI_ToiSweepTest, AMissAtTheEndOfTheStepLeavesTheBodyThere) {
    RI_Shape* ball = scene.circle(1, 0, 0);
    RI_Shape* wall = scene.box(2, 10, 10, 0);
    moving(ball, 10, 0);
    auto e = event(ball, wall);
    RI_SweepDistance::staticSweep(e.get(), 0.1, 0, 0);
    EXPECT_EQ(e->toi, -1);
    EXPECT_EQ(ball->body->sweepTime, 0.1);
    EXPECT_EQ(ball->body->posx, 1);
}

TEST_F(RI_ToiSweepTest, FortyEvaluationsGiveUpFailedOnlyWhileApart) {
    // A box spinning fast on its centre: its possible reach keeps every
    // advance short, so the sweep runs out of evaluations before the step ends.
    struct Case {
        const char* name;
        double face, slop;
        bool failed;
    };
    const Case cases[] = {
        {"apart", 2.5, 0, true},
        {"overlapping, the slop keeping them above the threshold", 0.4, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RI_Shape* spinner = scene.box(1, 1, 0, 0);
        RI_Shape* wall = scene.box(1, 10, c.face + 0.5, 0);
        moving(spinner, 0, 0, 200);
        auto e = event(spinner, wall);
        RI_SweepDistance::staticSweep(e.get(), 1, 0, c.slop);
        EXPECT_EQ(e->failed, c.failed);
        EXPECT_GT(e->toi, 0);
        EXPECT_LT(e->toi, 1);
        // The answer is the fraction advanced to; the body stands at the one
        // evaluated last, before it.
        EXPECT_LT(spinner->body->sweepTime, e->toi);
    }
}

TEST_F(RI_ToiSweepTest, SlowPairsOfMovingBodiesAreDeclinedUnlessAskedFor) {
    struct Case {
        const char* name;
        bool user, kinematic;
        double toi;
        bool failed;
    };
    const Case cases[] = {
        {"declined", false, false, -1, true},
        {"a user sweep", true, false, 0.625, false},
        {"a kinematic pair", false, true, 0.625, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing at 16, below the linear threshold of 17, and not turning.
        RI_Shape* a = scene.circle(1, 0, 0);
        RI_Shape* b = scene.circle(1, 3, 0);
        moving(a, 8, 0);
        moving(b, -8, 0);
        auto e = event(a, b);
        e->kinematic = c.kinematic;
        e->c1->x = 777;
        RI_SweepDistance::dynamicSweep(e.get(), 0.1, 0, 0, c.user);
        EXPECT_NEAR(e->toi, c.toi, 1e-12);
        EXPECT_EQ(e->failed, c.failed);
        if (c.failed) {
            EXPECT_EQ(e->c1->x, 777) << "nothing evaluated";
            EXPECT_EQ(a->body->sweepTime, 0);
            EXPECT_EQ(b->body->sweepTime, 0);
        } else {
            EXPECT_NEAR(a->body->posx, 0.5, 1e-12);
            EXPECT_NEAR(b->body->posx, 2.5, 1e-12);
        }
    }
}

TEST_F(RI_ToiSweepTest, RotatingBoxesMeetWithoutSkippingTheirContact) {
    const double dt = 0.1;
    auto make = [&](testsupport::NarrowScene& s) {
        RI_Shape* a = s.box(2, 2, 0, 0);
        RI_Shape* b = s.box(2, 2, 6, 0.5, 0.4);
        moving(a, 30, 0, 10);
        moving(b, -30, 0, -5);
        return std::pair{a, b};
    };
    auto [a, b] = make(scene);
    auto e = event(a, b);
    RI_SweepDistance::dynamicSweep(e.get(), dt, 0, kSlop);
    ASSERT_GT(e->toi, 0);
    ASSERT_LT(e->toi, 1);
    EXPECT_FALSE(e->failed);
    EXPECT_EQ(a->body->sweepTime, e->toi * dt);
    EXPECT_EQ(b->body->sweepTime, e->toi * dt);
    const double met = gap(a, b) + kSlop;
    EXPECT_LT(met, rigid::Config::distanceThresholdCCD);
    EXPECT_GT(met, -1e-9);

    // The same pair moved in small steps never came that close before.
    testsupport::NarrowScene replay;
    auto [ra, rb] = make(replay);
    for (double f = 0.001; f < e->toi - 0.001; f += 0.001) {
        for (RI_Shape* s : {ra, rb}) {
            s->body->sweepIntegrate(f * dt);
            s->body->sweepValidate(s);
        }
        ASSERT_GT(gap(ra, rb) + kSlop, 0) << "at fraction " << f;
    }
}

// The plain conservative advancement of two moving shapes that never come
// within the threshold: place both at t, measure, step on by the gap over
// the fastest closing, and place them at the step's end once past it.
void advanceByHand(RI_Shape* s1, RI_Shape* s2, double dt, double slop) {
    auto* b1 = s1->body;
    auto* b2 = s2->body;
    const double bias = std::abs(b1->angvel) * s1->sweepCoef + std::abs(b2->angvel) * s2->sweepCoef;
    auto w1 = core::make<RI_Vec2>();
    auto w2 = core::make<RI_Vec2>();
    auto axis = core::make<RI_Vec2>();
    auto place = [&](double t) {
        b1->sweepIntegrate(t * dt);
        b1->sweepValidate(s1);
        b2->sweepIntegrate(t * dt);
        b2->sweepValidate(s2);
        return RI_SweepDistance::distance(s1, s2, w1.get(), w2.get(), axis.get()) + slop;
    };
    for (double t = 0;;) {
        const double sep = place(t);
        ASSERT_GE(sep, rigid::Config::distanceThresholdCCD) << "the case comes within the threshold at " << t;
        const double approach = (b2->velx - b1->velx) * axis->x + (b2->vely - b1->vely) * axis->y;
        t += std::max(sep / ((bias - approach) * dt), 1e-6);
        if (t >= 1) {
            ASSERT_GE(place(1), rigid::Config::distanceThresholdCCD);
            return;
        }
    }
}

// Every bit a sweep leaves on a body and its placed shape.
std::vector<uint64_t> sweptBits(RI_Shape* s) {
    const auto* b = s->body;
    std::vector<double> v = {b->posx, b->posy, b->rot, b->axisx, b->axisy, b->sweepTime, s->worldCOMx, s->worldCOMy};
    if (s->polygon) {
        for (RI_Vec2* g = s->polygon->gverts->next.get(); g; g = g->next.get()) v.insert(v.end(), {g->x, g->y});
        for (auto* n = s->polygon->edges->head; n; n = n->next) {
            const auto& e = *n->elt;
            v.insert(v.end(), {e.gnormx, e.gnormy, e.gprojection, e.tp0, e.tp1});
        }
    }
    std::vector<uint64_t> bits;
    for (double x : v) bits.push_back(std::bit_cast<uint64_t>(x));
    return bits;
}

TEST_F(RI_ToiSweepTest, AWallTurningPastBodiesLeavesTheBitsOfThePlainAdvance) {
    // A long wall turning on its centre (as a tumbler's side does) and a
    // body falling towards it from several gaps, in pixels, never close
    // enough to meet: bodies more than a step's closing away are proved
    // apart without a distance taken, nearer ones advance in several
    // evaluations; both leave every pose and placed shape as the plain
    // advance does.
    struct Case {
        const char* name;
        bool circle;
        double gap;  // from the wall's face at the start
        bool measured;
    };
    const Case cases[] = {
        {"circle, just clear", true, 1.5, true},
        {"circle, a few pixels", true, 6, false},
        {"circle, far", true, 40, false},
        {"box, just clear", false, 3, true},
        {"box, a few pixels", false, 6, false},
        {"box, far", false, 40, false},
        {"box, beyond the wall's end", false, 200, false},
    };
    const double dt = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&](testsupport::NarrowScene& s) {
            RI_Shape* wall = s.box(340, 10, 0, 0);
            RI_Shape* body = c.circle ? s.circle(5, 120, 10 + c.gap) : s.box(10, 10, 120, 10 + c.gap, 0.3);
            moving(wall, 3, -2, -std::numbers::pi / 4);
            moving(body, 20, -30, 0.5);
            for (RI_Shape* x : {wall, body}) {
                x->validate_sweepRadius();
                x->body->sweepTime = dt;
            }
            return std::pair{wall, body};
        };
        auto [wall, body] = make(scene);
        auto e = event(wall, body);
        e->kinematic = true;
        e->c1->x = 777;
        RI_SweepDistance::dynamicSweep(e.get(), dt, 0, kSlop);
        EXPECT_EQ(e->toi, -1);
        EXPECT_EQ(e->c1->x != 777, c.measured);

        testsupport::NarrowScene plain;
        auto [pw, pb] = make(plain);
        advanceByHand(pw, pb, dt, kSlop);
        EXPECT_EQ(sweptBits(wall), sweptBits(pw));
        EXPECT_EQ(sweptBits(body), sweptBits(pb));
    }
}

TEST_F(RI_ToiSweepTest, EventsComeBackFromThePoolReadyForANewPair) {
    auto e = RI_ToiEvent::take();
    EXPECT_EQ(e->toi, 0);
    EXPECT_FALSE(e->failed || e->slipped || e->kinematic || e->frozen1 || e->frozen2);
    ASSERT_TRUE(e->c1 && e->c2 && e->axis);
    EXPECT_NE(e->c1, e->c2);
    RI_Vec2* own = e->c1.get();

    e->failed = e->slipped = true;
    e->s1 = e->s2 = scene.circle(1, 0, 0);
    RI_ToiEvent* first = e.get();
    RI_ToiEvent::giveBack(e);
    e = nullptr;
    auto again = RI_ToiEvent::take();
    EXPECT_EQ(again.get(), first);
    EXPECT_FALSE(again->failed);
    EXPECT_FALSE(again->slipped);
    EXPECT_EQ(again->s1, nullptr);
    EXPECT_EQ(again->s2, nullptr);
    EXPECT_EQ(again->arbiter, nullptr);
    EXPECT_EQ(again->c1.get(), own) << "the event keeps its vectors";

    RI_ToiEvent::giveBack(again);
    rigid_impl::util::RI_Context::clearPools();
    EXPECT_EQ(RI_ToiEvent::ri_pool, nullptr);
}

}  // namespace ri_toi_sweep_test
