// The public physics interface driven by a program of calls read from the
// bytes: two spaces (either broadphase), up to 40 bodies of the three types,
// circles and polygons from any vertices (degenerate and concave ones
// included) and edits of those vertices, up to 16 constraints (the seven
// joints and a program's own constraint of any row count, whose hooks write
// the values drawn for them), joints between a body and itself or no body,
// bodies leaving their space while jointed, breaking joints, moderate,
// extreme and non-finite values for every setter, listeners whose handlers
// change the world, steps with any time step (0 and huge ones included),
// rays, queries and clear.
// After every call:
//   - nothing but core::Error leaves a call (anything else ends the run);
//   - each body is in the space whose body list holds it, and only there;
//   - while no huge or tiny finite value was taken (NaN and the infinities
//     are refused, or have a meaning: a pinning mass, a bounding
//     elasticity), no body in a space has a NaN in its pose or velocity
//     after a step.
// With ZV_FUZZ_TELL set, each call goes to stderr as a line (its number,
// what it did to which body or shape, the values it drew in the order drawn,
// and a refusal's message), to read a finding's program.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "../FuzzSupport.h"
#include "core/Error.h"
#include "core/Object.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/constraint/AngleJoint.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/constraint/DistanceJoint.h"
#include "rigid/constraint/LineJoint.h"
#include "rigid/constraint/MotorJoint.h"
#include "rigid/constraint/PivotJoint.h"
#include "rigid/constraint/PulleyJoint.h"
#include "rigid/constraint/UserConstraint.h"
#include "rigid/constraint/WeldJoint.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/MatMN.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/GravMassMode.h"
#include "rigid/phys/InertiaMode.h"
#include "rigid/phys/MassMode.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "rigid_impl/util/RI_Context.h"

namespace {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::shape::Shape;
using rigid::space::Space;

// Both newBody and the listener's handler in listen() check this limit before they add to bodies.
// listen() also draws a handler's body number below it, from 0 to 39.
constexpr size_t kMaxBodies = 40;
constexpr size_t kMaxConstraints = 16;
// run() stops at this many calls even with bytes left. With fewer bytes it stops sooner, since the
// loop wants at least one byte before each call.
constexpr int kMaxCalls = 200;

// A program's own constraint over up to two bodies whose hooks write the
// values drawn for it: a row's error and velocity scale, the effective mass
// (not necessarily positive, nor a number) and the impulse's reach.
class DrawnConstraint : public rigid::constraint::UserConstraint {
public:
    // The base class sees the row count first, so a refused count throws before the drawn values
    // are stored, and no half-built constraint reaches newConstraint's list.
    DrawnConstraint(int32_t rows, bool velocityOnly, std::vector<double> drawn)
        : UserConstraint(rows, velocityOnly), _drawn(std::move(drawn)) {}

    // Hands registerBody_ the body now in the slot together with the new one, and keeps what it
    // returns, so the slot and the base class change together. Either body may be null. The slot
    // is not checked: it must be 0 or 1, which newConstraint passes directly and changeJoint gets
    // from which % 2.
    core::Ref<Body> setBody(size_t slot, const core::Ref<Body>& body) {
        _bodies[slot] = registerBody_(_bodies[slot], body);
        return _bodies[slot];
    }

    // Each row gets its own drawn factor times the one shared offset. With drawn values {2, -1},
    // three rows and an offset of 10, the errors are 20, -10 and 20, because drawn() wraps around.
    void position_(std::vector<double>& err) override {
        for (size_t i = 0; i < err.size(); ++i) err[i] = drawn(i) * offset();
    }
    // Starts one value further along than position_, so a row's velocity scale normally differs
    // from its error scale. With {2, -1} and a speed of 10, the first row gets -10 where position_
    // used the factor 2.
    void velocity_(std::vector<double>& err) override {
        for (size_t i = 0; i < err.size(); ++i) err[i] = drawn(i + 1) * speed();
    }
    // Fills the entries as a flat list with no regard to symmetry, so the solver may be handed a
    // matrix that no real pair of masses would give.
    void eff_mass_(std::vector<double>& eff) override {
        for (size_t i = 0; i < eff.size(); ++i) eff[i] = drawn(i + 2);
    }
    // One drawn value decides for all rows: a negative one makes the accumulated impulse push in
    // one direction only, any other leaves it alone. A NaN in jAcc stays, because std::max(j, 0.0)
    // returns its first argument when the comparison is false.
    void clamp_(std::vector<double>& jAcc) override {
        if (drawn(3) < 0)
            for (double& j : jAcc) j = std::max(j, 0.0);
    }
    // Gives the two ends opposite signs, so that equal reaches push the bodies apart or together.
    // A body held in both slots matches slot 0 and gets -1.
    void impulse_(std::vector<double>& imp, const core::Ref<Body>& body,
                  const core::Ref<rigid::geom::Vec3>& out) override {
        const double sign = body.get() == _bodies[0].get() ? -1 : 1;
        // Uses the first and last rows only. With a single row both are the same entry, so an
        // impulse of 3 gives a sum of 6. The empty test keeps back() off an empty vector.
        const double sum = imp.empty() ? 0 : imp[0] + imp.back();
        out->set_x(sign * sum * drawn(4));
        out->set_y(sign * sum * drawn(5));
        out->set_z(sign * sum * drawn(6));
    }

private:
    // Wraps the index, so hooks may ask for more values than were drawn: with three values, index
    // 4 reads value 1. The empty test comes first because a remainder by a size of zero is
    // undefined.
    double drawn(size_t i) const { return _drawn.empty() ? 0 : _drawn[i % _drawn.size()]; }
    // What the rows measure: the bodies' separation and relative velocity.
    double offset() const {
        // An empty slot measures 0 instead of being dereferenced, as bodies may be null from the
        // start or be taken away later by changeJoint. The same body at both ends also gives 0
        // while its position is finite.
        if (!_bodies[0] || !_bodies[1]) return 0;
        return _bodies[1]->get_position()->get_x() - _bodies[0]->get_position()->get_x();
    }
    // The x part of the second body's velocity relative to the first, with the same rule for empty
    // slots as offset().
    double speed() const {
        if (!_bodies[0] || !_bodies[1]) return 0;
        return _bodies[1]->get_velocity()->get_x() - _bodies[0]->get_velocity()->get_x();
    }

