// The pivot joint and the constraint base it shows: settings and their
// texts, membership in a space, the solver (a pendulum's period, a soft
// joint's frequency, a chain that holds, breaks at their limits), copies and
// the check that keeps a joint the step cannot simulate out of the solver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/ConstraintListener.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/constraint/PivotJoint.h"
#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/FreshPhysics.h"
#include "support/physics/JointKit.h"

namespace pivot_joint_test {

using rigid::constraint::PivotJoint;
using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;

constexpr double kPi = 3.141592653589793;
constexpr double kDt = 1.0 / 60;

class PivotJointTest : public testsupport::FreshPhysics {
protected:
    core::Ref<Body> ball(double x, double y, double radius = 0.5, core::Ref<BodyType> type = nullptr) {
        return testsupport::physics::roundBody(x, y, radius, type);
    }
    core::Ref<Body> ground() { return ball(0, 0, 0.5, BodyType::get_STATIC()); }
    core::Ref<PivotJoint> pin(const core::Ref<Body>& a, const core::Ref<Body>& b, double ax, double ay, double bx = 0,
                              double by = 0) {
        return core::make<PivotJoint>(a, b, Vec2::weak(ax, ay), Vec2::weak(bx, by));
    }
    // Counts the events of one kind that constraint listeners deliver.
    testsupport::physics::ConstraintEventCount listen(const core::Ref<rigid::callbacks::CbEvent>& event) {
        return testsupport::physics::ConstraintEventCount(space, event);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) space->step(kDt);
    }

    core::Ref<rigid::space::Space> space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
};

