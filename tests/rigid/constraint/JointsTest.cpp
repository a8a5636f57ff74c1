// The joints beside the pivot: distance, line, angle, weld, motor, pulley
// and the program's own constraints, each held to what it must keep, with
// its texts, its slack and limit cases and its drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/constraint/AngleJoint.h"
#include "rigid/constraint/DistanceJoint.h"
#include "rigid/constraint/LineJoint.h"
#include "rigid/constraint/MotorJoint.h"
#include "rigid/constraint/PivotJoint.h"
#include "rigid/constraint/PulleyJoint.h"
#include "rigid/constraint/UserConstraint.h"
#include "rigid/constraint/WeldJoint.h"
#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/constraint/RI_AngleDraw.h"
#include "rigid_impl/constraint/RI_JointMath.h"
#include "support/FreshPhysics.h"
#include "support/physics/JointKit.h"

namespace joints_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;
using testsupport::physics::roundBody;

constexpr double kDt = 1.0 / 60;
constexpr double kPi = 3.141592653589793;

class JointsTest : public testsupport::FreshPhysics {
protected:
    core::Ref<Body> add(const core::Ref<Body>& b) {
        space->get_bodies()->add(b);
        return b;
    }
    core::Ref<Body> anchor() { return add(roundBody(0, 0, 0.5, BodyType::get_STATIC())); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) space->step(kDt);
    }
    static std::string messageOf(rigid::constraint::Constraint& c) {
        try {
            c.ri_inner->validate();
        } catch (const core::Error& e) {
            return e.message();
        }
        return "";
    }

    core::Ref<rigid::space::Space> space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
};

TEST_F(JointsTest, ValidateMessagesComeInTheirOrder) {
    auto a = add(roundBody(0, 0));
    auto b = add(roundBody(3, 0));
    auto s = anchor();
    auto t = add(roundBody(9, 9, 0.5, BodyType::get_STATIC()));
    auto outside = roundBody(5, 5);
    using namespace rigid::constraint;
    struct Case {
        core::Ref<Constraint> joint;
        std::string message;
    };
    const std::string foreign =
        "Error: Constraints must have each body within the same space to which the constraint has been assigned";
    const std::string still = "Error: Constraints cannot have both bodies non-dynamic";
    const Case cases[] = {
        {core::make<DistanceJoint>(a, nullptr, Vec2::weak(), Vec2::weak(), 0, 1),
         "Error: DistanceJoint cannot be simulated null bodies"},
        {core::make<DistanceJoint>(a, a, Vec2::weak(), Vec2::weak(), 0, 1),
         "Error: DistanceJoint cannot be simulated with body1 == body2"},
        {core::make<DistanceJoint>(a, outside, Vec2::weak(), Vec2::weak(), 0, 1), foreign},
        {core::make<DistanceJoint>(a, b, Vec2::weak(), Vec2::weak(), 2, 1),
         "Error: DistanceJoint must have jointMin <= jointMax"},
        {core::make<DistanceJoint>(s, t, Vec2::weak(), Vec2::weak(), 0, 1), still},
        {core::make<LineJoint>(nullptr, b, Vec2::weak(), Vec2::weak(), Vec2::weak(1, 0), 0, 1),
         "Error: LineJoint cannot be simulated null bodies"},
        {core::make<LineJoint>(a, b, Vec2::weak(), Vec2::weak(), Vec2::weak(0, 0), 0, 1),
         "Error: LineJoint direction must be non-degenerate"},
        {core::make<LineJoint>(a, b, Vec2::weak(), Vec2::weak(), Vec2::weak(1, 0), 3, 1),
         "Error: LineJoint must have jointMin <= jointMax"},
        {core::make<AngleJoint>(b, b, 0, 0), "Error: AngleJoint cannot be simulated with body1 == body2"},
        {core::make<AngleJoint>(a, b, 1, 0), "Error: AngleJoint must have jointMin <= jointMax"},
        {core::make<WeldJoint>(nullptr, nullptr, Vec2::weak(), Vec2::weak()),
         "Error: WeldJoint cannot be simulated null bodies"},
        {core::make<WeldJoint>(s, t, Vec2::weak(), Vec2::weak()), still},
        {core::make<MotorJoint>(a, a), "Error: MotorJoint cannot be simulated with body1 == body2"},
        {core::make<PulleyJoint>(a, b, a, nullptr, Vec2::weak(), Vec2::weak(), Vec2::weak(), Vec2::weak(), 0, 1),
         "Error: PulleyJoint cannot be simulated with null bodies"},
        {core::make<PulleyJoint>(a, b, b, b, Vec2::weak(), Vec2::weak(), Vec2::weak(), Vec2::weak(), 0, 1),
         "Error: PulleyJoint cannot have body1==body2 or body3==body4"},
        {core::make<PulleyJoint>(a, b, s, t, Vec2::weak(), Vec2::weak(), Vec2::weak(), Vec2::weak(), 0, 1),
         "Error: PulleyJoint cannot have both bodies in a linked pair non-dynamic"},
        {core::make<PulleyJoint>(a, b, b, a, Vec2::weak(), Vec2::weak(), Vec2::weak(), Vec2::weak(), 0, 1), ""},
    };
    for (const Case& c : cases) {
        c.joint->set_space(space);
        EXPECT_EQ(messageOf(*c.joint), c.message);
    }
    // The step takes every faulty joint out of the solver, and solves the rest.
    step();
    for (const Case& c : cases) EXPECT_EQ(c.joint->get_active(), c.message.empty()) << c.message;
}