    std::vector<double> _drawn;
    // Slot 0 is the end that impulse_ pushes with a negative sign. Both slots are null until
    // setBody fills them.
    std::array<core::Ref<Body>, 2> _bodies;
};

// Interprets the input as a list of calls. run() builds the spaces, attempt() draws one call
// number and hands over to the method for it, and that method draws its own targets and values
// from the same provider. Changing the order or range of a draw therefore changes what a saved
// input means. Setters run inside set(), which keeps track of whether checkFinite() may still
// judge the result.
class Program {
public:
    // Keeps a reference to the provider, which must outlive this object.
    explicit Program(FuzzedDataProvider& in) : in(in) {}

    void run() {
        // The spaces must exist before the first call, because space() and the checks dereference
        // them without a test. One drawn bit per space picks its broadphase, so a program may run
        // the same kind or both kinds side by side.
        for (auto& space : spaces) {
            space = core::make<Space>(Vec2::weak(0, 100), in.ConsumeBool()
                                                              ? rigid::space::Broadphase::get_SWEEP_AND_PRUNE()
                                                              : rigid::space::Broadphase::get_DYNAMIC_AABB_TREE());
        }
        // Bytes are tested only between calls. A call that runs out halfway still finishes, since
        // the provider then returns the lowest value of each range: false for a bool, index 0 for
        // a choice and, through drawValue(), NaN for a value.
        for (int call = 0; call < kMaxCalls && in.remaining_bytes() > 0; ++call) {
            const bool stepped = attempt();
            // Runs after refused calls too, so a call that throws partway must also leave bodies
            // and spaces in agreement.
            checkMembership();
            // Only a step that returned normally is judged. A refused step comes back as false
            // from attempt() and skips this check.
            if (stepped) checkFinite();
        }
    }

private:
    // One call; true when it was a step. Refusals are the engine's answer
    // to a bad call and end nothing.
    bool attempt() {
        // There are 19 call numbers. Stepping owns three of them (10, 11 and 12), so about one
        // call in six advances a space, and 18 falls to the default case.
        const uint8_t op = in.ConsumeIntegralInRange<uint8_t>(0, 18);
        if (telling) std::fprintf(stderr, "call %d:", op);
        // The line ends however the call does.
        struct EndLine {
            // Declared before the try block, so its destructor runs after the catch block has
            // added a refusal to the same line, and also on the early return from a step.
            bool on;
            ~EndLine() {
                if (on) std::fputc('\n', stderr);
            }
        } endLine{telling};
        try {
            switch (op) {
                case 0:
                    tell("newBody");
                    newBody();
                    break;
                case 1:
                    tell("addShape");
                    // body() gives null while the program has no bodies, and addShape() then
                    // returns without drawing anything more.
                    addShape(body());
                    break;
                case 2:
                    tell("removeShape");
                    removeShape();
                    break;
                case 3:
                    tell("moveToSpace");
                    moveToSpace();
                    break;
                case 4:
                    tell("set_type");
                    // The type is drawn only once there is a body to receive it.
                    if (Body* b = body()) b->set_type(bodyType());
                    break;
                case 5:
                    tell("setMotion");
                    setMotion();
                    break;
                case 6:
                    tell("setMass");
                    setMass();
                    break;
                case 7:
                    tell("changeShape");
                    changeShape();
                    break;
                case 8:
                    tell("changeMaterial");
                    changeMaterial();
                    break;
                case 9:
                    tell("changeSpace");
                    changeSpace();
                    break;
                case 10:
                case 11:
                case 12: {
                    tell("step");
                    Space& w = space();
                    // The list reaches the ordinary (1/60, 0.1, 0.5), the tiny, zero, negative and
                    // huge. Only 1e6 and 1e300 pass the test for values above 1 and turn the NaN
                    // check off.
                    double dt = in.PickValueInArray({1.0 / 60, 0.1, 0.5, 1e-4, 0.0, -1.0, 1e6, 1e300});
                    // A huge step may overflow honestly.
                    if (dt > 1) pendingUnbounded = unbounded = true;
                    // One step in sixteen swaps the drawn time for NaN or infinity. This comes
                    // after the test for a huge step, so a swapped value does not itself turn
                    // checkFinite() off, while an earlier 1e6 still counts even though it was
                    // replaced.
                    if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
                        dt = in.ConsumeBool() ? std::numeric_limits<double>::quiet_NaN()
                                              : std::numeric_limits<double>::infinity();
                    // Zero iterations are drawn too, for velocities and positions independently.
                    const int32_t velocityIterations = in.ConsumeIntegralInRange<int32_t>(0, 12);
                    const int32_t positionIterations = in.ConsumeIntegralInRange<int32_t>(0, 12);
                    if (telling) std::fprintf(stderr, " %.17g %d %d", dt, velocityIterations, positionIterations);
                    w.step(dt, velocityIterations, positionIterations);
                    // Reached only when step() did not throw, which is what makes the finite check
                    // meaningful.
                    return true;
                }
                case 13:
                    tell("query");
                    query();
                    break;
                case 14:
                    tell("listen");
                    listen();
                    break;
                case 15:
                    // Seven draws in eight leave the space as it is, so a program has time to
                    // build up a scene. After a clear, the bodies and constraints stay in the
                    // program's own lists, and later calls can use them again.
                    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
                        tell("clear");
                        space().clear();
                    }
                    break;
                case 16:
                    tell("newConstraint");
                    newConstraint();
                    break;
                case 17:
                    tell("changeConstraint");
                    changeConstraint();
                    break;
                default:
                    tell("placeConstraint");
                    placeConstraint();
                    break;
            }
        } catch (const core::Error& e) {
            // Only core::Error is caught here. Any other exception passes through attempt() and
            // run() and ends the fuzzer. When a refusal came out of a function run by set(), its
            // last lines were skipped, so the refused values do not count as taken.
            if (telling) std::fprintf(stderr, " -> refused: %s", e.what());
        }
        return false;
    }

