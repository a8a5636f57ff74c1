/*
 * Connects the physics world to the code that calls it through hooks, builds and tears the world
 * down, and carries its gravity to and from the public view. The hooks are installed at startup
 * and take the world as an argument, so one set serves every world. The constructor binds the
 * public lists to this world's membership methods; the destructor first cuts those bindings, then
 * empties the world. Gravity itself lives in two plain numbers: the view reads them through one
 * hook and writes them through the other, which also wakes the bodies.
 */
#include "rigid_impl/space/RI_Space.h"

#include <cmath>

#include "core/Error.h"
#include "core/Trace.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/PreCallback.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/space/RI_DynAABBPhase.h"
#include "rigid_impl/space/RI_Island.h"
#include "rigid_impl/space/RI_SweepPhase.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_Startup.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::space {

using util::RI_Flags;
using util::RI_Fn;

namespace {

// What the model and the callback machinery ask of a world, answered by the
// world's own operations. Tests may wrap them (tests/support/FakeWorld.h).
void installWorldHooks() {
    using util::RI_CallbackSeam;
    using util::RI_WorldSeam;
    RI_WorldSeam::non_inlined_wake = [](RI_Space* s, phys::RI_Body* b, bool fst) { s->non_inlined_wake(b, fst); };
    RI_WorldSeam::wakeCompound = [](RI_Space* s, phys::RI_Compound* c) { s->wakeCompound(c); };
    // Answers the stamp as it stands, not the one a wake gives: between steps, with `stamp` at 41,
    // this is 41 while `wakeStamp` answers 42.
    RI_WorldSeam::stamp = [](RI_Space* s) { return s->stamp; };
    RI_WorldSeam::bphase_insert = [](RI_Space* s, shape::RI_Shape* x) { s->bphase->insert(x); };
    RI_WorldSeam::removed_shape = [](RI_Space* s, shape::RI_Shape* x, bool flag) { s->removed_shape(x, flag); };
    RI_WorldSeam::revalidateStatic = [](RI_Space* s, phys::RI_Body* b) { s->revalidateStatic(b); };
    RI_WorldSeam::transmitType = [](RI_Space* s, phys::RI_Body* b, int32_t id) { s->transmitType(b, id); };
    RI_WorldSeam::searchAgain = [](RI_Space* s, shape::RI_Shape* x) { s->bphase->searchAgain(x); };
    RI_WorldSeam::f_arbiters_modified = [](RI_Space* s) { s->f_arbiters->modified = true; };
    RI_WorldSeam::freshInteractorType = [](RI_Space* s, phys::RI_Interactor* x, phys::RI_Interactor* y) {
        s->freshInteractorType(x, y);
    };
    RI_WorldSeam::nullInteractorType = [](RI_Space* s, phys::RI_Interactor* x, phys::RI_Interactor* y) {
        s->nullInteractorType(x, y);
    };
    RI_WorldSeam::refuseMidstep = [](RI_Space* s, const char* what) { s->ri_refuseMidstep(what); };
    RI_WorldSeam::addBody = [](RI_Space* s, phys::RI_Body* b) { s->addBody(b); };
    RI_WorldSeam::remBody = [](RI_Space* s, phys::RI_Body* b) { s->remBody(b); };
    RI_WorldSeam::addConstraint = [](RI_Space* s, constraint::RI_Constraint* c) { s->addConstraint(c); };
    RI_WorldSeam::remConstraint = [](RI_Space* s, constraint::RI_Constraint* c) { s->remConstraint(c); };
    RI_WorldSeam::addCompound = [](RI_Space* s, phys::RI_Compound* c) { s->addCompound(c); };
    RI_WorldSeam::remCompound = [](RI_Space* s, phys::RI_Compound* c) { s->remCompound(c); };
    // These getters hand out bare pointers, which hold no reference: a caller may use them only
    // while the world keeps the list alive.
    RI_WorldSeam::bodies = [](RI_Space* s) { return s->bodies.get(); };
    RI_WorldSeam::constraints = [](RI_Space* s) { return s->constraints.get(); };
    RI_WorldSeam::compounds = [](RI_Space* s) { return s->compounds.get(); };
    RI_WorldSeam::wrap_bodies = [](RI_Space* s) { return s->wrap_bodies.get(); };
    RI_WorldSeam::wrap_constraints = [](RI_Space* s) { return s->wrap_constraints.get(); };
    RI_WorldSeam::wrap_compounds = [](RI_Space* s) { return s->wrap_compounds.get(); };
    RI_CallbackSeam::cbsetManager = [](RI_Space* s) { return s->cbsets.get(); };
    RI_CallbackSeam::freshListenerType = [](RI_Space* s, callbacks::RI_CbSet* a, callbacks::RI_CbSet* b) {
        s->freshListenerType(a, b);
    };
    RI_CallbackSeam::nullListenerType = [](RI_Space* s, callbacks::RI_CbSet* a, callbacks::RI_CbSet* b) {
        s->nullListenerType(a, b);
    };
    RI_CallbackSeam::wrap_listeners = [](RI_Space* s) { return s->wrap_listeners.get(); };
}

}  // namespace

