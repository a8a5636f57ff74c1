/*
 * Implements the public space over its twin in `ri_inner`, which holds the settings, the member
 * lists and the simulation itself. Most getters return views that the twin keeps, and clear,
 * reserve and step go straight to it. The visit methods walk the space's own list and then descend
 * through the compounds, handing each member's public object to a function. At start-up the code
 * also installs the hooks that lead from an internal space to its public one and back, and it
 * registers the members for access by name.
 */
#include "rigid/space/Space.h"

#include <cmath>
#include <span>

#include "core/Error.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/shape/Shape.h"
#include "rigid/space/Broadphase.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_SpaceArbiterList.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid::space {

using rigid_impl::space::RI_Space;

// Both arguments may be null, and null is passed on to the twin as it is. Gravity is checked
// before the twin is made, so a refused vector leaves no half-built pair behind, and it is
// released only once its numbers have been taken.
Space::Space(const core::Ref<geom::Vec2>& gravity, const core::Ref<Broadphase>& broadphase) {
    if (gravity) {
        geom::Vec2::requireLive(gravity.get(), "Space::gravity");
        const rigid_impl::geom::RI_Vec2& g = *gravity->ri_inner;
        if (!std::isfinite(g.x) || !std::isfinite(g.y)) throw core::Error("Error: A space's gravity must be finite");
    }
    // The gravity's stored numbers are copied; the vector stays the caller's.
    ri_inner = core::make<RI_Space>(gravity ? gravity->ri_inner.get() : nullptr, broadphase.get());
    // This pointer does not keep the facade alive; the destructor clears it.
    ri_inner->outer = this;
    if (gravity) geom::Vec2::releaseWeak(gravity);
}