// A distance joint is slack inside its range, a rope beyond it and a rod
// with equal limits.
TEST_F(JointsTest, DistanceJointKeepsItsRange) {
    struct Case {
        const char* name;
        double start, jointMin, jointMax;
        double expectLo, expectHi;
        bool slackAtStart;
    };
    const Case cases[] = {
        {"inside the range: slack", 2, 1, 3, 2, 2, true},
        {"at the upper limit: slack", 3, 1, 3, 3, 3, true},
        {"rope pulled long", 5, 1, 3, 2.8, 3.2, false},
        {"rope pushed short", 0.5, 1, 3, 0.8, 1.2, false},
        {"rod", 2.5, 2, 2, 1.8, 2.2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        auto s = anchor();
        auto b = add(roundBody(c.start, 0, 0.2));
        auto j = core::make<rigid::constraint::DistanceJoint>(s, b, Vec2::weak(), Vec2::weak(), c.jointMin, c.jointMax);
        j->set_ignore(true);
        j->set_space(space);
        step();
        EXPECT_EQ(j->isSlack(), c.slackAtStart);
        if (c.slackAtStart) {
            EXPECT_EQ(j->impulse()->x(0, 0), 0);
        }
        step(60);
        const double l = std::hypot(b->get_position()->get_x(), b->get_position()->get_y());
        EXPECT_GE(l, c.expectLo);
        EXPECT_LE(l, c.expectHi);
        // A one-sided joint only pulls or pushes: its impulse is never positive.
        if (c.jointMin != c.jointMax) {
            EXPECT_LE(j->impulse()->x(0, 0), 0);
        }
    }
}

TEST_F(JointsTest, LineJointHoldsTheBodyOnItsLine) {
    auto s = anchor();
    auto b = add(roundBody(3, 2, 0.2));
    b->set_velocity(Vec2::weak(5, 7));
    auto j = core::make<rigid::constraint::LineJoint>(s, b, Vec2::weak(), Vec2::weak(), Vec2::weak(3, 0), -1, 2);
    j->set_ignore(true);
    j->set_space(space);
    EXPECT_EQ(j->get_direction()->get_x(), 3);
    step(120);
    // Made unit length at the first step.
    EXPECT_EQ(j->get_direction()->get_x(), 1);
    EXPECT_NEAR(b->get_position()->get_y(), 0, 0.1);
    EXPECT_LE(b->get_position()->get_x(), 2.1);
    EXPECT_GE(b->get_position()->get_x(), -1.1);
}

TEST_F(JointsTest, AngleJointLocksOrGearsRotations) {
    struct Case {
        const char* name;
        double ratio, jointMin, jointMax, spin1;
    };
    const Case cases[] = {{"locked", 1, 0, 0, 2}, {"geared", -2, 0, 0, 3}, {"ranged", 1, -0.5, 0.5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        auto a = add(roundBody(0, 0));
        auto b = add(roundBody(3, 0));
        a->set_angularVel(c.spin1);
        auto j = core::make<rigid::constraint::AngleJoint>(a, b, c.jointMin, c.jointMax, c.ratio);
        j->set_space(space);
        step(120);
        const double value = c.ratio * b->get_rotation() - a->get_rotation();
        EXPECT_GE(value, c.jointMin - 0.02);
        EXPECT_LE(value, c.jointMax + 0.02);
    }
}

TEST_F(JointsTest, WeldJointHoldsAnAbsolutePhase) {
    auto a = add(roundBody(0, 0));
    auto b = add(roundBody(1, 0));
    b->set_rotation(1.0);
    auto j = core::make<rigid::constraint::WeldJoint>(a, b, Vec2::weak(0.5, 0), Vec2::weak(-0.5, 0), kPi / 2);
    j->set_space(space);
    step(120);
    EXPECT_NEAR(b->get_rotation() - a->get_rotation(), kPi / 2, 1e-3);
    auto p1 = a->localPointToWorld(j->get_anchor1());
    auto p2 = b->localPointToWorld(j->get_anchor2());
    EXPECT_NEAR(p1->get_x(), p2->get_x(), 0.1);
    EXPECT_NEAR(p1->get_y(), p2->get_y(), 0.1);
}

// Two bodies that cannot turn: K is singular (its angle row is zero), the
// linear rows are solved on their own and the angle row is dropped.
TEST_F(JointsTest, WeldOfBodiesThatCannotTurnDropsTheAngleRow) {
    auto a = add(roundBody(0, 0));
    auto b = add(roundBody(1, 0));
    for (auto* x : {&a, &b}) (*x)->set_allowRotation(false);
    auto j = core::make<rigid::constraint::WeldJoint>(a, b, Vec2::weak(), Vec2::weak(-1, 0));
    j->set_space(space);
    step();
    const auto& w = *j->ri_inner_zn;
    EXPECT_EQ(w.kMassf, 0);
    EXPECT_EQ(w.kMassb, 0);
    EXPECT_EQ(w.kMassc, 0);
    EXPECT_EQ(w.jAccz, 0);
    EXPECT_DOUBLE_EQ(w.kMassa, 1 / (a->ri_inner->smass + b->ri_inner->smass));
}

TEST_F(JointsTest, MotorDrivesTheSpinAtItsRate) {
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        auto s = anchor();
        auto b = add(roundBody(3, 0));
        auto j = core::make<rigid::constraint::MotorJoint>(s, b, 3.0, ratio);
        j->set_space(space);
        step(10);
        EXPECT_NEAR(ratio * b->get_angularVel(), 3.0, 1e-9);
        auto i1 = j->bodyImpulse(s);
        auto i2 = j->bodyImpulse(b);
        EXPECT_EQ(i1->get_x(), 0);
        EXPECT_DOUBLE_EQ(i2->get_z(), -ratio * i1->get_z());
    }
}

TEST_F(JointsTest, PulleyKeepsTheCombinedLength) {
    space->set_gravity(Vec2::weak(0, 10));
    auto top = anchor();
    auto left = add(roundBody(-2, 3, 0.3));
    auto right = add(roundBody(2, 5, 0.3));
    right->get_shapes()->at(0)->get_material()->set_density(2);
    auto j = core::make<rigid::constraint::PulleyJoint>(top, left, top, right, Vec2::weak(-2, 0), Vec2::weak(),
                                                        Vec2::weak(2, 0), Vec2::weak(), 0, 8);
    j->set_ignore(true);
    j->set_space(space);
    step(60);
    const double l1 = std::hypot(left->get_position()->get_x() + 2, left->get_position()->get_y());
    const double l2 = std::hypot(right->get_position()->get_x() - 2, right->get_position()->get_y());
    EXPECT_NEAR(l1 + l2, 8, 0.2);
    // The heavier side goes down.
    EXPECT_GT(right->get_position()->get_y(), 5);
    // Slack inside: a loose rope applies nothing.
    j->set_jointMax(100);
    step();
    EXPECT_TRUE(j->isSlack());
}

// A pulley whose middle body hangs in both ropes: the shared body's cross
// terms enter K, and it is listed on its body once.
TEST_F(JointsTest, PulleyWithASharedBodyCountsItOnce) {
    auto a = add(roundBody(-3, 0));
    auto w = add(roundBody(0, 0));
    auto c = add(roundBody(3, 0));
    auto j = core::make<rigid::constraint::PulleyJoint>(a, w, w, c, Vec2::weak(), Vec2::weak(), Vec2::weak(),
                                                        Vec2::weak(), 4, 4);
    j->set_space(space);
    EXPECT_EQ(w->get_constraints()->get_length(), 1);
    int32_t visits = 0;
    j->visitBodies([&visits](const core::Ref<Body>&) { ++visits; });
    EXPECT_EQ(visits, 3);
    step();
    // Both ropes along x: n12 = (1, 0), n34 = (1, 0), no turning; K = 1/m_a
    // + 2/m_w + 1/m_c - 2/m_w.
    const auto& p = *j->ri_inner_zn;
    const double k = a->ri_inner->smass + c->ri_inner->smass;
    EXPECT_NEAR(p.kMass, 1 / k, 1e-12);
    EXPECT_TRUE(j->ri_inner->pair_exists(w->get_id(), w->get_id()));
}

// A constraint takes no more rows than its solver can use; the refusal
// names the limit. None or fewer rows make a constraint without rows.
TEST_F(JointsTest, UserConstraintRowsAreBounded) {
    for (const int32_t rows : {65, 1000, std::numeric_limits<int32_t>::max()}) {
        try {
            (void)core::make<rigid::constraint::UserConstraint>(rows);
            ADD_FAILURE() << rows << " rows were taken";
        } catch (const core::Error& e) {
            EXPECT_NE(std::string(e.what()).find("at most 64 rows"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(core::make<rigid::constraint::UserConstraint>(64)->impulse()->get_rows(), 64);
    for (const int32_t rows : {0, -3, std::numeric_limits<int32_t>::min()}) {
        auto u = core::make<rigid::constraint::UserConstraint>(rows);
        EXPECT_EQ(u->impulse()->get_rows(), 0) << rows;
        // Stepped like any constraint, it does nothing.
        u->set_space(space);
        step();
        u->set_space(nullptr);
    }
}

// The factorisation of a packed 2 x 2 matrix and its solve.
TEST_F(JointsTest, UserConstraintSolvesThroughItsFactor) {
    auto u = core::make<rigid::constraint::UserConstraint>(2);
    auto& t = *u->ri_inner_zn;
    const std::vector<double> k = {4, 2, 5};
    const auto& l = t.solve(k);
    EXPECT_EQ(l[0], 2);
    EXPECT_EQ(l[2], 1);
    EXPECT_EQ(l[3], 2);
    std::vector<double> x = {10, 13};
    t.transform(t.L, x);
    EXPECT_DOUBLE_EQ(x[0], 1.5);
    EXPECT_DOUBLE_EQ(x[1], 2);
    // A zero first pivot leaves row 0 without impulse; a matrix that is not
    // positive semi-definite drops its failing row instead of giving NaN.
    for (const auto& m : {std::vector<double>{0, 0, 4}, std::vector<double>{-1, 0, 4}}) {
        t.solve(m);
        std::vector<double> v = {3, 8};
        t.transform(t.L, v);
        EXPECT_EQ(v[0], 0);
        EXPECT_EQ(v[1], 2);
    }
    std::vector<double> c = {3, 4};
    t._clamp(c, 1);
    EXPECT_DOUBLE_EQ(c[0], 0.6);
    EXPECT_DOUBLE_EQ(c[1], 0.8);
    EXPECT_THROW(u->copy(), core::Error);
}

// A pivot written as a program's constraint.
class UserPivot : public rigid::constraint::UserConstraint {
public:
    UserPivot(const core::Ref<Body>& a, const core::Ref<Body>& b, bool velocityOnly = false)
        : UserConstraint(2, velocityOnly) {
        b1 = registerBody_(nullptr, a);
        b2 = registerBody_(nullptr, b);
    }
    void prepare_() override {
        rigid_impl::constraint::joint_math::arm(*b1->ri_inner, 0, 0, r1x, r1y);
        rigid_impl::constraint::joint_math::arm(*b2->ri_inner, -1, 0, r2x, r2y);
    }
    void position_(std::vector<double>& err) override {
        const auto& p = *b1->ri_inner;
        const auto& q = *b2->ri_inner;
        err[0] = (q.posx + r2x) - (p.posx + r1x);
        err[1] = (q.posy + r2y) - (p.posy + r1y);
    }
    void velocity_(std::vector<double>& err) override {
        double v1x, v1y, v2x, v2y;
        rigid_impl::constraint::joint_math::pointVel(*b1->ri_inner, r1x, r1y, v1x, v1y);
        rigid_impl::constraint::joint_math::pointVel(*b2->ri_inner, r2x, r2y, v2x, v2y);
        err[0] = v2x - v1x;
        err[1] = v2y - v1y;
    }
    void eff_mass_(std::vector<double>& eff) override {
        rigid_impl::constraint::joint_math::pointMass(*b1->ri_inner, r1x, r1y, *b2->ri_inner, r2x, r2y, eff[0], eff[1],
                                                      eff[2]);
    }
    void impulse_(std::vector<double>& imp, const core::Ref<Body>& body,
                  const core::Ref<rigid::geom::Vec3>& out) override {
        const bool first = body.get() == b1.get();
        const double s = first ? -1 : 1;
        const double rx = first ? r1x : r2x;
        const double ry = first ? r1y : r2y;
        out->set_x(s * imp[0]);
        out->set_y(s * imp[1]);
        out->set_z(s * (rx * imp[1] - ry * imp[0]));
    }
    core::Ref<Body> b1, b2;
    double r1x = 0, r1y = 0, r2x = 0, r2y = 0;
};

TEST_F(JointsTest, ASoftUserPivotFollowsTheSoftPivot) {
    auto run = [this](bool user) {
        space = core::make<rigid::space::Space>(Vec2::weak(0, 10));
        auto s = anchor();
        auto b = add(roundBody(1.5, 0, 0.3));
        core::Ref<rigid::constraint::Constraint> j;
        if (user)
            j = core::make<UserPivot>(s, b);
        else
            j = core::make<rigid::constraint::PivotJoint>(s, b, Vec2::weak(), Vec2::weak(-1, 0));
        j->set_stiff(false);
        j->set_frequency(2);
        j->set_damping(0.3);
        j->set_ignore(true);
        j->set_space(space);
        std::vector<double> track;
        for (int i = 0; i < 600; ++i) {
            step();
            track.push_back(b->get_position()->get_x());
            track.push_back(b->get_position()->get_y());
        }
        return track;
    };
    const auto pivot = run(false);
    const auto user = run(true);
    ASSERT_EQ(pivot.size(), user.size());
    double worst = 0;
    for (size_t i = 0; i < pivot.size(); ++i) worst = std::max(worst, std::abs(pivot[i] - user[i]));
    EXPECT_LT(worst, 1e-6);
}

// A program's hook that raises inside the step reaches the caller; the
// space goes on stepping once the hook is quiet again.
TEST_F(JointsTest, AHookRaisingInTheStepLeavesTheSpaceUsable) {
    class Raising : public UserPivot {
    public:
        using UserPivot::UserPivot;
        void prepare_() override {
            if (raise) throw core::Error("hook failed");
            UserPivot::prepare_();
        }
        bool raise = false;
    };
    space->set_gravity(Vec2::weak(0, 10));
    auto s = anchor();
    auto b = add(roundBody(1, 0, 0.3));
    auto j = core::make<Raising>(s, b);
    j->set_ignore(true);
    j->set_space(space);
    step(5);
    j->raise = true;
    EXPECT_THROW(step(), core::Error);
    j->raise = false;
    step(60);
    auto p = b->get_position();
    EXPECT_NEAR(std::hypot(p->get_x(), p->get_y()), 1, 0.1);
    j->set_space(nullptr);
    EXPECT_TRUE(space->ri_inner->live_constraints->empty());
}

TEST_F(JointsTest, UserConstraintCountsItsBodies) {
    auto a = add(roundBody(0, 0));
    auto b = add(roundBody(1, 0));
    auto c = add(roundBody(2, 0));
    auto u = core::make<rigid::constraint::UserConstraint>(1);
    u->set_space(space);
    u->registerBody_(nullptr, a);
    u->registerBody_(nullptr, a);
    u->registerBody_(nullptr, b);
    u->registerBody_(nullptr, c);
    EXPECT_EQ(a->get_constraints()->get_length(), 1);
    u->registerBody_(a, nullptr);
    EXPECT_EQ(a->get_constraints()->get_length(), 1);
    u->registerBody_(a, nullptr);
    EXPECT_EQ(a->get_constraints()->get_length(), 0);
    const auto& bodies = u->ri_inner_zn->bodies;
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].body.get(), c->ri_inner.get());
    EXPECT_EQ(bodies[1].body.get(), b->ri_inner.get());
    auto stranger = roundBody(5, 5);
    u->registerBody_(nullptr, stranger);
    u->set_space(nullptr);
    u->set_space(space);
    EXPECT_EQ(messageOf(*u),
              "Error: Constraints must have each body within the same sapce to which the constraint has been assigned");
}

// A joint that asks its bodies to ignore each other keeps exactly its pair
// from interacting, for every kind and whichever of the two carries more
// joints (the narrow phase walks the shorter list), in either order of the
// shapes; a pulley does so for its bodies in any two roles. A body it does
// not join still meets both, and without `ignore` the pair meets again.
TEST_F(JointsTest, AnIgnoringJointKeepsItsPairApartOnly) {
    using rigid::constraint::Constraint;
    using Ref = core::Ref<Body>;
    // The joint of (a, b); x and y are bodies far away for the pulley's
    // other roles.
    struct Case {
        const char* name;
        std::function<core::Ref<Constraint>(const Ref& a, const Ref& b, const Ref& x, const Ref& y)> make;
    };
    const auto at = [] { return Vec2::weak(); };
    const Case cases[] = {
        {"pivot",
         [&](auto& a, auto& b, auto&, auto&) { return core::make<rigid::constraint::PivotJoint>(a, b, at(), at()); }},
        {"distance", [&](auto& a, auto& b, auto&,
                         auto&) { return core::make<rigid::constraint::DistanceJoint>(a, b, at(), at(), 0, 1); }},
        {"weld",
         [&](auto& a, auto& b, auto&, auto&) { return core::make<rigid::constraint::WeldJoint>(a, b, at(), at()); }},
        {"line",
         [&](auto& a, auto& b, auto&, auto&) {
             return core::make<rigid::constraint::LineJoint>(a, b, at(), at(), Vec2::weak(1, 0), -1, 1);
         }},
        {"angle",
         [](auto& a, auto& b, auto&, auto&) { return core::make<rigid::constraint::AngleJoint>(a, b, -1, 1); }},
        {"motor", [](auto& a, auto& b, auto&, auto&) { return core::make<rigid::constraint::MotorJoint>(a, b); }},
        {"pulley, first and fourth",
         [&](auto& a, auto& b, auto& x, auto& y) {
             return core::make<rigid::constraint::PulleyJoint>(a, x, y, b, at(), at(), at(), at(), 0, 5);
         }},
        {"pulley, third and second",
         [&](auto& a, auto& b, auto& x, auto& y) {
             return core::make<rigid::constraint::PulleyJoint>(x, b, a, y, at(), at(), at(), at(), 0, 5);
         }},
        {"user", [](auto& a, auto& b, auto&, auto&) { return core::make<UserPivot>(a, b); }},
    };
    for (const Case& c : cases) {
        for (const int extra : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", more joints on body " + std::to_string(extra));
            space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
            auto a = add(roundBody(0, 0));
            auto b = add(roundBody(0.5, 0));
            auto third = add(roundBody(0, 0.5));
            auto x = add(roundBody(20, 0));
            auto y = add(roundBody(30, 0));
            auto j = c.make(a, b, x, y);
            j->set_ignore(true);
            j->set_space(space);
            // Joints that ask nothing of the pair, on a (1) or b (2).
            for (int i = 0; extra != 0 && i < 3; ++i) {
                auto far = add(roundBody(40 + 5 * i, 0));
                core::make<rigid::constraint::PivotJoint>(extra == 1 ? a : b, far, at(), at())->set_space(space);
            }
            const auto meet = [&](const Ref& p, const Ref& q) {
                return static_cast<bool>(space->interactionType(p->get_shapes()->at(0), q->get_shapes()->at(0)));
            };
            EXPECT_FALSE(meet(a, b));
            EXPECT_FALSE(meet(b, a));
            EXPECT_TRUE(meet(a, third));
            EXPECT_TRUE(meet(third, b));
            j->set_ignore(false);
            EXPECT_TRUE(meet(a, b));
            EXPECT_TRUE(meet(b, a));
        }
    }
}

TEST_F(JointsTest, JointsDrawWithThePalette) {
    auto s = anchor();
    auto b = add(roundBody(2, 0));
    struct Case {
        const char* name;
        core::Ref<rigid::constraint::Constraint> joint;
        bool soft;
        int32_t springs, discs;
    };
    const Case cases[] = {
        {"stiff pivot", core::make<rigid::constraint::PivotJoint>(s, b, Vec2::weak(), Vec2::weak()), false, 0, 2},
        {"soft pivot apart", core::make<rigid::constraint::PivotJoint>(s, b, Vec2::weak(), Vec2::weak()), true, 1, 2},
        {"soft pivot together", core::make<rigid::constraint::PivotJoint>(s, b, Vec2::weak(2, 0), Vec2::weak()), true,
         0, 2},
        {"soft distance beyond", core::make<rigid::constraint::DistanceJoint>(s, b, Vec2::weak(), Vec2::weak(), 0, 1),
         true, 2, 2},
        {"pulley",
         core::make<rigid::constraint::PulleyJoint>(s, b, s, b, Vec2::weak(), Vec2::weak(), Vec2::weak(), Vec2::weak(),
                                                    0, 10),
         false, 0, 4},
        {"motor", core::make<rigid::constraint::MotorJoint>(s, b), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.joint->set_stiff(!c.soft);
        auto g = core::make<testsupport::physics::RecordingDebug>();
        c.joint->ri_inner->draw(g.get());
        EXPECT_EQ(g->count("spring"), c.springs);
        EXPECT_EQ(g->count("disc"), c.discs);
    }
}

TEST_F(JointsTest, SpiralsAreDrawnInPieces) {
    using rigid_impl::constraint::RI_AngleDraw;
    auto centre = Vec2::get(0, 0);
    struct Case {
        const char* name;
        bool spring;
        double a, b, ra, rb;
        int32_t pieces;
    };
    const Case cases[] = {
        {"a quarter of pi/4", false, 0, kPi / 4, 10, 10, 1},
        {"three quarters", false, 0, 3 * kPi / 4, 10, 12, 3},
        {"a little more than pi/4", false, 0, kPi / 4 + 1e-9, 10, 10, 2},
        {"reversed", false, 3 * kPi / 4, 0, 12, 10, 3},
        {"empty", false, 1, 1, 10, 20, 0},
        {"spring of one radian", true, 0, 1, 10, 10, 16},
        {"spring of a turn", true, 0, 2 * kPi, 10, 15, 24},
        {"not finite", false, 0, INFINITY, 10, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = core::make<testsupport::physics::RecordingDebug>();
        if (c.spring)
            RI_AngleDraw::drawSpiralSpring(g.get(), centre, c.a, c.b, c.ra, c.rb, 0xFF00FF);
        else
            RI_AngleDraw::drawSpiral(g.get(), centre, c.a, c.b, c.ra, c.rb, 0xFFFF00);
        EXPECT_EQ(g->count("line") + g->count("curve"), c.pieces);
    }
    // A circular arc is drawn in curves; a spring of equal radii in chords.
    auto arc = core::make<testsupport::physics::RecordingDebug>();
    RI_AngleDraw::drawSpiral(arc.get(), centre, 0, 1, 10, 10, 0);
    EXPECT_EQ(arc->count("curve"), 2);
    auto chord = core::make<testsupport::physics::RecordingDebug>();
    RI_AngleDraw::drawSpiralSpring(chord.get(), centre, 0, 1, 10, 10, 0);
    EXPECT_EQ(chord->count("line"), 16);
    auto dot = core::make<testsupport::physics::RecordingDebug>();
    RI_AngleDraw::indicator(dot.get(), centre, kPi / 2, 3, 0xFF0000);
    ASSERT_EQ(dot->points.size(), 1u);
    EXPECT_NEAR(dot->points[0].x, 0, 1e-12);
    EXPECT_NEAR(dot->points[0].y, 3, 1e-12);
}

// What a joint reports on a body is what it did to that body. Over a first
// step with no gravity, drag or contact, the joint's impulse is the whole
// change of each body's momentum (x, y) and angular momentum (z). Every
// anchor is off its body's centre, so each angular part has an arm of its
// own, and every body moves and spins at the start.
TEST_F(JointsTest, EachBodysImpulseIsTheMomentumTheJointGaveIt) {
    using namespace rigid::constraint;
    using Bodies = std::vector<core::Ref<Body>>;
    struct Case {
        const char* name;
        std::function<core::Ref<Constraint>(const Bodies&)> make;
        size_t bodies;
        bool anchored;
    };
    const Case cases[] = {
        {"pivot",
         [](const Bodies& b) {
             return core::make<PivotJoint>(b[0], b[1], Vec2::weak(0.4, -0.3), Vec2::weak(-0.5, 0.2));
         },
         2, true},
        {"weld",
         [](const Bodies& b) {
             return core::make<WeldJoint>(b[0], b[1], Vec2::weak(0.4, -0.3), Vec2::weak(-0.5, 0.2), 0.3);
         },
         2, true},
        {"distance rod",
         [](const Bodies& b) {
             return core::make<DistanceJoint>(b[0], b[1], Vec2::weak(0.4, -0.3), Vec2::weak(-0.5, 0.2), 2, 2);
         },
         2, true},
        // Beyond its upper limit and leaving it: both rows act.
        {"line at its limit",
         [](const Bodies& b) {
             return core::make<LineJoint>(b[0], b[1], Vec2::weak(0.3, -0.4), Vec2::weak(-0.2, 0.5), Vec2::weak(1, 0.5),
                                          -1, 1);
         },
         2, true},
        {"pulley with a ratio",
         [](const Bodies& b) {
             return core::make<PulleyJoint>(b[0], b[1], b[2], b[3], Vec2::weak(0.4, -0.3), Vec2::weak(-0.5, 0.2),
                                            Vec2::weak(0.2, 0.4), Vec2::weak(-0.3, -0.4), 10, 10, 2);
         },
         4, true},
        {"angle", [](const Bodies& b) { return core::make<AngleJoint>(b[0], b[1], 0, 0, 2); }, 2, false},
        {"motor", [](const Bodies& b) { return core::make<MotorJoint>(b[0], b[1], 1, 2); }, 2, false},
    };
    const double places[4][2] = {{0, 0}, {3, 1}, {-2, 4}, {4, 5}};
    const double moves[4][3] = {{-1, 0.5, 0.7}, {2, 0.3, -1.1}, {0.4, -1.5, 0.9}, {-0.8, 1.2, -0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        space->set_worldLinearDrag(0);
        space->set_worldAngularDrag(0);
        Bodies bodies;
        for (size_t i = 0; i < c.bodies; ++i) {
            auto b = add(roundBody(places[i][0], places[i][1]));
            b->set_velocity(Vec2::weak(moves[i][0], moves[i][1]));
            b->set_angularVel(moves[i][2]);
            bodies.push_back(b);
        }
        auto j = c.make(bodies);
        j->set_ignore(true);
        j->set_space(space);
        step();
        for (size_t i = 0; i < c.bodies; ++i) {
            SCOPED_TRACE(i);
            Body& b = *bodies[i];
            auto given = j->bodyImpulse(bodies[i]);
            // Compared as the changes of velocity they make, of order 1.
            const double dvx = b.get_velocity()->get_x() - moves[i][0];
            const double dvy = b.get_velocity()->get_y() - moves[i][1];
            const double dw = b.get_angularVel() - moves[i][2];
            EXPECT_NEAR(given->get_x() / b.get_mass(), dvx, 1e-9);
            EXPECT_NEAR(given->get_y() / b.get_mass(), dvy, 1e-9);
            EXPECT_NEAR(given->get_z() / b.get_inertia(), dw, 1e-9);
            // Each joint acted, and an anchored one turned each body.
            EXPECT_GT(std::abs(dvx) + std::abs(dvy) + std::abs(dw), 1e-2);
            if (c.anchored) {
                EXPECT_GT(std::abs(dw), 1e-2);
            }
        }
    }
}

// Between its limits a distance joint is a rope that pulls back a body
// leaving its range and never holds one that moves into it, at either end.
// Step by step: the body's speed along the joint changes only in a step
// that began beyond a limit with the body moving further out, and there it
// stops.
TEST_F(JointsTest, ADistanceJointActsOnlyOnABodyLeavingItsRange) {
    constexpr double jointMin = 1, jointMax = 3;
    struct Case {
        const char* name;
        double start, speed;
        bool stops;
    };
    const Case cases[] = {
        {"taut beyond the upper limit, moving in", 3.05, -2, false},
        {"taut below the lower limit, moving out", 0.95, 2, false},
        {"slack, moving out to the upper limit", 2, 3, true},
        {"slack, moving in to the lower limit", 2, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        space->set_worldLinearDrag(0);
        auto s = anchor();
        auto b = add(roundBody(c.start, 0, 0.2));
        b->set_velocity(Vec2::weak(c.speed, 0));
        auto j = core::make<rigid::constraint::DistanceJoint>(s, b, Vec2::weak(), Vec2::weak(), jointMin, jointMax);
        j->set_ignore(true);
        j->set_space(space);
        int32_t stops = 0;
        for (int i = 0; i < 60; ++i) {
            SCOPED_TRACE(i);
            const double l = b->get_position()->get_x();
            const double v = b->get_velocity()->get_x();
            step();
            const bool leaving = (l > jointMax && v > 0) || (l < jointMin && v < 0);
            EXPECT_NEAR(b->get_velocity()->get_x(), leaving ? 0 : v, 1e-12);
            EXPECT_EQ(b->get_position()->get_y(), 0);
            stops += leaving ? 1 : 0;
        }
        EXPECT_EQ(stops > 0, c.stops);
        if (c.stops) {
            // Stopped within a step's travel beyond the limit it reached.
            const double l = b->get_position()->get_x();
            const double limit = c.speed > 0 ? jointMax : jointMin;
            EXPECT_LE(std::abs(l - limit), std::abs(c.speed) * kDt + 1e-9);
            EXPECT_EQ(l > limit, c.speed > 0);
        }
    }
}

// A user constraint made velocity-only holds velocities alone: its position
// hook is never asked, and a gap between its anchors stays as it was, even
// when it is set soft; the same constraint without the flag closes the gap.
TEST_F(JointsTest, AVelocityOnlyUserConstraintLeavesPositionsAlone) {
    class CountingPivot : public UserPivot {
    public:
        using UserPivot::UserPivot;
        void position_(std::vector<double>& err) override {
            ++positionCalls;
            UserPivot::position_(err);
        }
        int32_t positionCalls = 0;
    };
    struct Case {
        const char* name;
        bool velocityOnly, stiff;
    };
    const Case cases[] = {
        {"stiff", false, true},
        {"soft", false, false},
        {"velocity-only", true, true},
        {"velocity-only, set soft", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        auto s = anchor();
        // The second anchor, (-1, 0) on the body, starts 0.5 from the first.
        auto b = add(roundBody(1.5, 0, 0.3));
        auto j = core::make<CountingPivot>(s, b, c.velocityOnly);
        j->set_stiff(c.stiff);
        j->set_frequency(2);
        j->set_damping(1);
        j->set_ignore(true);
        j->set_space(space);
        step(60);
        auto end = b->localPointToWorld(Vec2::weak(-1, 0));
        const double gap = std::hypot(end->get_x(), end->get_y());
        if (c.velocityOnly) {
            EXPECT_EQ(j->positionCalls, 0);
            EXPECT_NEAR(gap, 0.5, 1e-9);
        } else {
            EXPECT_GT(j->positionCalls, 0);
            EXPECT_LT(gap, 0.1);
        }
    }
}

// Held at one combined length L12 + ratio L34, a pulley gears its ropes: as
// the first rope pays out, the second one is taken in by 1/ratio of that.
TEST_F(JointsTest, APulleysRatioGearsItsTwoRopes) {
    for (const double ratio : {0.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        space->set_worldLinearDrag(0);
        auto top = anchor();
        auto left = add(roundBody(-2, 3, 0.3));
        auto right = add(roundBody(2, 5, 0.3));
        // Straight down from its anchor: the rope pays out.
        left->set_velocity(Vec2::weak(0, 2));
        auto rope = [](const core::Ref<Body>& b, double x) {
            return std::hypot(b->get_position()->get_x() - x, b->get_position()->get_y());
        };
        const double l12 = rope(left, -2), l34 = rope(right, 2);
        const double length = l12 + ratio * l34;
        auto j = core::make<rigid::constraint::PulleyJoint>(top, left, top, right, Vec2::weak(-2, 0), Vec2::weak(),
                                                            Vec2::weak(2, 0), Vec2::weak(), length, length, ratio);
        j->set_ignore(true);
        j->set_space(space);
        for (int i = 1; i <= 60; ++i) {
            step();
            EXPECT_NEAR(rope(left, -2) - l12, -ratio * (rope(right, 2) - l34), 1e-6) << i;
        }
        EXPECT_GT(rope(left, -2) - l12, 0.2);
        EXPECT_LT(rope(right, 2) - l34, -0.2);
    }
}

// A soft weld, which has no position pass, settles at its phase: the second
// body turned that far from the first.
TEST_F(JointsTest, ASoftWeldSettlesAtItsPhase) {
    for (const double phase : {kPi / 2, -1.0, 2.5}) {
        SCOPED_TRACE(phase);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        auto a = add(roundBody(0, 0));
        auto b = add(roundBody(1, 0));
        auto j = core::make<rigid::constraint::WeldJoint>(a, b, Vec2::weak(0.5, 0), Vec2::weak(-0.5, 0), phase);
        j->set_stiff(false);
        j->set_frequency(3);
        j->set_damping(1);
        j->set_ignore(true);
        j->set_space(space);
        step(180);
        EXPECT_NEAR(b->get_rotation() - a->get_rotation(), phase, 1e-3);
        auto p1 = a->localPointToWorld(j->get_anchor1());
        auto p2 = b->localPointToWorld(j->get_anchor2());
        EXPECT_NEAR(p1->get_x(), p2->get_x(), 1e-3);
        EXPECT_NEAR(p1->get_y(), p2->get_y(), 1e-3);
    }
}

// A body sliding along a line joint's line from inside its range moves
// freely until it passes an end, and is stopped there: the upper end as the
// lower one.
TEST_F(JointsTest, ALineJointStopsABodyAtEitherEndOfItsRange) {
    constexpr double jointMin = -1, jointMax = 2;
    for (const double speed : {3.0, -3.0}) {
        SCOPED_TRACE(speed);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        space->set_worldLinearDrag(0);
        auto s = anchor();
        auto b = add(roundBody(0.5, 0, 0.2));
        b->set_velocity(Vec2::weak(speed, 0));
        auto j = core::make<rigid::constraint::LineJoint>(s, b, Vec2::weak(), Vec2::weak(), Vec2::weak(1, 0), jointMin,
                                                          jointMax);
        j->set_ignore(true);
        j->set_space(space);
        int32_t stops = 0;
        for (int i = 0; i < 60; ++i) {
            SCOPED_TRACE(i);
            const double along = b->get_position()->get_x();
            const double v = b->get_velocity()->get_x();
            step();
            const bool leaving = (along > jointMax && v > 0) || (along < jointMin && v < 0);
            EXPECT_NEAR(b->get_velocity()->get_x(), leaving ? 0 : v, 1e-12);
            EXPECT_NEAR(b->get_position()->get_y(), 0, 1e-12);
            stops += leaving ? 1 : 0;
        }
        EXPECT_GT(stops, 0);
        const double limit = speed > 0 ? jointMax : jointMin;
        const double end = b->get_position()->get_x();
        EXPECT_LE(std::abs(end - limit), std::abs(speed) * kDt + 1e-9);
    }
}

}  // namespace joints_test
