// The packed rows of a collision arbiter: which solver records a row takes
// its points from, and where it writes the impulses and the matrix back. A
// 2 x 2 box of mass 1 rests on static ground with a contact under each
// bottom corner; the cases choose which corners the arbiter solves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "rigid/Config.h"
#include "rigid/phys/BodyType.h"
#include "rigid_impl/dynamics/RI_ColArbiterRows.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/ArbiterScene.h"
#include "support/FreshPhysics.h"

namespace ri_col_arbiter_rows_test {

using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;
using rigid_impl::dynamics::RI_IContact;
using rigid_impl::dynamics::RI_PosRow;
using rigid_impl::dynamics::RI_VelPair;
using rigid_impl::dynamics::RI_VelRow;
using rigid_impl::phys::RI_Body;
using rigid_impl::shape::RI_Shape;

constexpr double kRowsDt = 1.0 / 60;

class RI_ColArbiterRowsTest : public testsupport::FreshPhysics {
protected:
    testsupport::ArbiterScene scene;
    RI_Shape* ground = scene.box(10, 2, 0, -1, 0, rigid::phys::BodyType::get_STATIC());
    RI_Shape* box = scene.box(2, 2, 0, 1);
    RI_Body& b = *box->body;
    RI_ColArbiter* a = nullptr;
    RI_Contact* left = nullptr;
    RI_Contact* right = nullptr;

    void SetUp() override {
        testsupport::setMasses(*ground->body, 0, 0);
        testsupport::setMasses(b, 1, 1.5);
        a = scene.restingCorners(ground, box, left, right);
        b.vely = -1;
    }
};

enum class Corners { Both, CoincidentDeeperLeft, RightOnly };

struct Case {
    const char* name;
    Corners corners;
    // Whether the rows' first point is the left corner's, and whether the
    // velocity and the position row hold two points.
    bool firstIsLeft;
    bool twoVelocity;
    bool twoPosition;
};

const Case kCases[] = {
    {"both corners as a block", Corners::Both, false, true, true},
    {"coincident points, the deeper alone", Corners::CoincidentDeeperLeft, true, false, true},
    {"one corner left", Corners::RightOnly, false, false, false},
};

TEST_F(RI_ColArbiterRowsTest, RowsTakeTheChosenRecordsAndWriteBackToThem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        left->stamp = right->stamp = a->stamp;
        left->px = -1;
        right->px = 1;
        left->dist = right->dist = 0;
        if (c.corners == Corners::CoincidentDeeperLeft) {
            left->px = right->px = 0;
            left->dist = -0.3;
            right->dist = -0.1;
        } else if (c.corners == Corners::RightOnly) {
            left->stamp = a->stamp - 1;
        }
        ASSERT_FALSE(a->preStep(kRowsDt));
        left->inner.jnAcc = 0.25;
        right->inner.jnAcc = 0.75;
        left->inner.jtAcc = -0.125;
        right->inner.jtAcc = 0.375;
        RI_IContact* first = c.firstIsLeft ? &left->inner : &right->inner;
        RI_IContact* second = c.firstIsLeft ? &right->inner : &left->inner;

        RI_VelRow vel;
        vel.load(*a);
        EXPECT_EQ(vel.two, c.twoVelocity);
        EXPECT_EQ(vel.p1.jnAcc, first->jnAcc);
        EXPECT_EQ(vel.p1.r2x, first->r2x);
        EXPECT_EQ(vel.p1.rnb, a->rn1b);
        EXPECT_EQ(vel.p1.kx, a->k1x);
        if (c.twoVelocity) {
            EXPECT_EQ(vel.p2.jtAcc, second->jtAcc);
            EXPECT_EQ(vel.p2.rna, a->rn2a);
            EXPECT_EQ(vel.kMassb, a->kMassb);
        }
        vel.p1.jnAcc = 2;
        vel.p1.jtAcc = 3;
        vel.p2.jnAcc = 4;
        vel.p2.jtAcc = 5;
        const double rolled = a->jrAcc;
        vel.jrAcc = 6;
        vel.store();
        EXPECT_EQ(first->jnAcc, 2);
        EXPECT_EQ(first->jtAcc, 3);
        // The rolling impulse goes back only from a row with rolling friction.
        EXPECT_EQ(a->jrAcc, rolled);
        vel.rolling = true;
        vel.store();
        EXPECT_EQ(a->jrAcc, 6);
        // A point outside the velocity solution keeps its impulses.
        EXPECT_EQ(second->jnAcc, c.twoVelocity ? 4 : c.firstIsLeft ? 0.75 : 0.25);
        EXPECT_EQ(second->jtAcc, c.twoVelocity ? 5 : c.firstIsLeft ? 0.375 : -0.125);

        // Loaded over a row that an earlier step left with nothing to
        // correct and paired with the row after it, as the world reuses its
        // rows: the time and the pairing go with the load.
        RI_PosRow pos;
        pos.idleAt = 7;
        pos.pairsNext = true;
        pos.load(*a);
        EXPECT_EQ(pos.idleAt, 0u);
        EXPECT_FALSE(pos.pairsNext);
        EXPECT_EQ(pos.two, c.twoPosition);
        EXPECT_EQ(pos.lr1x, a->c1->lr1x);
        if (c.twoPosition) {
            EXPECT_EQ(pos.l2x, a->c2->lr1x);
        }
        const double kept[] = {a->kMassa, a->kMassb, a->kMassc};
        pos.kMassa = 8;
        pos.kMassb = 9;
        pos.kMassc = 10;
        pos.store(*a);
        // The matrix goes back only from a row with a reference face and two
        // points, the only kind whose iterations make one.
        const bool block = c.twoPosition && pos.ptype != 2;
        EXPECT_EQ(a->kMassa, block ? 8 : kept[0]);
        EXPECT_EQ(a->kMassb, block ? 9 : kept[1]);
        EXPECT_EQ(a->kMassc, block ? 10 : kept[2]);
        left->inner.jnAcc = right->inner.jnAcc = 0;
        left->inner.jtAcc = right->inner.jtAcc = 0;
        a->jrAcc = 0;
    }
}

