#pragma once
// The internal record of a rigid body, twin of the public rigid::phys::Body.
//
// It holds everything the world step needs of a body: its type (static,
// dynamic or kinematic), its pose and the pose before the last position
// update, its velocities and accumulated force and torque, its mass, inertia
// and gravitational mass with their modes, its local and world centre of
// mass and world box, and its relations: the shapes it owns, the arbiters and
// constraints that touch it, its compound, its space and its island component.
//
// Derived quantities are lazy: each has a stale flag (`zip_` plus its name;
// true = stale) that invalidations raise and the matching validation clears
// before it recomputes. Shapes raise the body's flags when their geometry or
// material changes; a change of pose raises the shapes' world flags.
//
// The body's public views of its position, velocities and force are public
// vectors whose twins carry the body's hooks: a read shows the body's
// numbers, a write goes into the body (and wakes it). The world body of a
// space (`world`) shows read-only views without hooks.
//
// Ownership: the body owns its lists (shapes, arbiters, constraints and their
// nodes), its box (never given back to the box pool) and its views, whose
// hooks it clears when it goes; a shape's `body` points back and is cleared
// by the shape list or when the body goes. `component` is taken from its pool
// when the body enters a space and given back when it leaves. `outer` is a
// back pointer to the public body, cleared by the facade's destructor; a body
// whose facade is gone gets a new one from `wrapper`. `liveNode` is the
// body's node in its space's list of awake bodies, raw (the list owns it) and
// null off that list; the space keeps it (RI_Space::liveNodesKnown).
// `ownerLink` is its node in the list of bodies of its space or compound
// (raw, null out of both), kept by that list's public view and by the
// owners where they move bodies themselves.

#include <cstdint>

#include "../geom/RI_AABB.h"
#include "../space/RI_Component.h"
#include "../util/RIList.h"
#include "../util/RI_Flags.h"
#include "../util/RI_ListView.h"
#include "../util/RI_PublicSeams.h"
#include "../util/RI_RecordBlocks.h"
#include "../util/RI_Set.h"
#include "RI_Interactor.h"
#include "core/ClassInfo.h"

namespace rigid_impl::geom {
class RI_Vec2;
}

namespace rigid_impl::phys {

class alignas(64) RI_Body : public RI_Interactor {
    RI_BLOCK_RECORD(RI_Body)
    CORE_CLASS(RI_Body)
public:
    RI_Body();
    ~RI_Body() override;