// Installed once for the whole program and not by the constructor, where each new world would
// overwrite hooks that a test has wrapped.
RI_AT_STARTUP(installWorldHooks())

RI_Space::RI_Space(geom::RI_Vec2* gravity, rigid::space::Broadphase* broadphase)
    : global_lin_drag(0.015),
      global_ang_drag(0.015),
      sortcontacts(true),
      pre_dt(0),
      toiEvents(core::make<util::RIList_RI_ToiEvent>()),
      prerecord(core::make<callbacks::RI_Callback>()) {
    precb = prerecord->wrapper_pre();
    orderFreeRecords();
    RI_Flags::obtain(RI_Flags::Broadphase_DYNAMIC_AABB_TREE);
    RI_Flags::obtain(RI_Flags::Broadphase_SWEEP_AND_PRUNE);
    // The constants are compared by address, so both are obtained first: were the sweep's still
    // null, a null argument would match it and choose the sweep.
    if (broadphase == RI_Flags::Broadphase_SWEEP_AND_PRUNE.get()) {
        // Either phase is handed a world whose lists, islands and world body are not made yet, so
        // its constructor must not reach for them through the pointer.
        bphase = core::make<RI_SweepPhase>(this);
    } else {
        // Null takes the tree silently; only a non-null value that is neither constant is traced.
        if (broadphase && broadphase != RI_Flags::Broadphase_DYNAMIC_AABB_TREE.get())
            core::trace("rigid: unknown broadphase; the space uses DYNAMIC_AABB_TREE");
        bphase = core::make<RI_DynAABBPhase>(this);
    }
    if (gravity) {
        gravityx = gravity->x;
        gravityy = gravity->y;
    }

    bodies = core::make<util::RIList_RI_Body>();
    wrap_bodies = util::RI_BodyList::get(bodies);
    wrap_bodies->ri_inner->nodeLink = &phys::RI_Body::ownerLinkOf;
    // The adder and subber are bound to a bare `this`. The program can keep the public list longer
    // than the world, so every list bound here needs its matching detach in the destructor.
    wrap_bodies->ri_inner->adder = RI_Fn<bool(rigid::phys::Body*)>::bind<&RI_Space::bodies_adder>(this);
    wrap_bodies->ri_inner->subber = RI_Fn<void(rigid::phys::Body*)>::bind<&RI_Space::bodies_subber>(this);
    compounds = core::make<util::RIList_RI_Compound>();
    wrap_compounds = util::RI_CompoundList::get(compounds);
    wrap_compounds->ri_inner->adder = RI_Fn<bool(rigid::phys::Compound*)>::bind<&RI_Space::compounds_adder>(this);
    wrap_compounds->ri_inner->subber = RI_Fn<void(rigid::phys::Compound*)>::bind<&RI_Space::compounds_subber>(this);

    kinematics = core::make<util::RIList_RI_Body>();
    c_arbiters_true = core::make<util::RIList_RI_ColArbiter>();
    c_arbiters_false = core::make<util::RIList_RI_ColArbiter>();
    f_arbiters = core::make<util::RIList_RI_FluidArbiter>();
    s_arbiters = core::make<util::RIList_RI_SensorArbiter>();
    // A head record is made directly and not taken from the island pool, since it stays with the
    // world and never circulates.
    islands = core::make<RI_Island>();
    live = core::make<util::RIList_RI_Body>();
    // This view gets no adder or subber: bodies reach `live` through `enterLive` and `leaveLive`,
    // not through additions by the program.
    wrap_live = util::RI_BodyList::get(live, true);
    staticsleep = core::make<util::RIList_RI_Body>();

    constraints = core::make<util::RIList_RI_Constraint>();
    wrap_constraints = util::RI_ConstraintList::get(constraints);
    wrap_constraints->ri_inner->adder =
        RI_Fn<bool(rigid::constraint::Constraint*)>::bind<&RI_Space::constraints_adder>(this);
    wrap_constraints->ri_inner->subber =
        RI_Fn<void(rigid::constraint::Constraint*)>::bind<&RI_Space::constraints_subber>(this);
    live_constraints = core::make<util::RIList_RI_Constraint>();
    wrap_livecon = util::RI_ConstraintList::get(live_constraints, true);

    static_ = phys::RI_Body::static_();
    // The world body is not put in `bodies`, so its back pointer is set by hand here and cleared
    // by hand in the destructor. Walks over `bodies` do not meet it.
    static_->ri_inner->space = this;
    callbacks = core::make<callbacks::RI_Callback>();
    midstep = false;

    listeners = core::make<util::RIList_RI_Listener>();
    wrap_listeners = util::RI_ListenerList::get(listeners);
    wrap_listeners->ri_inner->adder = RI_Fn<bool(rigid::callbacks::Listener*)>::bind<&RI_Space::listeners_adder>(this);
    wrap_listeners->ri_inner->subber =
        RI_Fn<void(rigid::callbacks::Listener*)>::bind<&RI_Space::listeners_subber>(this);

    callbackset_list = core::make<RI_CallbackSet>();
    mrca1 = core::make<util::RIList_RI_Interactor>();
    mrca2 = core::make<util::RIList_RI_Interactor>();
    prelisteners = core::make<util::RIList_RI_InteractionListener>();
    cbsets = core::make<RI_CbSetManager>(this);
}

