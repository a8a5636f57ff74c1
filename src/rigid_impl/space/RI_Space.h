#pragma once
// The internal physics world, twin of the public rigid::space::Space.
//
// It owns every collection of a world: the bodies, compounds, constraints and
// listeners added to it, the arbiters of the shape pairs that interact (four
// lists by kind), the awake and statically resting bodies, the islands of
// sleeping bodies, the queue of callbacks that wait for the end of the step,
// and the broadphase that finds candidate shape pairs. It advances all of it
// by one time step at a time (`step`): validation, broadphase and narrow
// phase, arbiter pre-step with the BEGIN and END events, velocity and
// position solving, continuous collision, islands and sleeping, the ONGOING
// pass and the delivery of every queued callback.
//
// The operations are spread over several sources by concern: membership
// (RI_SpaceMembership.cpp), the step and validation (RI_SpaceStep.cpp), the
// narrow phase and the PRE pass (RI_SpaceNarrow.cpp), the arbiter pre-step
// (RI_SpacePrestep.cpp), the solver phases (RI_SpaceSolver.cpp), islands and
// sleeping (RI_SpaceIslands.cpp), listener and event bookkeeping
// (RI_SpaceEvents.cpp) and continuous collision (RI_SpaceContinuous.cpp).
//
// Ownership: the world owns its lists, head records, broadphase, callback-type
// set manager, scratch lists and its world body (`static_`). The bodies,
// compounds, constraints, listeners and arbiters in its lists are shared with
// their own records, which point back through their raw `space` field,
// cleared where they leave (remBody, remConstraint, remCompound, remListener,
// clear). `outer` is a back pointer to the public world, set by the public
// constructor and cleared by its destructor.

#include <cstdint>
#include <vector>

#include "../dynamics/RI_ColArbiterRows.h"
#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "../util/RI_RowArray.h"
#include "RI_ContactOrder.h"
#include "core/Number.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid::geom {
class AABB;
class Ray;
}  // namespace rigid::geom
namespace rigid::callbacks {
class PreCallback;
}  // namespace rigid::callbacks
namespace rigid_impl::callbacks {
class RI_Callback;
}  // namespace rigid_impl::callbacks
namespace rigid_impl::dynamics {
class RI_InteractionFilter;
}  // namespace rigid_impl::dynamics

namespace rigid_impl::space {

class RI_AABBPair;
class RI_Broadphase;
class RI_Island;
class RI_CbSetManager;

// The contact sort's keys: the pre-step files the collision arbiters between
// dynamic bodies, in list order, while their first contacts are in the
// cache, and the sort that follows takes them (`filled` until then). The
// arrays keep their capacity from step to step.
struct RI_SortKeys {
    RI_ContactOrder order;
    std::vector<dynamics::RI_ColArbiter*> arbiters;
    bool filled = false;
};

class RI_Space : public core::Object {
public:
    // A world with the given gravity (its stored numbers are copied; null is
    // (0, 0)) and broadphase (null or DYNAMIC_AABB_TREE: the tree broadphase).
    RI_Space(geom::RI_Vec2* gravity, rigid::space::Broadphase* broadphase);
    ~RI_Space() override;
    RI_Space(const RI_Space&) = delete;
    RI_Space& operator=(const RI_Space&) = delete;