    // The record starts on a cache line, so that the fields below fall on
    // the same lines in every body. What the contact solver's iterations
    // read and write, at the head of the record so that few cache lines
    // serve them: the velocities and the inverse mass and inertia
    // (velocity), then the pose and the solver's mass and inertia (position).
    double velx = 0;
    double vely = 0;
    double angvel = 0;
    double imass = 0;
    double iinertia = 0;
    double posx = 0;
    double posy = 0;
    double rot = 0;
    double axisx = 0;
    double axisy = 1;
    double smass = 0;
    double sinertia = 0;
    // The world's position clock when a position iteration last pushed the
    // body (dynamics::RI_PosRow): a row whose bodies have not moved since it
    // last found nothing to correct is passed over. A body from another
    // world may carry a later time, which only keeps its rows evaluated.
    uint64_t movedAt = 0;
    // The velocities of a kinematic body and of the surface, which the
    // contact pre-step reads beside the head.
    double kinvelx = 0;
    double kinvely = 0;
    double kinangvel = 0;
    double svelx = 0;
    double svely = 0;
    // What the step's other passes over the awake bodies read and write
    // (validation, integration, invalidation, islands, the narrow phase):
    // the type and flags, the lists, the sweep, the pose before the step,
    // the forces and the centres of mass, together after the solver's.
    int32_t type = 0;
    bool world = false;
    // Whether `constraints` holds any: the narrow phase asks it of every
    // pair without reaching for the list. Every edit of the list calls
    // `constraintsChanged`.
    bool hasConstraints = false;
    bool sweepFrozen = false;
    bool bullet = false;
    bool bulletEnabled = false;
    bool disableCCD = false;
    bool kinematicDelaySleep = false;
    bool zip_axis = false;
    bool zip_mass = false;
    bool zip_gravMass = false;
    bool zip_inertia = false;
    bool zip_aabb = true;
    bool zip_worldCOM = false;
    bool zip_localCOM = false;
    // Whether the body's component sleeps, copied beside the type for the
    // broadphase's pair walks, which read this line of both bodies of every
    // awake pair and would otherwise wait on the component's as well. The
    // component writes it whenever it falls asleep or wakes
    // (space::RI_Component::setSleeping); false out of a space.
    bool asleep = false;
    // Whether the body holds no group and belongs to no compound, which the
    // narrow phase asks of every pair on this line instead of the fields'
    // own; kept by groupsChanged after every write of either.
    bool ungrouped = true;
    core::Ref<util::RIList_RI_Shape> shapes;
    core::Ref<space::RI_Component> component;
    core::Ref<util::RIList_RI_Arbiter> arbiters;
    // The body's shape when `shapes` holds exactly one, else null: the
    // step's walks over a moved body's shapes (validation, box, sync,
    // invalidation) reach it here, on the line of the pose before the step,
    // instead of through the list's record and its node (`eachShape`); kept
    // by invalidate_shapes, which every change of the list runs.
    shape::RI_Shape* soleShape = nullptr;
    core::Ref<geom::RI_AABB> aabb;
    double sweepTime = 0;
    double sweep_angvel = 0;
    double sweepRadius = 0;
    double pre_posx;
    double pre_posy;
    double pre_rot;
    double forcex = 0;
    double forcey = 0;
    double torque = 0;
    // The public view of the world centre, which its validation updates,
    // on the centres' line.
    core::Ref<rigid::geom::Vec2> wrap_worldCOM;
    double worldCOMx = 0;
    double worldCOMy = 0;
    double localCOMx = 0;
    double localCOMy = 0;
    double gravMass = 0;
    // The last two rotations whose sine and cosine the body computed, and
    // those: the same rotation met again takes them instead of computing
    // them anew. Two, because a continuous sweep moves a turning body back
    // to the step's start and on to its end once per pair it sweeps, and
    // those two rotations alternate. The first `axisMemos` entries hold;
    // a new rotation replaces entry `axisMemoOlder`.
    struct AxisMemo {
        double rot;
        double sin;
        double cos;
    };
    AxisMemo axisMemo[2] = {};
    uint8_t axisMemos = 0;
    uint8_t axisMemoOlder = 0;
    // Flags the step never reads, in the memos' padding, so that the body
    // keeps to eleven lines.
    bool nomove = false;
    bool norotate = false;
    bool zip_gravMassScale = false;
    rigid::phys::Body* outer = nullptr;
    RI_Compound* compound = nullptr;
    // Read in a step only for a pair of two bodies that both have
    // constraints (`hasConstraints`).
    core::Ref<util::RIList_RI_Constraint> constraints;
    core::Ref<rigid::shape::ShapeList> wrap_shapes;
    space::RI_Space* space = nullptr;
    // The read-only public view of the body's arbiters (the world keeps the
    // list), made on first read.
    core::Ref<rigid::dynamics::ArbiterList> wrap_arbiters;
    core::Ref<rigid::constraint::ConstraintList> wrap_constraints;
    core::Ref<rigid::geom::Vec2> wrap_pos;
    core::Ref<rigid::geom::Vec2> wrap_vel;
    core::Ref<rigid::geom::Vec2> wrap_force;
    core::Ref<rigid::geom::Vec2> wrap_kinvel;
    core::Ref<rigid::geom::Vec2> wrap_svel;
    core::Ref<rigid::geom::Vec3> wrapcvel;
    double mass = 0;
    // Words of four bytes two by two, so that the body keeps to eleven lines
    // with its two axis memos.
    int32_t massMode;
    int32_t graph_depth = 0;
    double cmass = 0;
    int32_t gravMassMode;
    int32_t inertiaMode;
    double gravMassScale = 1.0;
    double inertia = 0;
    double cinertia = 0;
    core::Ref<rigid::geom::Vec2> wrap_localCOM;
    // Last: the step reads neither.
    util::RINode_RI_Body* liveNode = nullptr;
    util::RI_NodeLink<util::RINode_RI_Body> ownerLink;
    static util::RI_NodeLink<util::RINode_RI_Body>* ownerLinkOf(RI_Body* b) noexcept { return &b->ownerLink; }