TEST_F(RI_ColArbiterRowsTest, ASlidingContactsFrictionStopsAtItsBoundEitherWay) {
    // A box sliding fast along the ground: friction saturates at the friction
    // coefficient times the normal impulse, for a lone contact and for the
    // two of a block alike, whichever way the box slides, in a row of one
    // arbiter and in a row of two lanes that holds it in both. A negative
    // coefficient makes a negative bound, which the first test still gives.
    struct Slide {
        const char* name;
        bool bothCorners;
        double friction;
        double velx;
        double bound;
    };
    const Slide slides[] = {
        {"lone contact, sliding right", false, 1, 5, 0.5},
        {"lone contact, sliding left", false, 1, -5, -0.5},
        {"lone contact, negative coefficient", false, -1, 5, -0.5},
        {"block, sliding right", true, 1, 5, 0.5},
        {"block, sliding left", true, 1, -5, -0.5},
        {"block, negative coefficient", true, -1, 5, -0.5},
    };
    for (const Slide& c : slides) {
        SCOPED_TRACE(c.name);
        left->stamp = c.bothCorners ? a->stamp : a->stamp - 1;
        right->stamp = a->stamp;
        left->px = -1;
        right->px = 1;
        left->dist = right->dist = 0;
        a->dyn_fric = a->stat_fric = c.friction;
        auto start = [&] {
            b.velx = c.velx;
            b.vely = 0;
            b.angvel = 0;
            ASSERT_FALSE(a->preStep(kRowsDt));
            left->inner.jnAcc = right->inner.jnAcc = 0.5;
            left->inner.jtAcc = right->inner.jtAcc = 0;
        };
        start();
        RI_VelRow row;
        row.load(*a);
        ASSERT_EQ(row.two, c.bothCorners);
        row.applyImpulse();
        EXPECT_EQ(row.p1.jtAcc, c.bound);
        if (c.bothCorners) {
            EXPECT_EQ(row.p2.jtAcc, c.bound);
        }
        start();
        RI_VelPair lanes;
        lanes.load(*a, 0);
        lanes.load(*a, 1);
        lanes.applyImpulse();
        for (int lane = 0; lane < 2; ++lane) {
            EXPECT_EQ(lanes.p1.jtAcc[lane], c.bound) << lane;
            if (c.bothCorners) {
                EXPECT_EQ(lanes.p2.jtAcc[lane], c.bound) << lane;
            }
        }
    }
}