    rigid::space::Space* outer = nullptr;
    core::Ref<core::Record> userData;
    double gravityx = 0;
    double gravityy = 0;
    core::Ref<rigid::geom::Vec2> wrap_gravity;
    core::Ref<util::RIList_RI_Body> bodies;
    core::Ref<rigid::phys::BodyList> wrap_bodies;
    core::Ref<util::RIList_RI_Compound> compounds;
    core::Ref<rigid::phys::CompoundList> wrap_compounds;
    core::Ref<util::RIList_RI_Constraint> constraints;
    core::Ref<rigid::constraint::ConstraintList> wrap_constraints;
    core::Ref<util::RIList_RI_Body> kinematics;
    // The bodies of `kinematics` in its order, which the step's walks over
    // the kinematic bodies read instead of the list, whose pooled nodes lie
    // scattered and would each be waited for in turn. `listKinematics`
    // lists them again when the list has changed since (it clears the
    // list's `modified`, which nothing else reads: no view shows the list);
    // the list does not change in the middle of a step.
    std::vector<phys::RI_Body*> kinematicBodies;
    void listKinematics();
    // Whether `kinematicBodies` lists the bodies of `kinematics` in order
    // (for the walks' Debug checks and the tests).
    bool kinematicsListed() const;
    core::Ref<RI_Broadphase> bphase;
    core::Ref<rigid::phys::Body> static_;
    double global_lin_drag = 0;
    double global_ang_drag = 0;
    int32_t stamp = 0;
    bool midstep = false;
    double time = 0;
    bool sortcontacts = false;
    // Collision arbiters with at least one body that is not dynamic.
    core::Ref<util::RIList_RI_ColArbiter> c_arbiters_true;
    // Collision arbiters between two dynamic bodies (the list that is sorted).
    core::Ref<util::RIList_RI_ColArbiter> c_arbiters_false;
    core::Ref<util::RIList_RI_FluidArbiter> f_arbiters;
    core::Ref<util::RIList_RI_SensorArbiter> s_arbiters;
    // The public view of all four arbiter lists (a rigid::dynamics::ArbiterList).
    core::Ref<core::Object> wrap_arbiters;
    // Awake dynamic bodies: the bodies the solver moves.
    core::Ref<util::RIList_RI_Body> live;
    // Whether each body on `live` links its own node there (`liveNode`), so
    // that a body leaves the list without a walk. Adding a body links it and
    // taking one off clears its link; the island pass, which moves bodies
    // between the list's nodes, clears this flag, and the next removal links
    // every body again (one walk for any number of removals between steps).
    bool liveNodesKnown = true;
    core::Ref<rigid::phys::BodyList> wrap_live;
    core::Ref<util::RIList_RI_Constraint> live_constraints;
    core::Ref<rigid::constraint::ConstraintList> wrap_livecon;
    // Awake static and kinematic bodies, waiting to be marked asleep.
    core::Ref<util::RIList_RI_Body> staticsleep;
    // The nodes of `staticsleep` in its order, for the step's walk over it,
    // listed again when the list has changed since (the walk clears its
    // `modified`, which nothing else reads), and whether they are.
    std::vector<util::RINode_RI_Body*> staticSleepNodes;
    bool staticSleepListed() const;
    core::Ref<RI_Island> islands;
    core::Ref<util::RIList_RI_Listener> listeners;
    core::Ref<rigid::callbacks::ListenerList> wrap_listeners;
    // Head record of the queue of callbacks waiting for delivery.
    core::Ref<callbacks::RI_Callback> callbacks;
    // Head record of the callback sets that hold arbiters.
    core::Ref<RI_CallbackSet> callbackset_list;
    core::Ref<RI_CbSetManager> cbsets;
    core::Ref<rigid::shape::ShapeList> convexShapeList;
    double pre_dt = 0;
    core::Ref<util::RIList_RI_ToiEvent> toiEvents;
    bool continuous = false;
    // Whether a listener of the PRE event is in the world, read once before
    // each pass that finds interactions (nothing but a PRE handler could
    // change it while such a pass runs); the PRE pass runs only then. True
    // outside a step.
    bool preListening = true;
    core::Ref<rigid::callbacks::PreCallback> precb;
    core::Ref<util::RIList_RI_InteractionListener> prelisteners;
    core::Ref<util::RIList_RI_Interactor> mrca1;
    core::Ref<util::RIList_RI_Interactor> mrca2;

    // Gravity (RI_Space.cpp). The public gravity view, made on first use;
    // its hooks copy the world's numbers in and out.
    void getgravity();
    void gravity_invalidate(geom::RI_Vec2* x);
    void gravity_validate();