Space::~Space() {
    // Cleared only while it still names this object, so that a twin that lives on does not point
    // at a destroyed facade and a newer binding is left alone.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

core::Ref<core::Record> Space::get_userData() {
    // Made on first read, so the caller never gets null. The record sits on the twin and therefore
    // does not depend on this facade's lifetime.
    if (!ri_inner->userData) ri_inner->userData = core::make<core::Record>();
    return ri_inner->userData;
}

core::Ref<geom::Vec2> Space::get_gravity() {
    // getgravity is called for its effect: it fills `wrap_gravity`, which the next line returns.
    if (!ri_inner->wrap_gravity) ri_inner->getgravity();
    return ri_inner->wrap_gravity;
}

core::Ref<geom::Vec2> Space::set_gravity(const core::Ref<geom::Vec2>& gravity) {
    geom::Vec2::requireLive(gravity.get(), "Space::gravity");
    // Writes into the existing view instead of swapping it, so a gravity vector the program read
    // earlier remains the space's own.
    return get_gravity()->set(gravity);
}

core::Ref<Broadphase> Space::get_broadphase() {
    // The public value is worked out from the kind of broadphase in use, so there is no second
    // setting to keep in step with it.
    return ri_inner->bphase->is_sweep ? Broadphase::get_SWEEP_AND_PRUNE() : Broadphase::get_DYNAMIC_AABB_TREE();
}

bool Space::get_sortContacts() { return ri_inner->sortcontacts; }
bool Space::set_sortContacts(bool sortContacts) { return ri_inner->sortcontacts = sortContacts; }
double Space::get_worldAngularDrag() { return ri_inner->global_ang_drag; }
// A drag that is not a number turns every live body's velocity into one.
double Space::set_worldAngularDrag(double drag) {
    rigid_impl::util::ri_requireFinite(drag, "Space::worldAngularDrag");
    return ri_inner->global_ang_drag = drag;
}
double Space::get_worldLinearDrag() { return ri_inner->global_lin_drag; }
double Space::set_worldLinearDrag(double drag) {
    // Only finiteness is checked here, for the same reason as with the angular drag.
    rigid_impl::util::ri_requireFinite(drag, "Space::worldLinearDrag");
    return ri_inner->global_lin_drag = drag;
}
// This and the other list getters return objects held by the twin, so repeated reads do not build
// new lists. Only the arbiter list is made on demand here.
core::Ref<phys::CompoundList> Space::get_compounds() { return ri_inner->wrap_compounds; }
core::Ref<phys::BodyList> Space::get_bodies() { return ri_inner->wrap_bodies; }
core::Ref<phys::BodyList> Space::get_liveBodies() { return ri_inner->wrap_live; }
core::Ref<constraint::ConstraintList> Space::get_constraints() { return ri_inner->wrap_constraints; }
core::Ref<constraint::ConstraintList> Space::get_liveConstraints() { return ri_inner->wrap_livecon; }
core::Ref<phys::Body> Space::get_world() { return ri_inner->static_; }
core::Ref<callbacks::ListenerList> Space::get_listeners() { return ri_inner->wrap_listeners; }
core::Ref<dynamics::ArbiterList> Space::get_arbiters() {
    // Built on first read and then kept. The field has a more general type, so the cast below
    // relies on it holding nothing but an arbiter list.
    if (!ri_inner->wrap_arbiters)
        ri_inner->wrap_arbiters = rigid_impl::dynamics::ri_makeSpaceArbiterList(ri_inner.get());
    return core::Ref<dynamics::ArbiterList>(static_cast<dynamics::ArbiterList*>(ri_inner->wrap_arbiters.get()));
}
int32_t Space::get_timeStamp() { return ri_inner->stamp; }
double Space::get_elapsedTime() { return ri_inner->time; }

namespace {

// The function is tested at each call and not at the start of a walk, so a null function raises no
// error when there is nothing to visit.
void callWith(const core::Ref<core::Function>& lambda, const core::Value& argument, const char* what) {
    if (!lambda) throw core::Error(std::string("Error: ") + what + " needs a function, not null");
    // The span borrows the single argument without copying it, so it is valid only until the call
    // returns.
    lambda->call(std::span<const core::Value>(&argument, 1));
}

// The members of a compound's subtree, depth first, each compound's own first.
void visitCompoundBodies(rigid_impl::phys::RI_Compound* c, const core::Ref<core::Function>& lambda) {
    // The next link is read after the function returns, so the node being visited has to stay in
    // its list during the call. The other walks here share this rule.
    for (auto* node = c->bodies->head; node; node = node->next)
        callWith(lambda, core::Value(node->elt->wrapper()), "Space::visitBodies");
    for (auto* node = c->compounds->head; node; node = node->next) visitCompoundBodies(node->elt.get(), lambda);
}

void visitCompoundConstraints(rigid_impl::phys::RI_Compound* c, const core::Ref<core::Function>& lambda) {
    // The public constraint is read from the `outer` field; unlike for bodies and compounds,
    // wrapper() is not called.
    for (auto* node = c->constraints->head; node; node = node->next)
        callWith(lambda, core::Value(core::Ref<rigid::constraint::Constraint>(node->elt->outer)),
                 "Space::visitConstraints");
    for (auto* node = c->compounds->head; node; node = node->next) visitCompoundConstraints(node->elt.get(), lambda);
}

void visitNested(rigid_impl::phys::RI_Compound* c, const core::Ref<core::Function>& lambda) {
    // A compound is reported before those inside it. If an outer compound holds a left and a right
    // one, and the left holds an inner one, the order is outer, left, inner, right.
    callWith(lambda, core::Value(c->wrapper()), "Space::visitCompounds");
    for (auto* node = c->compounds->head; node; node = node->next) visitNested(node->elt.get(), lambda);
}

}  // namespace

// Bodies listed directly on the space come first, then those of each top-level compound with its
// whole subtree. With one direct body and a compound of two, the function runs three times, the
// direct body first.
void Space::visitBodies(const core::Ref<core::Function>& lambda) {
    for (auto* node = ri_inner->bodies->head; node; node = node->next)
        callWith(lambda, core::Value(node->elt->wrapper()), "Space::visitBodies");
    for (auto* node = ri_inner->compounds->head; node; node = node->next) visitCompoundBodies(node->elt.get(), lambda);
}

void Space::visitConstraints(const core::Ref<core::Function>& lambda) {
    for (auto* node = ri_inner->constraints->head; node; node = node->next)
        callWith(lambda, core::Value(core::Ref<rigid::constraint::Constraint>(node->elt->outer)),
                 "Space::visitConstraints");
    // Descends into the compounds only after the space's own constraints are done, the same order
    // as visitBodies.
    for (auto* node = ri_inner->compounds->head; node; node = node->next)
        visitCompoundConstraints(node->elt.get(), lambda);
}

void Space::visitCompounds(const core::Ref<core::Function>& lambda) {
    // No separate pass over the top level is needed, because visitNested reports the compound it
    // is given before it descends.
    for (auto* node = ri_inner->compounds->head; node; node = node->next) visitNested(node->elt.get(), lambda);
}

void Space::clear() { ri_inner->clear(); }

void Space::reserve(int32_t bodies) { ri_inner->reserve(bodies); }

void Space::step(double deltaTime, int32_t velocityIterations, int32_t positionIterations) {
    // Nothing is checked or replaced here; the numbers reach the twin as given.
    ri_inner->step(deltaTime, velocityIterations, positionIterations);
}

core::Ref<callbacks::InteractionType> Space::interactionType(const core::Ref<shape::Shape>& shape1,
                                                             const core::Ref<shape::Shape>& shape2) {
    if (!shape1 || !shape2) throw core::Error("Error: Space::interactionType needs two shapes, not null");
    rigid_impl::shape::RI_Shape* s1 = shape1->ri_inner.get();
    rigid_impl::shape::RI_Shape* s2 = shape2->ri_inner.get();
    // Must come before the next test, which reads through both body pointers.
    if (!s1->body || !s2->body) throw core::Error("Error: Space::interactionType needs two shapes that are on bodies");
    // Two static bodies, or two shapes of one body, have no interaction, so the answer is null
    // before any mass is computed.
    if ((s1->body->isStatic() && s2->body->isStatic()) || s1->body == s2->body) return nullptr;
    // The rule reads the inverse masses, which a body computes when asked.
    for (rigid_impl::phys::RI_Body* b : {s1->body, s2->body}) {
        b->validate_mass();
        b->validate_inertia();
    }
    // The twin answers with a number: 0, 1 and 2 stand for fluid, collision and sensor, and any
    // other value means that the shapes do not interact and gives null.
    switch (ri_inner->interactionType(s1, s2, s1->body, s2->body)) {
        case 0:
            return callbacks::InteractionType::get_FLUID();
        case 1:
            return callbacks::InteractionType::get_COLLISION();
        case 2:
            return callbacks::InteractionType::get_SENSOR();
        default:
            return nullptr;
    }
}

}  // namespace rigid::space

