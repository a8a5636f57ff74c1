// Every setter and operation that takes a number the world integrates or
// builds geometry from, given NaN and both infinities: refused with
// core::Error and the old value kept, except where an infinity has a meaning
// of its own (an infinite mass or inertia pins, an infinite elasticity picks
// the bounce of a contact).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid/space/Space.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace nonfiniteinput {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::shape::Circle;
using rigid::shape::Polygon;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A body with a circle off its centre and a box, so that every shape
// operation changes something a reader can see.
struct Scene {
    // The centre must be away from the origin: turning a circle about its own centre changes
    // neither its local centre nor its bounds. From (1, 0), a turn of 0.5 moves the centre to
    // about (0.878, 0.479), which state() shows.
    core::Ref<Circle> circle = core::make<Circle>(2, Vec2::weak(1, 0));
    core::Ref<Polygon> box = testsupport::boxPolygon(4, 2);
    core::Ref<Body> body = core::make<Body>(nullptr, Vec2::weak(3, 4));
    core::Ref<rigid::phys::Material> material = core::make<rigid::phys::Material>();
    core::Ref<rigid::phys::FluidProperties> fluid = core::make<rigid::phys::FluidProperties>();
    // The body is not added to this space here, so the setters run on a body outside any space. A
    // test that needs the body in a space adds it itself.
    core::Ref<rigid::space::Space> space = core::make<rigid::space::Space>();

    Scene() {
        body->get_shapes()->add(circle);
        body->get_shapes()->add(box);
    }

    // Joins all the values that the setters can touch into one string. Comparing text also catches
    // a stored NaN, which prints differently from the number it replaced. Numbers streamed
    // directly have the stream's default six significant digits, so a smaller change in them would
    // go unseen.
    std::string state() {
        std::ostringstream out;
        Body& b = *body;
        out << b.get_position()->toString() << b.get_rotation() << b.get_velocity()->toString() << b.get_angularVel()
            << b.get_force()->toString() << b.get_torque() << b.get_mass() << b.get_inertia() << b.get_gravMass()
            << b.get_gravMassScale() << b.get_bounds()->toString();
        // The list's type is spelled out because the two pointers have different types, Circle*
        // and Polygon*, from which no common element type can be deduced.
        for (rigid::shape::Shape* s : std::initializer_list<rigid::shape::Shape*>{circle.get(), box.get()})
            out << s->get_localCOM()->toString() << s->get_bounds()->toString();
        // The material and the fluid properties are not attached to either shape, so nothing above
        // would show a change in them.
        out << material->toString() << fluid->toString() << space->get_worldLinearDrag()
            << space->get_worldAngularDrag();
        return out.str();
    }
};

// One row of the table that drives both setter tests. A new setter is covered by adding a row,
// provided that state() prints something it changes.
struct Setter {
    const char* name;
    std::function<void(Scene&, double)> set;
    // The infinities that mean something to this setter and are kept.
    bool keepsPlusInfinity = false;
    // Rows that leave out the flags get false for both, meaning that both infinities must be
    // refused.
    bool keepsMinusInfinity = false;
};

const std::vector<Setter>& setters() {
    // Built on the first call and shared by both tests. The lambdas capture nothing and work on
    // the scene they are handed, so no row holds on to an old scene. Where a vector is passed, the
    // tested number usually sits beside a finite component, so a check that looked at the wrong
    // component would be caught. A row must also change the state when given 0.5: dynamic
    // friction, for example, starts at 1.
    static const std::vector<Setter> all = {
        {"Body::force", [](Scene& s, double v) { s.body->set_force(Vec2::weak(v, 1)); }},
        {"Body::force view", [](Scene& s, double v) { s.body->get_force()->set_y(v); }},
        {"Body::torque", [](Scene& s, double v) { s.body->set_torque(v); }},
        {"Body::applyImpulse", [](Scene& s, double v) { s.body->applyImpulse(Vec2::weak(v, 1)); }},
        {"Body::applyImpulse's position",
         [](Scene& s, double v) { s.body->applyImpulse(Vec2::weak(1, 1), Vec2::weak(0, v)); }},
        {"Body::applyAngularImpulse", [](Scene& s, double v) { s.body->applyAngularImpulse(v); }},
        {"Body::mass", [](Scene& s, double v) { s.body->set_mass(v); }, true},
        {"Body::inertia", [](Scene& s, double v) { s.body->set_inertia(v); }, true},
        {"Body::gravMass", [](Scene& s, double v) { s.body->set_gravMass(v); }},
        {"Body::gravMassScale", [](Scene& s, double v) { s.body->set_gravMassScale(v); }},
        {"Body::translateShapes", [](Scene& s, double v) { s.body->translateShapes(Vec2::weak(1, v)); }},
        {"Body::rotateShapes", [](Scene& s, double v) { s.body->rotateShapes(v); }},
        {"Body::scaleShapes", [](Scene& s, double v) { s.body->scaleShapes(v, v); }},
        {"Body::transformShapes",
         [](Scene& s, double v) { s.body->transformShapes(core::make<rigid::geom::Mat23>(1, 0, 0, 1, v, 0)); }},
        {"Shape::translate", [](Scene& s, double v) { s.box->translate(Vec2::weak(v, 0)); }},
        {"Shape::scale", [](Scene& s, double v) { s.box->scale(2, v); }},
        {"Shape::scale of a circle", [](Scene& s, double v) { s.circle->scale(v, v); }},
        {"Shape::rotate", [](Scene& s, double v) { s.box->rotate(v); }},
        {"Shape::rotate of a circle", [](Scene& s, double v) { s.circle->rotate(v); }},
        {"Shape::localCOM of a circle", [](Scene& s, double v) { s.circle->set_localCOM(Vec2::weak(v, 0)); }},
        {"Shape::localCOM of a polygon", [](Scene& s, double v) { s.box->set_localCOM(Vec2::weak(0, v)); }},
        {"Shape::localCOM view", [](Scene& s, double v) { s.box->get_localCOM()->set_x(v); }},
        {"Material::elasticity", [](Scene& s, double v) { s.material->set_elasticity(v); }, true, true},
        {"Material::dynamicFriction", [](Scene& s, double v) { s.material->set_dynamicFriction(v); }},
        {"Material::staticFriction", [](Scene& s, double v) { s.material->set_staticFriction(v); }},
        {"Material::rollingFriction", [](Scene& s, double v) { s.material->set_rollingFriction(v); }},
        {"FluidProperties::viscosity", [](Scene& s, double v) { s.fluid->set_viscosity(v); }},
        {"Space::worldLinearDrag", [](Scene& s, double v) { s.space->set_worldLinearDrag(v); }},
        {"Space::worldAngularDrag", [](Scene& s, double v) { s.space->set_worldAngularDrag(v); }},
    };
    return all;
}