    // Membership (RI_SpaceMembership.cpp).
    void clear();
    bool bodies_adder(rigid::phys::Body* x);
    void bodies_subber(rigid::phys::Body* x);
    bool compounds_adder(rigid::phys::Compound* x);
    void compounds_subber(rigid::phys::Compound* x);
    bool constraints_adder(rigid::constraint::Constraint* x);
    void constraints_subber(rigid::constraint::Constraint* x);
    bool listeners_adder(rigid::callbacks::Listener* x);
    void listeners_subber(rigid::callbacks::Listener* x);
    void revoke_listener(callbacks::RI_InteractionListener* x);
    void unrevoke_listener(callbacks::RI_InteractionListener* x);
    void addListener(callbacks::RI_Listener* x);
    void remListener(callbacks::RI_Listener* x);
    void add_callbackset(RI_CallbackSet* cb);
    void remove_callbackset(RI_CallbackSet* cb);
    void transmitType(phys::RI_Body* p, int32_t new_type);
    void added_shape(shape::RI_Shape* s, bool dontwake = false);
    void removed_shape(shape::RI_Shape* s, bool deleting = false);
    void addConstraint(constraint::RI_Constraint* con);
    void remConstraint(constraint::RI_Constraint* con);
    void addCompound(phys::RI_Compound* x);
    void remCompound(phys::RI_Compound* x);
    void addBody(phys::RI_Body* body, int32_t flag = -1);
    void remBody(phys::RI_Body* body, int32_t flag = -1);
    // Room for `bodies` bodies of one shape each at once, kinematic ones
    // among them, taken now rather than as they join and meet.
    void reserve(int64_t bodies);
    // Puts an awake dynamic body on `live`, or takes it off.
    void enterLive(phys::RI_Body* body);
    void leaveLive(phys::RI_Body* body);

    // Spatial queries.
    core::Ref<rigid::shape::ShapeList> shapesUnderPoint(double x, double y, dynamics::RI_InteractionFilter* filter,
                                                        const core::Ref<rigid::shape::ShapeList>& output);
    core::Ref<rigid::phys::BodyList> bodiesUnderPoint(double x, double y, dynamics::RI_InteractionFilter* filter,
                                                      const core::Ref<rigid::phys::BodyList>& output);
    core::Ref<rigid::shape::ShapeList> shapesInAABB(rigid::geom::AABB* aabb, bool strict, bool containment,
                                                    dynamics::RI_InteractionFilter* filter,
                                                    const core::Ref<rigid::shape::ShapeList>& output);
    core::Ref<rigid::phys::BodyList> bodiesInAABB(rigid::geom::AABB* aabb, bool strict, bool containment,
                                                  dynamics::RI_InteractionFilter* filter,
                                                  const core::Ref<rigid::phys::BodyList>& output);
    core::Ref<rigid::shape::ShapeList> shapesInCircle(rigid::geom::Vec2* pos, double rad, bool containment,
                                                      dynamics::RI_InteractionFilter* filter,
                                                      const core::Ref<rigid::shape::ShapeList>& output);
    core::Ref<rigid::phys::BodyList> bodiesInCircle(rigid::geom::Vec2* pos, double rad, bool containment,
                                                    dynamics::RI_InteractionFilter* filter,
                                                    const core::Ref<rigid::phys::BodyList>& output);
    core::Ref<rigid::shape::ShapeList> shapesInShape(shape::RI_Shape* shape, bool containment,
                                                     dynamics::RI_InteractionFilter* filter,
                                                     const core::Ref<rigid::shape::ShapeList>& output);
    core::Ref<rigid::phys::BodyList> bodiesInShape(shape::RI_Shape* shape, bool containment,
                                                   dynamics::RI_InteractionFilter* filter,
                                                   const core::Ref<rigid::phys::BodyList>& output);