TEST_F(RI_ColArbiterRowsTest, APackedRowSolvesAsTheArbiterDoes) {
    // The same iterations on a row and through the arbiter leave the same
    // velocities and impulses.
    a->preStep(kRowsDt);
    RI_VelRow row;
    row.load(*a);
    row.warmStart();
    for (int i = 0; i < 3; ++i) row.applyImpulse();
    const double vely = b.vely;
    const double angvel = b.angvel;
    b.vely = -1;
    b.angvel = 0;
    a->warmStart();
    for (int i = 0; i < 3; ++i) a->applyImpulseVel();
    EXPECT_EQ(b.vely, vely);
    EXPECT_EQ(b.angvel, angvel);
    EXPECT_EQ(row.p1.jnAcc, a->c1->jnAcc);
    EXPECT_EQ(row.p2.jnAcc, a->c2->jnAcc);
    EXPECT_DOUBLE_EQ(a->c1->jnAcc, 0.5);
}

TEST_F(RI_ColArbiterRowsTest, APointRowIsIdleExactlyWhenItsRootedErrorIsNotNegative) {
    // A point of the ground against the box's centre, the box a few units
    // of the last place nearer or farther than the row's reach, along
    // several directions and on either side of the normal: the row finds
    // nothing to correct exactly where the error taken with the root would
    // not be negative, as the row decides most of them from the squares.
    RI_Body& g = *ground->body;
    const double slop = rigid::Config::collisionSlop;
    const double angles[] = {0.0, 0.5, 1.2345, 2.0, 3.0};
    int idle = 0;
    int pushed = 0;
    for (const double radius : {1.0 + slop, 0.3 + slop, 1e-3 + slop, 2 * slop}) {
        for (const double angle : angles) {
            for (int units = -4; units <= 4; ++units) {
                for (const double side : {1.0, -1.0}) {
                    const double reach = radius - slop;
                    const double length = reach * (1 + units * 0x1p-52);
                    SCOPED_TRACE(testing::Message() << "radius " << radius << " angle " << angle << " units " << units
                                                    << " side " << side);
                    g.posx = 0.25;
                    g.posy = -0.5;
                    b.posx = g.posx + length * std::cos(angle);
                    b.posy = g.posy + length * std::sin(angle);
                    b.rot = 0;
                    b.axisx = 0;
                    b.axisy = 1;
                    RI_PosRow row;
                    row.a = &g;
                    row.b = &b;
                    row.ptype = 2;
                    row.nx = side * std::cos(angle);
                    row.ny = side * std::sin(angle);
                    row.radius = radius;
                    row.biasCoef = 0.5;
                    const double dx = b.posx - g.posx;
                    const double dy = b.posy - g.posy;
                    double err = std::sqrt(dx * dx + dy * dy) - (radius - slop);
                    if (dx * row.nx + dy * row.ny < 0) err -= radius;
                    uint64_t clock = 5;
                    row.applyImpulse(clock);
                    EXPECT_EQ(row.idleAt != 0, err >= 0);
                    EXPECT_EQ(clock, err >= 0 ? 5u : 6u);
                    (err >= 0 ? idle : pushed) += 1;
                }
            }
        }
    }
    EXPECT_GT(idle, 0);
    EXPECT_GT(pushed, 0);
}

// A second box resting on a ground of its own, beside the fixture's: its
// arbiter has no body in common with the fixture's and may share a row with
// it, one arbiter in each lane.
class RI_VelPairTest : public RI_ColArbiterRowsTest {
protected:
    RI_Shape* ground2 = scene.box(10, 2, 20, -1, 0, rigid::phys::BodyType::get_STATIC());
    RI_Shape* box2 = scene.box(2, 2, 20, 1);
    RI_Body& b2 = *box2->body;
    RI_ColArbiter* a2 = nullptr;
    RI_Contact* left2 = nullptr;
    RI_Contact* right2 = nullptr;

