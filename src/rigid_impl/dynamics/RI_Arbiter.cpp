/*
 * Links an interaction record to two bodies, a broadphase pair and a public facade, and undoes the
 * links to bodies and pair. sup_assign binds the record to two shapes and enters it in both
 * bodies' lists; sup_retire releases it. lazyRetire may do the unlinking earlier and sets
 * `cleared`, so that sup_retire does not repeat it. wrapper makes the facade on demand, according
 * to `type`. The registration at the end exposes fields and methods by name.
 */
#include "rigid_impl/dynamics/RI_Arbiter.h"

#include "rigid/dynamics/Arbiter.h"
#include "rigid/dynamics/ArbiterType.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::dynamics {

using util::RI_Flags;

// A facade holds its twin, so a record never outlives its facade; the
// record's own views are cleared by the kinds.
RI_Arbiter::RI_Arbiter() = default;
RI_Arbiter::~RI_Arbiter() = default;

// Expects a single type bit: a combined mask such as COL | SENSOR (3) matches no case and gives
// null.
rigid::dynamics::ArbiterType* RI_Arbiter::types(int32_t type) {
    switch (type) {
        case COL:
            return RI_Flags::obtain(RI_Flags::ArbiterType_COLLISION);
        case SENSOR:
            return RI_Flags::obtain(RI_Flags::ArbiterType_SENSOR);
        case FLUID:
            return RI_Flags::obtain(RI_Flags::ArbiterType_FLUID);
        default:
            return nullptr;
    }
}

core::Ref<rigid::dynamics::Arbiter> RI_Arbiter::wrapper() {
    if (outer) return core::Ref<rigid::dynamics::Arbiter>(outer);
    struct Lower {
        // Lowers the flag on every way out, including an exception while the facade is made.
        ~Lower() { internal = false; }
    } lower;
    internal = true;
    core::Ref<rigid::dynamics::Arbiter> made;
    if (type == COL) {
        core::Ref<rigid::dynamics::CollisionArbiter> c =
            util::RI_Maker<rigid::dynamics::CollisionArbiter>::make("rigid.dynamics.CollisionArbiter");
        // The kind's view gets its own typed pointer to the facade, beside the base's `outer`.
        colarb->outer_zn = c.get();
        made = std::move(c);
    } else if (type == FLUID) {
        core::Ref<rigid::dynamics::FluidArbiter> f =
            util::RI_Maker<rigid::dynamics::FluidArbiter>::make("rigid.dynamics.FluidArbiter");
        fluidarb->outer_zn = f.get();
        made = std::move(f);
    } else {
        made = util::RI_Maker<rigid::dynamics::Arbiter>::make("rigid.dynamics.Arbiter");
    }
    // `outer` is a plain pointer while the facade holds a counted reference back, so the two do
    // not form an ownership cycle.
    outer = made.get();
    made->ri_inner = core::Ref<RI_Arbiter>(this);
    return made;
}

// Tests just the ACCEPT bit: a state of 5 (ACCEPT and ALWAYS) acts, a state of 2 (IGNORE) does
// not.
bool RI_Arbiter::acting() const noexcept { return active && (immState & RI_Flags::id_ImmState_ACCEPT) != 0; }

// For collision arbiters only, since it goes through `colarb`. `id` and `di` stay as they are,
// because they are the key of the pair and not of its sides.
void RI_Arbiter::swap_features() noexcept {
    std::swap(b1, b2);
    std::swap(ws1, ws2);
    // The owning references move with ws1 and ws2, so each still keeps its own side's shape alive.
    std::swap(ri_shape1, ri_shape2);
    std::swap(colarb->s1, colarb->s2);
}

void RI_Arbiter::lazyRetire(space::RI_Space* s, phys::RI_Body* b) {
    cleared = true;
    // With b2 named, the record leaves b1's list and stays in b2's; with no body named, it leaves
    // both. b1 and b2 themselves stay set until sup_retire.
    if (!b || b == b2) b1->arbiters->remove(this);
    if (!b || b == b1) b2->arbiters->remove(this);
    if (pair) {
        // Both ends of the link are cut together, so the pair cannot lead back to a released
        // record.
        pair->arb = nullptr;
        pair = nullptr;
    }
    active = false;
    // Whatever the kind: the views over the world's arbiter lists recount.
    if (s && util::RI_WorldSeam::f_arbiters_modified) util::RI_WorldSeam::f_arbiters_modified(s);
}

