// The step's validation of the bodies it moves: a body's box and world
// centre of mass, which the step brings up to date for every moved body as
// it begins, follow its pose whether it has one shape or several.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/FreshPhysics.h"

namespace ri_space_step_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;

// A circle of a body, by its centre in the body's frame.
struct Disc {
    double x, y, radius;
};

// Equal discs (so equal masses): the body's centre of mass is their mean
// centre. One disc takes the body's sole-shape path, two or three its list.
const std::vector<Disc> kOne = {{3, -2, 4}};
const std::vector<Disc> kTwo = {{-10, 0, 4}, {10, 6, 4}};
const std::vector<Disc> kThree = {{-10, 0, 4}, {10, 6, 4}, {0, -12, 4}};

enum class Motion {
    // Placed and turned by the program between steps.
    Teleported,
    // Moved and turned by its own velocities over a step.
    Stepped,
};

struct Case {
    const char* name;
    const std::vector<Disc>* discs;
    Motion motion;
};

class RI_SpaceStepTest : public testsupport::FreshPhysics, public ::testing::WithParamInterface<Case> {
protected:
    // No gravity: a body at rest stays where it was put.
    core::Ref<rigid::space::Space> space = core::make<rigid::space::Space>();

    void step() { space->step(1.0 / 60); }
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Moves the body, then runs a step in which it does not move: the step's
// validation alone has to bring its box and centre to where it now stands
// (a step that moves a body marks both stale again as it ends).
TEST_P(RI_SpaceStepTest, ABodysBoxAndCentreFollowItsPose) {
    const Case& c = GetParam();
    auto body = core::make<Body>(BodyType::get_DYNAMIC(), Vec2::weak(20, 30));
    for (const Disc& d : *c.discs)
        body->get_shapes()->add(core::make<rigid::shape::Circle>(d.radius, Vec2::weak(d.x, d.y)));
    space->get_bodies()->push(body);
    step();
    if (c.motion == Motion::Teleported) {
        body->set_position(Vec2::weak(-70, 45));
        body->set_rotation(0.9);
    } else {
        body->set_velocity(Vec2::weak(120, -60));
        body->set_angularVel(3);
        step();
        body->set_velocity(Vec2::weak(0, 0));
        body->set_angularVel(0);
    }
    const rigid_impl::phys::RI_Body& b = *body->ri_inner;
    const double x = b.posx, y = b.posy, rot = b.rot;
    step();
    ASSERT_EQ(b.posx, x);
    ASSERT_EQ(b.posy, y);
    ASSERT_EQ(b.rot, rot);

    // The step turns a body's axis by a series, so the pose's exact sine and
    // cosine agree with it to a few units of the last place only.
    constexpr double kNear = 1e-9;
    const double sin = std::sin(rot), cos = std::cos(rot);
    double mx = 0, my = 0;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double minx = kInf, miny = kInf, maxx = -kInf, maxy = -kInf;
    for (const Disc& d : *c.discs) {
        const double wx = x + cos * d.x - sin * d.y;
        const double wy = y + sin * d.x + cos * d.y;
        mx += d.x / static_cast<double>(c.discs->size());
        my += d.y / static_cast<double>(c.discs->size());
        minx = std::min(minx, wx - d.radius);
        miny = std::min(miny, wy - d.radius);
        maxx = std::max(maxx, wx + d.radius);
        maxy = std::max(maxy, wy + d.radius);
    }
    EXPECT_FALSE(b.zip_aabb);
    EXPECT_NEAR(b.aabb->minx, minx, kNear);
    EXPECT_NEAR(b.aabb->miny, miny, kNear);
    EXPECT_NEAR(b.aabb->maxx, maxx, kNear);
    EXPECT_NEAR(b.aabb->maxy, maxy, kNear);
    EXPECT_FALSE(b.zip_worldCOM);
    EXPECT_NEAR(b.worldCOMx, x + cos * mx - sin * my, kNear);
    EXPECT_NEAR(b.worldCOMy, y + sin * mx + cos * my, kNear);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RI_SpaceStepTest,
                         ::testing::Values(Case{"OneTeleported", &kOne, Motion::Teleported},
                                           Case{"OneStepped", &kOne, Motion::Stepped},
                                           Case{"TwoTeleported", &kTwo, Motion::Teleported},
                                           Case{"TwoStepped", &kTwo, Motion::Stepped},
                                           Case{"ThreeStepped", &kThree, Motion::Stepped}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace ri_space_step_test