class NonFiniteInputTest : public testsupport::FreshPhysics {};

TEST_F(NonFiniteInputTest, EverySetterRefusesNonFiniteValuesAndKeepsTheOldOne) {
    for (const Setter& setter : setters()) {
        for (const double v : {std::nan(""), kInf, -kInf}) {
            SCOPED_TRACE(std::string(setter.name) + " with " + std::to_string(v));
            // Each value gets a scene of its own, so an infinity that was kept, or a change made
            // by mistake, cannot spill into the next trial.
            Scene scene;
            const std::string before = scene.state();
            // NaN equals nothing, itself included, so it is never counted as kept. Body::mass
            // keeps kInf but must refuse -kInf, while Material::elasticity keeps both.
            const bool kept = (v == kInf && setter.keepsPlusInfinity) || (v == -kInf && setter.keepsMinusInfinity);
            if (kept) {
                EXPECT_NO_THROW(setter.set(scene, v));
                // A kept infinity may change the state, so the comparison at the end of the loop
                // does not apply to it.
                continue;
            }
            try {
                setter.set(scene, v);
                // Records the failure without leaving the test, so the state is still compared and
                // the remaining setters still run.
                ADD_FAILURE() << "accepted";
            } catch (const core::Error& e) {
                // An Error raised for some other reason does not count as a refusal. Infinities
                // must give this same wording, although it names only NaN.
                EXPECT_NE(std::string(e.what()).find("cannot be NaN"), std::string::npos) << e.what();
            }
            // Operations such as scaleShapes touch several vertices and shapes, so this also shows
            // that nothing was changed before the refusal.
            EXPECT_EQ(scene.state(), before);
        }
    }
}

// A finite value still goes through every one of them.
TEST_F(NonFiniteInputTest, FiniteValuesStillChangeTheState) {
    for (const Setter& setter : setters()) {
        SCOPED_TRACE(setter.name);
        Scene scene;
        const std::string before = scene.state();
        // This guards the refusal test too: if state() could not see a setter's effect, comparing
        // the text before and after would pass whatever the setter did.
        setter.set(scene, 0.5);
        EXPECT_NE(scene.state(), before);
    }
}

// A polygon with a vertex that is not a finite point is degenerate, so a
// body in a space refuses it; it used to pass as valid, and a dynamic body
// that took it had a NaN pose after one step.
TEST_F(NonFiniteInputTest, ABodyInASpaceRefusesAPolygonWithANonFiniteVertex) {
    for (const double v : {std::nan(""), kInf, -kInf}) {
        SCOPED_TRACE(v);
        Scene scene;
        // The body has to be in the space before the polygon is offered, since that is the case in
        // which add() must refuse it.
        scene.space->get_bodies()->add(scene.body);
        auto polygon = testsupport::polygonOf({{10, 10}, {v, 0}, {-30, -30}});
        // validity() only reports its verdict and does not throw; add() is what turns the verdict
        // into an error.
        EXPECT_EQ(polygon->validity(), rigid::shape::ValidationResult::get_DEGENERATE());
        EXPECT_THROW(scene.body->get_shapes()->add(polygon), core::Error);
        // Still the circle and the box: the refused polygon must not stay in the list.
        EXPECT_EQ(scene.body->get_shapes()->get_length(), 2);
        // One step makes the world integrate the body, which is where a bad shape's mass data
        // would reach the position and rotation.
        scene.space->step(1.0 / 60);
        EXPECT_TRUE(std::isfinite(scene.body->get_position()->get_y()));
        EXPECT_TRUE(std::isfinite(scene.body->get_rotation()));
    }
}

}  // namespace nonfiniteinput