    // A value for a setter: mostly moderate, sometimes extreme or not a
    // number at all. Only moderate values keep the program "finite".
    double value() {
        // Must be called inside set(), as all present callers do: a mark made outside it would be
        // wiped when the next set() begins. The value is printed as drawn, before a caller scales
        // it, so a drag given as value() / 1000 shows 250 for 0.25.
        const double v = drawValue();
        if (telling) std::fprintf(stderr, " %.17g", v);
        // A constraint stores what it is given, NaN and the infinities
        // included (its setters check nothing): such a value in an anchor,
        // a limit or a ratio is the program's own NaN.
        if (drawingForConstraint && !std::isfinite(v)) noteUnbounded(v);
        return v;
    }
    // Marks the values drawn while it lives as a constraint's.
    struct ConstraintValues {
        // Sets the flag for a scope and clears it on the way out, a thrown refusal included. It
        // clears to false instead of restoring the earlier value, so two of these must not be
        // nested.
        explicit ConstraintValues(bool& flag) : flag(flag) { flag = true; }
        ~ConstraintValues() { flag = false; }
        // Copying is ruled out because the death of a copy would clear the flag while the original
        // is still alive.
        ConstraintValues(const ConstraintValues&) = delete;
        ConstraintValues& operator=(const ConstraintValues&) = delete;
        bool& flag;
    };
    // Of sixteen cases, three give a non-finite value, one an extreme finite value and one exactly
    // zero, which leaves eleven for moderate values.
    double drawValue() {
        switch (in.ConsumeIntegralInRange<int>(0, 15)) {
            // NaN and the infinities are either refused or have a meaning
            // that must not make a NaN; only huge and tiny finite values
            // may overflow honestly.
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                return std::numeric_limits<double>::infinity();
            case 2:
                return -std::numeric_limits<double>::infinity();
            case 3:
                // Only marks the value as pending. Whether it counts is settled in set(), once it
                // is known that the setter did not refuse it.
                return noteUnbounded(in.PickValueInArray({1e300, -1e300, 1e-300, 1e20, -1e20}));
            case 4:
                return 0;
            // The whole number drawn is divided by 8, so 12 becomes 1.5 and the ends are -1000 and
            // 1000. Such fractions are exact in binary.
            default:
                // Steps of 1/8 up to 1000: no product of a few of them leaves
                // the range of a double.
                return in.ConsumeIntegralInRange<int>(-8000, 8000) / 8.0;
        }
    }
    // A scale factor: moderate ones near 1, so that repeated scales stay in
    // range.
    double factor() {
        const double v = value();
        // Maps the moderate range onto -4 to 4: 250 becomes 1, -500 becomes -2, and 0 stays 0.
        // Values beyond 1000 in size, NaN and the infinities pass unscaled, so the extremes still
        // reach the scale call.
        return std::isfinite(v) && std::abs(v) <= 1000 ? v / 1000 * 4 : v;
    }
    // With ZV_FUZZ_TELL, names a call, a body or a choice on the call's line.
    void tell(const char* what) {
        // Writes a piece of the current line without ending it; EndLine in attempt() does that.
        // Each piece brings its own leading space.
        if (telling) std::fprintf(stderr, " %s", what);
    }
    void tellIndex(const char* what, size_t index) {
        if (telling) std::fprintf(stderr, " %s#%zu", what, index);
    }

    // Returns its argument so that drawValue() can mark and return in one expression.
    double noteUnbounded(double v) {
        pendingUnbounded = true;
        return v;
    }
    // Runs a setter with values from value(): an unbounded value that the
    // setter took leaves the program no longer finite.
    template <class F>
    void set(F&& f) {
        // Clears what an earlier refusal left behind. If set_mass(1e300) throws, the lines after
        // f() are skipped and the mark stays pending; without this reset the next harmless setter
        // would take the blame and turn checkFinite() off.
        pendingUnbounded = false;
        f();
        // Reached only when f() returned, which means its values were taken. The flag is not set
        // back to false, so one accepted extreme value ends the NaN check for the rest of this
        // program.
        if (pendingUnbounded) unbounded = true;
        pendingUnbounded = false;
    }