RI_Space::~RI_Space() {
    // Members the program keeps must not point at a world that is gone: they
    // leave it as in `clear`, without events. The public lists and the
    // gravity view may outlive the world too; their hooks go first.
    wrap_bodies->ri_inner->ri_detachHooks();
    wrap_compounds->ri_inner->ri_detachHooks();
    wrap_constraints->ri_inner->ri_detachHooks();
    wrap_listeners->ri_inner->ri_detachHooks();
    // The view exists only if `getgravity` has run. With its hooks left on, a later write to a
    // view the program kept would call into a destroyed world.
    if (wrap_gravity && wrap_gravity->ri_inner) {
        wrap_gravity->ri_inner->_validate = nullptr;
        wrap_gravity->ri_inner->_invalidate = nullptr;
    }
    // With the flag down, `clear` runs as it would between steps. A destructor is noexcept, so an
    // error escaping from here would end the program.
    midstep = false;
    // Called in the destructor's body because the lists, the broadphase and the callback sets are
    // still alive here; members are destroyed only after the body ends.
    clear();
    static_->ri_inner->space = nullptr;
}

// Each call takes another view and replaces `wrap_gravity`, so call it only while that is null: a
// replaced view would keep hooks to this world that the destructor no longer finds.
void RI_Space::getgravity() {
    wrap_gravity = geom::RI_Vec2::takePublic(gravityx, gravityy, false);
    geom::RI_Vec2& v = *wrap_gravity->ri_inner;
    v.weak = false;
    v._inuse = true;
    // The hooks go on after the view has its numbers, so making the view does not count as a write
    // and wakes nobody.
    v._invalidate = RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_Space::gravity_invalidate>(this);
    v._validate = RI_Fn<void()>::bind<&RI_Space::gravity_validate>(this);
}

// Copies the world's numbers over the view's, so a change to `gravityx` or `gravityy` shows in the
// view without being pushed to it.
void RI_Space::gravity_validate() {
    geom::RI_Vec2& v = *wrap_gravity->ri_inner;
    v.x = gravityx;
    v.y = gravityy;
}

// Takes a write to the view, whose new numbers are already in `x`. One bad component rejects both:
// with gravity (0, 600), a write of (NaN, 5) restores (0, 600), throws, and leaves the world's
// numbers and sleeping bodies untouched.
void RI_Space::gravity_invalidate(geom::RI_Vec2* x) {
    if (!std::isfinite(x->x) || !std::isfinite(x->y)) {
        // The view shows the world's gravity again before the error leaves.
        x->x = gravityx;
        x->y = gravityy;
        throw core::Error("Error: A space's gravity must be finite");
    }
    // Stored before any body is woken, so whatever a wake runs reads the new gravity. There is no
    // comparison with the old numbers: writing the same gravity again wakes everything too.
    gravityx = x->x;
    gravityy = x->y;
    // Every body feels the new gravity, those of nested compounds included.
    auto wakeBody = [this](phys::RI_Body* b) { non_inlined_wake(b, false); };
    // `next` is read after the wake, so a wake must not take the body's node out of this list.
    for (auto* node = bodies->head; node; node = node->next) wakeBody(node->elt.get());
    // An explicit stack replaces recursion, so deep nesting costs no call depth. If compound A
    // holds body a and compound B, and B holds body b, popping A wakes a and pushes B, then
    // popping B wakes b and leaves the stack empty.
    auto stack = core::make<util::RIList_RI_Compound>();
    for (auto* node = compounds->head; node; node = node->next) stack->add(node->elt.get());
    while (!stack->empty()) {
        core::Ref<phys::RI_Compound> c = stack->pop_unsafe();
        for (auto* node = c->bodies->head; node; node = node->next) wakeBody(node->elt.get());
        for (auto* node = c->compounds->head; node; node = node->next) stack->add(node->elt.get());
    }
}

}  // namespace rigid_impl::space