TEST_F(PivotJointTest, ANewJointHasTheSharedDefaultsAndText) {
    auto a = ball(0, 0);
    auto j = pin(a, ball(1, 0), 1, 2, 3, 4);
    auto k = pin(nullptr, nullptr, 0, 0);
    EXPECT_EQ(k->ri_inner->id, j->ri_inner->id + 1);
    EXPECT_EQ(j->toString(), "{Constraint}");
    EXPECT_TRUE(j->get_active());
    EXPECT_TRUE(j->get_stiff());
    EXPECT_EQ(j->get_frequency(), 10.0);
    EXPECT_EQ(j->get_damping(), 1.0);
    EXPECT_EQ(j->get_maxForce(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(j->get_maxError(), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(j->get_breakUnderForce());
    EXPECT_FALSE(j->get_breakUnderError());
    EXPECT_TRUE(j->get_removeOnBreak());
    EXPECT_FALSE(j->get_ignore());
    EXPECT_FALSE(j->get_isSleeping());
    EXPECT_EQ(j->get_cbTypes()->get_length(), 1);
    EXPECT_EQ(j->get_cbTypes()->at(0).get(), rigid::callbacks::CbType::get_ANY_CONSTRAINT().get());
    EXPECT_EQ(j->get_userData().get(), j->get_userData().get());
    EXPECT_EQ(j->get_cbTypes().get(), j->get_cbTypes().get());
    EXPECT_EQ(j->get_body1().get(), a.get());
    EXPECT_EQ(j->get_anchor2()->get_x(), 3);
    EXPECT_EQ(j->get_anchor2()->get_y(), 4);
    // Not stepped: no impulse yet.
    auto imp = j->bodyImpulse(a);
    EXPECT_EQ(imp->get_x(), 0);
    EXPECT_EQ(imp->get_z(), 0);
}

TEST_F(PivotJointTest, CallbackTypesStayInAscendingOrderOnce) {
    auto j = pin(nullptr, nullptr, 0, 0);
    auto t1 = core::make<rigid::callbacks::CbType>();
    auto t2 = core::make<rigid::callbacks::CbType>();
    j->get_cbTypes()->add(t2);
    j->get_cbTypes()->add(t1);
    j->get_cbTypes()->add(rigid::callbacks::CbType::get_ANY_CONSTRAINT());
    ASSERT_EQ(j->get_cbTypes()->get_length(), 3);
    EXPECT_EQ(j->get_cbTypes()->at(0).get(), rigid::callbacks::CbType::get_ANY_CONSTRAINT().get());
    EXPECT_EQ(j->get_cbTypes()->at(1).get(), t1.get());
    EXPECT_EQ(j->get_cbTypes()->at(2).get(), t2.get());
}

TEST_F(PivotJointTest, ValidateReportsEachFaultWithItsText) {
    auto a = ball(0, 0);
    auto b = ball(1, 0);
    auto s = ground();
    auto t = ball(2, 0, 0.5, BodyType::get_KINEMATIC());
    space->get_bodies()->add(a);
    space->get_bodies()->add(s);
    space->get_bodies()->add(t);
    struct Case {
        const char* name;
        core::Ref<Body> b1, b2;
        std::string message;
    };
    const Case cases[] = {
        {"null", a, nullptr, "Error: PivotJoint cannot be simulated null bodies"},
        {"same", a, a, "Error: PivotJoint cannot be simulated with body1 == body2 (body1=body2=" + a->toString() + ")"},
        {"foreign", a, b,
         "Error: Constraints must have each body within the same space to which the constraint has been assigned "
         "(body1=" +
             a->toString() + ", body2=" + b->toString() + ")"},
        {"none dynamic", s, t,
         "Error: Constraints cannot have both bodies non-dynamic (body1=" + s->toString() + ", body2=" + t->toString() +
             ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = pin(c.b1, c.b2, 0, 0);
        j->set_space(space);
        try {
            j->ri_inner->validate();
            ADD_FAILURE() << "no error";
        } catch (const core::Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // The step keeps the joint out of the solver and goes on.
        step();
        EXPECT_FALSE(j->get_active());
        j->set_space(nullptr);
    }
    auto good = pin(a, s, 0, 0);
    good->set_space(space);
    EXPECT_NO_THROW(good->ri_inner->validate());
    step();
    EXPECT_TRUE(good->get_active());
}

TEST_F(PivotJointTest, EachBodyListsTheJointOnceWhileInASpace) {
    auto a = ball(0, 0);
    auto b = ball(1, 0);
    space->get_bodies()->add(a);
    space->get_bodies()->add(b);
    auto j = pin(a, b, 0, 0);
    EXPECT_EQ(a->get_constraints()->get_length(), 0);
    j->set_space(space);
    EXPECT_EQ(a->get_constraints()->get_length(), 1);
    EXPECT_EQ(b->get_constraints()->get_length(), 1);
    j->set_body2(a);
    EXPECT_EQ(a->get_constraints()->get_length(), 1);
    EXPECT_EQ(b->get_constraints()->get_length(), 0);
    EXPECT_FALSE(b->ri_inner->hasConstraints);
    j->set_body2(b);
    j->set_active(false);
    // Inactive joints stay listed (their `ignore` still acts).
    EXPECT_EQ(b->get_constraints()->get_length(), 1);
    j->set_space(nullptr);
    EXPECT_EQ(a->get_constraints()->get_length(), 0);
    EXPECT_FALSE(a->ri_inner->hasConstraints);
    EXPECT_EQ(j->get_space().get(), nullptr);
}

// A ball of radius r hanging at length L from a static pivot swings with the
// period of a physical pendulum, 2 pi sqrt(I / (m g L)) with I = m r^2 / 2 +
// m L^2 about the pivot.
TEST_F(PivotJointTest, APendulumSwingsWithItsPeriod) {
    const double g = 10;
    const double length = 4;
    const double r = 0.25;
    space->set_gravity(Vec2::weak(0, g));
    auto s = ground();
    // Started 5 degrees off the vertical below the pivot.
    const double a0 = 5 * kPi / 180;
    auto b = ball(length * std::sin(a0), length * std::cos(a0), r);
    space->get_bodies()->add(s);
    space->get_bodies()->add(b);
    auto j = pin(s, b, 0, 0, -length * std::sin(a0), -length * std::cos(a0));
    j->set_space(space);
    // Moments where x crosses 0 going in the same direction.
    std::vector<double> crossings;
    double prev = b->get_position()->get_x();
    for (int i = 1; i <= 60 * 20; ++i) {
        step();
        const double x = b->get_position()->get_x();
        if (prev > 0 && x <= 0) crossings.push_back((i - 1 + prev / (prev - x)) * kDt);
        prev = x;
    }
    ASSERT_GE(crossings.size(), 3u);
    const double period = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    const double expected = 2 * kPi * std::sqrt((r * r / 2 + length * length) / (g * length));
    EXPECT_NEAR(period, expected, expected * 0.01);
}

// A soft pivot holding a body without gravity, its anchors at the bodies'
// centres, is a spring of the joint's frequency on that body.
TEST_F(PivotJointTest, ASoftJointOscillatesAtItsFrequency) {
    for (double f : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(f);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        auto s = ground();
        auto b = ball(1, 0);
        space->get_bodies()->add(s);
        space->get_bodies()->add(b);
        auto j = pin(s, b, 0, 0);
        // The body swings through the ground's place.
        j->set_ignore(true);
        j->set_stiff(false);
        j->set_frequency(f);
        j->set_damping(0);
        j->set_space(space);
        std::vector<double> crossings;
        double prev = b->get_position()->get_x();
        for (int i = 1; i <= 60 * 8; ++i) {
            step();
            const double x = b->get_position()->get_x();
            if (prev > 0 && x <= 0) crossings.push_back((i - 1 + prev / (prev - x)) * kDt);
            prev = x;
        }
        ASSERT_GE(crossings.size(), 3u);
        const double period = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
        EXPECT_NEAR(1 / period, f, f * 0.05);
    }
}

TEST_F(PivotJointTest, AHundredLinkChainHoldsForTenSeconds) {
    space->set_gravity(Vec2::weak(0, 10));
    auto s = ground();
    space->get_bodies()->add(s);
    std::vector<core::Ref<PivotJoint>> joints;
    core::Ref<Body> last = s;
    for (int i = 1; i <= 100; ++i) {
        auto link = ball(i * 1.0, 0, 0.25);
        space->get_bodies()->add(link);
        auto j = pin(last, link, last == s ? 0.0 : 0.5, 0, -0.5, 0);
        j->set_space(space);
        joints.push_back(j);
        last = link;
    }
    step(600);
    double worst = 0;
    for (const auto& j : joints) {
        auto p1 = j->get_body1()->localPointToWorld(j->get_anchor1());
        auto p2 = j->get_body2()->localPointToWorld(j->get_anchor2());
        worst = std::max(worst, std::hypot(p1->get_x() - p2->get_x(), p1->get_y() - p2->get_y()));
    }
    EXPECT_LT(worst, 0.5);
    EXPECT_EQ(space->get_constraints()->get_length(), 100);
}

// A heavy ball hung on a joint that may carry at most a force F breaks in the
// first step whose impulse exceeds F dt; one BREAK event, the joint leaves
// its space (or, when kept, stays inactive).
TEST_F(PivotJointTest, AJointBreaksOnceUnderForceOrError) {
    struct Case {
        const char* name;
        bool underForce;
        bool removeOnBreak;
    };
    const Case cases[] = {
        {"force, removed", true, true}, {"force, kept", true, false}, {"error, removed", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space = core::make<rigid::space::Space>(Vec2::weak(0, 100));
        auto breaks = listen(rigid::callbacks::CbEvent::get_BREAK());
        auto s = ground();
        auto b = ball(0, 2);
        space->get_bodies()->add(s);
        space->get_bodies()->add(b);
        auto j = pin(s, b, 0, 0, 0, -2);
        j->set_removeOnBreak(c.removeOnBreak);
        if (c.underForce) {
            j->set_maxForce(b->get_mass() * 50);
            j->set_breakUnderForce(true);
        } else {
            // Soft, so the error grows beyond the limit.
            j->set_stiff(false);
            j->set_frequency(1);
            j->set_maxError(0.5);
            j->set_breakUnderError(true);
        }
        j->set_space(space);
        // The weight's impulse, m g dt, is twice the limit: the first step's
        // first velocity iteration breaks the joint.
        step();
        if (c.underForce) {
            EXPECT_EQ(breaks.value(), 1);
        }
        step(119);
        EXPECT_EQ(breaks.value(), 1);
        if (c.removeOnBreak) {
            EXPECT_EQ(j->get_space().get(), nullptr);
            EXPECT_EQ(b->get_constraints()->get_length(), 0);
        } else {
            EXPECT_EQ(j->get_space().get(), space.get());
            EXPECT_FALSE(j->get_active());
            // Made active again it starts afresh, with one component.
            j->set_active(true);
            EXPECT_TRUE(j->get_active());
            j->set_space(nullptr);
        }
        EXPECT_EQ(j->impulse()->x(0, 0), 0);
    }
}

TEST_F(PivotJointTest, AJointSleepsAndWakesWithItsBodies) {
    space->set_gravity(Vec2::weak(0, 10));
    auto sleeps = listen(rigid::callbacks::CbEvent::get_SLEEP());
    auto wakes = listen(rigid::callbacks::CbEvent::get_WAKE());
    auto s = ground();
    auto b = ball(0, 2);
    space->get_bodies()->add(s);
    space->get_bodies()->add(b);
    auto j = pin(s, b, 0, 0, 0, -2);
    j->set_space(space);
    for (int i = 0; i < 600 && !j->get_isSleeping(); ++i) step();
    ASSERT_TRUE(j->get_isSleeping());
    EXPECT_EQ(sleeps.value(), 1);
    EXPECT_EQ(wakes.value(), 0);
    // A stiff joint's spring settings change nothing.
    j->set_frequency(3);
    EXPECT_TRUE(j->get_isSleeping());
    j->set_maxForce(1e9);
    EXPECT_FALSE(j->get_isSleeping());
    // The WAKE of a change between steps comes with the next step.
    EXPECT_EQ(wakes.value(), 0);
    step();
    EXPECT_EQ(wakes.value(), 1);
}

// A ball hanging at rest: the joint carries its weight, which the body
// reports among its impulses.
TEST_F(PivotJointTest, ABodyReportsItsConstraintImpulses) {
    space->set_gravity(Vec2::weak(0, 10));
    auto s = ground();
    auto b = ball(0, 2);
    space->get_bodies()->add(s);
    space->get_bodies()->add(b);
    auto j = pin(s, b, 0, 0, 0, -2);
    j->set_space(space);
    step(30);
    const double weight = b->get_mass() * 10 * kDt;
    auto own = b->constraintsImpulse();
    EXPECT_NEAR(own->get_x(), 0, 1e-9);
    EXPECT_NEAR(own->get_y(), -weight, weight * 1e-6);
    auto total = b->totalImpulse();
    EXPECT_EQ(total->get_y(), own->get_y());
    // One push only: nothing cancels, nothing is crushed.
    EXPECT_NEAR(b->crushFactor(), 0, 1e-9);
    // The first body is answered with the opposite push.
    auto other = j->bodyImpulse(s);
    EXPECT_EQ(other->get_y(), -own->get_y());
    j->set_active(false);
    EXPECT_EQ(b->totalImpulse()->get_y(), 0);
    EXPECT_EQ(j->impulse()->x(1, 0), 0);
}

// Each setter on a sleeping joint: a value equal to the stored one changes
// nothing, NaN always counts as a change, removeOnBreak never wakes and the
// spring settings wake only a soft joint.
TEST_F(PivotJointTest, SettersWakeOnlyOnAChange) {
    space->set_gravity(Vec2::weak(0, 10));
    auto s = ground();
    auto b = ball(0, 2);
    space->get_bodies()->add(s);
    space->get_bodies()->add(b);
    auto j = pin(s, b, 0, 0, 0, -2);
    j->set_maxForce(1e9);
    j->set_space(space);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(PivotJoint&)> set;
        bool wakes;
    };
    const Case cases[] = {
        {"maxForce, same", [](PivotJoint& x) { x.set_maxForce(1e9); }, false},
        {"maxForce, other", [](PivotJoint& x) { x.set_maxForce(2e9); }, true},
        {"maxError, NaN", [nan](PivotJoint& x) { x.set_maxError(nan); }, true},
        {"maxError, NaN again", [nan](PivotJoint& x) { x.set_maxError(nan); }, true},
        {"removeOnBreak", [](PivotJoint& x) { x.set_removeOnBreak(false); }, false},
        {"damping of a stiff joint", [](PivotJoint& x) { x.set_damping(0.5); }, false},
        {"ignore, same", [](PivotJoint& x) { x.set_ignore(false); }, false},
        {"anchor, same", [](PivotJoint& x) { x.set_anchor2(Vec2::weak(0, -2)); }, false},
        {"anchor, NaN", [nan](PivotJoint& x) { x.set_anchor1(Vec2::weak(nan, 0)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 600 && !j->get_isSleeping(); ++i) step();
        ASSERT_TRUE(j->get_isSleeping());
        c.set(*j);
        EXPECT_EQ(!j->get_isSleeping(), c.wakes);
        // A NaN anchor would send the ball away: back to where it was.
        if (std::isnan(j->get_anchor1()->get_x())) j->set_anchor1(Vec2::weak(0, 0));
    }
}

TEST_F(PivotJointTest, ScenesWithJointsStepTheSameTwice) {
    auto run = [this] {
        space = core::make<rigid::space::Space>(Vec2::weak(0, 10));
        auto s = ground();
        space->get_bodies()->add(s);
        core::Ref<Body> last = s;
        std::vector<core::Ref<Body>> links;
        for (int i = 1; i <= 20; ++i) {
            auto link = ball(i * 0.9, 0, 0.4);
            space->get_bodies()->add(link);
            pin(last, link, last == s ? 0.0 : 0.45, 0, -0.45, 0)->set_space(space);
            links.push_back(link);
            last = link;
        }
        step(300);
        std::vector<double> poses;
        for (const auto& l : links) {
            poses.push_back(l->get_position()->get_x());
            poses.push_back(l->get_position()->get_y());
            poses.push_back(l->get_rotation());
        }
        return poses;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(double)), 0) << i;
}

TEST_F(PivotJointTest, CopiesKeepSettingsAndJoinCopiedBodies) {
    auto a = ball(0, 0);
    auto b = ball(1, 0);
    auto j = pin(a, b, 1, 2, 3, 4);
    j->set_stiff(false);
    j->set_frequency(3);
    j->set_damping(0.25);
    j->set_active(false);
    j->set_ignore(true);
    auto extra = core::make<rigid::callbacks::CbType>();
    j->get_cbTypes()->add(extra);
    auto c = core::ref_cast<PivotJoint>(j->copy());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->get_body1().get(), nullptr);
    EXPECT_EQ(c->get_body2().get(), nullptr);
    EXPECT_FALSE(c->get_stiff());
    EXPECT_EQ(c->get_frequency(), 3);
    EXPECT_EQ(c->get_damping(), 0.25);
    EXPECT_FALSE(c->get_active());
    EXPECT_TRUE(c->get_ignore());
    EXPECT_EQ(c->get_cbTypes()->get_length(), 2);
    EXPECT_EQ(c->get_anchor1()->get_y(), 2);
    EXPECT_EQ(c->get_anchor2()->get_x(), 3);
    // Inside a compound, nested: the inner joint joins an outer body and an
    // inner one, and the copy joins their copies; a body outside stays null.
    auto outer = core::make<rigid::phys::Compound>();
    auto inner = core::make<rigid::phys::Compound>();
    auto ob = ball(0, 0);
    auto ib = ball(1, 0);
    auto stranger = ball(5, 5);
    ob->set_compound(outer);
    ib->set_compound(inner);
    inner->set_compound(outer);
    pin(ob, ib, 0, 0)->set_compound(inner);
    pin(ib, stranger, 0, 0)->set_compound(inner);
    auto copied = outer->copy();
    auto innerCopy = copied->get_compounds()->at(0);
    ASSERT_EQ(innerCopy->get_constraints()->get_length(), 2);
    int32_t joined = 0;
    int32_t halfJoined = 0;
    for (int32_t i = 0; i < 2; ++i) {
        auto x = core::ref_cast<PivotJoint>(innerCopy->get_constraints()->at(i));
        ASSERT_TRUE(x);
        ASSERT_TRUE(x->get_body1());
        if (x->get_body2()) {
            // The outer body's copy and the inner body's copy.
            EXPECT_EQ(x->get_body1()->get_compound().get(), copied.get());
            EXPECT_EQ(x->get_body2()->get_compound().get(), innerCopy.get());
            EXPECT_NE(x->get_body1().get(), ob.get());
            ++joined;
        } else {
            EXPECT_EQ(x->get_body1()->get_compound().get(), innerCopy.get());
            ++halfJoined;
        }
    }
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(halfJoined, 1);
}

}  // namespace pivot_joint_test