    Space& space() { return *spaces[spaceIndex()]; }
    size_t spaceIndex() {
        const size_t i = in.ConsumeIntegralInRange<size_t>(0, 1);
        tellIndex("space", i);
        return i;
    }
    // Returns a plain pointer that the bodies vector keeps alive. Entries are added to that vector
    // but not removed, so the pointer stays good even if a handler grows the vector during a call.
    // Null means there are no bodies yet, and callers have to test for it.
    Body* body() {
        if (bodies.empty()) return nullptr;
        const size_t i = in.ConsumeIntegralInRange<size_t>(0, bodies.size() - 1);
        tellIndex("body", i);
        return bodies[i].get();
    }
    // The public shape is held: a shape's facade lives only while the
    // program holds it.
    core::Ref<Shape> shapeOf(Body* b) {
        // Accepts a null body so callers can pass body() straight in. The empty test is needed
        // because the last index would be -1, and the provider aborts on a range whose lower end
        // is above its upper end.
        if (!b || b->get_shapes()->get_length() == 0) return nullptr;
        const int32_t i = in.ConsumeIntegralInRange<int32_t>(0, b->get_shapes()->get_length() - 1);
        tellIndex("shape", static_cast<size_t>(i));
        return b->get_shapes()->at(i);
    }
    // The drawn number decides the type, and running out of bytes gives STATIC.
    core::Ref<rigid::phys::BodyType> bodyType() {
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                tell("STATIC");
                return rigid::phys::BodyType::get_STATIC();
            case 1:
                tell("KINEMATIC");
                return rigid::phys::BodyType::get_KINEMATIC();
            default:
                tell("DYNAMIC");
                return rigid::phys::BodyType::get_DYNAMIC();
        }
    }

    void newBody() {
        if (bodies.size() >= kMaxBodies) return;
        core::Ref<Body> b;
        set([&] { b = core::make<Body>(bodyType(), Vec2::weak(value(), value())); });
        // The body is kept before it gets a shape. If addShape() then throws a refusal, the
        // program still owns a body with no shape and in no space, and later calls work on it as
        // on any other.
        bodies.push_back(b);
        addShape(b.get());
        if (in.ConsumeBool()) {
            tell("into");
            // Joins the space through the space's body list, while moveToSpace() goes through the
            // body's own setter. checkMembership() expects the same result from both routes.
            spaces[spaceIndex()]->get_bodies()->add(b);
        }
    }

    // Draws the shape first and attaches it last, so a refused circle or polygon leaves the body
    // as it was.
    void addShape(Body* b) {
        if (!b) return;
        core::Ref<Shape> shape;
        if (in.ConsumeBool()) {
            tell("circle");
            set([&] { shape = core::make<rigid::shape::Circle>(value(), Vec2::weak(value() / 10, value() / 10)); });
        } else {
            tell("polygon");
            auto vertices = core::make<core::Array>();
            // Rings start with three to eight vertices. Shorter ones come about later, when
            // editVertices() takes vertices away.
            const int n = in.ConsumeIntegralInRange<int>(3, 8);
            set([&] {
                for (int i = 0; i < n; ++i) {
                    // Small integers give repeated, collinear and concave rings.
                    if (in.ConsumeBool()) {
                        // These coordinates are multiples of 10 from -30 to 30, which makes a grid
                        // of 49 points. With up to eight vertices on so few points, repeats and
                        // straight runs come up often.
                        const double x = in.ConsumeIntegralInRange<int>(-3, 3) * 10.0;
                        const double y = in.ConsumeIntegralInRange<int>(-3, 3) * 10.0;
                        if (telling) std::fprintf(stderr, " %g %g", x, y);
                        vertices->push(Vec2::get(x, y));
                    } else {
                        // The values are noted when the surrounding set() returns, before the
                        // polygon is built. An extreme vertex therefore ends the NaN check even if
                        // the polygon is then refused or replaced by the box.
                        vertices->push(Vec2::get(value(), value()));
                    }
                }
            });
            if (in.ConsumeBool()) {
                // The box replaces the ring already drawn, whose bytes are spent all the same. Its
                // width may be 0, which asks for a box without area.
                const int width = in.ConsumeIntegralInRange<int>(0, 60);
                if (telling) std::fprintf(stderr, " instead box %d 10", width);
                vertices = rigid::shape::Polygon::box(width, 10);
            }
            // Built outside set(), because the vertex values were already accounted for while the
            // ring was filled.
            shape = core::make<rigid::shape::Polygon>(core::Value(vertices));
        }
        b->get_shapes()->add(shape);
    }

    void removeShape() {
        Body* b = body();
        // A non-null shape also proves that b is not null, since shapeOf() returns null for a null
        // body. That is why b is used below without a test.
        if (core::Ref<Shape> s = shapeOf(b)) {
            if (in.ConsumeBool()) {
                tell("remove");
                b->get_shapes()->remove(s);
            } else {
                tell("set_body");
                // Draws a second body, which may be the one that already owns the shape. It cannot
                // be null here, because the list held at least the first body.
                s->set_body(core::Ref<Body>(body()));
            }
        }
    }

    void moveToSpace() {
        Body* b = body();
        if (!b) return;
        // One draw in three takes the body out. The others name either space, so the body may
        // enter its first space, switch directly from one to the other, or be put where it already
        // is. Constraints on the body are left alone.
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                tell("set_space null");
                b->set_space(nullptr);
                break;
            default:
                tell("set_space");
                b->set_space(spaces[spaceIndex()]);
                break;
        }
    }

    // The body is drawn before set() begins and everything else inside it, so a refusal from any
    // of these setters drops the pending mark along with the call.
    void setMotion() {
        Body* b = body();
        if (!b) return;
        set([&] {
            switch (in.ConsumeIntegralInRange<int>(0, 11)) {
                case 0:
                    tell("set_position");
                    b->set_position(Vec2::weak(value(), value()));
                    break;
                case 1:
                    tell("set_rotation");
                    b->set_rotation(value());
                    break;
                case 2:
                    tell("set_velocity");
                    b->set_velocity(Vec2::weak(value(), value()));
                    break;
                case 3:
                    tell("set_angularVel");
                    b->set_angularVel(value());
                    break;
                case 4:
                    tell("set_force");
                    b->set_force(Vec2::weak(value(), value()));
                    break;
                case 5:
                    tell("set_torque");
                    b->set_torque(value());
                    break;
                case 6:
                    tell("set_kinematicVel");
                    b->set_kinematicVel(Vec2::weak(value(), value()));
                    break;
                case 7:
                    tell("set_surfaceVel");
                    b->set_surfaceVel(Vec2::weak(value(), value()));
                    break;
                case 8:
                    tell("applyImpulse");
                    // Half the time no point of application is given and null is passed. C++
                    // leaves the order in which the arguments are evaluated open, so the printed
                    // values follow the draws and need not follow the parameter list.
                    b->applyImpulse(Vec2::weak(value(), value()),
                                    in.ConsumeBool() ? Vec2::weak(value(), value()) : nullptr, in.ConsumeBool());
                    break;
                case 9:
                    tell("applyAngularImpulse");
                    b->applyAngularImpulse(value(), in.ConsumeBool());
                    break;
                case 10:
                    tell("set_allowMovement");
                    b->set_allowMovement(in.ConsumeBool());
                    break;
                default:
                    tell("set_allowRotation");
                    b->set_allowRotation(in.ConsumeBool());
                    break;
            }
        });
    }

    // Mixes the mass values with the modes, so that a program can give a mass, switch back to the
    // default mode and go on with what is then in force.
    void setMass() {
        Body* b = body();
        if (!b) return;
        set([&] {
            switch (in.ConsumeIntegralInRange<int>(0, 7)) {
                case 0:
                    tell("set_mass");
                    b->set_mass(value());
                    break;
                case 1:
                    tell("set_inertia");
                    b->set_inertia(value());
                    break;
                case 2:
                    tell("set_gravMass");
                    b->set_gravMass(value());
                    break;
                case 3:
                    tell("set_gravMassScale");
                    b->set_gravMassScale(value());
                    break;
                case 4:
                    tell("set_massMode");
                    b->set_massMode(in.ConsumeBool() ? rigid::phys::MassMode::get_DEFAULT()
                                                     : rigid::phys::MassMode::get_FIXED());
                    break;
                case 5:
                    tell("set_inertiaMode");
                    b->set_inertiaMode(in.ConsumeBool() ? rigid::phys::InertiaMode::get_DEFAULT()
                                                        : rigid::phys::InertiaMode::get_FIXED());
                    break;
                case 6:
                    tell("set_gravMassMode");
                    b->set_gravMassMode(in.ConsumeBool() ? rigid::phys::GravMassMode::get_DEFAULT()
                                                         : rigid::phys::GravMassMode::get_SCALED());
                    break;
                default:
                    tell("align");
                    // Takes no values, so within set() it can only leave the finite state as it
                    // was.
                    b->align();
                    break;
            }
        });
    }

    void changeShape() {
        Body* b = body();
        core::Ref<Shape> s = shapeOf(b);
        // Also covers a null body, so the cases that act on the whole body through b need no test
        // of their own.
        if (!s) return;
        set([&] {
            switch (in.ConsumeIntegralInRange<int>(0, 9)) {
                case 0:
                    tell("translate");
                    s->translate(Vec2::weak(value(), value()));
                    break;
                case 1:
                    tell("rotate");
                    s->rotate(value());
                    break;
                case 2:
                    tell("scale");
                    // Each axis gets its own factor, so a circle may be asked to scale unevenly,
                    // and zero or negative factors occur as well.
                    s->scale(factor(), factor());
                    break;
                case 3:
                    tell("set_localCOM");
                    s->set_localCOM(Vec2::weak(value(), value()));
                    break;
                case 4:
                    // The kind must be tested before the cast, because static_cast checks nothing.
                    // Whatever is not a circle is treated as a polygon, so a third kind of shape
                    // would need its own branch here.
                    if (s->isCircle()) {
                        tell("set_radius");
                        static_cast<rigid::shape::Circle*>(s.get())->set_radius(value());
                    } else {
                        // Works on the list the polygon itself hands out, so the edits reach the
                        // shape while it may be attached and in a space.
                        editVertices(*static_cast<rigid::shape::Polygon*>(s.get())->get_localVerts());
                    }
                    break;
                case 5:
                    tell("set_sensorEnabled");
                    s->set_sensorEnabled(in.ConsumeBool());
                    break;
                case 6:
                    tell("set_fluidEnabled");
                    s->set_fluidEnabled(in.ConsumeBool());
                    break;
                case 7:
                    tell("translateShapes");
                    // The last three cases change the body's shapes together, not only the drawn
                    // one, which serves here just as proof that the body has a shape.
                    b->translateShapes(Vec2::weak(value(), value()));
                    break;
                case 8:
                    tell("rotateShapes");
                    b->rotateShapes(value());
                    break;
                default:
                    tell("scaleShapes");
                    b->scaleShapes(factor(), factor());
                    break;
            }
        });
    }

    // A polygon's own vertices: one written, added or taken away.
    void editVertices(rigid::geom::Vec2List& verts) {
        // Read once, before any edit. Each call makes at most one edit, so the length is still
        // right when it is used.
        const int32_t length = verts.get_length();
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: {
                // With no vertices the index range would run from 0 to -1, which the provider does
                // not accept.
                if (length == 0) break;
                const auto i = in.ConsumeIntegralInRange<int32_t>(0, length - 1);
                tellIndex("setxy vertex", static_cast<size_t>(i));
                const core::Ref<Vec2> vertex = verts.at(i);
                vertex->setxy(value(), value());
                break;
            }
            case 1:
                tell("push");
                verts.push(Vec2::get(value(), value()));
                break;
            case 2:
                tell("pop");
                // Only an empty list is spared. Nothing here stops a ring from shrinking below
                // three vertices, so the engine meets such polygons in later calls.
                if (length > 0) verts.pop();
                break;
            default:
                tell("shift");
                if (length > 0) verts.shift();
                break;
        }
    }

    void changeMaterial() {
        core::Ref<Shape> s = shapeOf(body());
        if (!s) return;
        set([&] {
            // The reference is held for the whole call, so that m below stays valid while the
            // setter runs.
            const core::Ref<rigid::phys::Material> material = s->get_material();
            rigid::phys::Material& m = *material;
            switch (in.ConsumeIntegralInRange<int>(0, 6)) {
                case 0:
                    tell("set_elasticity");
                    m.set_elasticity(value());
                    break;
                case 1:
                    tell("set_dynamicFriction");
                    m.set_dynamicFriction(value());
                    break;
                case 2:
                    tell("set_staticFriction");
                    m.set_staticFriction(value());
                    break;
                case 3:
                    tell("set_rollingFriction");
                    m.set_rollingFriction(value());
                    break;
                case 4:
                    tell("set_density");
                    m.set_density(value());
                    break;
                case 5:
                    tell("get_fluidProperties");
                    s->get_fluidProperties()->set_viscosity(value());
                    break;
                default:
                    tell("get_fluidProperties");
                    // This is the density of the fluid the shape stands for, separate from the
                    // material's density set above.
                    s->get_fluidProperties()->set_density(value());
                    break;
            }
        });
    }

    void changeSpace() {
        Space& w = space();
        set([&] {
            switch (in.ConsumeIntegralInRange<int>(0, 2)) {
                case 0:
                    tell("set_gravity");
                    w.set_gravity(Vec2::weak(value(), value()));
                    break;
                case 1:
                    tell("set_worldLinearDrag");
                    // Dividing by 1000 brings moderate draws into the range -1 to 1, negative drag
                    // included. NaN and the infinities come through the division unchanged.
                    w.set_worldLinearDrag(value() / 1000);
                    break;
                default:
                    tell("set_worldAngularDrag");
                    w.set_worldAngularDrag(value() / 1000);
                    break;
            }
        });
    }

    // Results are thrown away; the point is that the search itself holds up. Because it runs under
    // set(), an extreme coordinate that a query accepts turns the NaN check off just as a setter's
    // would.
    void query() {
        Space& w = space();
        set([&] {
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
                case 0:
                    tell("bodiesUnderPoint");
                    w.bodiesUnderPoint(Vec2::weak(value(), value()));
                    break;
                case 1:
                    tell("bodiesInAABB");
                    // The four numbers are drawn independently, so width and height may be
                    // negative, zero or not finite.
                    w.bodiesInAABB(core::make<rigid::geom::AABB>(value(), value(), value(), value()), in.ConsumeBool());
                    break;
                case 2:
                    tell("bodiesInCircle");
                    w.bodiesInCircle(Vec2::weak(value(), value()), value(), in.ConsumeBool());
                    break;
                default:
                    tell("rayCast");
                    w.rayCast(core::make<rigid::geom::Ray>(Vec2::weak(value(), value()), Vec2::weak(value(), value())),
                              in.ConsumeBool());
                    break;
            }
        });
    }

    // A listener of contacts between any two bodies whose handler changes
    // the world: moves a body out of its space, pushes one, or adds a body.
    void listen() {
        Space& w = space();
        // Each space takes at most four listeners from here. Beyond that the call ends after
        // drawing only the space.
        if (w.get_listeners()->get_length() >= 4) return;
        const int effect = in.ConsumeIntegralInRange<int>(0, 2);
        // Drawn when the listener is made, not when it fires. The handler reads nothing from the
        // provider, so the number of contacts in a step does not shift the bytes of later calls.
        const size_t which = in.ConsumeIntegralInRange<size_t>(0, kMaxBodies - 1);
        // Captures this program by pointer, so a space carrying the handler must not step once the
        // program is gone.
        auto handler = core::make<core::Function>([this, effect, which](std::span<const core::Value>) {
            if (bodies.empty()) return core::Value();
            // The remainder is taken when the handler fires, so the target moves as bodies are
            // added: 37 picks body 2 of five, but body 1 of six. The reference is to the body
            // itself and not to the vector's slot, so growing the vector leaves it valid.
            Body& b = *bodies[which % bodies.size()];
            // Refusals are caught inside the handler, so that changing the world at a forbidden
            // moment does not throw through the step that called it. A body added here joins the
            // program's list but no space.
            try {
                if (effect == 0)
                    b.set_space(nullptr);
                else if (effect == 1)
                    b.set_velocity(Vec2::weak(0, -50));
                else if (bodies.size() < kMaxBodies)
                    bodies.push_back(core::make<Body>(nullptr, Vec2::weak(0, 0)));
            } catch (const core::Error&) {
            }
            return core::Value();
        });
        const auto event =
            in.PickValueInArray({rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::CbEvent::get_ONGOING(),
                                 rigid::callbacks::CbEvent::get_END()});
        // The same option serves both sides, so the order of the two bodies in a contact makes no
        // difference.
        auto anyBody = core::Value(rigid::callbacks::CbType::get_ANY_BODY());
        w.get_listeners()->add(core::make<rigid::callbacks::InteractionListener>(
            event, rigid::callbacks::InteractionType::get_ANY(), anyBody, anyBody, handler));
    }

    // A body for a joint: any of the program's, or none.
    core::Ref<Body> jointBody() {
        // The empty test comes first and skips the draw altogether. Otherwise one draw in eight
        // gives no body.
        if (bodies.empty() || in.ConsumeIntegralInRange<int>(0, 7) == 0) {
            tell("no body");
            return nullptr;
        }
        return core::Ref<Body>(body());
    }
    // Also used for a line's direction, where a zero vector is a possible draw.
    core::Ref<Vec2> anchor() { return Vec2::weak(value(), value()); }
    // Returns a held reference rather than a plain pointer, because placeConstraint() may erase
    // the list's entry while the constraint is still in use.
    core::Ref<rigid::constraint::Constraint> constraint() {
        if (constraints.empty()) return nullptr;
        const size_t i = in.ConsumeIntegralInRange<size_t>(0, constraints.size() - 1);
        tellIndex("constraint", i);
        return constraints[i];
    }

    void newConstraint() {
        if (constraints.size() >= kMaxConstraints) return;
        // Lives outside the lambda so that the finished constraint can be stored and placed after
        // set() has settled its values.
        core::Ref<rigid::constraint::Constraint> c;
        set([&] {
            // Covers the whole lambda: NaN or infinity drawn for any argument counts as unbounded
            // once the constraint is built. If the constructor refuses, the mark is dropped with
            // it.
            const ConstraintValues values(drawingForConstraint);
            // Often one body at both ends.
            const core::Ref<Body> a = jointBody();
            // Half the draws reuse the first body, and if that was null both ends are null.
            const core::Ref<Body> b = in.ConsumeBool() ? a : jointBody();
            switch (in.ConsumeIntegralInRange<int>(0, 7)) {
                case 0:
                    tell("PivotJoint");
                    c = core::make<rigid::constraint::PivotJoint>(a, b, anchor(), anchor());
                    break;
                case 1:
                    tell("WeldJoint");
                    c = core::make<rigid::constraint::WeldJoint>(a, b, anchor(), anchor(), value());
                    break;
                case 2:
                    tell("DistanceJoint");
                    c = core::make<rigid::constraint::DistanceJoint>(a, b, anchor(), anchor(), value(), value());
                    break;
                case 3:
                    tell("LineJoint");
                    c = core::make<rigid::constraint::LineJoint>(a, b, anchor(), anchor(), anchor(), value(), value());
                    break;
                case 4:
                    tell("AngleJoint");
                    c = core::make<rigid::constraint::AngleJoint>(a, b, value(), value(), value());
                    break;
                case 5:
                    tell("MotorJoint");
                    c = core::make<rigid::constraint::MotorJoint>(a, b, value(), value());
                    break;
                case 6: {
                    tell("PulleyJoint");
                    const core::Ref<Body> c3 = jointBody();
                    // The fourth body may repeat the first, so one body can sit on both sides of
                    // the pulley.
                    const core::Ref<Body> c4 = in.ConsumeBool() ? a : jointBody();
                    c = core::make<rigid::constraint::PulleyJoint>(a, b, c3, c4, anchor(), anchor(), anchor(), anchor(),
                                                                   value(), value(), value());
                    break;
                }
                default: {
                    // Any row count, the refused ones included.
                    const int32_t rows = in.PickValueInArray<int32_t>({0, 1, 2, 3, 5, 64, 65, -1, 1000,
                                                                       std::numeric_limits<int32_t>::max(),
                                                                       std::numeric_limits<int32_t>::min()});
                    if (telling) std::fprintf(stderr, " UserConstraint %d", rows);
                    std::vector<double> drawn;
                    // No values at all is a valid draw; the hooks then work with zeros throughout.
                    const int count = in.ConsumeIntegralInRange<int>(0, 8);
                    for (int i = 0; i < count; ++i) {
                        // What a hook writes is drawn as a constraint's value.
                        drawn.push_back(value());
                    }
                    auto user = core::make<DrawnConstraint>(rows, in.ConsumeBool(), std::move(drawn));
                    // Both bodies are registered before c is assigned, so a refusal here discards
                    // the constraint instead of keeping one with a single end.
                    user->setBody(0, a);
                    user->setBody(1, b);
                    c = user;
                    break;
                }
            }
        });
        if (!c) return;
        // A refused constructor throws past this point, so the list holds only constraints that
        // were built. Keeping it before placing it means that a refusal from set_space() still
        // leaves it available to later calls.
        constraints.push_back(c);
        if (in.ConsumeBool()) {
            tell("into");
            c->set_space(spaces[spaceIndex()]);
        }
    }

    // A setter of a constraint, with any value.
    void changeConstraint() {
        const core::Ref<rigid::constraint::Constraint> c = constraint();
        if (!c) return;
        set([&] {
            const ConstraintValues values(drawingForConstraint);
            // Twelve of the sixteen draws use what all constraints share, and the last four go on
            // to the setters of the particular kind.
            switch (in.ConsumeIntegralInRange<int>(0, 15)) {
                case 0:
                    tell("set_stiff");
                    c->set_stiff(in.ConsumeBool());
                    break;
                case 1:
                    tell("set_frequency");
                    c->set_frequency(value());
                    break;
                case 2:
                    tell("set_damping");
                    c->set_damping(value());
                    break;
                case 3:
                    tell("set_maxForce");
                    c->set_maxForce(value());
                    break;
                case 4:
                    tell("set_maxError");
                    c->set_maxError(value());
                    break;
                case 5:
                    tell("set_breakUnderForce");
                    c->set_breakUnderForce(in.ConsumeBool());
                    break;
                case 6:
                    tell("set_breakUnderError");
                    c->set_breakUnderError(in.ConsumeBool());
                    break;
                case 7:
                    tell("set_removeOnBreak");
                    c->set_removeOnBreak(in.ConsumeBool());
                    break;
                case 8:
                    tell("set_active");
                    c->set_active(in.ConsumeBool());
                    break;
                case 9:
                    tell("set_ignore");
                    c->set_ignore(in.ConsumeBool());
                    break;
                case 10:
                    tell("impulse");
                    (void)c->impulse();
                    // The body is drawn from the whole program, so it need not be one that the
                    // constraint holds.
                    if (core::Ref<Body> b = jointBody()) (void)c->bodyImpulse(b);
                    break;
                case 11:
                    tell("copy");
                    (void)c->copy();
                    break;
                default:
                    changeJoint(c);
                    break;
            }
        });
    }

    // A setter of one kind of joint: its bodies, anchors, limits and ratios.
    void changeJoint(const core::Ref<rigid::constraint::Constraint>& c) {
        // Drawn before the kind is known, so the choice takes the same bytes for each kind. At
        // most one of the four tests in a branch matches, so a call changes one property.
        const int which = in.ConsumeIntegralInRange<int>(0, 3);
        // The list stores constraints by their base type, so the kind is found by trying each cast
        // in turn, ending with the program's own. A new kind of joint needs a branch here, or its
        // specific setters are not reached.
        if (auto* j = dynamic_cast<rigid::constraint::PivotJoint*>(c.get())) {
            tell("pivot");
            if (which == 0) j->set_body1(jointBody());
            if (which == 1) j->set_body2(jointBody());
            if (which == 2) j->set_anchor1(anchor());
            if (which == 3) j->set_anchor2(anchor());
        } else if (auto* w = dynamic_cast<rigid::constraint::WeldJoint*>(c.get())) {
            tell("weld");
            if (which == 0) w->set_body1(jointBody());
            if (which == 1) w->set_body2(jointBody());
            if (which == 2) w->set_anchor1(anchor());
            if (which == 3) w->set_phase(value());
        } else if (auto* d = dynamic_cast<rigid::constraint::DistanceJoint*>(c.get())) {
            tell("distance");
            if (which == 0) d->set_body2(jointBody());
            if (which == 1) d->set_anchor2(anchor());
            if (which == 2) d->set_jointMin(value());
            if (which == 3) d->set_jointMax(value());
        } else if (auto* l = dynamic_cast<rigid::constraint::LineJoint*>(c.get())) {
            tell("line");
            if (which == 0) l->set_body1(jointBody());
            if (which == 1) l->set_direction(anchor());
            if (which == 2) l->set_jointMin(value());
            if (which == 3) l->set_jointMax(value());
        } else if (auto* a = dynamic_cast<rigid::constraint::AngleJoint*>(c.get())) {
            tell("angle");
            if (which == 0) a->set_body2(jointBody());
            if (which == 1) a->set_ratio(value());
            if (which == 2) a->set_jointMin(value());
            if (which == 3) a->set_jointMax(value());
        } else if (auto* m = dynamic_cast<rigid::constraint::MotorJoint*>(c.get())) {
            tell("motor");
            if (which == 0) m->set_body1(jointBody());
            if (which == 1) m->set_body2(jointBody());
            if (which == 2) m->set_rate(value());
            if (which == 3) m->set_ratio(value());
        } else if (auto* p = dynamic_cast<rigid::constraint::PulleyJoint*>(c.get())) {
            tell("pulley");
            // Reaches the second pair of ends, the third body and fourth anchor, which the other
            // joints do not have.
            if (which == 0) p->set_body3(jointBody());
            if (which == 1) p->set_anchor4(anchor());
            if (which == 2) p->set_ratio(value());
            if (which == 3) p->set_jointMax(value());
        } else if (auto* u = dynamic_cast<DrawnConstraint*>(c.get())) {
            tell("user");
            // Draws 0 and 2 change slot 0, draws 1 and 3 slot 1. The new body may be null, and
            // offset() and speed() then measure 0.
            u->setBody(static_cast<size_t>(which % 2), jointBody());
        }
    }

    // A constraint into a space, out of it, or dropped by the program.
    void placeConstraint() {
        const core::Ref<rigid::constraint::Constraint> c = constraint();
        if (!c) return;
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                tell("set_space null");
                c->set_space(nullptr);
                break;
            case 1:
                tell("drop");
                // Gives up the program's reference without first taking the constraint out of its
                // space. The search cannot miss, because c was just read from this list and
                // nothing has changed it since; erasing the end position would be undefined. The
                // local reference keeps the constraint alive until this method returns.
                constraints.erase(std::find(constraints.begin(), constraints.end(), c));
                break;
            default:
                tell("set_space");
                c->set_space(spaces[spaceIndex()]);
                break;
        }
    }

    // Compares the two records of membership for each body and space: the space's list and the
    // body's own space. For a body in the first space only, the pairs are true and true, then
    // false and false, and the count is 1.
    void checkMembership() {
        for (const auto& b : bodies) {
            int lists = 0;
            for (const auto& space : spaces) {
                const bool listed = space->get_bodies()->has(b);
                lists += listed ? 1 : 0;
                // The comparison works both ways: it catches a body that is listed but does not
                // know it, and one that names a space which does not list it.
                if (listed != (b->get_space() == space)) fuzzsupport::broken("a body and its space disagree");
            }
            if (lists > 1) fuzzsupport::broken("a body is in two spaces");
        }
    }

    void checkFinite() {
        // After an accepted extreme value a NaN proves nothing, since huge numbers can overflow to
        // infinity and the difference of two infinities is NaN.
        if (unbounded) return;
        for (const auto& b : bodies) {
            // A body outside both spaces may still hold values given to it directly, and no step
            // has moved it, so it is not judged.
            if (!b->get_space()) continue;
            // Position, rotation and both velocities are what a step writes back. Only NaN is
            // reported; an infinity in any of them passes.
            const double numbers[] = {b->get_position()->get_x(), b->get_position()->get_y(), b->get_rotation(),
                                      b->get_velocity()->get_x(), b->get_velocity()->get_y(), b->get_angularVel()};
            for (const double v : numbers)
                if (std::isnan(v)) fuzzsupport::broken("finite input gave a NaN");
        }
    }

    FuzzedDataProvider& in;
    // Read once for each program. The variable only has to exist, so even an empty value turns the
    // output on.
    const bool telling = std::getenv("ZV_FUZZ_TELL") != nullptr;
    // Null until run() fills them. Declared before the bodies and constraints, so they are
    // destroyed after those lists, as members go in reverse order.
    std::array<core::Ref<Space>, 2> spaces;
    // Holds bodies whether or not they are in a space, which is how checkMembership() can also
    // test those that left.
    std::vector<core::Ref<Body>> bodies;
    std::vector<core::Ref<rigid::constraint::Constraint>> constraints;
    // Once true it stays true for this program, and checkFinite() does nothing from then on.
    bool unbounded = false;
    // Means something only while set() runs. A refusal may leave it true, which the next set()
    // clears before it draws.
    bool pendingUnbounded = false;
    // Switched by ConstraintValues and read by value(), which uses it to treat NaN and the
    // infinities as unbounded as well.
    bool drawingForConstraint = false;
};

}  // namespace

// Runs one input from start to end. The inner block matters: the program, with its spaces, bodies
// and constraints, must be destroyed before the engine's context is reset, or their destructors
// would run against a context that has already been replaced.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    {
        FuzzedDataProvider in(data, size);
        // The program is a temporary, so it is gone at the end of this statement, before the
        // provider it refers to.
        Program(in).run();
    }
    // Each program starts from a fresh engine (pools, counters).
    rigid_impl::util::RI_Context::reset();
    return 0;
}