    // Ray casts.
    core::Ref<rigid::geom::RayResult> rayCast(rigid::geom::Ray* ray, bool inner,
                                              rigid::dynamics::InteractionFilter* filter);
    core::Ref<rigid::geom::RayResultList> rayMultiCast(rigid::geom::Ray* ray, bool inner,
                                                       rigid::dynamics::InteractionFilter* filter,
                                                       const core::Ref<rigid::geom::RayResultList>& output);

    // Convex casts.
    core::Ref<rigid::geom::ConvexResult> convexCast(shape::RI_Shape* shape, double deltaTime,
                                                    rigid::dynamics::InteractionFilter* filter, bool dynamics);
    void prepareCast(shape::RI_Shape* s);
    core::Ref<rigid::geom::ConvexResultList> convexMultiCast(shape::RI_Shape* shape, double deltaTime,
                                                             rigid::dynamics::InteractionFilter* filter, bool dynamics,
                                                             const core::Ref<rigid::geom::ConvexResultList>& output);

    // The step, the callback queue and validation (RI_SpaceStep.cpp).
    // A record appended to the queue for the listener; the caller sets its
    // event and the fields of its kind.
    callbacks::RI_Callback* push_callback(callbacks::RI_Listener* i);
    void step(double deltaTime, int32_t velocityIterations, int32_t positionIterations);

    // Continuous collision (RI_SpaceContinuous.cpp).
    void continuousCollisions(double deltaTime);
    dynamics::RI_Arbiter* continuousEvent(shape::RI_Shape* s1, shape::RI_Shape* s2, bool stat,
                                          dynamics::RI_Arbiter* in_arb, bool _);
    // The awake and kinematic bodies the step's position update left marked
    // as bullets.
    int64_t bulletsAwake() const noexcept { return awakeBullets; }

    // Listener and event bookkeeping (RI_SpaceEvents.cpp).
    void bodyCbWake(phys::RI_Body* b);
    void bodyCbSleep(phys::RI_Body* b);
    void constraintCbWake(constraint::RI_Constraint* con);
    void constraintCbSleep(constraint::RI_Constraint* con);
    void constraintCbBreak(constraint::RI_Constraint* con);
    void nullListenerType(callbacks::RI_CbSet* cb1, callbacks::RI_CbSet* cb2);
    void nullInteractorType(phys::RI_Interactor* intx, phys::RI_Interactor* me = nullptr);
    void freshListenerType(callbacks::RI_CbSet* cb1, callbacks::RI_CbSet* cb2);
    void freshInteractorType(phys::RI_Interactor* intx, phys::RI_Interactor* me = nullptr);

    // Islands and sleeping (RI_SpaceIslands.cpp).
    void wakeCompound(phys::RI_Compound* x);
    void wakeIsland(RI_Island* i);
    void non_inlined_wake(phys::RI_Body* o, bool fst = false);
    void really_wake(phys::RI_Body* o, bool fst = false);
    bool wake_constraint(constraint::RI_Constraint* con, bool onlyconstraint = false);
    // True when it may have put bodies to sleep (some island sleeps or a
    // sleeping one was met).
    bool doForests(double dt);
    // Room in the island pass's arrays and pools for `members` dynamic
    // bodies and constraints, taken as they join so that no step allocates.
    void reserveIslands(int64_t members);
    void sleepArbiters();
    // Set when the narrow phase lists an arbiter whose bodies both sleep;
    // the step's sweep then runs whatever else fell asleep.
    bool sleepSweepDue = false;

    // Validation (RI_SpaceStep.cpp).
    void static_validation(phys::RI_Body* body);
    // A static body in this space took a new shape or a new pose: validated
    // again and its shapes' boxes handed to the broadphase, so that the next
    // step and query see it where it now is.
    void revalidateStatic(phys::RI_Body* body);
    void validation();

    // Solver phases (RI_SpaceSolver.cpp).
    void updateVel(double dt);
    void updatePos(double dt);
    // The pre-step of one arbiter, with its BEGIN and END events
    // (RI_SpacePrestep.cpp): true when the arbiter leaves its world list.
    bool presteparb(dynamics::RI_Arbiter* arb, double dt, bool cont = false);
    void prestep(double dt);
    void warmStart();
    void iterateVel(int32_t times);
    void iteratePos(int32_t times);