    void SetUp() override {
        RI_ColArbiterRowsTest::SetUp();
        testsupport::setMasses(*ground2->body, 0, 0);
        testsupport::setMasses(b2, 2, 0.75);
        a2 = scene.restingCorners(ground2, box2, left2, right2);
        left2->px = 19;
        right2->px = 21;
    }
};

struct Motion {
    double velx;
    double vely;
    double angvel;
};

struct PairCase {
    const char* name;
    Motion second;
    // Only the right corners touch: rows of one point each.
    bool rightOnly;
    // The second arbiter's friction coefficient: a negative one gives the
    // lanes bounds of both signs.
    double secondFriction = 1;
};

const PairCase kPairCases[] = {
    {"both resting alike", {0, -1, 0}, false},
    {"the second sliding fast", {5, -1, 0}, false},
    {"the second rising", {0, 2, 0}, false},
    {"the second spinning", {0, -1, 3}, false},
    {"lone corners, the second sliding back", {-4, -2, 1}, true},
    {"lone corners, the second sliding on a negative coefficient", {5, -1, 0}, true, -1},
    {"the second sliding on a negative coefficient", {5, -1, 0}, false, -1},
};

bool sameBits(double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); }

TEST_F(RI_VelPairTest, TwoArbitersInOneRowSolveAsEachAlone) {
    for (const PairCase& c : kPairCases) {
        SCOPED_TRACE(c.name);
        for (RI_ColArbiter* arb : {a, a2}) {
            RI_Contact* l = arb == a ? left : left2;
            RI_Contact* r = arb == a ? right : right2;
            l->stamp = c.rightOnly ? arb->stamp - 1 : arb->stamp;
            r->stamp = arb->stamp;
            l->dist = r->dist = 0;
        }
        a2->dyn_fric = a2->stat_fric = c.secondFriction;
        auto start = [&] {
            b.velx = 0;
            b.vely = -1;
            b.angvel = 0;
            b2.velx = c.second.velx;
            b2.vely = c.second.vely;
            b2.angvel = c.second.angvel;
            for (RI_Contact* k : {left, right, left2, right2}) {
                k->inner.jnAcc = 0.5;
                k->inner.jtAcc = 0.125;
            }
            ASSERT_FALSE(a->preStep(kRowsDt));
            ASSERT_FALSE(a2->preStep(kRowsDt));
        };
        start();
        RI_VelRow one;
        RI_VelRow two;
        one.load(*a);
        two.load(*a2);
        one.warmStart();
        two.warmStart();
        for (int i = 0; i < 4; ++i) {
            one.applyImpulse();
            two.applyImpulse();
        }
        const Motion alone[2] = {{b.velx, b.vely, b.angvel}, {b2.velx, b2.vely, b2.angvel}};

        start();
        RI_VelPair pair;
        pair.load(*a, 0);
        ASSERT_TRUE(pair.pairs(*a2));
        pair.load(*a2, 1);
        pair.warmStart();
        for (int i = 0; i < 4; ++i) pair.applyImpulse();
        const Motion together[2] = {{b.velx, b.vely, b.angvel}, {b2.velx, b2.vely, b2.angvel}};
        for (int k = 0; k < 2; ++k) {
            EXPECT_TRUE(sameBits(together[k].velx, alone[k].velx)) << k;
            EXPECT_TRUE(sameBits(together[k].vely, alone[k].vely)) << k;
            EXPECT_TRUE(sameBits(together[k].angvel, alone[k].angvel)) << k;
        }
        for (int j = 0; j < (c.rightOnly ? 1 : 2); ++j) {
            EXPECT_TRUE(sameBits(pair.point(j).jnAcc[0], one.point(j).jnAcc)) << j;
            EXPECT_TRUE(sameBits(pair.point(j).jtAcc[0], one.point(j).jtAcc)) << j;
            EXPECT_TRUE(sameBits(pair.point(j).jnAcc[1], two.point(j).jnAcc)) << j;
            EXPECT_TRUE(sameBits(pair.point(j).jtAcc[1], two.point(j).jtAcc)) << j;
        }
    }
}

