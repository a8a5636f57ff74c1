/*
 * Presents an internal arbiter record to programs and registers the class for reflection. Queries
 * pass through twin(), which raises an error for a facade without a record, and then read the
 * record's current state. Shapes and bodies are put in public order by shape id on each call,
 * because the record may store them the other way round. The destructor clears the back pointers,
 * so a record does not go on pointing at a facade that is gone.
 */
#include "rigid/dynamics/Arbiter.h"

#include "core/Error.h"
#include "rigid/callbacks/PreFlag.h"
#include "rigid/dynamics/ArbiterType.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_Arbiter;
using rigid_impl::util::RI_Flags;

Arbiter::~Arbiter() {
    // Only the facade the record currently points to may clear the links; one without a record, or
    // one that the record does not name as its own, leaves them alone.
    if (!ri_inner || ri_inner->outer != this) return;
    ri_inner->outer = nullptr;
    // The collision or fluid part has its own typed pointer to this same facade, so it must be
    // cleared along with the general one.
    if (ri_inner->colarb) ri_inner->colarb->outer_zn = nullptr;
    if (ri_inner->fluidarb) ri_inner->fluidarb->outer_zn = nullptr;
}

RI_Arbiter& Arbiter::twin() const {
    // Reached through the public constructor, which leaves ri_inner empty. Raising here spares
    // each query its own null test.
    if (!ri_inner) throw core::Error("Error: This Arbiter has no internal arbiter; arbiters are made by the engine");
    return *ri_inner;
}

bool Arbiter::get_isSleeping() const { return twin().sleeping; }

core::Ref<ArbiterType> Arbiter::get_type() const { return core::Ref<ArbiterType>(RI_Arbiter::types(twin().type)); }

bool Arbiter::isCollisionArbiter() const { return twin().type == RI_Arbiter::COL; }
bool Arbiter::isFluidArbiter() const { return twin().type == RI_Arbiter::FLUID; }
bool Arbiter::isSensorArbiter() const { return twin().type == RI_Arbiter::SENSOR; }

core::Ref<CollisionArbiter> Arbiter::get_collisionArbiter() const {
    const RI_Arbiter& a = twin();
    // The type is tested first because colarb is used without a null test on the next line.
    if (a.type != RI_Arbiter::COL) return nullptr;
    return core::Ref<CollisionArbiter>(a.colarb->outer_zn);
}

core::Ref<FluidArbiter> Arbiter::get_fluidArbiter() const {
    const RI_Arbiter& a = twin();
    if (a.type != RI_Arbiter::FLUID) return nullptr;
    return core::Ref<FluidArbiter>(a.fluidarb->outer_zn);
}

namespace {

// Whether the record stores its shapes against the public order (the shape
// with the smaller id first).
bool swapped(const RI_Arbiter& a) { return a.ws1->id > a.ws2->id; }

// Lets a missing body come out as null, which the body getters need once a record has been
// released.
core::Ref<phys::Body> publicBody(rigid_impl::phys::RI_Body* b) { return b ? b->wrapper() : nullptr; }

}  // namespace

core::Ref<shape::Shape> Arbiter::get_shape1() const {
    const RI_Arbiter& a = twin();
    // With ws1 of id 7 and ws2 of id 3, swapped is true, so shape1 is ws2 (id 3) and get_shape2
    // gives ws1 (id 7). Equal ids would count as not swapped.
    return (swapped(a) ? a.ws2 : a.ws1)->wrapper();
}

core::Ref<shape::Shape> Arbiter::get_shape2() const {
    const RI_Arbiter& a = twin();
    return (swapped(a) ? a.ws1 : a.ws2)->wrapper();
}

core::Ref<phys::Body> Arbiter::get_body1() const {
    const RI_Arbiter& a = twin();
    // Uses the same test as get_shape1, so body1 stays the body of shape1: in a swapped record
    // that is b2. Changing the order in one getter means changing it in all four.
    return publicBody(swapped(a) ? a.b2 : a.b1);
}

core::Ref<phys::Body> Arbiter::get_body2() const {
    const RI_Arbiter& a = twin();
    return publicBody(swapped(a) ? a.b1 : a.b2);
}