    // The public body type of an id: null for 0, then STATIC, DYNAMIC,
    // KINEMATIC; null outside the table.
    static rigid::phys::BodyType* types(int32_t id);

    // The work stack and visited set of the graph queries, made on first use
    // and empty between queries.
    static inline util::RIList_RI_Body* bodystack = nullptr;
    static inline util::RI_Set_RI_Body* bodyset = nullptr;
    static inline int32_t cur_graph_depth = 0;
    static bool bodysetlt(RI_Body* a, RI_Body* b) noexcept { return a->id < b->id; }

    // Takes `hasConstraints` anew from the list; after every edit of it.
    void constraintsChanged() noexcept {
        hasConstraints = !constraints->empty();
        ++jointsEdited;
    }
    // Advances with every edit of any body's constraint list and every
    // change of a joint's ignore flag: whether the joints of two bodies keep
    // them apart stays as it was found while this has not moved.
    static inline uint64_t jointsEdited = 1;
    // Takes `ungrouped` anew from the group and the compound.
    void groupsChanged() noexcept { ungrouped = !group && !compound; }
    void setCompound(RI_Compound* c) noexcept {
        compound = c;
        groupsChanged();
    }
    bool isStatic() const noexcept { return type == util::RI_Flags::id_BodyType_STATIC; }
    bool isDynamic() const noexcept { return type == util::RI_Flags::id_BodyType_DYNAMIC; }
    bool isKinematic() const noexcept { return type == util::RI_Flags::id_BodyType_KINEMATIC; }
    // Before a type change: mass and inertia stale (and the body woken).
    void invalidate_type();
    void invalidate_shapes();
    // Runs `visit` on each shape in the list's order.
    template <class Visit>
    void eachShape(Visit&& visit) const {
        if (soleShape) {
            visit(soleShape);
            return;
        }
        for (auto* node = shapes->head; node; node = node->next) visit(node->elt.get());
    }
    void init_bodysetlist();
    void connectedBodies_cont(RI_Body* b);
    core::Ref<rigid::phys::BodyList> connectedBodies(int32_t depth, const core::Ref<rigid::phys::BodyList>& output);
    // `typeMask`: the arbiter type bits to follow (COLLISION 1, SENSOR 2, FLUID 4).
    core::Ref<rigid::phys::BodyList> interactingBodies(int32_t typeMask, int32_t depth,
                                                       const core::Ref<rigid::phys::BodyList>& output);
    // Whether the body may fall asleep; only for a body in a space.
    bool atRest(double dt);
    void refreshArbiters();
    // Advances the body to time dt of the current continuous-collision sweep.
    // Kept inline: the position update moves every swept body, and most
    // turn no further.
    void sweepIntegrate(double dt) {
        if (dt - sweepTime == 0) return;
        const double delta = dt - sweepTime;
        sweepTime = dt;
        posx += delta * velx;
        posy += delta * vely;
        if (angvel != 0) delta_rot(delta * sweep_angvel);
    }
    // Places a shape at the body's current swept pose.
    void sweepValidate(shape::RI_Shape* s);

    void invalidate_pos();
    void pos_invalidate(geom::RI_Vec2* v);
    void pos_validate();
    void vel_invalidate(geom::RI_Vec2* v);
    void vel_validate();
    void kinvel_invalidate(geom::RI_Vec2* v);
    void kinvel_validate();
    void svel_invalidate(geom::RI_Vec2* v);
    void svel_validate();
    void force_invalidate(geom::RI_Vec2* v);
    void force_validate();
    void setupPosition();
    void setupVelocity();
    void setupkinvel();
    void setupsvel();
    void setupForce();
    void cvel_validate();
    void setup_cvel();
    void invalidate_rot();
    // After the step has moved the body from its pose before the step
    // (`pre_posx`, `pre_posy`, `pre_rot`): invalidates what depends on the
    // pose, a turn the position as well.
    void invalidateMotion() {
        if (rot != pre_rot)
            invalidate_rot();
        else if (posx != pre_posx || posy != pre_posy)
            invalidate_pos();
    }
    // Kept inline: every world-centre and box validation asks, and the axis
    // is mostly up to date.
    void validate_axis() {
        if (!zip_axis) return;
        zip_axis = false;
        quick_validate_axis();
    }
    void quick_validate_axis();
    // Sets the axis to the sine and cosine of the rotation.
    void exactAxis();
    void delta_rot(double dr);