namespace {

// The world's hooks of the model that name the public space.
void installPublicSpaceHooks() {
    using rigid_impl::util::RI_WorldSeam;
    // The result is null once the public space has been destroyed, because its destructor clears
    // `outer`. Users of this hook have to allow for that.
    RI_WorldSeam::outer = [](rigid_impl::space::RI_Space* s) { return s->outer; };
    RI_WorldSeam::inner = [](rigid::space::Space* s) { return s->ri_inner.get(); };
}

}  // namespace

// Runs the installer at start-up with no explicit call, so internal code can use the hooks without
// naming the public class.
RI_AT_STARTUP(installPublicSpaceHooks())

CORE_DEFINE_CLASS(rigid::space::Space, "rigid.space.Space", core::Object, [](core::ClassInfo& c) {
    using T = rigid::space::Space;
    // The accessors below capture this helper by value, since they run long after this local is
    // gone. The cast relies on the object being a Space.
    auto self = [](core::Object& o) -> T& { return static_cast<T&>(o); };
    c.property("userData", [self](core::Object& o) { return core::Value(self(o).get_userData()); });
    // Writing goes through set_gravity, so access by name gets the same checks as a call from C++;
    // the writable entries below follow the same pattern.
    c.property(
        "gravity", [self](core::Object& o) { return core::Value(self(o).get_gravity()); },
        [self](core::Object& o, const core::Value& v) { self(o).set_gravity(v.as<rigid::geom::Vec2>()); });
    c.property("broadphase", [self](core::Object& o) { return core::Value(self(o).get_broadphase()); });
    c.property(
        "sortContacts", [self](core::Object& o) { return core::Value(self(o).get_sortContacts()); },
        [self](core::Object& o, const core::Value& v) { self(o).set_sortContacts(v.asBool()); });
    c.property(
        "worldAngularDrag", [self](core::Object& o) { return core::Value(self(o).get_worldAngularDrag()); },
        [self](core::Object& o, const core::Value& v) { self(o).set_worldAngularDrag(v.asFloat()); });
    c.property(
        "worldLinearDrag", [self](core::Object& o) { return core::Value(self(o).get_worldLinearDrag()); },
        [self](core::Object& o, const core::Value& v) { self(o).set_worldLinearDrag(v.asFloat()); });
    // The entries from here to `elapsedTime` have no setter and are read-only by name.
    c.property("compounds", [self](core::Object& o) { return core::Value(self(o).get_compounds()); });
    c.property("bodies", [self](core::Object& o) { return core::Value(self(o).get_bodies()); });
    c.property("liveBodies", [self](core::Object& o) { return core::Value(self(o).get_liveBodies()); });
    c.property("constraints", [self](core::Object& o) { return core::Value(self(o).get_constraints()); });
    c.property("liveConstraints", [self](core::Object& o) { return core::Value(self(o).get_liveConstraints()); });
    c.property("world", [self](core::Object& o) { return core::Value(self(o).get_world()); });
    c.property("listeners", [self](core::Object& o) { return core::Value(self(o).get_listeners()); });
    c.property("arbiters", [self](core::Object& o) { return core::Value(self(o).get_arbiters()); });
    c.property("timeStamp", [self](core::Object& o) { return core::Value(self(o).get_timeStamp()); });
    c.property("elapsedTime", [self](core::Object& o) { return core::Value(self(o).get_elapsedTime()); });
    c.function("visitBodies", &T::visitBodies);
    c.function("visitConstraints", &T::visitConstraints);
    c.function("visitCompounds", &T::visitCompounds);
    c.function("clear", &T::clear);
    // A missing or null iteration count is 10, as in the call from C++.
    c.method("step", [self](core::Object& o, std::span<const core::Value> args) {
        // Takes the position of the argument, where 0 is the time step. With the arguments (0.1,
        // null, 4), count(1) gives 10 and count(2) gives 4; with (0.1) alone both give 10.
        auto count = [&args](size_t i) { return i < args.size() && !args[i].isNull() ? args[i].asInt() : 10; };
        // With no arguments at all the time step is 0.0. The size is tested first because args[0]
        // does not exist in an empty span.
        self(o).step(args.empty() ? 0.0 : args[0].asFloat(), count(1), count(2));
        return core::Value();
    });
    c.function("interactionType", &T::interactionType);
})
RI_FACADE_MAKER(rigid::space::Space)