core::Ref<callbacks::PreFlag> Arbiter::get_state() const {
    // The state combines a verdict with an optional ALWAYS flag. The comparisons are for exact
    // equality: ACCEPT with ALWAYS is the lasting verdict, ACCEPT alone holds once, and likewise
    // for IGNORE. Any value not matched by the three tests is reported as IGNORE_ONCE.
    const int32_t state = twin().immState;
    if (state == (RI_Flags::id_ImmState_ACCEPT | RI_Flags::id_ImmState_ALWAYS)) return callbacks::PreFlag::get_ACCEPT();
    if (state == RI_Flags::id_ImmState_ACCEPT) return callbacks::PreFlag::get_ACCEPT_ONCE();
    if (state == (RI_Flags::id_ImmState_IGNORE | RI_Flags::id_ImmState_ALWAYS)) return callbacks::PreFlag::get_IGNORE();
    return callbacks::PreFlag::get_IGNORE_ONCE();
}

// The twin is fetched only for its check, so a facade without a record raises an error instead of
// answering zero.
core::Ref<geom::Vec3> Arbiter::totalImpulse(const core::Ref<phys::Body>&, bool) {
    (void)twin();
    return geom::Vec3::get(0, 0, 0);
}

std::string Arbiter::toString() const {
    const RI_Arbiter& a = twin();
    const char* name = a.type == RI_Arbiter::COL     ? "CollisionArbiter"
                       : a.type == RI_Arbiter::FLUID ? "FluidArbiter"
                                                     : "SensorArbiter";
    // A cleared record returns here, before its shapes are read for the text.
    if (a.cleared) return std::string(name) + "(object-pooled)";
    std::string text = std::string(name) + "(" + get_shape1()->toString() + "|" + get_shape2()->toString() + ")";
    // The stat flag picks the tag, and only collision arbiters get one: two shapes A and B with
    // the flag unset read "CollisionArbiter(A|B)[DD]<-" followed by the state.
    if (a.type == RI_Arbiter::COL) text += a.colarb->stat ? "[SD]" : "[DD]";
    return text + "<-" + get_state()->toString();
}

}  // namespace rigid::dynamics

// Callbacks show their arbiters through these (RI_CallbackSeam).
RI_AT_STARTUP(rigid_impl::util::RI_CallbackSeam::arbiterWrapper =
                  [](rigid_impl::dynamics::RI_Arbiter* a) -> core::Ref<core::Object> { return a->wrapper(); })

CORE_DEFINE_CLASS(rigid::dynamics::Arbiter, "rigid.dynamics.Arbiter", core::Object, [](core::ClassInfo& c) {
    using T = rigid::dynamics::Arbiter;
    c.field("ri_inner", &T::ri_inner);
    // Properties are registered as accessors here and again below under their get_ names, so
    // scripts or reflection can reach them either way. A new property needs both entries to match.
    c.accessor("isSleeping", &T::get_isSleeping);
    c.accessor("type", &T::get_type);
    c.accessor("collisionArbiter", &T::get_collisionArbiter);
    c.accessor("fluidArbiter", &T::get_fluidArbiter);
    c.accessor("shape1", &T::get_shape1);
    c.accessor("shape2", &T::get_shape2);
    c.accessor("body1", &T::get_body1);
    c.accessor("body2", &T::get_body2);
    c.accessor("state", &T::get_state);
    c.function("get_isSleeping", &T::get_isSleeping);
    c.function("get_type", &T::get_type);
    // The kind tests and totalImpulse are registered as functions only, with no accessor.
    c.function("isCollisionArbiter", &T::isCollisionArbiter);
    c.function("isFluidArbiter", &T::isFluidArbiter);
    c.function("isSensorArbiter", &T::isSensorArbiter);
    c.function("get_collisionArbiter", &T::get_collisionArbiter);
    c.function("get_fluidArbiter", &T::get_fluidArbiter);
    c.function("get_shape1", &T::get_shape1);
    c.function("get_shape2", &T::get_shape2);
    c.function("get_body1", &T::get_body1);
    c.function("get_body2", &T::get_body2);
    c.function("get_state", &T::get_state);
    c.function("totalImpulse", &T::totalImpulse);
})
RI_FACADE_MAKER(rigid::dynamics::Arbiter)
