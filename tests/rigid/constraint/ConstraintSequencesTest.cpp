// Random sequences of what a program does with joints (add, remove, move to
// a compound, activate, change bodies, break, copy, step), run under the
// sanitizers: the world must stay consistent and give back every component
// and callback set it took for the joints.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/Error.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/constraint/AngleJoint.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/constraint/DistanceJoint.h"
#include "rigid/constraint/PivotJoint.h"
#include "rigid/constraint/WeldJoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/space/RI_Component.h"
#include "support/FreshPhysics.h"
#include "support/physics/JointKit.h"

namespace constraint_sequences_test {

using rigid::geom::Vec2;
using rigid::phys::Body;

class ConstraintSequencesTest : public testsupport::FreshPhysics {};

TEST_F(ConstraintSequencesTest, RandomEditsLeaveNothingBehind) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // Names the failing seed, from which the same build replays the same sequence.
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // n must not be zero, as the remainder would then be undefined.
        auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
        auto space = core::make<rigid::space::Space>(Vec2::weak(0, 10));
        testsupport::physics::ConstraintEventCount breaks(space, rigid::callbacks::CbEvent::get_BREAK());
        std::vector<core::Ref<Body>> bodies;
        for (int i = 0; i < 8; ++i) {
            // Centres run from x = 0 to 10.5 in steps of 1.5, so a joint between distant bodies
            // starts far from what it must hold.
            auto b = testsupport::physics::roundBody(i * 1.5, 0, 0.4);
            space->get_bodies()->add(b);
            bodies.push_back(b);
        }
        auto compound = core::make<rigid::phys::Compound>();
        compound->set_space(space);
        // Counted once the bodies and the compound are in place but before any joint exists, so a
        // difference at the end comes from what followed.
        const int32_t setsBefore = space->ri_inner->cbsets->cbsets->size();
        auto tag = core::make<rigid::callbacks::CbType>();
        std::vector<core::Ref<rigid::constraint::Constraint>> joints;
        // Two calls give the same body one time in eight, so some joints link a body to itself.
        // JointsTest shows a step deactivating distance and angle joints of that sort instead of
        // throwing.
        auto body = [&] { return bodies[pick(bodies.size())]; };
        for (int op = 0; op < 400; ++op) {
            // Null until the first joint is made, so each case that uses j has to allow for that.
            core::Ref<rigid::constraint::Constraint> j = joints.empty() ? nullptr : joints[pick(joints.size())];
            // Ten equal chances: nine edits and one step, so about 40 of the 400 operations step
            // the world and several edits usually pile up between steps.
            switch (pick(10)) {
                case 0: {
                    core::Ref<rigid::constraint::Constraint> made;
                    switch (pick(4)) {
                        case 0:
                            // The order in which the two body() calls run is unspecified, so
                            // another compiler may swap the bodies for the same seed.
                            made = core::make<rigid::constraint::PivotJoint>(body(), body(), Vec2::weak(),
                                                                             Vec2::weak(1, 0));
                            break;
                        case 1:
                            made = core::make<rigid::constraint::DistanceJoint>(body(), body(), Vec2::weak(),
                                                                                Vec2::weak(), 1, 2);
                            break;
                        case 2:
                            made = core::make<rigid::constraint::WeldJoint>(body(), body(), Vec2::weak(), Vec2::weak());
                            break;
                        default:
                            made = core::make<rigid::constraint::AngleJoint>(body(), body(), -1, 1);
                            break;
                    }
                    // One joint in three gets the low limit, and half of all joints break under
                    // force, so about one in six combines both. Whether a broken joint leaves the
                    // space is drawn separately.
                    made->set_maxForce(pick(3) == 0 ? 1.0 : 1e9);
                    made->set_breakUnderForce(pick(2) == 0);
                    made->set_removeOnBreak(pick(2) == 0);
                    made->set_space(space);
                    // Keeps the joint alive after it leaves the space, so later operations can put
                    // it back and the final loop can inspect it.
                    joints.push_back(made);
                    break;
                }
                case 1:
                    // A compound's joint goes with its compound: its space is refused.
                    if (j && j->get_compound())
                        EXPECT_THROW(j->set_space(nullptr), core::Error);
                    else if (j)
                        j->set_space(j->get_space() ? nullptr : space);
                    break;
                case 2:
                    if (j && !j->get_compound()) {
                        // Out of the space first: once the joint belongs to the compound, setting
                        // its space throws.
                        j->set_space(nullptr);
                        j->set_compound(compound);
                    } else if (j) {
                        j->set_compound(nullptr);
                    }
                    break;
                case 3:
                    // This can also switch back on a joint that a step had deactivated, which the
                    // next step then has to handle again.
                    if (j) j->set_active(!j->get_active());
                    break;
                case 4:
                    // The cast is null for other kinds of joint. The new body may equal body2, and
                    // the old one must drop the joint from its list, which the length check at the
                    // end covers.
                    if (auto p = core::ref_cast<rigid::constraint::PivotJoint>(j)) p->set_body1(body());
                    break;
                case 5:
                    // The tag may already be there, just as the removal below may find none.
                    if (j) j->get_cbTypes()->add(tag);
                    break;
                case 6:
                    if (j) j->get_cbTypes()->remove(tag);
                    break;
                case 7:
                    if (j) j->set_stiff(!j->get_stiff());
                    break;
                case 8:
                    // The copy is dropped at once. If it stayed listed on its bodies, their final
                    // constraint counts would not be zero.
                    if (j) (void)j->copy();
                    break;
                default:
                    space->step(1.0 / 60);
                    break;
            }
        }
        // Lets edits made after the last random step go through the solver too before the joints
        // are taken out.
        for (int i = 0; i < 5; ++i) space->step(1.0 / 60);
        for (const auto& j : joints) {
            // The compound goes first, because set_space throws on a joint that still has one.
            // Both calls also run on joints that have neither.
            j->set_compound(nullptr);
            j->set_space(nullptr);
            EXPECT_FALSE(j->ri_inner->component) << "a joint out of every space holds no component";
            EXPECT_FALSE(j->ri_inner->cbSet);
        }
        for (const auto& b : bodies) EXPECT_EQ(b->get_constraints()->get_length(), 0);
        // This list is reached without going through the space, so a joint left in it by one seed
        // would still be there for the next. The joints are still alive here: leaving the space
        // must be enough to clear it.
        EXPECT_TRUE(rigid_impl::callbacks::RI_CbType::anyConstraint()->constraints->empty());
        // Compared with the earlier count rather than zero, since the bodies and the compound are
        // still in the space.
        EXPECT_EQ(space->ri_inner->cbsets->cbsets->size(), setsBefore);
        EXPECT_TRUE(space->ri_inner->live_constraints->empty());
    }
}

}  // namespace constraint_sequences_test