    void invalidate_mass();
    void validate_mass();
    void invalidate_gravMass();
    void validate_gravMass();
    void invalidate_gravMassScale();
    void validate_gravMassScale();
    void invalidate_inertia();
    void validate_inertia();
    void invalidate_wake() { wake(); }
    // Kept inline, as validate_axis.
    void validate_aabb() {
        if (zip_aabb) recomputeAABB();
    }
    void invalidate_aabb() { zip_aabb = true; }
    void invalidate_localCOM();
    void invalidate_worldCOM() { zip_worldCOM = true; }
    // Kept inline, as validate_axis.
    void validate_localCOM() {
        if (zip_localCOM) recomputeLocalCOM();
    }
    void validate_worldCOM() {
        if (zip_worldCOM) recomputeWorldCOM();
    }
    // The hooks of the public centre views: brought up to date, then shown
    // (also after the program wrote into a view, which changes nothing).
    void getlocalCOM();
    void getworldCOM();
    // The body's mid-step guard; it never refuses a change.
    void immutable_midstep_(const char*) {}
    // Resets shapes, motion and modes (the lists of arbiters and constraints,
    // the type and the space are left as they are).
    void clear();
    void aabb_validate() { validate_aabb(); }
    bool shapes_adder(rigid::shape::Shape* s);
    void shapes_subber(rigid::shape::Shape* s);
    void shapes_invalidate(util::RI_ShapeList* view);
    void addedToSpace();
    void removedFromSpace();
    core::Ref<rigid::phys::Body> copy();

    // Makes the static world body that a space keeps: a public body of type
    // STATIC with zero mass terms and no callback types.
    static core::Ref<rigid::phys::Body> static_();

    // Raises core::Error when the world could not simulate the body as it
    // stands: a dynamic body with zero, negative or non-finite mass (unless it
    // may not move) or inertia (unless it may not rotate), or a shape that is
    // not a valid polygon. The world calls it when a body enters a space.
    void ri_checkSimulatable();
    // The mass half of that check, made again whenever the mass or inertia of
    // a body the world simulates (dynamic, in a space) changes: the change is
    // refused with the same error. `without` is a shape about to leave the
    // body, left out of the sums (the check runs before it goes). An infinite
    // mass or inertia pins the body and passes.
    void ri_checkLiveMass(const shape::RI_Shape* without = nullptr);

    core::Ref<rigid::phys::Body> wrapper();

private:
    // validate_aabb, validate_localCOM and validate_worldCOM when the flag
    // is raised.
    void recomputeAABB();
    void recomputeLocalCOM();
    void recomputeWorldCOM();
    void setupVector(core::Ref<rigid::geom::Vec2>& view, double x, double y, util::RI_Fn<void(geom::RI_Vec2*)> onWrite,
                     util::RI_Fn<void()> onRead);
    void showPair(rigid::geom::Vec2& view, double x, double y);
    void widenBox(const geom::RI_AABB& box);
    // Raises the error of a dynamic body that the world cannot simulate with
    // this chosen mass and inertia (each only when the body may move or turn).
    void refuseMassless(double mass, double inertia) const;
    void graphSearch(int32_t depth, int32_t typeMask, bool throughConstraints);
    void search(int32_t depth, int32_t typeMask, bool throughConstraints);
    core::Ref<rigid::phys::BodyList> collectFound(const core::Ref<rigid::phys::BodyList>& output);
};

}  // namespace rigid_impl::phys