TEST_F(RI_VelPairTest, ArbitersShareARowOnlyWithNoBodyInCommonAndOfOneKind) {
    for (RI_Contact* k : {left, right, left2, right2}) k->stamp = a->stamp;
    ASSERT_FALSE(a->preStep(kRowsDt));
    ASSERT_FALSE(a2->preStep(kRowsDt));
    RI_VelPair pair;
    pair.load(*a, 0);
    EXPECT_TRUE(pair.pairs(*a2));
    EXPECT_FALSE(pair.pairs(*a));
    // The second box on the first ground: the ground in common.
    RI_Contact* l = nullptr;
    RI_Contact* r = nullptr;
    RI_ColArbiter* shared = scene.restingCorners(ground, box2, l, r);
    ASSERT_FALSE(shared->preStep(kRowsDt));
    EXPECT_FALSE(pair.pairs(*shared));
    // One point against two.
    left2->stamp = a2->stamp - 1;
    ASSERT_FALSE(a2->preStep(kRowsDt));
    EXPECT_FALSE(pair.pairs(*a2));
}

TEST_F(RI_VelPairTest, ARowFilledInBothLanesAtOnceHoldsWhatEachLaneFilledAloneHolds) {
    // Rows of two points and of one, and a row holding one arbiter in both
    // lanes; every contact with impulses of its own, so that a number taken
    // from the wrong point, lane or field shows.
    struct Case {
        const char* name;
        bool rightOnly;
        bool same;
    };
    for (const Case& c : {Case{"two points", false, false}, Case{"one point", true, false},
                          Case{"one arbiter in both lanes", false, true}}) {
        SCOPED_TRACE(c.name);
        double impulse = 0.25;
        for (RI_ColArbiter* arb : {a, a2}) {
            RI_Contact* l = arb == a ? left : left2;
            RI_Contact* r = arb == a ? right : right2;
            l->stamp = c.rightOnly ? arb->stamp - 1 : arb->stamp;
            r->stamp = arb->stamp;
            for (RI_Contact* k : {l, r}) {
                k->inner.jnAcc = impulse += 0.5;
                k->inner.jtAcc = impulse += 0.5;
            }
            ASSERT_FALSE(arb->preStep(kRowsDt));
        }
        RI_ColArbiter& second = c.same ? *a : *a2;
        RI_VelPair rows[2];
        for (RI_VelPair& row : rows) std::memset(static_cast<void*>(&row), 0, sizeof row);
        rows[0].load(*a, 0);
        rows[0].load(second, 1);
        rows[1].open(*a);
        EXPECT_EQ(rows[1].pairs(*a2), rows[0].pairs(*a2));
        rows[1].load(*a, second);
        EXPECT_EQ(std::memcmp(&rows[0], &rows[1], sizeof rows[0]), 0);
        EXPECT_EQ(rows[1].two, !c.rightOnly);
    }
}

// A body's pose, its stamp and the fields the position rows read.
struct Pose {
    double posx;
    double posy;
    double rot;
    double axisx;
    double axisy;
    uint64_t movedAt;

    static Pose of(const RI_Body& o) { return {o.posx, o.posy, o.rot, o.axisx, o.axisy, o.movedAt}; }
    void to(RI_Body& o) const {
        o.posx = posx;
        o.posy = posy;
        o.rot = rot;
        o.axisx = axisx;
        o.axisy = axisy;
        o.movedAt = movedAt;
    }
    bool operator==(const Pose& o) const {
        return sameBits(posx, o.posx) && sameBits(posy, o.posy) && sameBits(rot, o.rot) && sameBits(axisx, o.axisx) &&
               sameBits(axisy, o.axisy) && movedAt == o.movedAt;
    }
};

// What an evaluation leaves in a row.
struct RowResult {
    uint64_t idleAt;
    double kMassa;
    double kMassb;
    double kMassc;
    bool operator==(const RowResult& o) const {
        return idleAt == o.idleAt && sameBits(kMassa, o.kMassa) && sameBits(kMassb, o.kMassb) &&
               sameBits(kMassc, o.kMassc);
    }
};