    // Narrow phase (RI_SpaceNarrow.cpp). The interaction code of two shapes
    // on the given bodies: -1 none, 0 fluid, 1 collision, 2 sensor.
    bool group_ignore(shape::RI_Shape* s1, shape::RI_Shape* s2);
    int32_t interactionType(shape::RI_Shape* s1, shape::RI_Shape* s2, phys::RI_Body* b1, phys::RI_Body* b2);
    // Any call but the pair pass's advances `looseMark`, as it may make or
    // keep an arbiter that no pair holds.
    dynamics::RI_Arbiter* narrowPhase(shape::RI_Shape* s1, shape::RI_Shape* s2, bool stat, dynamics::RI_Arbiter* in_arb,
                                      bool continuous);
    // The narrow phase of a tree broadphase pair in the pair pass, with the
    // pair's arbiter: a pair whose shapes are known to hold no other
    // arbiter (its `soleAt`) is not searched for one, and the pair learns
    // whether they hold any but the one returned.
    dynamics::RI_Arbiter* narrowPhaseOf(RI_AABBPair* pair, bool stat);
    // Advanced by every narrow phase outside the pair pass: what a pair
    // knows of its shapes' arbiters holds while this is unchanged.
    uint64_t looseMark = 1;
    template <bool Paired>
    dynamics::RI_Arbiter* narrowPhaseWith(shape::RI_Shape* s1, shape::RI_Shape* s2, bool stat,
                                          dynamics::RI_Arbiter* in_arb, bool continuous, RI_AABBPair* pair);
    // The stages of narrowPhaseWith, in order (RI_SpaceNarrow.cpp).
    struct NarrowPair;
    // What the search for a pair's arbiter found: none to make (two circles
    // apart), the arbiter already run in this step (`Current`), one of the
    // pair's kind (`Kept`), one made in place of another kind's
    // (`Replaced`), or one made for shapes that held none (`Made`).
    enum class ArbiterFound { None, Current, Kept, Replaced, Made };
    ArbiterFound findOrRecycleArbiter(NarrowPair& p, dynamics::RI_Arbiter*& arb);
    bool collidePair(const NarrowPair& p, dynamics::RI_Arbiter* arb, bool made);
    void listArbiter(const NarrowPair& p, dynamics::RI_Arbiter* arb, ArbiterFound found);
    bool wakePair(dynamics::RI_Arbiter* arb, int32_t kind);
    void prestepEarly(dynamics::RI_ColArbiter* col);
    // The arbiter the two shapes hold, in either order, or null.
    static dynamics::RI_Arbiter* arbiterBetween(shape::RI_Shape* s1, shape::RI_Shape* s2);

    // The interactor chains of two shapes below their most recent common
    // compound, into `mrca1` and `mrca2` (RI_SpaceNarrow.cpp).
    void MRCA_chains(shape::RI_Shape* s1, shape::RI_Shape* s2);
    void inlined_MRCA_chains(shape::RI_Shape* s1, shape::RI_Shape* s2) { MRCA_chains(s1, s2); }

    // The stamp a wake gives: the next step, or this one while it runs.
    int32_t wakeStamp() const noexcept { return midstep ? stamp : core::wrapAdd(stamp, 1); }
    // Raises core::Error for a change that the middle of a step (a
    // pre-handler) cannot take: the step is walking what it would change.
    void ri_refuseMidstep(const char* what) const;

    // The bottom-up merge sort of `c_arbiters_false` by the first contact's
    // separation, deepest first; a step phase, reachable so that its exact
    // order can be checked on arbiters made by hand.
    void sortContacts();