void RI_Arbiter::sup_assign(shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id_, int32_t di_) {
    b1 = s1->body;
    ws1 = s1;
    b2 = s2->body;
    ws2 = s2;
    // A reused record may still hold the shapes of its last pair; they are let go here, and the
    // count is left alone when the shape is the same.
    if (ri_shape1.get() != s1) ri_shape1 = core::Ref<shape::RI_Shape>(s1);
    if (ri_shape2.get() != s2) ri_shape2 = core::Ref<shape::RI_Shape>(s2);
    id = id_;
    di = di_;
    b1->arbiters->add(this);
    b2->arbiters->add(this);
    active = true;
    // sup_retire leaves these values from the last use, so they are reset here. The stamps,
    // immState and the kind's own pointers are not touched.
    present = 0;
    cleared = false;
    sleeping = false;
    fresh = false;
    presentable = false;
    prestepped = false;
}

void RI_Arbiter::sup_retire() {
    // After lazyRetire the links are already gone, and removing the record again would edit the
    // lists twice.
    if (!cleared) {
        b1->arbiters->remove(this);
        b2->arbiters->remove(this);
        if (pair) {
            pair->arb = nullptr;
            pair = nullptr;
        }
    }
    // Cleared last, because the removals above go through these pointers.
    b1 = nullptr;
    b2 = nullptr;
    active = false;
    intchange = false;
}

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_Arbiter, "rigid_impl.dynamics.RI_Arbiter", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_Arbiter;
                      c.field("outer", &T::outer);
                      c.field("hnext", &T::hnext);
                      c.field("id", &T::id);
                      c.field("di", &T::di);
                      c.field("stamp", &T::stamp);
                      c.field("up_stamp", &T::up_stamp);
                      c.field("sleep_stamp", &T::sleep_stamp);
                      c.field("endGenerated", &T::endGenerated);
                      c.field("active", &T::active);
                      c.field("cleared", &T::cleared);
                      c.field("sleeping", &T::sleeping);
                      c.field("present", &T::present);
                      c.field("intchange", &T::intchange);
                      c.field("presentable", &T::presentable);
                      c.field("continuous", &T::continuous);
                      c.field("fresh", &T::fresh);
                      c.field("immState", &T::immState);
                      c.field("invalidated", &T::invalidated);
                      c.field("b1", &T::b1);
                      c.field("b2", &T::b2);
                      c.field("ws1", &T::ws1);
                      c.field("ws2", &T::ws2);
                      c.field("pair", &T::pair);
                      // Registered with a getter alone, unlike the plain fields: the kind decides
                      // which view pointer wrapper follows.
                      c.property("type", [](core::Object& o) { return core::Value(static_cast<T&>(o).type); });
                      c.field("colarb", &T::colarb);
                      c.field("fluidarb", &T::fluidarb);
                      c.field("sensorarb", &T::sensorarb);
                      c.property("COL", [](core::Object&) { return core::Value(T::COL); });
                      c.property("SENSOR", [](core::Object&) { return core::Value(T::SENSOR); });
                      c.property("FLUID", [](core::Object&) { return core::Value(T::FLUID); });
                      // A static flag, so reading or setting it through any one record affects
                      // them all.
                      c.property(
                          "internal", [](core::Object&) { return core::Value(T::internal); },
                          [](core::Object&, const core::Value& v) { T::internal = v.asBool(); });
                      c.function("wrapper", &T::wrapper);
                      c.function("inactiveme", &T::inactiveme);
                      c.function("acting", &T::acting);
                      c.function("swap_features", &T::swap_features);
                      c.function("sup_assign", &T::sup_assign);
                      c.function("sup_retire", &T::sup_retire);
                  })