TEST_F(RI_VelPairTest, TwoPositionRowsEvaluatedAtOnceGiveWhatEachGivesAlone) {
    // Boxes at random heights and angles over their grounds (clear of them,
    // touching with a corner or sunk), of random masses, with the reference
    // face on either body and either normal, some unable to turn (a
    // singular block): the cases of the block solve, a push or nothing to
    // correct in each lane, compared bit for bit.
    for (RI_Contact* k : {left, right, left2, right2}) k->stamp = a->stamp;
    ASSERT_FALSE(a->preStep(kRowsDt));
    ASSERT_FALSE(a2->preStep(kRowsDt));
    RI_Body* bodies[4] = {a->b1, a->b2, a2->b1, a2->b2};
    std::mt19937 random(17);
    auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    int pushes[2] = {};
    int idle[2] = {};
    // Pushes that turn a body so far that its axis is set exactly.
    int largeTurns = 0;
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        RI_PosRow rows[2];
        rows[0].load(*a);
        rows[1].load(*a2);
        for (RI_PosRow& row : rows) {
            row.biasCoef = uniform(0.1, 1);
            row.reversed = random() % 2 == 0;
            if (random() % 2 == 0) {
                // The reference face on the second body.
                std::swap(row.a, row.b);
                row.ptype = 1;
            }
        }
        ASSERT_TRUE(rows[0].pairs(rows[1]));
        for (RI_Body* o : {&b, &b2}) {
            const double x = o == &b ? 0 : 20;
            o->posx = x + uniform(-0.2, 0.2);
            o->posy = uniform(0.6, 1.4);
            o->rot = uniform(-0.6, 0.6);
            o->axisx = std::sin(o->rot);
            o->axisy = std::cos(o->rot);
            // A body that cannot turn makes the block singular.
            const bool turns = random() % 4 != 0;
            testsupport::setMasses(*o, uniform(0.2, 2), turns ? uniform(0.2, 2) : 0);
        }
        for (int i = 0; i < 4; ++i) bodies[i]->movedAt = 10 + i;
        Pose before[4];
        for (int i = 0; i < 4; ++i) before[i] = Pose::of(*bodies[i]);
        const RI_PosRow fresh[2] = {rows[0], rows[1]};

        uint64_t aloneClock = 20;
        rows[0].applyImpulse(aloneClock);
        rows[1].applyImpulse(aloneClock);
        Pose alone[4];
        for (int i = 0; i < 4; ++i) alone[i] = Pose::of(*bodies[i]);
        const RowResult aloneRows[2] = {{rows[0].idleAt, rows[0].kMassa, rows[0].kMassb, rows[0].kMassc},
                                        {rows[1].idleAt, rows[1].kMassa, rows[1].kMassb, rows[1].kMassc}};
        for (int lane = 0; lane < 2; ++lane) {
            const bool pushed = bodies[2 * lane]->movedAt != before[2 * lane].movedAt;
            pushes[lane] += pushed;
            idle[lane] += rows[lane].idleAt != 0;
        }
        for (int i = 0; i < 4; ++i) largeTurns += std::fabs(alone[i].rot - before[i].rot) > 0.01;

        for (int i = 0; i < 4; ++i) before[i].to(*bodies[i]);
        rows[0] = fresh[0];
        rows[1] = fresh[1];
        uint64_t pairClock = 20;
        RI_PosRow::applyPair(rows[0], rows[1], pairClock);
        EXPECT_EQ(pairClock, aloneClock);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Pose::of(*bodies[i]), alone[i]) << "body " << i;
        for (int lane = 0; lane < 2; ++lane) {
            const RowResult together{rows[lane].idleAt, rows[lane].kMassa, rows[lane].kMassb, rows[lane].kMassc};
            EXPECT_EQ(together, aloneRows[lane]) << "row " << lane;
        }
    }
    for (int lane = 0; lane < 2; ++lane) {
        EXPECT_GT(pushes[lane], 0) << lane;
        EXPECT_GT(idle[lane], 0) << lane;
    }
    EXPECT_GT(largeTurns, 0);
}

}  // namespace ri_col_arbiter_rows_test