    // Whether the position iterations evaluate two rows that pair at once
    // (dynamics::RI_PosRow::applyPair), read as the rows are loaded; cleared
    // only to compare with the rows one at a time.
    bool posPairs = true;
    // The pairs among the position rows last loaded.
    int64_t positionPairs() const noexcept { return posRowPairs; }

private:
    // The closing passes of a step: callback sets without arbiters are
    // released, the others raise ONGOING; then every queued callback is
    // delivered, first in, first out.
    void ongoingPass();
    void deliver();
    // Runs op on every live constraint; one that answers true broke and
    // leaves the live list (and its world, or its activity). Answers true
    // when one broke: its removal may have woken arbiters onto the lists.
    template <class Op>
    bool eachLiveConstraint(Op op);
    // Takes every live constraint that cannot be simulated (a null, repeated
    // or foreign body, no dynamic body) out of the solver: it is traced with
    // its reason and made inactive, before the step reads its bodies.
    void dropUnfitConstraints();
    // The packed rows of the accepted collision arbiters in the order the
    // solver visits them (`c_arbiters_false`, then `c_arbiters_true`):
    // velocity rows from the warm start to the end of the velocity
    // iterations, position rows through the position iterations. Stored
    // back and loaded again when a broken constraint may have changed the
    // lists; the arrays keep their rows from step to step, and a row's
    // `load` writes whatever its iterations and store read.
    util::RI_RowArray<dynamics::RI_VelPair> velRows;
    util::RI_RowArray<dynamics::RI_PosRow> posRows;
    RI_SortKeys sortKeys;
    // The arbiter of each position row, which the row stores back to.
    std::vector<dynamics::RI_ColArbiter*> posArbiters;
    // The position rows were loaded with the velocity rows and no arbiter
    // has been renewed since (the continuous pass clears it when it runs the
    // narrow phase).
    bool posRowsCurrent = false;
    // The pairs among the position rows (the iterations over rows without
    // one need not look for them).
    int64_t posRowPairs = 0;
    // The awake and kinematic bodies that the step's position update left
    // marked as bullets (the continuous pass visits every pair when any is).
    int64_t awakeBullets = 0;
    // The clock of the position iterations (dynamics::RI_PosRow), which
    // only goes forward; it starts after 0, the time of no memory.
    uint64_t posClock = 1;
    // Room in the row arrays and the contact sort's arrays for the arbiters
    // of `bodies` dynamic bodies, taken as bodies join so that the solver
    // arrays do not grow in the middle of a step.
    void reserveRows(int64_t bodies);
    // Puts the free lists of the records a step uses most (arbiters,
    // contacts, their list nodes, vertices) back in address order, so that a
    // new world's records lie together however the last world gave its back.
    static void orderFreeRecords();
    void loadVelRows(bool warm);
    void storeVelRows();
    void loadPosRows();
    void storePosRows();
    // The END callbacks of one listener pair's callback set for an arbiter
    // that left it (shared by shape removal and the arbiter pre-step).
    void queueEnds(callbacks::RI_CbSetPair* pair, RI_CallbackSet* set, dynamics::RI_Arbiter* arb);
    // Whether any listener of the world listens for the PRE event.
    bool listensForPre() const noexcept;
    // The PRE pass of the narrow phase for an arbiter of kind `kind`.
    void prePass(dynamics::RI_Arbiter* arb, int32_t kind, bool continuous);
    // Dissolves the sleeping island of a body or constraint and resets its
    // component (clear).
    static void dissolveIsland(RI_Component* component);
    // Retires the arbiters left on the bodies' lists of a body or a
    // compound's subtree (those that sleep) (clear).
    static void retireSleepingArbiters(phys::RI_Body* body);
    static void retireSleepingArbiters(phys::RI_Compound* compound);
    // Scratch copies of the two chains for the PRE pass, whose handlers may
    // run operations that refill `mrca1` and `mrca2`.
    std::vector<phys::RI_Interactor*> preChain1;
    std::vector<phys::RI_Interactor*> preChain2;
    // The record behind `precb`, which refers to it weakly: never pooled,
    // never queued.
    core::Ref<callbacks::RI_Callback> prerecord;
};

}  // namespace rigid_impl::space
